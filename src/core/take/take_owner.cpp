#include "core/take/take_owner.h"

#include "core/report_if.h"

namespace tarvello::take {

namespace {

Decision Keep() { return {}; }

Decision Refused() { return {.file = FileAction::Refuse}; }

Decision FreshTemplate() { return {.file = FileAction::WriteTemplate}; }

Decision Gone() { return {.file = FileAction::Delete}; }

} // namespace

Decision Decide(Standing standing, TakeEvent event) {
  const FileState state = standing.file;
  if (standing.saving && event != TakeEvent::Saved && event != TakeEvent::SaveFailed) {
    // The save reads the file: it is neither recorded into, replaced, deleted
    // nor looked at, and a second save waits for the first to end.
    return Refused();
  }
  if (state == FileState::Unreadable) {
    // Nothing is known of what it holds: it is never replaced or deleted, and
    // nothing can be recorded, played or saved until it can be read.
    return event == TakeEvent::LookedAt ? Decision{.file = FileAction::TellUnreadable} : Keep();
  }
  switch (event) {
  case TakeEvent::LookedAt:
    return state == FileState::HoldsSound ? Decision{.file = FileAction::Offer} : FreshTemplate();
  case TakeEvent::AnsweredYes:
  case TakeEvent::Dismissed:
    // Yes goes on to the save dialog; either way the take stays until saved or refused.
    return state == FileState::HoldsSound ? Keep() : FreshTemplate();
  case TakeEvent::AnsweredNo:
    return FreshTemplate();
  case TakeEvent::Preparing:
    return {.file = FileAction::WriteTemplate};
  case TakeEvent::SaveStarted:
  case TakeEvent::Saved:
  case TakeEvent::SaveFailed: // the take stays, not yet saved
    return Keep();
  case TakeEvent::CloseAgreed:
    if (state == FileState::Missing) {
      return Keep();
    }
    return state == FileState::HoldsSound && !standing.settled ? Keep() : Gone();
  }
  return Keep();
}

Decision TakeOwner::StartUp() {
  if (Refuses(TakeEvent::LookedAt)) {
    return Refused();
  }
  files_.RemoveUnfinishedSaves();
  return LookAgain();
}

Decision TakeOwner::LookAgain() {
  if (Refuses(TakeEvent::LookedAt)) {
    return Refused();
  }
  standing_.file = files_.LookAt();
  standing_.settled = false;
  return Apply(TakeEvent::LookedAt);
}

Decision TakeOwner::Answered(TakeEvent answer) {
  if (ReportIf(answer != TakeEvent::AnsweredYes && answer != TakeEvent::AnsweredNo &&
               answer != TakeEvent::Dismissed) ||
      Refuses(answer)) {
    return Refused();
  }
  if (answer == TakeEvent::AnsweredNo && standing_.file == FileState::HoldsSound) {
    standing_.settled = true; // the take the question was about is given up
  }
  return Apply(answer);
}

FileResult TakeOwner::PrepareForRecording(const std::string &resourceName) {
  if (Refuses(TakeEvent::Preparing)) {
    return {.outcome = StepOutcome::Refused};
  }
  // Another program may have taken hold of the file since it was last looked
  // at, or let it go: a file that cannot be read is never written.
  standing_.file = files_.LookAt();
  if (standing_.file == FileState::Unreadable) {
    // Nothing is written, and the press that asked for a fresh file is told
    // why: the file cannot be written while it cannot be read.
    return files_.WhyUnreadable();
  }
  FileResult result;
  Apply(TakeEvent::Preparing, &result, resourceName);
  return result;
}

bool TakeOwner::BeginSave() {
  if (Refuses(TakeEvent::SaveStarted)) {
    return false;
  }
  standing_.saving = true;
  return true;
}

SaveResult TakeOwner::Save(const std::string &target, SaveFormat format) {
  if (ReportIf(!standing_.saving)) { // BeginSave refused it, or was not asked
    return {.outcome = SaveOutcome::Refused};
  }
  if (files_.IsRecordingFile(target)) {
    return {.outcome = SaveOutcome::OntoItself};
  }
  return files_.SaveTo(target, format);
}

Decision TakeOwner::SaveEnded(const SaveResult &result) {
  if (ReportIf(!standing_.saving)) {
    return Keep(); // no save ran: nothing of the take changed
  }
  standing_.saving = false;
  if (result.outcome == SaveOutcome::Saved) {
    standing_.settled = true;
    return Apply(TakeEvent::Saved);
  }
  return Apply(TakeEvent::SaveFailed);
}

Decision TakeOwner::CloseAgreed(bool givenUp, FileResult *deleted) {
  if (Refuses(TakeEvent::CloseAgreed)) {
    if (deleted != nullptr) {
      *deleted = {.outcome = StepOutcome::Refused};
    }
    return Refused();
  }
  if (givenUp) {
    standing_.settled = true;
  }
  if (standing_.file != FileState::Unreadable) {
    standing_.file = files_.LookAt(); // what this run recorded since
  }
  return Apply(TakeEvent::CloseAgreed, deleted);
}

Decision TakeOwner::Apply(TakeEvent event, FileResult *result, const std::string &resourceName) {
  Decision decision = Decide(standing_, event);
  FileResult done{.outcome = StepOutcome::NotAsked};
  switch (decision.file) {
  case FileAction::WriteTemplate:
    if (event != TakeEvent::Preparing) {
      break; // the recorder prepares the recording, and asks again then
    }
    if (resourceName.empty()) {
      break; // a quality outside the table writes nothing, as before
    }
    done = files_.WriteTemplate(resourceName);
    if (done.Done()) {
      standing_.file = FileState::TemplateOnly;
    } else if (const FileState now = files_.LookAt(); now != FileState::Unreadable) {
      standing_.file = now; // a failed write may have left anything there
    }
    standing_.settled = standing_.settled && !done.Done();
    break;
  case FileAction::Delete:
    done = files_.Delete();
    if (done.Done()) {
      standing_.file = FileState::Missing;
    }
    break;
  case FileAction::Refuse:
    done.outcome = StepOutcome::Refused;
    break;
  case FileAction::Keep:
  case FileAction::Offer:
  case FileAction::TellUnreadable:
    break; // nothing is written or deleted
  }
  if (result != nullptr) {
    *result = done;
  }
  return decision;
}

} // namespace tarvello::take
