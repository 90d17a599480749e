/*
 * Exercises AskNotice with a scripted dialog, and pins the texts it is given. AskNotice fills in
 * the dialog, shows it, and turns its result and its box into two outputs: whether to go on, and
 * the caller's show switch for the next time. ScriptedNotice writes down the calls it gets, so
 * their order can be compared as well as their outcome.
 */
#include "core/recorder/notice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvello {
namespace {

// A notice window answered by a scripted user who sets the box and then closes
// the window one way. It starts with the box ticked, as a last showing may leave it.
class ScriptedNotice final : public NoticeDialog {
public:
  ModalResult answer = ModalResult::Yes;
  bool userTicks = false;
  std::vector<std::string> calls;
  bool box = true;

  void SetWarning(std::string_view text) override { calls.push_back("warning " + std::string(text)); }
  void SetQuestion(std::string_view text) override { calls.push_back("question " + std::string(text)); }
  void SetCaption(std::string_view text) override { calls.push_back("caption " + std::string(text)); }
  void SetDoNotShowAgain(bool ticked) override {
    calls.push_back(ticked ? "box ticked" : "box clear");
    box = ticked;
  }
  bool DoNotShowAgain() const override { return box; }
  ModalResult ShowModal() override {
    // The box is noted as it stands at showing, before the user's tick, so the log tells whether
    // it was cleared beforehand.
    calls.push_back(box ? "shown ticked" : "shown clear");
    // userTicks can set the box but not clear it: a box left ticked by the rule under test stays
    // ticked and would turn the show switch off.
    if (userTicks) {
      box = true;
    }
    return answer;
  }
};

TEST(NoticeRule, AnswersSetTheSwitchAndDecide) {
  struct Case {
    const char *how;
    ModalResult result;
    bool ticked;
    bool showAfter;
    bool goOn;
  };
  // Esc is the window's No; the close box is its Cancel.
  const Case cases[] = {
      {"Yes, box clear", ModalResult::Yes, false, true, true},
      {"Yes, box ticked", ModalResult::Yes, true, false, true},
      {"No, box clear", ModalResult::No, false, true, false},
      {"No, box ticked", ModalResult::No, true, false, false},
      {"Esc, box clear", ModalResult::No, false, true, false},
      {"Esc, box ticked", ModalResult::No, true, false, false},
      {"close box, box clear", ModalResult::Cancel, false, true, false},
      {"close box, box ticked", ModalResult::Cancel, true, true, false},
  };
  for (const auto &c : cases) {
    ScriptedNotice dialog;
    dialog.answer = c.result;
    dialog.userTicks = c.ticked;
    // The switch is read and written through the same argument. The close box with a tick gives
    // false and leaves show true, whereas No with a tick gives false and turns show off.
    bool show = true;
    EXPECT_EQ(AskNotice(dialog, kRecordNotice, show), c.goOn) << c.how;
    EXPECT_EQ(show, c.showAfter) << c.how;
  }
}

TEST(NoticeRule, SetsTextsInOrderAndClearsTheBoxBeforeShowing) {
  ScriptedNotice dialog;
  bool show = true;
  AskNotice(dialog, kVolumeNotice, show);
  const std::vector<std::string> expected{
      "warning Changing the volume controls while recording may cause the volume of the wave file to be "
      "altered also!",
      "question Do you still want to adjust the volume?",
      "caption Volume Notice:",
      "box clear",
      "shown clear",
  };
  EXPECT_EQ(dialog.calls, expected);
}

TEST(NoticeRule, ShowsNothingWhenSwitchedOff) {
  ScriptedNotice dialog;
  // The answer No would give false if the dialog were shown, so a true result proves that it was
  // not asked.
  dialog.answer = ModalResult::No;
  bool show = false;
  EXPECT_TRUE(AskNotice(dialog, kRecordNotice, show));
  EXPECT_FALSE(show);
  EXPECT_TRUE(dialog.calls.empty());
}

TEST(NoticeRule, RecordNoticeTexts) {
  EXPECT_EQ(kRecordNotice.caption, "Record Notice:");
  EXPECT_EQ(
      kRecordNotice.warning,
      "Each time you start recording, the previous recording is recorded over. If you have already "
      "made a recording and do not want it erased, you should save it before starting a new recording!");
  EXPECT_EQ(kRecordNotice.question, "Do you want to continue recording?");
}

} // namespace
} // namespace tarvello
