// The main window as a person sees it: every control where the layout puts it,
// with its text and enabled state, read back from the running program by name.
#include "support/tarvello.h"
#include "win32/handles.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

using namespace std::chrono_literals;

constexpr int kAny = -1; // sized to fit its text

struct Expected {
  const char *name;
  const char *parent; // name of the control it sits on; "" for the window itself
  int left, top, width, height;
  const wchar_t *text; // nullptr: no text to check
  bool enabled;
  bool visible;
};

const Expected kLayout[] = {
    {"Panel2", "", 0, 0, 299, 33, nullptr, true, true},
    {"btnsave", "Panel2", 8, 4, 25, 25, nullptr, false, true},
    {"btnprop", "Panel2", 40, 4, 25, 25, nullptr, true, true},
    {"SpeedButton2", "Panel2", 72, 4, 25, 25, nullptr, true, true},
    {"SpeedButton1", "Panel2", 104, 4, 25, 25, nullptr, true, true},
    {"btnclose", "Panel2", 136, 4, 25, 25, nullptr, true, true},
    {"panEQ", "", 10, 43, 279, 109, nullptr, true, true},
    {"Panel1", "panEQ", 10, 5, 258, 54, nullptr, true, true},
    {"imeq", "Panel1", 4, 4, 250, 46, nullptr, true, true},
    {"Label1", "panEQ", 8, 61, 69, 13, L"Time elapsed: ", true, true},
    {"lblmm", "panEQ", 78, 61, 18, 13, L"00", true, true},
    {"Label4", "panEQ", 98, 60, 3, 13, L":", true, true},
    {"lblss", "panEQ", 102, 61, 18, 13, L"00", true, true},
    {"Label8", "panEQ", 136, 61, 87, 13, L"Max. record  time: ", true, true},
    {"lblmmin", "panEQ", 224, 61, 18, 13, L"10", true, true},
    {"Label9", "panEQ", 244, 60, 3, 13, L":", true, true},
    {"lblmsec", "panEQ", 248, 61, 18, 13, L"00", true, true},
    {"Label7", "panEQ", 136, 76, 73, 13, L"Record quality:", true, true},
    {"lblquality", "panEQ", 216, 76, 49, 13, L"Medium", true, true},
    {"Label13", "panEQ", 136, 90, kAny, kAny, L"Stereo/Mono:", true, true},
    {"lblstereo", "panEQ", 208, 90, kAny, kAny, L"Stereo", true, true},
    {"lbaction", "panEQ", 6, 85, 114, 16, L"STOPPED", true, true},
    {"pansave", "", 10, 43, 279, 109, nullptr, true, false},
    {"Label10", "pansave", 16, 11, 257, 16, L"SAVING WAVE FILE.", true, false},
    {"Label6", "pansave", 22, 34, 235, 44,
     L"The amount of time it takes to save this file depends on the length and record quality of the "
     L"recorded "
     L"wave file.",
     true, false},
    {"Label11", "pansave", 16, 82, 257, 16, L"PLEASE WAIT.", true, false},
    {"mpRecorder", "", 11, 159, 277, 25, nullptr, true, true},
    {"Label2", "", 40, 184, kAny, kAny, L"PLAY", true, true},
    {"Label3", "", 136, 184, kAny, kAny, L"STOP", true, true},
    {"Label5", "", 216, 184, kAny, kAny, L"RECORD", true, true},
};

const char *kHints[][2] = {
    {"btnsave", "Save current sound to file"},
    {"btnprop", "Set recorder properties"},
    {"SpeedButton2", "Show volume control"},
    {"SpeedButton1", "About Tarvello"},
    {"btnclose", "Close"},
};

class MainWindow : public testing::E2eTest {
protected:
  void SetUp() override {
    // The default settings, whatever an earlier program left: the record notice shows.
    app_ = &Start({.folder = L"main-window"});
    window = app_->Main();
    bar = app_->Bar();
    status = app_->Status();
  }

  testing::Tarvello *app_ = nullptr;
  HWND window = nullptr;
  HWND bar = nullptr;
  HWND status = nullptr;
};

TEST_F(MainWindow, EveryControlStandsWhereTheLayoutPutsIt) {
  for (const auto &e : kLayout) {
    SCOPED_TRACE(e.name);
    // The saving panel is made once the window is up: waited for, not assumed.
    HWND control = nullptr;
    EXPECT_TRUE(app_->WaitFor(std::string("the control ") + e.name,
                              [&] { return (control = testing::FindControl(window, e.name)) != nullptr; }));
    ASSERT_NE(control, nullptr);
    HWND expectedParent = *e.parent == '\0' ? window : testing::FindControl(window, e.parent);
    EXPECT_EQ(GetParent(control), expectedParent);
    const RECT b = testing::ClientBounds(control);
    EXPECT_EQ(b.left, e.left);
    EXPECT_EQ(b.top, e.top);
    if (e.width == kAny) {
      EXPECT_GT(b.right, 0);
      EXPECT_GT(b.bottom, 0);
    } else {
      EXPECT_EQ(b.right, e.width);
      EXPECT_EQ(b.bottom, e.height);
    }
    if (e.text != nullptr) {
      EXPECT_EQ(testing::WindowText(control), e.text);
    }
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, e.enabled);
    EXPECT_EQ(IsWindowVisible(control) != FALSE, e.visible);
  }
}

