// Every sequence of up to six events, from every state of the file, walked
// through the take's owner against a file that keeps score: a take that holds
// sound goes (deleted, or replaced by a template) only after the user's
// explicit No, a Record or a save that completed; a file that cannot be read
// is never written; while a save runs nothing else touches the file.
#include "core/take/take_owner.h"

#include <gtest/gtest.h>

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
  SaveResult SaveTo(const std::string &) override {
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
