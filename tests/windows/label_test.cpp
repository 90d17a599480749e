// Labels and the mouse, in a window of this process: a plain label lets the
// mouse through to what lies beneath it; a label with a click event takes it,
// shows the hand pointer and counts a press and release over it as one click.
#include "ui/application.h"
#include "ui/form.h"
#include "ui/label.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <vector>

namespace tarvello {
namespace {

class LabelHost final : public ui::Form {
public:
  LabelHost()
      : Form({.className = "TLabelHost",
              .name = "LabelHost",
              .caption = "Labels",
              .clientWidth = 240,
              .clientHeight = 120,
              .position = POINT{40, 40}}),
        plain("plain", {}), link("link", {.autoSize = true}) {}

  ui::Label plain;
  ui::Label link;

protected:
  void OnCreate() override {
    plain.Create(Handle(), 10, 10, 120, 20, "A plain text");
    link.Create(Handle(), 10, 60, 0, 0, "http://www.quenlow.example");
  }
};

class Labels : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ui::Application::Instance().Initialize(GetModuleHandleW(nullptr));
    host = std::make_unique<LabelHost>();
    host->Create();
    host->Show();
    ui::Application::Instance().ProcessMessages();
  }
  static void TearDownTestSuite() { host.reset(); }

  void SetUp() override {
    clicks = 0;
    host->link.OnClick = [this] { ++clicks; };
  }

  static POINT ScreenCentre(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  static void Post(HWND window, UINT message, POINT at) {
    PostMessageW(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
  }

  static std::unique_ptr<LabelHost> host;
  int clicks = 0;
};

std::unique_ptr<LabelHost> Labels::host;

TEST_F(Labels, OnlyALabelWithAClickEventTakesTheMouse) {
  EXPECT_EQ(WindowFromPoint(ScreenCentre(host->plain.Handle())), host->Handle());
  EXPECT_EQ(WindowFromPoint(ScreenCentre(host->link.Handle())), host->link.Handle());
  host->link.OnClick = nullptr;
  EXPECT_EQ(WindowFromPoint(ScreenCentre(host->link.Handle())), host->Handle());
}

TEST_F(Labels, TheClickableLabelShowsTheHandUnlessTheApplicationIsBusy) {
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  const struct {
    bool clickable;
    bool busy;
    HCURSOR expected;
  } cases[] = {
      {true, false, hand},
      {true, true, wait},
      {false, false, LoadCursorW(nullptr, IDC_ARROW)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "clickable " << c.clickable << ", busy " << c.busy);
    HWND label = c.clickable ? host->link.Handle() : host->plain.Handle();
    ui::Application::Instance().SetBusyCursor(c.busy);
    SetCursor(nullptr);
    SendMessageW(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), c.expected);
  }
  ui::Application::Instance().SetBusyCursor(false);
}

TEST_F(Labels, APressAndReleaseOverTheLabelIsOneClick) {
  HWND link = host->link.Handle();
  RECT client{};
  GetClientRect(link, &client);
  const POINT inside{client.right / 2, client.bottom / 2};
  const POINT outside{client.right + 5, client.bottom / 2};
  const struct {
    const char *name;
    std::vector<std::pair<UINT, POINT>> messages;
    int clicks;
  } cases[] = {
      {"press and release", {{WM_LBUTTONDOWN, inside}, {WM_LBUTTONUP, inside}}, 1},
      {"released elsewhere", {{WM_LBUTTONDOWN, inside}, {WM_LBUTTONUP, outside}}, 0},
      {"a release alone", {{WM_LBUTTONUP, inside}}, 0},
      {"double click",
       {{WM_LBUTTONDOWN, inside}, {WM_LBUTTONUP, inside}, {WM_LBUTTONDBLCLK, inside}, {WM_LBUTTONUP, inside}},
       2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    for (const auto &[message, at] : c.messages) {
      Post(link, message, at);
    }
    ui::Application::Instance().ProcessMessages();
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(GetCapture(), nullptr) << "the mouse is released";
  }
}

} // namespace
} // namespace tarvello
