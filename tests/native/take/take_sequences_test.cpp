// Every sequence of up to six events, from every state of the file, walked
// through the take's owner against a file that keeps score: a take that holds
// sound goes (deleted, or replaced by a template) only after the user's
// explicit No, a Record or a save that completed; a file that cannot be read
// is never written; while a save runs nothing else touches the file.
#include "core/take/take_owner.h"
#include "recorder/coordinator_rig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tarvello::take {
namespace {

enum class Event {
  LookAgain,
  AnswerYes,
  AnswerNo,
  AnswerDismissed,
  Record,       // the recorder prepares a recording
  SoundArrives, // the device records into the fresh template
  SaveBegins,   // the save starts and runs (SaveTo), not yet ended
  SaveEndsSaved,
  SaveEndsFailed,
  Close,        // closing agreed with no answer to "Save file"
  CloseAfterNo, // closing agreed after "Save file" was answered No
  HeldOrLetGo,  // another program takes hold of the file, or lets it go
};
constexpr std::array kEvents{Event::LookAgain,       Event::AnswerYes,     Event::AnswerNo,
                             Event::AnswerDismissed, Event::Record,        Event::SoundArrives,
                             Event::SaveBegins,      Event::SaveEndsSaved, Event::SaveEndsFailed,
                             Event::Close,           Event::CloseAfterNo,  Event::HeldOrLetGo};
constexpr const char *kEventNames[] = {"LookAgain",  "Yes",   "No",           "Dismissed",
                                       "Record",     "Sound", "SaveBegins",   "Saved",
                                       "SaveFailed", "Close", "CloseAfterNo", "HeldOrLetGo"};

// The file, and what the user has allowed to become of the take in it.
struct World {
  FileState actual = FileState::Missing;
  FileState beforeHeld = FileState::Missing; // what it holds once let go
  bool writable = true;
  bool mayGo = false;        // the take's sound may go: No, a completed save, or within Record
  bool inRecord = false;     // a Record is being prepared
  bool saving = false;       // between a save's start and its end, as the user sees it
  bool justPrepared = false; // the last event was a Record: the device records now
  std::optional<SaveResult> pending;
  std::vector<std::string> broken;
};

// The owner's file system over whichever World the walk stands in.
class ScoredFiles final : public TakeFiles {
public:
  World *world = nullptr;

