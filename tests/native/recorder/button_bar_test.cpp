/*
 * Drives the button bar through its mouse and keyboard entry points and reads the outcome from one
 * shared log. A press that counts goes first to the handler, which may clear runBarAction, and
 * then to the device unless it was cleared. The fake handler and the fake device write to the same
 * log, so the order of the two can be compared. A press counts on release, and only if the button
 * is still held, shown pressed and enabled.
 */
#include "core/recorder/button_bar.h"
#include "enum_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"

namespace tarvello {
namespace {

const char *Name(BarButton button) {
  return NameOf(button,
                {{BarButton::Play, "Play"}, {BarButton::Stop, "Stop"}, {BarButton::Record, "Record"}});
}

// Notes the device operations the bar performs.
class NotingDevice final : public WaveDevice {
public:
  explicit NotingDevice(std::vector<std::string> &log) : log_(log) {}
  bool failPlay = false;

  void Open(const std::string &) override { log_.push_back("device Open"); }
  void Close() override { log_.push_back("device Close"); }
  void StartRecording() override { log_.push_back("device StartRecording"); }
  void Stop() override { log_.push_back("device Stop"); }
  void Play() override {
    // Thrown before the log line, so a failed Play leaves no device entry.
    if (failPlay) {
      throw EMCIDeviceError("No MCI device open");
    }
    log_.push_back("device Play");
  }
  void Rewind() override { log_.push_back("device Rewind"); }
  void Pause() noexcept override { log_.push_back("device Pause"); }
  void Resume() noexcept override { log_.push_back("device Resume"); }
  bool Paused() const override { return false; }
  std::vector<std::string> InputNames() const override { return {}; }
  void SetInput(std::optional<unsigned>) override {}
  void SetNotify(bool) override {}
  bool IsOpen() const override { return true; }
  unsigned ErrorCode() const override { return 0; }
  const DeviceFault &LastFault() const override { return fault_; }
  bool HoldsSound() const override { return true; }
  RunEnd LastRunEnd() const override { return RunEnd::None; }
  unsigned DeviceId() const override { return 1; }
  bool HasInput() const override { return true; }
  bool HasOutput() const override { return true; }

private:
  std::vector<std::string> &log_;
  DeviceFault fault_;
};

// Notes each press with the runBarAction it came with, and answers as told.
class NotingHandler final : public BarPressHandler {
public:
  explicit NotingHandler(std::vector<std::string> &log) : log_(log) {}
  bool clearRunBarAction = false;
  bool fail = false;

  void PressButton(BarButton button, bool &runBarAction) override {
    // Logs the flag as it arrived, before it may be cleared below, so the tests also see that the
    // bar passes it in as true.
    log_.push_back(std::string("press ") + Name(button) + (runBarAction ? " runBarAction" : ""));
    // Throws after the press is logged but with runBarAction still set, so it is the error alone
    // that keeps the device action from running.
    if (fail) {
      throw Error("handler failed");
    }
    if (clearRunBarAction) {
      runBarAction = false;
    }
  }

private:
  std::vector<std::string> &log_;
};

// The log must stay the first member: the device and the handler keep references to it, and the
// bar is built from those two.
struct BarRig {
  std::vector<std::string> log;
  NotingDevice device{log};
  NotingHandler handler{log};
  MediaPlayerBar bar{device, handler};

