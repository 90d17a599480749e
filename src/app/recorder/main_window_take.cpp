#include "app/recorder/main_window.h"

#include "app/dialogs/saved.h"
#include "core/diag_log.h"
#include "ui/application.h"
#include "win32/handles.h"
#include "win32/message_boxes.h"

#include <windows.h>

#include <exception>
#include <thread>

// The main window as the take's view: its question boxes, the save dialog, the
// saving panel and the save-result dialog. What they are asked for, and what
// an answer leads to, is the coordinator's.

namespace tarvello::app {

QuestionAnswer TForm1::Ask(std::string_view caption, std::string_view text) {
  switch (win32::AskQuestion(std::string(caption), std::string(text))) {
  case win32::Answer::Yes:
    return QuestionAnswer::Yes;
  case win32::Answer::No:
    return QuestionAnswer::No;
  case win32::Answer::None:
    break;
  }
  return QuestionAnswer::None;
}

void TForm1::Warn(std::string_view caption, std::string_view text) {
  win32::WarningBox(std::string(caption), std::string(text));
}

std::optional<std::string> TForm1::AskSaveName(const std::string &folder, take::SaveFormat format) {
  if (!folder.empty()) {
    sdrecorder.SetInitialDir(folder);
  }
  static const ui::SaveDialog::FileType kFlacFiles{
      .defaultExtension = "flac", .filterName = "FLAC file (.flac)", .filterPattern = "*.flac"};
  if (!(format == take::SaveFormat::Flac ? sdrecorder.Execute(Handle(), kFlacFiles)
                                         : sdrecorder.Execute(Handle()))) {
    return std::nullopt;
  }
  return sdrecorder.FileName();
}

void TForm1::ShowSaving(bool saving, take::SaveFormat format) {
  auto &application = ui::Application::Instance();
  if (!saving) {
    SetEnabled(true);
    pansave.SetVisible(false);
    application.SetBusyCursor(false);
    return;
  }
  EnsureSavingPanel();
  Label10.SetCaption(format == take::SaveFormat::Flac ? "SAVING FLAC FILE." : "SAVING WAVE FILE.");
  pansave.SetVisible(true);
  SetWindowPos(pansave.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetEnabled(false);
  application.ProcessMessages();
  application.SetBusyCursor(true);
}

take::SaveResult TForm1::RunSave(const std::function<take::SaveResult()> &save) {
  // The copy of a long take takes seconds: it runs on a thread of its own,
  // while this thread goes on answering the system and painting (the window
  // is disabled, so no input reaches it until the result dialog).
  const win32::UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done) {
    return save();
  }
  take::SaveResult result;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      result = save();
    } catch (...) {
      failure = std::current_exception();
    }
    SetEvent(done.Get());
  });
  const HANDLE waitOn = done.Get();
  while (MsgWaitForMultipleObjectsEx(1, &waitOn, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE) !=
         WAIT_OBJECT_0) {
    ui::Application::Instance().ProcessMessages();
  }
  worker.join();
  if (failure) {
    std::rethrow_exception(failure);
  }
  return result;
}

void TForm1::ReportSave(std::string_view caption, std::string_view message, bool saved) {
  fmsaved_.Report(std::string(caption), std::string(message), saved);
}

} // namespace tarvello::app
