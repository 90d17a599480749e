// A window of the widget layer moved to a screen of another DPI (WM_DPICHANGED,
// sent here as the system sends it): the window takes the suggested place, and
// every control, font and picture is laid out again from its 96-DPI numbers;
// back at 96 DPI, every control is where it was made.
#include "support/form_suite.h"
#include "ui/application.h"
#include "ui/automation.h"
#include "ui/form.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/picture.h"
#include "ui/speed_button.h"
#include "ui/std_controls.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvello {
namespace {

const ui::Picture &Dot() {
  static const ui::Picture picture{".kk.", "kkkk", "kkkk", ".kk."};
  return picture;
}

class DpiHost final : public ui::Form {
public:
  DpiHost()
      : Form(testing::TestForm("DpiHost", "Scale", {300, 200}, {20, 20})), fixed("fixed", {}),
        fitted("fitted", {.autoSize = true}), button("button"), group("group"), image("image"),
        speed("speed", Dot(), "A dot") {}

  ui::Label fixed;
  ui::Label fitted;
  ui::Button button;
  ui::RadioGroup group;
  ui::Image image;
  ui::SpeedButton speed;

protected:
  void OnCreate() override {
    fixed.Create(Handle(), 10, 10, 120, 16, "A fixed text");
    fitted.Create(Handle(), 10, 30, 0, 0, "A fitted text");
    button.Create(Handle(), {10, 50, 75, 25}, "OK", Font());
    button.SetPicture(Dot(), 8, 8);
    group.Create(Handle(), {150, 10, 120, 90}, "Group", Font());
    group.CreateItems({"One", "Two", "Three"}, Font());
    image.Create(Handle(), {10, 110, 100, 40});
    speed.Create(Handle(), 150, 120, true);
  }
};

RECT BoundsOf(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT *>(&r), 2);
  return r;
}

int FontHeight(HWND window) {
  const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW log{};
  GetObjectW(font, sizeof log, &log);
  return log.lfHeight < 0 ? -log.lfHeight : log.lfHeight;
}

class DpiChange : public testing::FormSuite<DpiHost> {
protected:
  // What the system sends when the window moves to a screen of `dpi`.
  static void MoveToDpi(UINT dpi, const RECT &suggested) {
    SendMessageW(host->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  }

  static std::vector<HWND> Windows() {
    return {host->fixed.Handle(), host->fitted.Handle(), host->button.Handle(), host->group.Handle(),
            host->group.Item(0),  host->group.Item(2),   host->image.Handle(),  host->speed.Handle()};
  }
};

TEST_F(DpiChange, EveryControlIsLaidOutAgainAtTheNewDpiAndBackAtTheOld) {
  ASSERT_EQ(host->Dpi(), 96u) << "run at 96 DPI";
  std::vector<RECT> before;
  for (HWND window : Windows()) {
    before.push_back(BoundsOf(window));
  }
  const int fontBefore = FontHeight(host->button.Handle());
  const auto fittedText = static_cast<DWORD>(SendMessageW(host->fitted.Handle(), ui::kGetTextExtent, 0, 0));

  RECT frame{};
  GetWindowRect(host->Handle(), &frame);
  const RECT suggested{frame.left + 10, frame.top + 10, frame.left + 10 + 640, frame.top + 10 + 480};
  MoveToDpi(192, suggested);

  RECT moved{};
  GetWindowRect(host->Handle(), &moved);
  EXPECT_EQ(moved.left, suggested.left);
  EXPECT_EQ(moved.top, suggested.top);
  EXPECT_EQ(moved.right - moved.left, 640);
  const std::vector<HWND> windows = Windows();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const RECT now = BoundsOf(windows[i]);
    const RECT was = before[i];
    // Twice every 96-DPI number; the fitted label is as large as its text at the new font.
    EXPECT_EQ(now.left, was.left * 2) << i;
    EXPECT_EQ(now.top, was.top * 2) << i;
    if (windows[i] != host->fitted.Handle()) {
      EXPECT_EQ(now.right - now.left, (was.right - was.left) * 2) << i;
      EXPECT_EQ(now.bottom - now.top, (was.bottom - was.top) * 2) << i;
    }
  }
  EXPECT_EQ(FontHeight(host->button.Handle()), fontBefore * 2);
  EXPECT_EQ(FontHeight(host->group.Item(1)), fontBefore * 2);
  const auto fittedNow = static_cast<DWORD>(SendMessageW(host->fitted.Handle(), ui::kGetTextExtent, 0, 0));
  EXPECT_GT(HIWORD(fittedNow), HIWORD(fittedText) * 3 / 2) << "the label's font was made for the new DPI";
  const RECT fitted = BoundsOf(host->fitted.Handle());
  EXPECT_EQ(fitted.right - fitted.left, LOWORD(fittedNow));
  // The button's picture drawn at the new size.
  const auto picture =
      reinterpret_cast<HBITMAP>(SendMessageW(host->button.Handle(), BM_GETIMAGE, IMAGE_BITMAP, 0));
  BITMAP bitmap{};
  ASSERT_NE(GetObjectW(picture, sizeof bitmap, &bitmap), 0);
  EXPECT_EQ(bitmap.bmWidth, 16);
  EXPECT_EQ(bitmap.bmHeight, 16);
  // The image's canvas draws in 96-DPI pixels onto the larger bitmap, pen width included.
  ui::Canvas &canvas = host->image.GetCanvas();
  canvas.SetPenColour(RGB(255, 0, 0));
  canvas.SetPenWidth(2);
  canvas.MoveTo(50, 0);
  canvas.LineTo(50, 40);
  EXPECT_EQ(canvas.Pixel(50, 20), RGB(255, 0, 0));
  EXPECT_EQ(canvas.Pixel(52, 20), RGB(0, 0, 0));
  canvas.Refresh();

  MoveToDpi(96, frame);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    const RECT now = BoundsOf(windows[i]);
    EXPECT_EQ(now.left, before[i].left) << i;
    EXPECT_EQ(now.top, before[i].top) << i;
    EXPECT_EQ(now.right, before[i].right) << i;
    EXPECT_EQ(now.bottom, before[i].bottom) << i;
  }
  EXPECT_EQ(FontHeight(host->button.Handle()), fontBefore);
  RECT client{};
  GetClientRect(host->Handle(), &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
}

} // namespace
} // namespace tarvello