  // A press and release at the same place with no move between, the shortest press that counts.
  void Click(BarButton button) {
    bar.MouseDown(button);
    bar.MouseUp(button);
  }
  void Space() {
    bar.KeyDown(BarKey::Space);
    bar.KeyUp(BarKey::Space);
  }
};

TEST(ButtonBar, StartsWithOnlyRecordEnabled) {
  BarRig rig;
  EXPECT_EQ(rig.bar.Enabled(), kInitialButtons);
  EXPECT_FALSE(rig.bar.IsEnabled(BarButton::Play));
  EXPECT_FALSE(rig.bar.IsEnabled(BarButton::Stop));
  EXPECT_TRUE(rig.bar.IsEnabled(BarButton::Record));
}

TEST(ButtonBar, CountedPressCallsTheHandlerThenTheButtonsOwnAction) {
  struct Case {
    BarButton button;
    const char *action;
  };
  const Case cases[] = {{BarButton::Play, "device Play"},
                        {BarButton::Stop, "device Stop"},
                        {BarButton::Record, "device StartRecording"}};
  for (const auto &c : cases) {
    BarRig rig;
    rig.bar.SetEnabled({.play = true, .stop = true, .record = true});
    rig.Click(c.button);
    // The handler comes first so that it can still stop the action that follows.
    const std::vector<std::string> expected{std::string("press ") + Name(c.button) + " runBarAction",
                                            c.action};
    EXPECT_EQ(rig.log, expected) << Name(c.button);
  }
}

TEST(ButtonBar, ClearedRunBarActionSuppressesTheDeviceAction) {
  for (BarButton button : kBarButtons) {
    BarRig rig;
    rig.bar.SetEnabled({.play = true, .stop = true, .record = true});
    rig.handler.clearRunBarAction = true;
    rig.Click(button);
    EXPECT_EQ(rig.log, std::vector<std::string>{std::string("press ") + Name(button) + " runBarAction"});
  }
}

TEST(ButtonBar, PressOnDisabledButtonDoesNothing) {
  BarRig rig;
  rig.bar.SetEnabled(kBusyButtons);
  rig.Click(BarButton::Play);
  rig.Click(BarButton::Record);
  // No button stands for a point outside all of them; a press that starts there must not hold
  // anything.
  rig.bar.MouseDown(std::nullopt);
  rig.bar.MouseUp(std::nullopt);
  EXPECT_TRUE(rig.log.empty());
  EXPECT_EQ(rig.bar.ShownPressed(), std::nullopt);
}

TEST(ButtonBar, MouseMustBeReleasedOverTheButtonPressed) {
  struct Case {
    const char *how;
    std::vector<std::optional<BarButton>> moves;
    std::optional<BarButton> releasedAt;
    bool counts;
  };
  // The press belongs to Record from the start. Moving onto Stop shows no button as pressed, and
  // releasing there presses neither; moving back onto Record shows it pressed again and the
  // release counts.
  const Case cases[] = {
      {"released on it", {}, BarButton::Record, true},
      {"moved off and released outside", {std::nullopt}, std::nullopt, false},
      {"moved onto Stop and released there", {BarButton::Stop}, BarButton::Stop, false},
      {"moved off and back before release", {std::nullopt, BarButton::Record}, BarButton::Record, true},
  };
  for (const auto &c : cases) {
    BarRig rig;
    rig.bar.SetEnabled({.play = true, .stop = true, .record = true});
    rig.bar.MouseDown(BarButton::Record);
    EXPECT_EQ(rig.bar.ShownPressed(), BarButton::Record) << c.how;
    for (const auto &at : c.moves) {
      rig.bar.MouseMove(at);
    }
    // Before the release, the shown state already tells whether it will count, so the user can see
    // that a press has been called off.
    EXPECT_EQ(rig.bar.ShownPressed().has_value(), c.counts) << c.how;
    rig.bar.MouseUp(c.releasedAt);
    EXPECT_EQ(rig.bar.ShownPressed(), std::nullopt) << c.how;
    EXPECT_EQ(!rig.log.empty(), c.counts) << c.how;
  }
}

TEST(ButtonBar, ButtonDisabledWhileHeldDoesNotCount) {
  BarRig rig;
  rig.bar.MouseDown(BarButton::Record);
  // Enabled at the press but not at the release: the state is looked at again at the end, for the
  // mouse here and for Space below.
  rig.bar.SetEnabled(kBusyButtons);
  rig.bar.MouseUp(BarButton::Record);

  rig.bar.SetEnabled(kIdleButtons);
  rig.bar.KeyDown(BarKey::Space); // Play has the focus
  rig.bar.SetEnabled(kBusyButtons);
  rig.bar.KeyUp(BarKey::Space);
  EXPECT_TRUE(rig.log.empty());
}

TEST(ButtonBar, ArrowsMoveTheFocusAcrossTheButtonsWithoutWrapping) {
  BarRig rig;
  EXPECT_EQ(rig.bar.Focused(), BarButton::Play);
  // Already at the left end, so the focus stays; the last Right below shows the same at the other
  // end.
  rig.bar.KeyDown(BarKey::Left);
  EXPECT_EQ(rig.bar.Focused(), BarButton::Play);
  rig.bar.KeyDown(BarKey::Right);
  EXPECT_EQ(rig.bar.Focused(), BarButton::Stop); // disabled buttons take the focus too
  rig.bar.KeyDown(BarKey::Right);
  EXPECT_EQ(rig.bar.Focused(), BarButton::Record);
  rig.bar.KeyDown(BarKey::Right);
  EXPECT_EQ(rig.bar.Focused(), BarButton::Record);
  rig.bar.KeyDown(BarKey::Left);
  EXPECT_EQ(rig.bar.Focused(), BarButton::Stop);
  EXPECT_TRUE(rig.log.empty());
}

TEST(ButtonBar, SpacePressesTheFocusedButtonWhenEnabled) {
  BarRig rig;
  rig.Space(); // Play has the focus and is disabled
  EXPECT_TRUE(rig.log.empty());
  rig.bar.KeyDown(BarKey::Right);
  rig.bar.KeyDown(BarKey::Right);
  rig.bar.KeyDown(BarKey::Space);
  // A second KeyDown with no KeyUp between must not press again: the log below holds a single
  // press.
  rig.bar.KeyDown(BarKey::Space); // auto-repeat
  EXPECT_EQ(rig.bar.ShownPressed(), BarButton::Record);
  EXPECT_TRUE(rig.log.empty()); // counts on release
  rig.bar.KeyUp(BarKey::Space);
  EXPECT_EQ(rig.log, (std::vector<std::string>{"press Record runBarAction", "device StartRecording"}));
}

TEST(ButtonBar, MovingTheFocusWhileSpaceIsDownCancels) {
  BarRig rig;
  // Play is enabled in this state, so the empty log comes from the focus moving away and not from
  // a disabled button.
  rig.bar.SetEnabled(kIdleButtons);
  rig.bar.KeyDown(BarKey::Space);
  rig.bar.KeyDown(BarKey::Right);
  rig.bar.KeyUp(BarKey::Space);
  EXPECT_TRUE(rig.log.empty());
}

TEST(ButtonBar, MousePressMovesTheFocus) {
  BarRig rig;
  // The focus starts on Play, so finding it on Record shows that the mouse moved it.
  rig.Click(BarButton::Record);
  EXPECT_EQ(rig.bar.Focused(), BarButton::Record);
}

TEST(ButtonBar, ErrorsPassToTheCaller) {
  BarRig handlerFails;
  handlerFails.handler.fail = true;
  EXPECT_THROW(handlerFails.Click(BarButton::Record), Error);
  EXPECT_EQ(handlerFails.log, std::vector<std::string>{"press Record runBarAction"}); // no own action
  // The held button is let go even though the error leaves through MouseUp; otherwise it would go
  // on showing as pressed.
  EXPECT_EQ(handlerFails.bar.ShownPressed(), std::nullopt);

  BarRig actionFails;
  actionFails.bar.SetEnabled(kIdleButtons);
  actionFails.device.failPlay = true;
  // Here the handler succeeds and the error comes from the device, and it reaches the caller with
  // its own type.
  EXPECT_THROW(actionFails.Click(BarButton::Play), EMCIDeviceError);
}

TEST(ButtonBar, ButtonsShareTheirBorderLines) {
  struct Case {
    int x, y;
    std::optional<BarButton> at;
  };
  // The buttons start 92 apart and are 93 wide, so columns 92 and 184 belong to two of them and go
  // to the one on the right. Column 276 has no right-hand neighbour and stays with Record. Rows
  // run from 0 to 24.
  const Case cases[] = {
      {0, 0, BarButton::Play},    {91, 24, BarButton::Play},    {92, 10, BarButton::Stop},
      {183, 10, BarButton::Stop}, {184, 10, BarButton::Record}, {276, 10, BarButton::Record},
      {277, 10, std::nullopt},    {-1, 10, std::nullopt},       {50, 25, std::nullopt},
      {50, -1, std::nullopt},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(MediaPlayerBar::ButtonAt(c.x, c.y), c.at) << c.x << "," << c.y;
  }
}

} // namespace
} // namespace tarvello