  void RemoveUnfinishedSaves() override {}
  FileState LookAt() override {
    Check(!world->saving, "looked at during a save");
    return world->actual;
  }
  [[nodiscard]] FileResult WhyUnreadable() const override {
    return {.outcome = StepOutcome::Failed, .code = 32};
  }
  [[nodiscard]] std::string Path() const override { return "C:\\P\\recorder~temp~music.temp"; }
  FileResult WriteTemplate(const std::string &) override {
    CheckMayReplace("written over");
    if (world->actual == FileState::Unreadable || !world->writable) {
      return {.outcome = StepOutcome::Failed, .code = 5, .doing = "Writing the template"};
    }
    world->actual = FileState::TemplateOnly;
    return {};
  }
  FileResult Delete() override {
    CheckMayReplace("deleted");
    if (world->actual == FileState::Unreadable) {
      return {.outcome = StepOutcome::Failed, .code = 32, .doing = "Deleting"};
    }
    world->actual = FileState::Missing;
    return {};
  }
  bool IsRecordingFile(const std::string &target) override { return target == Path(); }
  SaveResult SaveTo(const std::string &, SaveFormat) override {
    Check(world->saving, "saved with no save begun");
    return {};
  }

private:
  void Check(bool rule, const char *what) {
    if (!rule) {
      world->broken.emplace_back(what);
    }
  }
  void CheckMayReplace(const std::string &how) {
    Check(world->actual != FileState::Unreadable, "a file that cannot be read was touched");
    if (world->actual == FileState::HoldsSound && !world->mayGo && !world->inRecord) {
      world->broken.push_back("a take with sound was " + how + " with no No, Record or completed save");
    }
    Check(!world->saving, "the file was touched during a save");
  }
};

bool HoldsATake(const World &world) {
  return world.actual == FileState::HoldsSound ||
         (world.actual == FileState::Unreadable && world.beforeHeld == FileState::HoldsSound);
}

void Apply(World &world, TakeOwner &owner, Event event) {
  const bool justPrepared = std::exchange(world.justPrepared, event == Event::Record);
  switch (event) {
  case Event::LookAgain:
    owner.LookAgain();
    break;
  case Event::AnswerYes:
    owner.Answered(TakeEvent::AnsweredYes);
    break;
  case Event::AnswerNo:
    // The user's No gives up the take the question is about, held by another program or not.
    world.mayGo = world.mayGo || HoldsATake(world);
    owner.Answered(TakeEvent::AnsweredNo);
    break;
  case Event::AnswerDismissed:
    owner.Answered(TakeEvent::Dismissed);
    break;
  case Event::Record:
    world.inRecord = true;
    owner.PrepareForRecording("temp4");
    world.inRecord = false;
    break;
  case Event::SoundArrives:
    // Only right after a Record, into the fresh template it prepared (the
    // recorder refuses one while a save reads the file).
    if (justPrepared && world.actual == FileState::TemplateOnly) {
      world.actual = FileState::HoldsSound;
      world.mayGo = false;
    }
    break;
  case Event::SaveBegins:
    if (owner.BeginSave()) {
      world.saving = true;
      world.pending = owner.Save("C:\\saved.wav");
    }
    break;
  case Event::SaveEndsSaved:
  case Event::SaveEndsFailed:
    if (world.pending) {
      const bool saved = event == Event::SaveEndsSaved && world.actual != FileState::Unreadable;
      world.saving = false;
      world.pending.reset();
      // What was saved is the take as it stands: nothing was recorded meanwhile.
      world.mayGo = world.mayGo || (saved && world.actual == FileState::HoldsSound);
      owner.SaveEnded({.outcome = saved ? SaveOutcome::Saved : SaveOutcome::TargetFailed});
    }
    break;
  case Event::Close:
    owner.CloseAgreed(false);
    break;
  case Event::CloseAfterNo:
    world.mayGo = world.mayGo || HoldsATake(world);
    owner.CloseAgreed(true);
    break;
  case Event::HeldOrLetGo:
    if (world.actual == FileState::Unreadable) {
      world.actual = world.beforeHeld;
    } else {
      world.beforeHeld = world.actual;
      world.actual = FileState::Unreadable;
    }
    break;
  }
}

// Everything the next events depend on: the World's fields and the owner's
// standing (which is all the owner keeps), with the steps still to go. Two
// sequences that reach the same key have the same futures, walked once.
int KeyOf(const World &world, const TakeOwner &owner, int stepsLeft) {
  int key = 0;
  for (const int part :
       {static_cast<int>(world.actual), static_cast<int>(world.beforeHeld), static_cast<int>(world.writable),
        static_cast<int>(world.mayGo), static_cast<int>(world.saving),
        static_cast<int>(world.pending.has_value()), static_cast<int>(owner.State()),
        static_cast<int>(owner.Settled()), static_cast<int>(owner.Saving()), stepsLeft}) {
    key = key * 8 + part;
  }
  return key;
}

struct Walk {
  ScoredFiles files;
  std::vector<Event> sequence;
  std::set<int> walked;
  std::string firstBroken;

