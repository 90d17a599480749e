#include "app/startup.h"

#include "app/dialogs/about.h"
#include "app/dialogs/instructions.h"
#include "app/dialogs/misc_messages.h"
#include "app/dialogs/properties.h"
#include "app/dialogs/saved.h"
#include "app/layout_texts.h"
#include "app/recorder/main_window.h"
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

template <typename FormClass> std::unique_ptr<FormClass> CreateForm(FormClass *&slot) {
  auto form = std::make_unique<FormClass>();
  slot = form.get();
  form->Create();
  return form;
}
} // namespace

const AppWindows &Windows() { return g_windows; }

int RunProgram(HINSTANCE instance) {
  // The shared values first: the access values, then the folders.
  win32::InitAccessValues();
  win32::InitAppPaths();

  if (!win32::IsFirstInstance(kInstanceName)) {
    return 0;
  }

  auto &application = ui::Application::Instance();
  application.Initialize(instance);
  application.SetTitle("Tarvello");
  ui::ChooseUiFace(FixedLabelTexts());

  try {
    auto form1 = CreateForm(g_windows.form1);
    auto fmproperties = CreateForm(g_windows.fmproperties);
    auto fmmessage = CreateForm(g_windows.fmmessage);
    auto aboutBox = CreateForm(g_windows.aboutBox);
    auto fminstructions = CreateForm(g_windows.fminstructions);
    auto fmsaved = CreateForm(g_windows.fmsaved);

    form1->Show();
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
