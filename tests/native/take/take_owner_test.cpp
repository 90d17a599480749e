#include "core/take/take_owner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvello::take {
namespace {

// The file system as the owner sees it: a state that writes and deletions change.
class FakeFiles final : public TakeFiles {
public:
  explicit FakeFiles(FileState initial) : state(initial) {}

  void RemoveUnfinishedSaves() override { log.push_back("clean"); }
  FileState LookAt() override { return state; }
  [[nodiscard]] std::string Path() const override { return "C:\\P\\recorder~temp~music.temp"; }
  FileResult WriteTemplate(const std::string &name) override {
    log.push_back("template " + name);
    if (!writable) {
      return {.ok = false, .code = 112, .cause = "disk full"};
    }
    state = FileState::TemplateOnly;
    return {};
  }
  FileResult Delete() override {
    log.push_back("delete");
    state = FileState::Missing;
    return {};
  }
  bool IsRecordingFile(const std::string &target) override { return target == Path(); }
  SaveResult SaveTo(const std::string &target) override {
    log.push_back("save " + target);
    return {};
  }

  FileState state;
  bool writable = true;
  std::vector<std::string> log;
};

constexpr BarButtons kNone{};

struct Row {
  const char *what;
  FileState state;
  bool settled;
  TakeEvent event;
  Decision expected;
};

TEST(TakeRules, EachFileStateAndEventDecidesTheFileAndTheBar) {
  using enum FileState;
  using enum TakeEvent;
  const Decision keep{};
  const Decision fresh{.file = FileAction::WriteTemplate, .bar = kInitialButtons, .saveEnabled = false};
  const Decision kept{.file = FileAction::Keep, .bar = kIdleButtons, .saveEnabled = true};
  const Decision gone{.file = FileAction::Delete, .bar = kInitialButtons, .saveEnabled = false};
  const Decision toldUnreadable{.file = FileAction::TellUnreadable, .bar = kNone, .saveEnabled = false};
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
      {"a take, saved", HoldsSound, false, Saved, {.file = FileAction::Keep, .saveEnabled = false}},
      {"a take, save failed", HoldsSound, false, SaveFailed, {.file = FileAction::Keep, .saveEnabled = true}},
      {"close, no file",
       Missing,
       false,
       CloseAgreed,
       {.file = FileAction::Keep, .bar = kInitialButtons, .saveEnabled = false}},
      {"close, template only", TemplateOnly, false, CloseAgreed, gone},
      {"close, a take saved or given up", HoldsSound, true, CloseAgreed, gone},
      {"close, a take neither saved nor given up", HoldsSound, false, CloseAgreed, keep},
      {"close, unreadable", Unreadable, true, CloseAgreed, keep},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    const Decision got = Decide(row.state, row.settled, row.event);
    EXPECT_EQ(got.file, row.expected.file);
    EXPECT_EQ(got.bar, row.expected.bar);
    EXPECT_EQ(got.saveEnabled, row.expected.saveEnabled);
  }
}

TEST(TakeOwner, StartUpRemovesUnfinishedSavesBeforeLookingAtTheFile) {
  FakeFiles files(FileState::HoldsSound);
  TakeOwner owner(files);
  EXPECT_EQ(owner.StartUp().file, FileAction::Offer);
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
    if (owner.Answered(c.answer).file == FileAction::WriteTemplate) {
      EXPECT_TRUE(owner.PrepareForRecording("temp4").ok);
    }
    if (c.saved) {
      const SaveResult result = owner.Save("C:\\t.wav");
      EXPECT_EQ(owner.SaveEnded(result).saveEnabled, false);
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
  EXPECT_FALSE(owner.PrepareForRecording("temp4").ok);
  EXPECT_EQ(owner.CloseAgreed(true).file, FileAction::Keep);
  EXPECT_EQ(files.log, (std::vector<std::string>{"clean"}));
  // The other program lets go.
  files.state = FileState::HoldsSound;
  EXPECT_EQ(owner.LookAgain().file, FileAction::Offer);
}

TEST(TakeOwner, SavingOntoTheRecordingFileIsRefusedAndTheTakeStaysUnsaved) {
  FakeFiles files(FileState::HoldsSound);
  TakeOwner owner(files);
  owner.StartUp();
  owner.Answered(TakeEvent::AnsweredYes);
  const SaveResult result = owner.Save(files.Path());
  EXPECT_EQ(result.outcome, SaveOutcome::OntoItself);
  EXPECT_EQ(owner.SaveEnded(result).saveEnabled, true);
  EXPECT_EQ(owner.CloseAgreed(false).file, FileAction::Keep);
  EXPECT_EQ(files.state, FileState::HoldsSound);
}

TEST(TakeOwner, AFailedTemplateWriteSaysWhyAndTheFileIsLookedAtAgain) {
  FakeFiles files(FileState::Missing);
  files.writable = false;
  TakeOwner owner(files);
  EXPECT_EQ(owner.StartUp().file, FileAction::WriteTemplate);
  const FileResult written = owner.PrepareForRecording("temp4");
  EXPECT_FALSE(written.ok);
  EXPECT_EQ(written.cause, "disk full");
  EXPECT_EQ(owner.State(), FileState::Missing);
}

} // namespace
} // namespace tarvello::take
