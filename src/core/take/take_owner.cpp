#include "core/take/take_owner.h"

namespace tarvello::take {

namespace {

Decision Keep() { return {}; }

Decision FreshTemplate() {
  return {.file = FileAction::WriteTemplate, .bar = kInitialButtons, .saveEnabled = false};
}

Decision TakeKeptUnsaved() { return {.file = FileAction::Keep, .bar = kIdleButtons, .saveEnabled = true}; }

Decision Gone() { return {.file = FileAction::Delete, .bar = kInitialButtons, .saveEnabled = false}; }

} // namespace

Decision Decide(FileState state, bool settled, TakeEvent event) {
  if (state == FileState::Unreadable) {
    // Nothing is known of what it holds: it is never replaced or deleted, and
    // nothing can be recorded, played or saved until it can be read.
    return event == TakeEvent::LookedAt
               ? Decision{.file = FileAction::TellUnreadable, .bar = BarButtons{}, .saveEnabled = false}
               : Keep();
  }
  switch (event) {
  case TakeEvent::LookedAt:
    return state == FileState::HoldsSound ? Decision{.file = FileAction::Offer} : FreshTemplate();
  case TakeEvent::AnsweredYes:
  case TakeEvent::Dismissed:
    // Yes goes on to the save dialog; either way the take stays until saved or refused.
    return state == FileState::HoldsSound ? TakeKeptUnsaved() : FreshTemplate();
  case TakeEvent::AnsweredNo:
    return FreshTemplate();
  case TakeEvent::Preparing:
    return {.file = FileAction::WriteTemplate};
  case TakeEvent::Saved:
    return {.file = FileAction::Keep, .saveEnabled = false};
  case TakeEvent::SaveFailed:
    return {.file = FileAction::Keep, .saveEnabled = true}; // the take stays, not yet saved
  case TakeEvent::CloseAgreed:
    if (state == FileState::Missing) {
      return {.file = FileAction::Keep, .bar = kInitialButtons, .saveEnabled = false};
    }
    return state == FileState::HoldsSound && !settled ? Keep() : Gone();
  }
  return Keep();
}

Decision TakeOwner::StartUp() {
  files_.RemoveUnfinishedSaves();
  return LookAgain();
}

Decision TakeOwner::LookAgain() {
  state_ = files_.LookAt();
  settled_ = false;
  return Apply(TakeEvent::LookedAt);
}

Decision TakeOwner::Answered(TakeEvent answer) {
  if (answer == TakeEvent::AnsweredNo) {
    settled_ = true;
  }
  return Apply(answer);
}

FileResult TakeOwner::PrepareForRecording(const std::string &resourceName) {
  FileResult result{.ok = false};
  Apply(TakeEvent::Preparing, &result, resourceName);
  return result;
}

SaveResult TakeOwner::Save(const std::string &target) {
  if (files_.IsRecordingFile(target)) {
    return {.outcome = SaveOutcome::OntoItself};
  }
  return files_.SaveTo(target);
}

Decision TakeOwner::SaveEnded(const SaveResult &result) {
  if (result.outcome == SaveOutcome::Saved) {
    settled_ = true;
    return Apply(TakeEvent::Saved);
  }
  return Apply(TakeEvent::SaveFailed);
}

Decision TakeOwner::CloseAgreed(bool givenUp, FileResult *deleted) {
  if (givenUp) {
    settled_ = true;
  }
  if (state_ != FileState::Unreadable) {
    state_ = files_.LookAt(); // what this run recorded since
  }
  return Apply(TakeEvent::CloseAgreed, deleted);
}

Decision TakeOwner::Apply(TakeEvent event, FileResult *result, const std::string &resourceName) {
  Decision decision = Decide(state_, settled_, event);
  FileResult done;
  switch (decision.file) {
  case FileAction::WriteTemplate:
    if (event != TakeEvent::Preparing) {
      break; // the recorder prepares the recording, and asks again then
    }
    // No resource (a quality outside the table) writes nothing, as before.
    done = resourceName.empty() ? FileResult{.ok = false} : files_.WriteTemplate(resourceName);
    if (done.ok) {
      state_ = FileState::TemplateOnly;
    } else if (const FileState now = files_.LookAt(); now != FileState::Unreadable) {
      state_ = now; // a failed write may have left anything there
    }
    settled_ = settled_ && !done.ok;
    break;
  case FileAction::Delete:
    done = files_.Delete();
    state_ = done.ok ? FileState::Missing : state_;
    if (!done.ok) {
      decision.bar.reset();
      decision.saveEnabled.reset();
    }
    break;
  case FileAction::Keep:
  case FileAction::Offer:
  case FileAction::TellUnreadable:
    done.ok = false; // nothing was written or deleted
    break;
  }
  if (result != nullptr) {
    *result = done;
  }
  return decision;
}

} // namespace tarvello::take