TEST_F(MainWindow, ToolbarButtonsCarryTheirHints) {
  for (const auto &[name, hint] : kHints) {
    HWND button = testing::FindControl(window, name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(testing::TakeAtomText(static_cast<ATOM>(SendMessageW(button, testing::kGetHint, 0, 0))), hint)
        << name;
  }
}

TEST_F(MainWindow, StartsStoppedWithOnlyRecordEnabledOnTheBar) {
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(testing::BarEnabled(bar), testing::kBarEnabledRecord);
  EXPECT_EQ(testing::TextColour(status), RGB(255, 0, 0));
  EXPECT_EQ(testing::Background(status), RGB(0, 0, 0));
  // The display's bar image is black from the start.
  HWND imageControl = testing::FindControl(window, "imeq");
  testing::PaintNow(imageControl);
  const win32::WindowDc screen(nullptr);
  RECT image{};
  GetWindowRect(imageControl, &image);
  EXPECT_EQ(GetPixel(screen.Get(), image.left + 125, image.top + 23), RGB(0, 0, 0));
}

// The bar: only enabled buttons count; a press is the mouse going down and up
// over the same button, or Space on the focused one; Left and Right move the focus.
class ButtonBar : public MainWindow {
protected:
  // A counted press of Record shows the record notice first. The driver's
  // presses return once the program has handled them: a notice shows by then.
  HWND Notice() { return app_->Dialog(L"Record Notice:", 0ms); }
  // Answers the notice with the close box: the press ends there and nothing changes.
  void Decline(HWND notice) {
    testing::AskToClose(notice);
    ASSERT_TRUE(app_->WaitClosed(notice));
  }
  void ExpectUnchanged() {
    EXPECT_EQ(testing::BarEnabled(bar), testing::kBarEnabledRecord);
    EXPECT_EQ(testing::WindowText(status), L"STOPPED");
  }
  int Focus() { return static_cast<int>(SendMessageW(bar, testing::kGetBarFocus, 0, 0)); }
};

TEST_F(ButtonBar, PressesOnDisabledButtonsDoNothing) {
  testing::ClickBar(bar, testing::Bar::Play);
  testing::ClickBar(bar, testing::Bar::Stop);
  EXPECT_EQ(Notice(), nullptr);
  ExpectUnchanged();
  // Space on the focused Play button, which is disabled.
  EXPECT_EQ(Focus(), static_cast<int>(testing::Bar::Play));
  testing::PressKey(bar, VK_SPACE);
  EXPECT_EQ(Notice(), nullptr);
  ExpectUnchanged();
}

TEST_F(ButtonBar, AMouseMovedOffBeforeTheReleaseCancelsThePress) {
  testing::PostMouse(bar, WM_LBUTTONDOWN, MK_LBUTTON, 230, 12); // on Record
  testing::PostMouse(bar, WM_MOUSEMOVE, MK_LBUTTON, 40, 12);    // off to Play
  testing::PostMouse(bar, WM_LBUTTONUP, 0, 40, 12);
  EXPECT_EQ(Notice(), nullptr);
  ExpectUnchanged();

  // Down and up over the same enabled button counts.
  testing::ClickBar(bar, testing::Bar::Record);
  HWND notice = Notice();
  ASSERT_NE(notice, nullptr);
  Decline(notice);
  ExpectUnchanged();
}

TEST_F(ButtonBar, ArrowsMoveTheFocusAndSpacePressesTheFocusedButton) {
  testing::PressKey(bar, VK_RIGHT);
  testing::PressKey(bar, VK_RIGHT);
  ASSERT_EQ(Focus(), static_cast<int>(testing::Bar::Record));
  testing::PressKey(bar, VK_RIGHT); // no wrap-around
  testing::PressKey(bar, VK_LEFT);
  ASSERT_EQ(Focus(), static_cast<int>(testing::Bar::Stop));
  testing::PressKey(bar, VK_SPACE); // Stop is disabled
  EXPECT_EQ(Notice(), nullptr);
  testing::PressKey(bar, VK_RIGHT);
  testing::PressKey(bar, VK_SPACE);
  HWND notice = Notice();
  ASSERT_NE(notice, nullptr);
  Decline(notice);
  ExpectUnchanged();
}

} // namespace
} // namespace tarvello
