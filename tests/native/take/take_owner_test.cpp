/*
 * Checks when the recording file may be replaced, deleted, saved or must be left alone. One table
 * puts the rules to Decide directly; the other tests drive a TakeOwner over in-memory files and
 * compare its decisions, the file's final state and the log of what was asked of the files. The
 * owner is used in a fixed order: StartUp first, then an answer or a Record, with a save made of
 * BeginSave, Save and SaveEnded, and CloseAgreed last. Changing the fake's state between calls
 * plays another program taking or releasing the file.
 */
#include "core/take/take_owner.h"
#include "fault_handler.h"
#include "take/fake_take_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvello::take {
namespace {

using FakeFiles = FakeTakeFiles;

// One line of the rule table: the file's state, whether the take is settled and whether a save
// runs, with the event and the decision it must lead to. The saving flag comes last with a default
// of false, so only rows about a running save spell it out.
struct Row {
  const char *what;
  FileState state;
  bool settled;
  TakeEvent event;
  Decision expected;
  bool saving = false;
};

TEST(TakeRules, EachFileStateAndEventDecidesWhatBecomesOfTheFile) {
  using enum FileState;
  using enum TakeEvent;
  const Decision keep{};
  const Decision fresh{.file = FileAction::WriteTemplate};
  const Decision kept{.file = FileAction::Keep};
  const Decision gone{.file = FileAction::Delete};
  const Decision refused{.file = FileAction::Refuse};
  const Decision toldUnreadable{.file = FileAction::TellUnreadable};
  // The settled flag matters at closing: a sound take is deleted when it is true and kept when it
  // is false, while a file with only a template is deleted either way. An unreadable file is kept
  // even when settled.
  const Row rows[] = {
      {"start, no file", Missing, false, LookedAt, fresh},
      {"start, template only", TemplateOnly, false, LookedAt, fresh},
      {"start, a take", HoldsSound, false, LookedAt, {.file = FileAction::Offer}},
      {"start, held by another program", Unreadable, false, LookedAt, toldUnreadable},
      {"a take, Yes", HoldsSound, false, AnsweredYes, kept},
      {"a take, No", HoldsSound, false, AnsweredNo, fresh},
      {"a take, Esc", HoldsSound, false, Dismissed, kept},
      {"unreadable, No is not taken", Unreadable, true, AnsweredNo, keep},
      {"unreadable, Esc", Unreadable, false, Dismissed, keep},
      {"template, Record", TemplateOnly, false, Preparing, {.file = FileAction::WriteTemplate}},
      {"a take, Record", HoldsSound, false, Preparing, {.file = FileAction::WriteTemplate}},
      {"unreadable, Record writes nothing", Unreadable, false, Preparing, keep},
      {"a take, saved", HoldsSound, false, Saved, kept},
      {"a take, save failed", HoldsSound, false, SaveFailed, kept},
      {"close, no file", Missing, false, CloseAgreed, keep},
      {"close, template only", TemplateOnly, false, CloseAgreed, gone},
      {"close, a take saved or given up", HoldsSound, true, CloseAgreed, gone},
      {"close, a take neither saved nor given up", HoldsSound, false, CloseAgreed, keep},
      {"close, unreadable", Unreadable, true, CloseAgreed, keep},
      {"a take, a save starts", HoldsSound, false, SaveStarted, keep},
      // While a save runs, the table refuses all but the save's own end.
      {"saving, Record", HoldsSound, false, Preparing, refused, true},
      {"saving, close after No", HoldsSound, true, CloseAgreed, refused, true},
      {"saving a template, close", TemplateOnly, false, CloseAgreed, refused, true},
      {"saving, look again", HoldsSound, false, LookedAt, refused, true},
      {"saving, a second save", HoldsSound, false, SaveStarted, refused, true},
      {"saving, No", HoldsSound, false, AnsweredNo, refused, true},
      {"saving, the save ends", HoldsSound, false, Saved, kept, true},
      {"saving, the save fails", HoldsSound, false, SaveFailed, kept, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    // Decide gets its whole input here, with no owner and no files behind it, so a failing row
    // points at the rules and not at the owner's bookkeeping.
    const Decision got = Decide({row.state, row.settled, row.saving}, row.event);
    EXPECT_EQ(got.file, row.expected.file);
  }
}

TEST(TakeOwner, StartUpRemovesUnfinishedSavesBeforeLookingAtTheFile) {
  FakeFiles files(FileState::HoldsSound);
  TakeOwner owner(files);
  EXPECT_EQ(owner.StartUp().file, FileAction::Offer);
  // The fake logs no line for a look at the file, so "clean" alone means that start-up wrote,
  // saved and deleted nothing: Offer is a decision handed back to the caller.
  EXPECT_EQ(files.log, (std::vector<std::string>{"clean"}));
}

TEST(TakeOwner, ATakeIsReplacedOrDeletedOnlyAfterNoOrASave) {
  struct Case {
    const char *what;
    TakeEvent answer;
    bool saved;
    bool givenUpAtClose;
    std::vector<std::string> log;
    FileState left;
  };
  // In the first row nothing allows the take to go, so closing leaves it. The second differs only
  // in the No at closing, which adds the deletion. In the last row No leads to a template, and
  // closing deletes that template without a further No.
  const Case cases[] = {
      {"Esc, then close without No", TakeEvent::Dismissed, false, false, {"clean"}, FileState::HoldsSound},
      {"Esc, then No at closing", TakeEvent::Dismissed, false, true, {"clean", "delete"}, FileState::Missing},
      {"Yes and saved",
       TakeEvent::AnsweredYes,
       true,
       false,
       {"clean", "save C:\\t.wav", "delete"},
       FileState::Missing},
      {"No: a template",
       TakeEvent::AnsweredNo,
       false,
       false,
       {"clean", "template temp4", "delete"},
       FileState::Missing},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakeFiles files(FileState::HoldsSound);
    TakeOwner owner(files);
    ASSERT_EQ(owner.StartUp().file, FileAction::Offer);
    // Answered only decides; the template is written by the separate PrepareForRecording call.
    // That is why the log of the No row holds a single template line.
    if (owner.Answered(c.answer).file == FileAction::WriteTemplate) {
      EXPECT_TRUE(owner.PrepareForRecording("temp4").Done());
    }
    if (c.saved) {
      // The three steps of a save belong together in this order. It is SaveEnded that settles the
      // take, and this is what lets CloseAgreed(false) delete the file below.
      ASSERT_TRUE(owner.BeginSave());
      const SaveResult result = owner.Save("C:\\t.wav");
      EXPECT_EQ(owner.SaveEnded(result).file, FileAction::Keep);
      EXPECT_TRUE(owner.Settled());
    }
    owner.CloseAgreed(c.givenUpAtClose);
    EXPECT_EQ(files.log, c.log);
    EXPECT_EQ(files.state, c.left);
  }
}

TEST(TakeOwner, AFileItCannotReadIsNeverReplacedOrDeletedAndIsOfferedOnceReadable) {
  FakeFiles files(FileState::Unreadable);
  TakeOwner owner(files);
  EXPECT_EQ(owner.StartUp().file, FileAction::TellUnreadable);
  // Code 32 is the one the fake's WhyUnreadable gives, so the reason for the unreadable file
  // reaches the caller in place of a plain refusal.
  EXPECT_EQ(owner.PrepareForRecording("temp4").code, 32U) << "a Record is told why nothing is written";
  // True means the user gave the take up, yet even that does not delete a file that cannot be
  // read.
  EXPECT_EQ(owner.CloseAgreed(true).file, FileAction::Keep);
  EXPECT_EQ(files.log, (std::vector<std::string>{"clean"}));
  // The other program lets go.
  files.state = FileState::HoldsSound;
  // The owner learns of the change by looking again. The No passed to the earlier close has not
  // settled the take, or it would not be offered here.
  EXPECT_EQ(owner.LookAgain().file, FileAction::Offer);
}

// A take found at start, Yes answered, and its save begun.
void SaveBegunAfterYes(TakeOwner &owner) {
  owner.StartUp();
  owner.Answered(TakeEvent::AnsweredYes);
  // A fatal assertion in a helper leaves only the helper, so the calling test would still run on
  // after a failure here.
  ASSERT_TRUE(owner.BeginSave());
}

TEST(TakeOwner, ARecordLooksAtTheFileFirstAndWritesOnlyWhatCanBeRead) {
  FakeFiles files(FileState::TemplateOnly);
  TakeOwner owner(files);
  owner.StartUp();
  files.state = FileState::Unreadable; // another program takes hold of it
  // The owner last saw a template at start-up. The refusal therefore shows that preparing a
  // recording looks at the file anew and does not rely on that earlier look.
  const FileResult refused = owner.PrepareForRecording("temp4");
  EXPECT_TRUE(refused.Failed());
  EXPECT_EQ(refused.cause, "in use by another program");
  files.state = FileState::HoldsSound; // and lets it go
  // The file holds sound by now and no question was answered: a Record is itself enough to replace
  // a take with a template.
  EXPECT_TRUE(owner.PrepareForRecording("temp4").Done());
  EXPECT_EQ(files.log, (std::vector<std::string>{"clean", "template temp4"}));
}

// The owner must recognise its own file as the target before it calls SaveTo. The fake logs each
// SaveTo, so a log with "clean" alone shows that the request never got that far, in either format.
TEST(TakeOwner, SavingOntoTheRecordingFileIsRefusedAndTheTakeStaysUnsaved) {
  for (const SaveFormat format : {SaveFormat::Wave, SaveFormat::Flac}) {
    SCOPED_TRACE(format == SaveFormat::Flac ? "FLAC" : "WAVE");
    FakeFiles files(FileState::HoldsSound);
    TakeOwner owner(files);
    SaveBegunAfterYes(owner);
    const SaveResult result = owner.Save(files.Path(), format);
    EXPECT_EQ(result.outcome, SaveOutcome::OntoItself);
    // A save that was turned away still has to be ended. Doing so keeps the file and leaves the
    // take unsettled, so the close that follows without a No keeps it too.
    EXPECT_EQ(owner.SaveEnded(result).file, FileAction::Keep);
    EXPECT_FALSE(owner.Settled()) << "the take is still to save";
    EXPECT_EQ(owner.CloseAgreed(false).file, FileAction::Keep);
    EXPECT_EQ(files.state, FileState::HoldsSound);
    EXPECT_EQ(files.log, (std::vector<std::string>{"clean"})) << "the file system was asked to save";
  }
}

TEST(TakeOwner, ASaveAsFlacIsPassedOnAsSuchAndSettlesTheTake) {
  FakeFiles files(FileState::HoldsSound);
  TakeOwner owner(files);
  SaveBegunAfterYes(owner);
  owner.SaveEnded(owner.Save("C:\\t.flac", SaveFormat::Flac));
  EXPECT_TRUE(owner.Settled());
  // Called without a No, so the deletion in the log rests on the completed save alone.
  owner.CloseAgreed(false);
  EXPECT_EQ(files.log, (std::vector<std::string>{"clean", "save as FLAC C:\\t.flac", "delete"}));
}

TEST(TakeOwner, AFailedTemplateWriteSaysWhyAndTheFileIsLookedAtAgain) {
  FakeFiles files(FileState::Missing);
  files.writable = false;
  TakeOwner owner(files);
  EXPECT_EQ(owner.StartUp().file, FileAction::WriteTemplate);
  const FileResult written = owner.PrepareForRecording("temp4");
  EXPECT_FALSE(written.Done());
  EXPECT_EQ(written.cause, "disk full");
  // The fake leaves its state alone when a write fails, so Missing is right here; TemplateOnly
  // would mean that the owner had taken the write for done.
  EXPECT_EQ(owner.State(), FileState::Missing);
}

// Tries each other action between BeginSave and SaveEnded and expects a refusal that leaves no
// line in the log. The refusals must not stick either: once the save has ended, the owner decides
// as it did before.
TEST(TakeOwner, WhileASaveRunsNothingElseOfTheOwnerTouchesTheFile) {
  FakeFiles files(FileState::HoldsSound);
  TakeOwner owner(files);
  SaveBegunAfterYes(owner);
  EXPECT_FALSE(owner.BeginSave()) << "a second save";
  EXPECT_EQ(owner.PrepareForRecording("temp4").outcome, StepOutcome::Refused);
  EXPECT_EQ(owner.LookAgain().file, FileAction::Refuse);
  FileResult deleted;
  // The second argument receives what became of the deletion, so the caller can tell a refused one
  // from one that was tried and failed.
  EXPECT_EQ(owner.CloseAgreed(true, &deleted).file, FileAction::Refuse);
  EXPECT_EQ(deleted.outcome, StepOutcome::Refused);
  files.state = FileState::Unreadable; // looked at now, it would count as held
  // While a save runs, State answers from the last look, which is why the change made to the fake
  // just above does not show.
  EXPECT_EQ(owner.State(), FileState::HoldsSound);
  EXPECT_EQ(files.log, (std::vector<std::string>{"clean"}));
  // The save ends: the owner is free again, and the take was not given up by the refused No.
  files.state = FileState::HoldsSound;
  // A failed save ends the saving state but does not settle the take, so the close below, without
  // a No, has to keep the file.
  owner.SaveEnded({.outcome = SaveOutcome::TargetFailed});
  EXPECT_FALSE(owner.Saving());
  EXPECT_EQ(owner.CloseAgreed(false).file, FileAction::Keep);
  EXPECT_EQ(files.state, FileState::HoldsSound);
}

// Save, SaveEnded and a Saved event passed to Answered each come here without a BeginSave. None
// may settle the take or reach the files, and together they leave three fault conditions.
TEST(TakeOwner, ASaveThatWasNotBegunIsRefusedAndReportedAsAFault) {
  FakeFiles files(FileState::HoldsSound);
  TakeOwner owner(files);
  owner.StartUp();
  // Created before the first misuse, so that the count at the end covers all three calls.
  const testing::ExpectedFaults faults;
  EXPECT_EQ(owner.Save("C:\\t.wav").outcome, SaveOutcome::Refused);
  EXPECT_EQ(owner.SaveEnded({.outcome = SaveOutcome::Saved}), Decision{});
  EXPECT_FALSE(owner.Settled()) << "a save that never ran settled the take";
  EXPECT_EQ(owner.Answered(TakeEvent::Saved), Decision{.file = FileAction::Refuse});
  EXPECT_EQ(faults.Conditions().size(), 3U);
  EXPECT_EQ(files.log, (std::vector<std::string>{"clean"}));
}

} // namespace
} // namespace tarvello::take
