#include "app/startup.h"

#include "app/dialogs/about.h"
#include "app/dialogs/instructions.h"
#include "app/dialogs/misc_messages.h"
#include "app/dialogs/properties.h"
#include "app/dialogs/saved.h"
#include "app/layout_texts.h"
#include "app/recorder/main_window.h"
#include "core/instance_name.h"
#include "core/paths.h"
#include "core/start_command.h"
#include "ui/application.h"
#include "win32/acl.h"
#include "win32/app_paths.h"
#include "win32/diag_log.h"
#include "win32/error_report.h"
#include "win32/instance_guard.h"
#include "win32/product_list.h"
#include "win32/take_files.h"
#include "win32/unicode.h"
#include "win32/virtual_store.h"

#include <initializer_list>
#include <memory>

namespace tarvello::app {

namespace {

// Run by the uninstallers before they remove the program: takes away what the
// program wrote outside the user's settings, which stay, as users expect.
// Shows nothing; the exit code says whether the list could be updated.
int Unregister() {
  int code = 0;
  try {
    win32::UnregisterProduct("Tarvello");
  } catch (const std::exception &) {
    code = 1;
  }
  // What the program leaves beside itself: the marker, and the recording file of a run that crashed
  // (its owner knows where it is kept). The marker only with a known folder: never a name alone, which
  // would be looked for in the current folder. The running user's VirtualStore copies go too.
  if (const std::string &marker = win32::MarkerFile(); !marker.empty()) {
    DeleteFileW(win32::Widen(marker).c_str());
    if (const auto copy = win32::ProgramFileStore().CopyOf(marker)) {
      DeleteFileW(win32::Widen(*copy).c_str());
    }
  }
  if (!win32::Paths().programDir.empty()) {
    win32::Win32TakeFiles().RemoveForUninstall();
  }
  return code;
}

} // namespace

int RunProgram(HINSTANCE instance) {
  // The shared values first: the access values, then the folders.
  win32::InitAccessValues();
  win32::InitAppPaths();
  win32::StartDiagnosticLog();

  if (StartCommandOf(win32::Narrow(GetCommandLineW())) == StartCommand::Unregister) {
    return Unregister();
  }

  if (!win32::IsFirstInstance(kInstanceName)) {
    return 0;
  }

  auto &application = ui::Application::Instance();
  application.Initialize(instance);
  application.SetTitle("Tarvello");
  ui::ChooseUiFace(FixedLabelTexts());

  try {
    // Each window is made after the ones it opens and is given them; making
    // one creates nothing yet. The main window is created first, with its
    // controls; the five dialogs follow in a fixed order once it is up (or
    // each one earlier, when it is first used).
    auto fminstructions = std::make_unique<Tfminstructions>();
    auto fmsaved = std::make_unique<Tfmsaved>();
    auto fmmessage = std::make_unique<Tfmmessage>();
    auto fmproperties = std::make_unique<Tfmproperties>();
    auto aboutBox = std::make_unique<TAboutBox>(*fminstructions);
    auto form1 = std::make_unique<TForm1>(*fmproperties, *fmmessage, *aboutBox, *fmsaved);

    form1->Create();
    for (ui::Form *dialog : std::initializer_list<ui::Form *>{
             fmproperties.get(), fmmessage.get(), aboutBox.get(), fminstructions.get(), fmsaved.get()}) {
      dialog->Create();
    }

    form1->Show();
    return application.Run();
  } catch (const std::exception &error) {
    win32::ShowApplicationErrorReport(error);
    return 1;
  }
}

} // namespace tarvello::app
