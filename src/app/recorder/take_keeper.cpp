#include "app/recorder/take_keeper.h"

#include "core/diag_log.h"
#include "core/errors.h"
#include "core/paths.h"
#include "ui/application.h"
#include "win32/handles.h"
#include "win32/message_boxes.h"

#include <windows.h>

#include <exception>
#include <thread>

namespace tarvello::app {

using take::Decision;
using take::FileAction;
using take::SaveOutcome;
using take::TakeEvent;

namespace {

constexpr char kFoundCaption[] = "Recording found";
constexpr char kFoundText[] = "A recording from an earlier run was found.\nDo you want to save it?";

// A failure with no step of its own was noted where it was found.
void Note(const take::FileResult &failure) {
  if (!failure.doing.empty()) {
    diag::Note(failure.doing, failure.code, failure.cause);
  }
}

// The recording file cannot be written in `folder`, for `cause`: a long folder
// is shortened in its middle, so that the cause always shows in the box.
std::string RecordingFileProblemText(const std::string &folder, const std::string &cause) {
  return WithPathFitted("Tarvello cannot write its recording file in the folder ", folder,
                        "\n" + cause + "\nNothing can be recorded until this is put right.",
                        win32::kBoxTextLimit);
}

// A warning box; `note` writes it into the log too, when nothing else did.
void Tell(std::string_view caption, std::string_view text, bool note = true) {
  if (note) {
    diag::Note(caption, 0, text);
  }
  win32::WarningBox(std::string(caption), std::string(text));
}

} // namespace

TakeKeeper::TakeKeeper(TakeView &view, Recorder &recorder, WaveDevice &device)
    : view_(view), recorder_(recorder), device_(device), owner_(files_) {}

void TakeKeeper::Show(const Decision &decision) {
  if (decision.bar) {
    view_.SetBar(*decision.bar);
  }
  if (decision.saveEnabled) {
    view_.SetSaveEnabled(*decision.saveEnabled);
  }
}

bool TakeKeeper::OfferEarlierTake() {
  atStart_ = true;
  return Follow(owner_.StartUp());
}

bool TakeKeeper::Follow(const Decision &decision) {
  switch (decision.file) {
  case FileAction::WriteTemplate:
    return false;
  case FileAction::TellUnreadable:
    Show(decision);
    Tell(kTakeInUseCaption, kTakeInUseText, false); // the owner noted why it could not be read
    view_.WatchUnreadableTake(true);
    return true;
  case FileAction::Offer:
    break;
  case FileAction::Keep:
  case FileAction::Delete:
  case FileAction::Refuse:
    return true;
  }
  TakeEvent answer = TakeEvent::Dismissed;
  switch (win32::AskQuestion(kFoundCaption, kFoundText)) {
  case win32::Answer::Yes:
    answer = TakeEvent::AnsweredYes;
    break;
  case win32::Answer::No:
    answer = TakeEvent::AnsweredNo;
    break;
  case win32::Answer::None:
    break;
  }
  const Decision next = owner_.Answered(answer);
  if (next.file == FileAction::WriteTemplate) {
    return false; // given up: a fresh template follows
  }
  // The take stays in the file, not yet saved, whatever comes next.
  recorder_.OpenRecordingFile();
  Show(next);
  if (answer == TakeEvent::AnsweredYes) {
    if (const auto target = view_.AskSaveName(true)) {
      Save(*target);
    }
  }
  return true;
}

void TakeKeeper::LookAgain() {
  if (!owner_.Unreadable()) {
    view_.WatchUnreadableTake(false);
    return;
  }
  const Decision decision = owner_.LookAgain();
  if (decision.file == FileAction::TellUnreadable || decision.file == FileAction::Refuse) {
    return; // still held: already told; or a save runs, which ends first
  }
  view_.WatchUnreadableTake(false);
  atStart_ = true;
  if (!Follow(decision)) {
    recorder_.PrepareRecording();
    view_.SetBar(kInitialButtons);
  }
  atStart_ = false;
}

void TakeKeeper::TemplateNotWritten(const take::FileResult &failure) {
  Note(failure);
  const std::string text = RecordingFileProblemText(FolderPart(owner_.Path()), failure.cause);
  if (!atStart_) {
    // The press that asked for a fresh file ends here, with the real cause in
    // its one report; nothing could be recorded into what is there.
    throw Error(text);
  }
  // At start, a file that could not be made is noted in the install marker
  // only; one whose bytes could not be written (a full disk) is told plainly,
  // and the window shows with Record alone.
  if (failure.madeNotWritten) {
    Tell(kTemplateCaption, text, false);
  }
}

void TakeKeeper::SaveFromToolbar() {
  recorder_.StopRecorder();
  const auto target = view_.AskSaveName(true);
  if (!target) {
    return;
  }
  Save(*target);
}

bool TakeKeeper::Save(const std::string &target) {
  if (!recorder_.DeviceReady()) {
    return true; // nothing recorded yet: nothing to save
  }
  if (!owner_.BeginSave()) {
    return false; // a save runs already
  }
  view_.ShowSaving(true);
  const win32::ScopeExit ends([this] { view_.ShowSaving(false); });
  // A file that another program held at the last open may be free again.
  recorder_.ReopenIfClosed();
  take::SaveResult result;
  try {
    result = SaveOffWindowThread(target);
  } catch (...) {
    owner_.SaveEnded({.outcome = SaveOutcome::SourceFailed});
    throw;
  }
  Show(owner_.SaveEnded(result));
  switch (result.outcome) {
  case SaveOutcome::Saved:
    recorder_.SetLastSavePath(FolderPart(target));
    view_.ReportSave("File saved", "Your wave file has now been saved.", true);
    return true;
  case SaveOutcome::OntoItself:
    Tell(kOntoItselfCaption, kOntoItselfText);
    return false;
  case SaveOutcome::SourceFailed:
    // The take stays where it is: nothing is copied, and a close waiting on
    // this save does not go ahead.
    Note(result.detail);
    view_.ReportSave("Device error", "Your wave file could not been saved!", false);
    return false;
  case SaveOutcome::TargetFailed:
    Note(result.detail);
    view_.ReportSave("File error", "Your wave file could not been saved!", false);
    return false;
  case SaveOutcome::Refused:
    return false;
  }
  return false;
}

take::SaveResult TakeKeeper::SaveOffWindowThread(const std::string &target) {
  // The copy of a long take takes seconds: it runs on a thread of its own,
  // while this thread goes on answering the system and painting (the window
  // is disabled, so no input reaches it until the result dialog).
  const win32::UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!done) {
    return owner_.Save(target);
  }
  take::SaveResult result;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      result = owner_.Save(target);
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

bool TakeKeeper::CloseQuery() {
  if (owner_.Saving()) {
    return false; // the save ends first
  }
  if (recorder_.Recording()) {
    win32::WarningBox("Recording",
                      "The Tarvello is still recording and can not close! Please\nstop the recorder "
                      "first and then close the program.");
    return false;
  }
  recorder_.StopRecorder();
  bool canClose = true;
  bool givenUp = false;
  if (view_.SaveEnabled()) {
    switch (win32::AskQuestion("Save file",
                               "This wave file has not been saved. Do you want to save it\nbefore "
                               "closing the Tarvello?")) {
    case win32::Answer::Yes: {
      const auto target = view_.AskSaveName(false);
      canClose = target && Save(*target);
      break;
    }
    case win32::Answer::No:
      givenUp = true;
      break;
    case win32::Answer::None:
      canClose = false; // only an explicit No gives the take up
      break;
    }
  }
  if (canClose) {
    if (recorder_.DeviceReady()) {
      try {
        device_.Close();
      } catch (const EMCIDeviceError &error) {
        diag::Note("Closing the sound device", device_.ErrorCode(), error.what());
      }
    }
    // When the session end that asked is cancelled, the window stays: it shows
    // what is left.
    take::FileResult deleted;
    Show(owner_.CloseAgreed(givenUp, &deleted));
    if (deleted.Failed()) {
      Note(deleted);
    }
  }
  return canClose;
}

} // namespace tarvello::app