  // Each step starts from a copy of where the walk stands: the owner's copy
  // reads the file through `files`, pointed at the copy's World.
  void From(const World &world, const TakeOwner &owner, int stepsLeft) {
    if (stepsLeft == 0 || !firstBroken.empty() || !walked.insert(KeyOf(world, owner, stepsLeft)).second) {
      return;
    }
    for (const Event event : kEvents) {
      World next = world;
      TakeOwner nextOwner = owner;
      files.world = &next;
      sequence.push_back(event);
      Apply(next, nextOwner, event);
      if (!next.broken.empty() && firstBroken.empty()) {
        firstBroken = next.broken.front() + " after:";
        for (const Event e : sequence) {
          firstBroken += std::string(" ") + kEventNames[static_cast<int>(e)];
        }
      }
      From(next, nextOwner, stepsLeft - 1);
      sequence.pop_back();
    }
  }
};

TEST(TakeSequences, NoSequenceOfSixEventsLosesATakeOrWritesAFileThatCannotBeRead) {
  constexpr int kSteps = 6;
  std::size_t walked = 0;
  for (const FileState start :
       {FileState::Missing, FileState::TemplateOnly, FileState::HoldsSound, FileState::Unreadable}) {
    for (const bool writable : {true, false}) {
      Walk walk;
      World world{.actual = start, .beforeHeld = FileState::HoldsSound, .writable = writable};
      walk.files.world = &world;
      TakeOwner owner(walk.files);
      owner.StartUp();
      walk.From(world, owner, kSteps);
      EXPECT_EQ(walk.firstBroken, "")
          << "from " << static_cast<int>(start) << (writable ? "" : ", disk full");
      walked += walk.walked.size();
    }
  }
  EXPECT_GT(walked, 8u * 6u) << "the walk went nowhere";
}

} // namespace
} // namespace tarvello::take

// ---- The user's commands, through the main window's model ----

namespace tarvello {
namespace {

using rig::Rig;

enum class Command { Record, Stop, Play, Pause, Save, SaveFails, CloseNo, CloseYes, CloseEsc, DeviceEnds };
constexpr std::array kCommands{Command::Record,   Command::Stop,      Command::Play,    Command::Pause,
                               Command::Save,     Command::SaveFails, Command::CloseNo, Command::CloseYes,
                               Command::CloseEsc, Command::DeviceEnds};
constexpr const char *kCommandNames[] = {"Record",    "Stop",     "Play",      "Pause",     "Save",
                                         "SaveFails", "Close-No", "Close-Yes", "Close-Esc", "DeviceEnds"};

// What the user has been promised, kept from what the sound system and the
// files did, not from what the model says.
struct Promise {
  bool unsaved = false; // a take with sound is in the file, neither saved nor given up
  bool closed = false;
};

bool RecordingNow(const Rig &rig) { return rig.sound.live && rig.sound.capturing; }

// A press as the user makes it: with the mouse, so that a disabled button does nothing.
void Press(Rig &rig, BarButton button) {
  rig.bar.MouseDown(button);
  rig.bar.MouseUp(button);
}

// Closing as the user answers "Save file" (Yes saves under a name given).
void Close(Rig &rig, Promise &promise, QuestionAnswer answer, std::vector<std::string> &broken) {
  const bool wasRecording = RecordingNow(rig);
  const std::size_t before = rig.log.size();
  rig.view.answers = {answer};
  rig.view.names = {"C:\\Music\\take.wav"};
  rig.files.saveResult = {};
  if (!rig.coordinator.CloseQuery()) {
    return;
  }
  promise.closed = true;
  if (std::find(rig.log.begin() + static_cast<long>(before), rig.log.end(), "result File saved") !=
      rig.log.end()) {
    promise.unsaved = false;
  }
  if (wasRecording) {
    broken.emplace_back("closed while recording");
  }
  if (promise.unsaved && answer != QuestionAnswer::No) {
    broken.emplace_back("closed with a take neither saved nor given up");
  }
}

void RunCommand(Rig &rig, Promise &promise, Command command, std::vector<std::string> &broken) {
  const bool wasRecording = RecordingNow(rig);
  const RecorderLook look = rig.window.look;
  const auto save = [&](take::SaveOutcome outcome) {
    if (!CanRun(look, ToolbarCommand::Save)) {
      return; // its button and its keys do nothing
    }
    rig.view.names = {"C:\\Music\\take.wav"};
    rig.files.saveResult = {.outcome = outcome};
    rig.coordinator.SaveFromToolbar();
    if (outcome == take::SaveOutcome::Saved) {
      promise.unsaved = false;
    }
  };
  switch (command) {
  case Command::Record:
    Press(rig, BarButton::Record);
    break;
  case Command::Stop:
    Press(rig, BarButton::Stop);
    break;
  case Command::Play:
    Press(rig, BarButton::Play);
    break;
  case Command::Pause:
    if (look.pause) {
      rig.coordinator.TogglePause();
    }
    break;
  case Command::Save:
    save(take::SaveOutcome::Saved);
    break;
  case Command::SaveFails:
    save(take::SaveOutcome::TargetFailed);
    break;
  case Command::CloseNo:
    Close(rig, promise, QuestionAnswer::No, broken);
    break;
  case Command::CloseYes:
    Close(rig, promise, QuestionAnswer::Yes, broken);
    break;
  case Command::CloseEsc:
    Close(rig, promise, QuestionAnswer::None, broken);
    break;
  case Command::DeviceEnds:
    rig.EndsByItself();
    break;
  }
  rig.Pump(); // the message loop hands over what the device posted
  const bool recording = RecordingNow(rig);
  if (!wasRecording && recording) {
    promise.unsaved = false; // recorded over: the user's own choice
  } else if (wasRecording && !recording) {
    promise.unsaved = rig.sound.fileSound > 0;
  }
}

// The rules the window keeps, whatever came before.
void Check(const Rig &rig, const Promise &promise, std::vector<std::string> &broken) {
  if (promise.closed) {
    return;
  }
  const RecorderLook &look = rig.window.look;
  const auto rule = [&broken](bool kept, const char *what) {
    if (!kept) {
      broken.emplace_back(what);
    }
  };
  const bool paused = rig.device.Paused();
  const bool recording = RecordingNow(rig);
  const bool playing = rig.sound.live && !rig.sound.capturing;
  rule(look == Draw(rig.recorder().State()), "the window does not show the recorder's state");
  rule(look.save == (promise.unsaved && !recording),
       "the save button does not show whether a take is to save");
  rule((look.bar == kBusyButtons) == rig.sound.live, "Stop alone is offered exactly while a run goes");
  rule((look.caption == "RECORDING") == (recording && !paused), "\"RECORDING\" shows while not recording");
  rule((look.caption == "PAUSED") == (recording && paused), "\"PAUSED\" does not match a paused recording");
  rule((look.caption == "PLAYING") == playing, "\"PLAYING\" does not match the playback");
  rule(look.ticking == (rig.sound.live && !paused), "the display ticks while nothing runs, or stands still");
  rule(look.pause == recording, "pause is offered outside a recording");
  rule(look.properties == !rig.sound.live, "the properties are offered during a run");
}

struct CommandWalk {
  bool leftover = false; // a take an earlier run left, kept at start
  std::vector<Command> sequence;
  std::string firstBroken;
  std::size_t walked = 0;

