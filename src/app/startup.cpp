#include "app/startup.h"

#include "app/dialogs/about.h"
#include "app/dialogs/instructions.h"
#include "app/dialogs/misc_messages.h"
#include "app/dialogs/properties.h"
#include "app/dialogs/saved.h"
#include "app/layout_texts.h"
#include "app/recorder/main_window.h"
#include "app/startup_trace.h"
#include "core/instance_name.h"
#include "ui/application.h"
#include "win32/acl.h"
#include "win32/app_paths.h"
#include "win32/error_report.h"
#include "win32/instance_guard.h"

#include <memory>

namespace tarvello::app {

namespace {
AppWindows g_windows;

template <typename FormClass> std::unique_ptr<FormClass> CreateForm(FormClass *&slot, const char *traceName) {
  auto form = std::make_unique<FormClass>();
  slot = form.get();
  form->Create();
  startup_trace::Step(traceName);
  return form;
}
} // namespace

const AppWindows &Windows() { return g_windows; }

int RunProgram(HINSTANCE instance) {
  // The shared values first: the access values, then the folders.
  startup_trace::Step("program entry");
  win32::InitAccessValues();
  startup_trace::Step("access values");
  win32::InitAppPaths();
  startup_trace::Step("four paths");

  if (!win32::IsFirstInstance(kInstanceName)) {
    return 0;
  }
  startup_trace::Step("semaphore");

  auto &application = ui::Application::Instance();
  application.Initialize(instance);
  application.SetTitle("Tarvello");
  startup_trace::Step("application window");
  ui::ChooseUiFace(FixedLabelTexts());
  startup_trace::Step("font face chosen");

  try {
    auto form1 = CreateForm(g_windows.form1, "main window created");
    auto fmproperties = CreateForm(g_windows.fmproperties, "properties window");
    auto fmmessage = CreateForm(g_windows.fmmessage, "notice window");
    auto aboutBox = CreateForm(g_windows.aboutBox, "about window");
    auto fminstructions = CreateForm(g_windows.fminstructions, "instructions window");
    auto fmsaved = CreateForm(g_windows.fmsaved, "saved window");

    form1->Show();
    startup_trace::Step("main window shown and painted");
    startup_trace::Write();
    const int code = application.Run();
    g_windows = {};
    return code;
  } catch (const std::exception &error) {
    win32::ShowApplicationErrorReport(error);
    g_windows = {};
    return 1;
  }
}

} // namespace tarvello::app
