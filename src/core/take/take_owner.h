#pragma once
// The recording file's one owner. It alone decides what becomes of the file:
// a template written, a take left by an earlier run offered, kept or given up,
// a save, the deletion at closing. The file system's side is a TakeFiles; the
// windows ask the owner and show what it says.
//
// The rules it keeps: a file that holds sound is replaced or deleted only after
// a save that succeeded or the user's explicit No (Record starts a new take in
// its place, the user's own choice); a file it cannot read is never replaced or
// deleted; it never saves onto itself; while a save runs, nothing else of it is
// used (no recording, deletion, second look or second save); its unfinished
// saves' temporary files go at the next start.

#include <string>

namespace tarvello::take {

// What the recording file holds.
enum class FileState {
  Missing,      // no file
  TemplateOnly, // a header with no sound
  HoldsSound,   // a take, of this run or left by an earlier one
  Unreadable,   // there, but it cannot be read: held by another program, or refused
};

// What happened to the take.
enum class TakeEvent {
  LookedAt,    // the file was looked at: at start, or again while it could not be read
  AnsweredYes, // "Recording found" answered Yes: the save dialog follows
  AnsweredNo,  // "Recording found" or "Save file" answered No: the take is given up
  Dismissed,   // the question closed without an answer (Esc, its close box)
  Preparing,   // a fresh template is asked for: at start, after No, before each recording
  SaveStarted, // a save of the take is to begin
  Saved,       // a save of the take succeeded
  SaveFailed,  // a save failed, was refused or was cancelled
  CloseAgreed, // the window closes (or agreed to end with the session)
};

// What becomes of the file.
enum class FileAction {
  Keep,           // it stays as it is
  Offer,          // the user is asked whether to save it
  TellUnreadable, // the user is told it is kept until it can be read
  WriteTemplate,  // a fresh template replaces it (the recorder prepares a recording)
  Delete,
  Refuse, // a save runs: nothing is done, and the file is not looked at
};

// What the rules decide; what the window shows of it is the recorder's matter.
struct Decision {
  FileAction file = FileAction::Keep;
  bool operator==(const Decision &) const = default;
};

// Where the take stands.
struct Standing {
  FileState file = FileState::Missing;
  bool settled = false; // its sound was saved, or given up by the user
  bool saving = false;  // a save of it runs
};

// The rules as one table: where the take stands, and what happened.
Decision Decide(Standing standing, TakeEvent event);

// What a save writes: the take's WAVE file as it is, or its sound encoded as FLAC.
enum class SaveFormat { Wave, Flac };

// Why a save did not happen.
enum class SaveOutcome {
  Saved,
  OntoItself,   // the target is the recording file itself, under any of its names
  SourceFailed, // the take could not be read or finished
  TargetFailed, // the target could not be written or put in place
  Refused,      // no save was begun, or another one runs
};

// What became of a step on the file.
enum class StepOutcome {
  Done,
  Failed,   // tried, and it failed: the fields below say why
  NotAsked, // the rules keep the file as it is: nothing was tried
  Refused,  // a save runs: nothing was tried
};

struct FileResult {
  StepOutcome outcome = StepOutcome::Done;
  unsigned long code = 0;      // the system's error code when it failed
  std::string cause;           // the system's text for it
  std::string doing;           // the step that failed, for the log (the caller notes it)
  bool madeNotWritten = false; // the file was made but its bytes could not all be written
  [[nodiscard]] bool Done() const { return outcome == StepOutcome::Done; }
  [[nodiscard]] bool Failed() const { return outcome == StepOutcome::Failed; }
};

struct SaveResult {
  SaveOutcome outcome = SaveOutcome::Saved;
  FileResult detail;
};

// The file system's side. SaveTo may run on a thread of its own; nothing else
// of the owner is used meanwhile.
class TakeFiles {
public:
  virtual ~TakeFiles() = default;
  // Removes the temporary files of saves that a killed run left unfinished.
  virtual void RemoveUnfinishedSaves() = 0;
  // What the file holds now. A take cut short by a crash is made whole where it
  // can be written; where it cannot, it is read as it is. A file that cannot be
  // read is noted in the log here; the other members leave that to the caller.
  virtual FileState LookAt() = 0;
  // Why the last look could not read the file: the system's code and text.
  // Its step is already in the log, so `doing` stays empty.
  [[nodiscard]] virtual FileResult WhyUnreadable() const = 0;
  // The file's path as the device is to use it.
  [[nodiscard]] virtual std::string Path() const = 0;
  virtual FileResult WriteTemplate(const std::string &resourceName) = 0;
  virtual FileResult Delete() = 0;
  // Whether `target` names the recording file, under any of its names.
  virtual bool IsRecordingFile(const std::string &target) = 0;
  // Saves the take into `target` through a temporary file beside it.
  virtual SaveResult SaveTo(const std::string &target, SaveFormat format) = 0;
};

class TakeOwner {
public:
  explicit TakeOwner(TakeFiles &files) : files_(files) {}

  // At start: unfinished saves removed, the file looked at. Offer means: ask
  // "Recording found" and tell the answer through Answered.
  Decision StartUp();
  // While the file could not be read: looks again.
  Decision LookAgain();
  [[nodiscard]] bool Unreadable() const { return standing_.file == FileState::Unreadable; }

  // The answer to "Recording found" (Yes, No or none).
  Decision Answered(TakeEvent answer);

  // Whether the rules refuse `event` now, asked before anything is changed.
  [[nodiscard]] bool Refuses(TakeEvent event) const {
    return Decide(standing_, event).file == FileAction::Refuse;
  }

  // Whenever the recorder prepares a recording: a fresh template of that
  // resource, when the rules let it.
  FileResult PrepareForRecording(const std::string &resourceName);

  // A save: BeginSave on the window thread (false when the rules refuse it),
  // then Save, which may run off the window thread (Path and nothing else is
  // read meanwhile), then SaveEnded on the window thread with what Save gave.
  bool BeginSave();
  // Refuses the recording file itself, in either format.
  SaveResult Save(const std::string &target, SaveFormat format = SaveFormat::Wave);
  Decision SaveEnded(const SaveResult &result);
  [[nodiscard]] bool Saving() const { return standing_.saving; }

  // Closing goes ahead; `givenUp` when the user answered No to saving the take.
  // The file is looked at again and goes when the rules let it.
  Decision CloseAgreed(bool givenUp, FileResult *deleted = nullptr);

  [[nodiscard]] std::string Path() const { return files_.Path(); }
  [[nodiscard]] FileState State() const { return standing_.file; }
  [[nodiscard]] bool Settled() const { return standing_.settled; }

private:
  Decision Apply(TakeEvent event, FileResult *result = nullptr, const std::string &resourceName = {});

  TakeFiles &files_;
  Standing standing_;
};

} // namespace tarvello::take