  void From(int stepsLeft) {
    if (stepsLeft == 0 || !firstBroken.empty()) {
      return;
    }
    for (const Command command : kCommands) {
      sequence.push_back(command);
      if (!Replay()) {
        From(stepsLeft - 1);
      }
      sequence.pop_back();
    }
  }

  // Runs the sequence on a fresh window; true when it ended (closed, or a rule broken).
  bool Replay() {
    ++walked;
    Rig rig(leftover ? take::FileState::HoldsSound : take::FileState::Missing, leftover ? 44100 : 0);
    rig.view.answers = {QuestionAnswer::None};
    rig.coordinator.StartUp();
    Promise promise{.unsaved = leftover};
    std::vector<std::string> broken;
    Check(rig, promise, broken);
    for (const Command command : sequence) {
      RunCommand(rig, promise, command, broken);
      Check(rig, promise, broken);
      if (!broken.empty() || promise.closed) {
        break;
      }
    }
    if (!broken.empty() && firstBroken.empty()) {
      firstBroken = broken.front() + " after:";
      for (const Command c : sequence) {
        firstBroken += std::string(" ") + kCommandNames[static_cast<int>(c)];
      }
    }
    return !broken.empty() || promise.closed;
  }
};

TEST(CommandSequences, EverySequenceOfFourCommandsKeepsTheWindowsRules) {
  for (const bool leftover : {false, true}) {
    CommandWalk walk{.leftover = leftover};
    walk.From(4);
    EXPECT_EQ(walk.firstBroken, "") << (leftover ? "with a take kept from an earlier run"
                                                 : "from a fresh start");
    if (walk.firstBroken.empty()) {
      EXPECT_GT(walk.walked, 1000u) << "the walk went nowhere";
    }
  }
}

} // namespace
} // namespace tarvello
