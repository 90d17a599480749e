#include "core/recorder/coordinator.h"

#include <exception>

#include "core/diag_log.h"
#include "core/paths.h"

namespace tarvello {

using take::Decision;
using take::FileAction;
using take::SaveOutcome;
using take::TakeEvent;

namespace {

// A save, entered and left as one step: once begun, however it ends (a
// result, or an error from showing the panel, reading the take or writing the
// target), the owner and the recorder's state leave it and the window is put
// back, so nothing waits on a save that no longer runs.
class SaveStep {
public:
  SaveStep(take::TakeOwner &owner, Recorder &recorder, TakeView &view)
      : owner_(owner), recorder_(recorder), view_(view) {}
  SaveStep(const SaveStep &) = delete;
  SaveStep &operator=(const SaveStep &) = delete;
  ~SaveStep() {
    if (!ended_) {
      Leave([this] { End({.outcome = SaveOutcome::SourceFailed}); });
    }
    Leave([this] { view_.ShowSaving(false, take::SaveFormat::Wave); });
  }

  void End(const take::SaveResult &result) {
    ended_ = true;
    owner_.SaveEnded(result);
    recorder_.Apply(result.outcome == SaveOutcome::Saved ? RecorderEvent::Saved : RecorderEvent::SaveFailed);
  }

private:
  // A step of leaving that fails is noted; the other steps still run.
  template <typename Step> static void Leave(Step step) noexcept {
    try {
      step();
    } catch (const std::exception &error) {
      diag::Note("Leaving the save", 0, error.what());
    }
  }

  take::TakeOwner &owner_;
  Recorder &recorder_;
  TakeView &view_;
  bool ended_ = false;
};

} // namespace

Coordinator::Coordinator(WaveDevice &device, RecorderWindow &window, BarCanvas &canvas, NoticeDialog &notices,
                         take::TakeFiles &files, TakeView &view)
    : view_(view), owner_(files), recorder_(device, window, canvas, owner_, notices) {}

void Coordinator::Tell(std::string_view caption, std::string_view text) {
  diag::Note(caption, 0, text);
  view_.Warn(caption, text);
}

void Coordinator::StartUp() {
  recorder_.LoadSettings();
  if (!Follow(owner_.StartUp())) {
    PrepareAtStart();
  }
  recorder_.SetUpDisplay();
}

void Coordinator::PrepareAtStart() {
  const take::FileResult written = recorder_.PrepareRecording(OnTemplateFailure::OpenAnyway);
  recorder_.Apply(RecorderEvent::FreshTemplate);
  if (!written.Failed()) {
    return;
  }
  NoteFileFailure(written);
  // A file that could not be made is in the log only; one whose bytes could not
  // be written (a full disk) is told plainly, and the window shows with Record alone.
  if (written.madeNotWritten) {
    view_.Warn(kTemplateCaption, RecordingFileProblemText(FolderPart(owner_.Path()), written.cause));
  }
}

bool Coordinator::Follow(const Decision &decision) {
  switch (decision.file) {
  case FileAction::WriteTemplate:
    return false;
  case FileAction::TellUnreadable:
    recorder_.Apply(RecorderEvent::TakeHeld);
    view_.Warn(kTakeInUseCaption, kTakeInUseText); // the owner noted why it could not be read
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
  switch (view_.Ask(kFoundCaption, kFoundText)) {
  case QuestionAnswer::Yes:
    answer = TakeEvent::AnsweredYes;
    break;
  case QuestionAnswer::No:
    answer = TakeEvent::AnsweredNo;
    break;
  case QuestionAnswer::None:
    break;
  }
  if (owner_.Answered(answer).file == FileAction::WriteTemplate) {
    return false; // given up: a fresh template follows
  }
  // The take stays in the file, not yet saved, whatever comes next.
  recorder_.OpenRecordingFile();
  recorder_.Apply(RecorderEvent::TakeFound);
  if (answer == TakeEvent::AnsweredYes) {
    if (const auto target = view_.AskSaveName(recorder_.LastSavePath(), take::SaveFormat::Wave)) {
      Save(*target);
    }
  }
  return true;
}

void Coordinator::LookAgain() {
  if (!owner_.Unreadable()) {
    view_.WatchUnreadableTake(false);
    return;
  }
  const Decision decision = owner_.LookAgain();
  if (decision.file == FileAction::TellUnreadable || decision.file == FileAction::Refuse) {
    return; // still held: already told; or a save runs, which ends first
  }
  view_.WatchUnreadableTake(false);
  if (!Follow(decision)) {
    PrepareAtStart();
  }
}

void Coordinator::PressButton(BarButton button, bool &runBarAction) {
  recorder_.PressButton(button, runBarAction);
}

void Coordinator::SaveFromToolbar(take::SaveFormat format) {
  recorder_.StopRecorder();
  if (const auto target = view_.AskSaveName(recorder_.LastSavePath(), format)) {
    Save(*target, format);
  }
}

bool Coordinator::Save(const std::string &target, take::SaveFormat format) {
  if (!recorder_.DeviceReady()) {
    return true; // nothing recorded yet: nothing to save
  }
  if (!owner_.BeginSave()) {
    return false; // a save runs already
  }
  SaveStep step(owner_, recorder_, view_);
  recorder_.Apply(RecorderEvent::SaveBegun);
  view_.ShowSaving(true, format);
  // A file that another program held at the last open may be free again.
  recorder_.ReopenIfClosed();
  const take::SaveResult result =
      view_.RunSave([this, &target, format] { return owner_.Save(target, format); });
  step.End(result);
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
    NoteFileFailure(result.detail);
    view_.ReportSave("Device error", "Your wave file could not been saved!", false);
    return false;
  case SaveOutcome::TargetFailed:
    NoteFileFailure(result.detail);
    view_.ReportSave("File error", "Your wave file could not been saved!", false);
    return false;
  case SaveOutcome::Refused:
    return false;
  }
  return false;
}

bool Coordinator::CloseQuery() {
  if (owner_.Saving()) {
    return false; // the save ends first
  }
  if (recorder_.Recording()) {
    view_.Warn(kStillRecordingCaption, kStillRecordingText);
    return false;
  }
  recorder_.StopRecorder();
  bool canClose = true;
  bool givenUp = false;
  if (recorder_.State().take == TakeStanding::NotSaved) {
    switch (view_.Ask(kSaveFileCaption, kSaveFileText)) {
    case QuestionAnswer::Yes: {
      // The dialog opens where it opened last: closing does not choose its folder.
      const auto target = view_.AskSaveName({}, take::SaveFormat::Wave);
      canClose = target && Save(*target);
      break;
    }
    case QuestionAnswer::No:
      givenUp = true;
      break;
    case QuestionAnswer::None:
      canClose = false; // only an explicit No gives the take up
      break;
    }
  }
  if (!canClose) {
    return false;
  }
  recorder_.CloseDevice();
  // When the session end that asked is cancelled, the window stays: it shows
  // what is left.
  take::FileResult deleted;
  owner_.CloseAgreed(givenUp, &deleted);
  if (deleted.Failed()) {
    NoteFileFailure(deleted);
  }
  if (owner_.State() == take::FileState::Missing) {
    recorder_.Apply(RecorderEvent::FileGone);
  }
  return true;
}

} // namespace tarvello
