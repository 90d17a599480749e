// The real program as a screen reader reads it: each control window's
// accessible object, taken through oleacc from another process, tells its
// name, role and state, and its default action presses it. Recording a take
// and saving it through those presses alone, with a tone playing into the test
// sound card (with_tone.sh).
#include "support/screen_reader.h"
#include "support/tarvello.h"
#include "ui/accessible.h"

#include <gtest/gtest.h>

#include <ole2.h>
#include <oleacc.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tarvello::testing {
namespace {

bool Unavailable(long state) { return state >= 0 && (state & STATE_SYSTEM_UNAVAILABLE) != 0; }

constexpr long kPlay = 1;
constexpr long kStop = 2;
constexpr long kRecord = 3;

struct ToolbarButton {
  const char *name;
  const char *hint;
};
constexpr ToolbarButton kToolbar[] = {{"btnsave", "Save current sound to file"},
                                      {"btnprop", "Set recorder properties"},
                                      {"SpeedButton2", "Show volume control"},
                                      {"SpeedButton1", "About Tarvello"},
                                      {"btnclose", "Close"}};

class ScreenReader : public E2eTest {
protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override {
    E2eTest::TearDown();
    CoUninitialize();
  }
  // The program with no notice before recording.
  Tarvello &StartIn(const std::wstring &folder) { return Start({.folder = folder, .recordNotice = false}); }
  // The bar's three buttons' unavailable states, as the bar's kBarEnabled* bits would say it.
  int AvailableBarButtons(Accessible &player) {
    return (Unavailable(player.State(kPlay)) ? 0 : kBarEnabledPlay) |
           (Unavailable(player.State(kStop)) ? 0 : kBarEnabledStop) |
           (Unavailable(player.State(kRecord)) ? 0 : kBarEnabledRecord);
  }
  // Save and properties follow the recorder; the other three are always available.
  void ExpectToolbarStates(bool save, bool properties) {
    for (const ToolbarButton &button : kToolbar) {
      Accessible object(app().Control(button.name));
      ASSERT_TRUE(object.Found()) << button.name;
      const std::string name = button.name;
      const bool enabled = name == "btnsave" ? save : name == "btnprop" ? properties : true;
      EXPECT_EQ(Unavailable(object.State()), !enabled) << button.name;
      EXPECT_EQ(Unavailable(object.State()), IsWindowEnabled(app().Control(button.name)) == FALSE)
          << button.name;
    }
  }
};

TEST_F(ScreenReader, EveryButtonIsFoundNamedAndReadAtRest) {
  Tarvello &app = StartIn(L"screen-reader-rest");
  HWND bar = app.Bar();
  for (const ToolbarButton &button : kToolbar) {
    Accessible object(app.Control(button.name));
    ASSERT_TRUE(object.Found()) << button.name;
    EXPECT_EQ(object.Name(), button.hint);
    EXPECT_EQ(object.Role(), ROLE_SYSTEM_PUSHBUTTON) << button.name;
    EXPECT_EQ(object.DefaultAction(), "Press") << button.name;
  }
  ExpectToolbarStates(false, true);

  Accessible player(bar);
  ASSERT_TRUE(player.Found());
  EXPECT_EQ(player.Role(), ROLE_SYSTEM_TOOLBAR);
  ASSERT_EQ(player.ChildCount(), 3);
  const char *const names[] = {"Play", "Stop", "Record"};
  for (long child = kPlay; child <= kRecord; ++child) {
    EXPECT_EQ(player.Name(child), names[child - 1]);
    EXPECT_EQ(player.Role(child), ROLE_SYSTEM_PUSHBUTTON) << names[child - 1];
    EXPECT_EQ(player.DefaultAction(child), "Press") << names[child - 1];
  }
  EXPECT_EQ(AvailableBarButtons(player), BarEnabled(bar));
  EXPECT_EQ(AvailableBarButtons(player), kBarEnabledRecord);
  // The bar has the window's focus: the focused state is on the button with the bar's focus.
  const long focused = SendMessageW(bar, kGetBarFocus, 0, 0) + 1;
  EXPECT_NE(player.State() & STATE_SYSTEM_FOCUSED, 0);
  for (long child = kPlay; child <= kRecord; ++child) {
    EXPECT_EQ((player.State(child) & STATE_SYSTEM_FOCUSED) != 0, child == focused) << names[child - 1];
  }
  // Right moves the bar's focus, and the reader sees it move and hears of it.
  const EventListener listener(app.Program().ProcessId());
  PressKey(bar, VK_RIGHT);
  EXPECT_TRUE(app.WaitFor("the focus event",
                          [&] { return EventListener::Heard(EVENT_OBJECT_FOCUS, bar, focused + 1); }));
  EXPECT_NE(player.State(focused + 1) & STATE_SYSTEM_FOCUSED, 0);
  EXPECT_EQ(player.State(focused) & STATE_SYSTEM_FOCUSED, 0);

  Accessible display(app.Control("imeq"));
  ASSERT_TRUE(display.Found());
  EXPECT_EQ(display.Name(), "Activity display");
  EXPECT_EQ(display.Role(), ROLE_SYSTEM_ANIMATION);

  // A press on a disabled button does nothing, as a click does nothing there.
  EXPECT_EQ(player.Press(kStop), S_OK);
  EXPECT_EQ(player.Press(kPlay), S_OK);
  app.Settle();
  EXPECT_EQ(WindowText(app.Status()), L"STOPPED");
  EXPECT_EQ(BarEnabled(bar), kBarEnabledRecord);

  // A toolbar button's press does what its click does: the properties dialog opens.
  Accessible properties(app.Control("btnprop"));
  EXPECT_EQ(properties.Press(), S_OK);
  HWND dialog = app.Dialog(L"Recording properties");
  ASSERT_NE(dialog, nullptr);
  app.CloseDialog(dialog, "btnCancel");
}

TEST_F(ScreenReader, RecordStopAndSavePressedThroughTheReaderGiveATakeWithTheTone) {
  Tarvello &app = StartIn(L"screen-reader-take");
  HWND bar = app.Bar();
  Accessible player(bar);
  ASSERT_TRUE(player.Found());
  const EventListener listener(app.Program().ProcessId());
  ASSERT_TRUE(listener.Listening());

  EXPECT_EQ(player.Press(kRecord), S_OK);
  ASSERT_TRUE(app.StatusBecomes(L"RECORDING"));
  app.Settle();
  // A screen reader hears that Stop and Record changed state.
  EXPECT_TRUE(app.WaitFor("the state change of Stop",
                          [&] { return EventListener::Heard(EVENT_OBJECT_STATECHANGE, bar, kStop); }));
  EXPECT_TRUE(app.WaitFor("the state change of Record",
                          [&] { return EventListener::Heard(EVENT_OBJECT_STATECHANGE, bar, kRecord); }));
  EXPECT_EQ(AvailableBarButtons(player), kBarEnabledStop);
  ExpectToolbarStates(false, false);
  ASSERT_TRUE(app.CapturedAtLeast(0.5));

  EXPECT_EQ(player.Press(kStop), S_OK);
  ASSERT_TRUE(app.StatusBecomes(L"STOPPED"));
  app.Settle();
  EXPECT_EQ(AvailableBarButtons(player), kBarEnabledPlay | kBarEnabledRecord);
  ExpectToolbarStates(true, true);
  EXPECT_TRUE(app.WaitFor("the state change of Play",
                          [&] { return EventListener::Heard(EVENT_OBJECT_STATECHANGE, bar, kPlay); }));
  EXPECT_TRUE(app.WaitFor("the state change of the save button", [&] {
    return EventListener::Heard(EVENT_OBJECT_STATECHANGE, app.Control("btnsave"), CHILDID_SELF);
  }));

  Accessible save(app.Control("btnsave"));
  EXPECT_EQ(save.Press(), S_OK);
  HWND dialog = app.Dialog(L"Save As");
  ASSERT_NE(dialog, nullptr);
  SaveDialogEnterName(dialog, app.Folder() + L"take");
  ASSERT_NO_FATAL_FAILURE(app.ConfirmResult(L"File saved"));

  const auto take = ReadTake(app.Folder() + L"take.wav");
  ASSERT_TRUE(take.has_value());
  const auto tail = Tail(take->firstChannel, 22050, 0.5);
  EXPECT_GT(Loudness(tail), 1000.0);
  EXPECT_NEAR(DominantFrequency(tail, 22050), 440.0, 10.0);
}

// The status label reads as text, and a reader hears its text change: recording,
// paused (the Pause key), recording again, stopped.
TEST_F(ScreenReader, TheStatusIsReadAndEachChangeOfItIsHeard) {
  Tarvello &app = StartIn(L"screen-reader-status");
  Accessible status(app.Status());
  ASSERT_TRUE(status.Found());
  EXPECT_EQ(status.Name(), "STOPPED");
  EXPECT_EQ(status.Role(), ROLE_SYSTEM_STATICTEXT);
  Accessible player(app.Bar());
  const EventListener listener(app.Program().ProcessId());
  ASSERT_TRUE(listener.Listening());

  const auto expectHeard = [&](const char *name, const std::function<void()> &change) {
    g_heard.clear();
    change();
    ASSERT_TRUE(app.StatusBecomes(win32::Widen(name)));
    EXPECT_TRUE(app.WaitFor(std::string("the status's change to ") + name, [&] {
      return EventListener::Heard(EVENT_OBJECT_NAMECHANGE, app.Status(), CHILDID_SELF);
    }));
    EXPECT_EQ(status.Name(), name);
  };
  expectHeard("RECORDING", [&] { EXPECT_EQ(player.Press(kRecord), S_OK); });
  ASSERT_TRUE(app.CapturedAtLeast(0.3));
  expectHeard("PAUSED", [&] { PressKey(app.Main(), VK_PAUSE); });
  expectHeard("RECORDING", [&] { PressKey(app.Main(), VK_PAUSE); });
  expectHeard("STOPPED", [&] { EXPECT_EQ(player.Press(kStop), S_OK); });
}

TEST_F(ScreenReader, WhileTheWindowIsDisabledEveryControlIsUnavailableAndAPressDoesNothing) {
  Tarvello &app = StartIn(L"screen-reader-disabled");
  Accessible player(app.Bar());
  ASSERT_TRUE(player.Found());
  ASSERT_EQ(AvailableBarButtons(player), kBarEnabledRecord);
  // As during a save: the window takes no input.
  EnableWindow(app.Main(), FALSE);
  EXPECT_EQ(AvailableBarButtons(player), 0);
  for (const ToolbarButton &button : kToolbar) {
    Accessible object(app.Control(button.name));
    EXPECT_TRUE(Unavailable(object.State())) << button.name;
  }
  EXPECT_NE(player.Press(kRecord), S_OK);
  Accessible close(app.Control("btnclose"));
  EXPECT_NE(close.Press(), S_OK);
  app.Settle(); // anything a press posted has been handled
  EXPECT_EQ(WindowText(app.Status()), L"STOPPED");
  EXPECT_TRUE(app.Running());

  EnableWindow(app.Main(), TRUE);
  EXPECT_EQ(AvailableBarButtons(player), kBarEnabledRecord);
  ExpectToolbarStates(false, true);
}

} // namespace
} // namespace tarvello::testing
