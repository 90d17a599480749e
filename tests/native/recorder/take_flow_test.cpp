// The take's whole flow through the coordinator, as tables: a take an earlier
// run left, offered at start and answered Yes, No or not at all; saving from
// the toolbar; and closing, with each answer to "Save file", during a save,
// and after a save that could not even show its panel.
#include "recorder/coordinator_rig.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <stdexcept>

namespace tarvello {
namespace {

using Log = std::vector<std::string>;
using rig::Rig;
using take::FileState;
using take::SaveOutcome;

constexpr QuestionAnswer kYes = QuestionAnswer::Yes;
constexpr QuestionAnswer kNo = QuestionAnswer::No;
// A question closed without an answer. The tables show that it counts as neither Yes nor No: at
// start the take is kept and still to save, and at closing the window stays open.
constexpr QuestionAnswer kEsc = QuestionAnswer::None;
const std::string kTarget = "C:\\Music\\take.wav";
// Scripted as a dialog's name, an empty optional plays the user cancelling the save dialog.
const std::optional<std::string> kCancelled;

constexpr BarButtons kNoButtons{};

// Where the take stands, and what the window offers for it.
struct Outcome {
  TakeStanding take;
  BarButtons bar;
  bool save;
  // The defaulted comparison takes in a field added later, but OutcomeOf and the printer below
  // must be extended by hand.
  bool operator==(const Outcome &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Outcome's own
// namespace. The three bar values print in the order play, stop, record.
std::ostream &operator<<(std::ostream &out, const Outcome &o) {
  return out << "take " << static_cast<int>(o.take) << ", bar " << o.bar.play << o.bar.stop << o.bar.record
             << ", save " << o.save;
}

// The standing comes from the rig, while the buttons come from what the window was last given to
// show, so one comparison covers both the take and what the user sees of it.
Outcome OutcomeOf(const Rig &rig) { return {rig.Take(), rig.window.look.bar, rig.window.look.save}; }

TEST(TakeFlow, ATakeLeftByAnEarlierRunIsOfferedAtStartAndFollowsTheAnswer) {
  struct Row {
    const char *what;
    FileState file;
    // The answers and the names are scripts for the fake view: one entry for each question or
    // dialog the row expects, in order.
    std::vector<QuestionAnswer> answers;
    std::vector<std::optional<std::string>> names;
    Log log;
    Outcome outcome;
  };
  const Row rows[] = {
      {"Yes, then saved",
       FileState::HoldsSound,
       {kYes},
       {kTarget},
       {"clean", "ask Recording found: Yes", "save dialog in '': " + kTarget, "saving panel shown",
        "save " + kTarget, "result File saved", "window put back"},
       {TakeStanding::Saved, kIdleButtons, false}},
      {"Yes, then the save dialog cancelled",
       FileState::HoldsSound,
       {kYes},
       {kCancelled},
       {"clean", "ask Recording found: Yes", "save dialog in '': cancelled"},
       {TakeStanding::NotSaved, kIdleButtons, true}},
      {"No: given up for a fresh template",
       FileState::HoldsSound,
       {kNo},
       {},
       {"clean", "ask Recording found: No", "template temp4"},
       {TakeStanding::None, kInitialButtons, false}},
      {"Esc: kept, still to save",
       FileState::HoldsSound,
       {kEsc},
       {},
       {"clean", "ask Recording found: Esc"},
       {TakeStanding::NotSaved, kIdleButtons, true}},
      {"no take: nothing asked",
       FileState::TemplateOnly,
       {},
       {},
       {"clean", "template temp4"},
       {TakeStanding::None, kInitialButtons, false}},
      {"held by another program: told, and watched",
       FileState::Unreadable,
       {},
       {},
       {"clean", "warn Recording in use", "watch held take"},
       {TakeStanding::Held, kNoButtons, false}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    // The file state and the length of its sound have to agree, so only a file that holds sound
    // gets 44100 and the other states get 0.
    Rig rig(row.file, row.file == FileState::HoldsSound ? 44100 : 0);
    // The answers must be in place before StartUp, because it asks its question within that call.
    rig.view.answers.assign(row.answers.begin(), row.answers.end());
    rig.view.names.assign(row.names.begin(), row.names.end());
    rig.coordinator.StartUp();
    // The whole log is compared, so an extra, missing or reordered step fails the row, not just a
    // wrong end state.
    EXPECT_EQ(rig.log, row.log);
    EXPECT_EQ(OutcomeOf(rig), row.outcome);
    // Draw works out the look afresh from the recorder's state. A window that was not refreshed
    // after the last change of state differs from it here, even if the row's own outcome matches.
    EXPECT_EQ(rig.window.look, Draw(rig.recorder().State())) << "the window shows another state";
  }
}

TEST(TakeFlow, AHeldTakeIsOfferedOnceTheOtherProgramLetsItGo) {
  Rig rig(FileState::Unreadable);
  rig.coordinator.StartUp();
  // The file is still unreadable at this look, so the take has to stay held.
  rig.coordinator.LookAgain();
  EXPECT_EQ(rig.Take(), TakeStanding::Held) << "still held";
  // The other program lets go: the file state and the length of the sound change together, as both
  // describe the same file.
  rig.files.state = FileState::HoldsSound;
  rig.sound.fileSound = 44100;
  rig.log.clear();
  rig.view.answers = {kEsc};
  rig.coordinator.LookAgain();
  // The watch ends before the question is put. The extra parentheses keep the commas inside the
  // braces from splitting the macro's arguments.
  EXPECT_EQ(rig.log, (Log{"stop watching", "ask Recording found: Esc"}));
  EXPECT_EQ(OutcomeOf(rig), (Outcome{TakeStanding::NotSaved, kIdleButtons, true}));
}

TEST(TakeFlow, SavingFromTheToolbarReportsEachOutcomeAndOffersAFailedTakeAgain) {
  struct Row {
    const char *what;
    std::optional<std::string> name;
    // What the fake file system answers. The cancelled row and the row that picks the recording
    // file log no save, so the Saved scripted there is never used and the take stays NotSaved.
    SaveOutcome saved;
    Log log;
    TakeStanding after;
  };
  // The path of the recording itself. Choosing it is turned down after the panel is shown but
  // before any save is logged, and the window is still put back.
  const std::string self = take::FakeTakeFiles::kPath;
  const Row rows[] = {
      {"saved",
       kTarget,
       SaveOutcome::Saved,
       {"save dialog in '': " + kTarget, "saving panel shown", "save " + kTarget, "result File saved",
        "window put back"},
       TakeStanding::Saved},
      {"the dialog cancelled",
       kCancelled,
       SaveOutcome::Saved,
       {"save dialog in '': cancelled"},
       TakeStanding::NotSaved},
      {"the target cannot be written",
       kTarget,
       SaveOutcome::TargetFailed,
       {"save dialog in '': " + kTarget, "saving panel shown", "save " + kTarget, "result File error",
        "window put back"},
       TakeStanding::NotSaved},
      {"the take cannot be read",
       kTarget,
       SaveOutcome::SourceFailed,
       {"save dialog in '': " + kTarget, "saving panel shown", "save " + kTarget, "result Device error",
        "window put back"},
       TakeStanding::NotSaved},
      {"onto the recording file itself",
       self,
       SaveOutcome::Saved,
       {"save dialog in '': " + self, "saving panel shown", "warn Choose another file", "window put back"},
       TakeStanding::NotSaved},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    Rig rig;
    rig.coordinator.StartUp();
    rig.RecordATake();
    // Only the outcome is named here; the other members of the result keep their defaults.
    rig.files.saveResult = {.outcome = row.saved};
    rig.view.names = {row.name};
    // Start-up and recording log lines of their own, so the log is emptied just before the call
    // under test.
    rig.log.clear();
    rig.coordinator.SaveFromToolbar();
    EXPECT_EQ(rig.log, row.log);
    EXPECT_EQ(rig.Take(), row.after);
    // Save is offered exactly when the take is still to save, so a failed or cancelled save can be
    // tried again.
    EXPECT_EQ(rig.window.look.save, row.after == TakeStanding::NotSaved);
    // The path kept is the folder with its trailing backslash, not the file: C:\Music\take.wav
    // leaves C:\Music\. A cancelled or failed save leaves it empty.
    EXPECT_EQ(rig.recorder().LastSavePath(), row.after == TakeStanding::Saved ? "C:\\Music\\" : "");
  }
}

TEST(TakeFlow, ClosingAsksAboutATakeNotYetSavedAndClosesOnlyAsTheAnswersAllow) {
  struct Row {
    const char *what;
    bool recorded;
    std::vector<QuestionAnswer> answers;
    std::optional<std::string> name;
    SaveOutcome saved;
    // The value CloseQuery is to return: true lets the window close.
    bool closes;
    Log log;
  };
  const Row rows[] = {
      {"nothing recorded: no question", false, {}, {}, SaveOutcome::Saved, true, {"delete"}},
      {"No: the take is given up",
       true,
       {kNo},
       {},
       SaveOutcome::Saved,
       true,
       {"ask Save file: No", "delete"}},
      {"Esc: the window stays", true, {kEsc}, {}, SaveOutcome::Saved, false, {"ask Save file: Esc"}},
      {"Yes, saved, then closed",
       true,
       {kYes},
       kTarget,
       SaveOutcome::Saved,
       true,
       {"ask Save file: Yes", "save dialog in '': " + kTarget, "saving panel shown", "save " + kTarget,
        "result File saved", "window put back", "delete"}},
      {"Yes, the dialog cancelled",
       true,
       {kYes},
       kCancelled,
       SaveOutcome::Saved,
       false,
       {"ask Save file: Yes", "save dialog in '': cancelled"}},
      {"Yes, the save failed",
       true,
       {kYes},
       kTarget,
       SaveOutcome::TargetFailed,
       false,
       {"ask Save file: Yes", "save dialog in '': " + kTarget, "saving panel shown", "save " + kTarget,
        "result File error", "window put back"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    Rig rig;
    rig.coordinator.StartUp();
    if (row.recorded) {
      rig.RecordATake();
    }
    // Set after recording and before closing, as a Yes makes CloseQuery run the whole save within
    // its own call.
    rig.files.saveResult = {.outcome = row.saved};
    rig.view.answers.assign(row.answers.begin(), row.answers.end());
    // Rows that never open the save dialog script an empty name here, which is then left unused.
    rig.view.names = {row.name};
    rig.log.clear();
    EXPECT_EQ(rig.coordinator.CloseQuery(), row.closes);
    EXPECT_EQ(rig.log, row.log);
    if (row.closes) {
      // Closing deletes the recording file in each of these rows, also after a successful save;
      // what remains then is the copy at the chosen target.
      EXPECT_EQ(rig.files.state, FileState::Missing);
      EXPECT_EQ(OutcomeOf(rig), (Outcome{TakeStanding::None, kInitialButtons, false}));
      EXPECT_FALSE(rig.device.IsOpen());
    } else {
      // The take stays, still to save, and the user can go on working.
      EXPECT_EQ(rig.files.state, FileState::HoldsSound);
      EXPECT_EQ(OutcomeOf(rig), (Outcome{TakeStanding::NotSaved, kIdleButtons, true}));
    }
  }
}

TEST(TakeFlow, ClosingIsRefusedWhileRecordingAndTheRecordingGoesOn) {
  Rig rig;
  rig.coordinator.StartUp();
  // One click starts the recording and nothing stops it, so the close request meets it live.
  rig.Click(BarButton::Record);
  rig.log.clear();
  EXPECT_FALSE(rig.coordinator.CloseQuery());
  // A warning is the only reaction: no question is asked and nothing is deleted.
  EXPECT_EQ(rig.log, Log{"warn Recording"});
  EXPECT_TRUE(rig.sound.live);
  EXPECT_EQ(rig.window.look.caption, "RECORDING");
}

TEST(TakeFlow, ClosingDuringASaveIsRefusedAndAllowedOnceItHasEnded) {
  Rig rig;
  rig.coordinator.StartUp();
  rig.RecordATake();
  // Both optionals start empty. If the callback never ran, the comparisons below would fail,
  // because an empty optional equals neither Saving nor false.
  std::optional<bool> closedDuringSave;
  std::optional<TakeStanding> standingDuringSave;
  // Asks to close from inside the running save, which is how a close request can reach the
  // coordinator before SaveFromToolbar has returned.
  rig.view.duringSave = [&rig, &closedDuringSave, &standingDuringSave] {
    standingDuringSave = rig.Take();
    closedDuringSave = rig.coordinator.CloseQuery();
  };
  rig.view.names = {kTarget};
  rig.coordinator.SaveFromToolbar();
  EXPECT_EQ(standingDuringSave, TakeStanding::Saving);
  EXPECT_EQ(closedDuringSave, false);
  EXPECT_EQ(rig.Take(), TakeStanding::Saved);
  rig.log.clear();
  EXPECT_TRUE(rig.coordinator.CloseQuery());
  EXPECT_EQ(rig.log, Log{"delete"}) << "a saved take is not asked about";
}

// Save as FLAC goes Save's way: the dialog in the last folder, for FLAC files,
// the panel naming FLAC, the file system asked for FLAC, the take saved.
TEST(TakeFlow, SaveAsFlacGoesSavesWayWithItsOwnDialogAndPanel) {
  Rig rig;
  rig.coordinator.StartUp();
  rig.RecordATake();
  rig.view.names = {kTarget};
  rig.log.clear();
  rig.coordinator.SaveFromToolbar(take::SaveFormat::Flac);
  EXPECT_EQ(rig.Take(), TakeStanding::Saved);
  // Looks for a line anywhere in the log, so this test checks that the steps happen but not their
  // order.
  const auto has = [&rig](const std::string &line) {
    return std::find(rig.log.begin(), rig.log.end(), line) != rig.log.end();
  };
  EXPECT_TRUE(has("FLAC saving panel shown"));
  // The chosen name reaches the file system as it is: the format is FLAC although the scripted
  // name ends in .wav.
  EXPECT_TRUE(has("save as FLAC " + std::string(kTarget)));
  EXPECT_TRUE(std::any_of(rig.log.begin(), rig.log.end(),
                          [](const std::string &line) { return line.starts_with("FLAC save dialog in "); }));
}

// Making the saving panel fails: the save is left as a whole, so the take is
// still to save and closing goes on as for any take not saved.
TEST(TakeFlow, ASavingPanelThatCannotBeMadeLeavesTheSaveAndTheWindowCloses) {
  Rig rig;
  rig.coordinator.StartUp();
  rig.RecordATake();
  rig.view.panelFails = true;
  rig.view.names = {kTarget};
  rig.log.clear();
  // The error leaves SaveFromToolbar and reaches the caller, so the tidying checked below has to
  // happen on the way out.
  EXPECT_THROW(rig.coordinator.SaveFromToolbar(), std::runtime_error);
  // The window is put back although the panel failed, and no save was started.
  EXPECT_EQ(rig.log, (Log{"save dialog in '': " + kTarget, "saving panel fails", "window put back"}));
  // The standing must not remain at Saving, since CloseQuery refuses to close during a save and
  // the window could then not be closed.
  EXPECT_EQ(OutcomeOf(rig), (Outcome{TakeStanding::NotSaved, kIdleButtons, true}));
  rig.view.answers = {kNo};
  rig.log.clear();
  EXPECT_TRUE(rig.coordinator.CloseQuery());
  EXPECT_EQ(rig.log, (Log{"ask Save file: No", "delete"}));
}

} // namespace
} // namespace tarvello
