// Labels in a window of this process: a plain label lets the mouse through to
// what lies beneath it; a label with a click event takes it, shows the hand
// pointer and counts a press and release over it as one click; a label sized to
// fit its text shows all of its text's pixels.
#include "support/form_suite.h"
#include "ui/application.h"
#include "ui/form.h"
#include "ui/label.h"
#include "win32/handles.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace tarvello {
namespace {

// Texts whose glyphs reach past their advance widths, or which Wine draws wider
// than it measures them (Tahoma's embedded bitmaps at small sizes).
const struct FittedCase {
  const wchar_t *face;
  // Passed to CreateFontW negated, so it is the height of the characters without their internal
  // leading, not of the whole line.
  int pixelHeight;
  bool bold;
  const char *text;
} kFittedCases[] = {
    {L"Tahoma", 10, false, "STOP"},      {L"Tahoma", 10, false, "PLAY"},
    {L"Tahoma", 10, true, "RECORD"},     {L"Tahoma", 17, false, "PLAY"},
    {L"DejaVu Sans", 17, false, "PLAY"}, {L"DejaVu Sans", 22, false, "Stereo/Mono:"},
};

// The form under test. Its labels are plain members that become windows only in OnCreate, because
// each needs the form's handle as its parent.
class LabelHost final : public ui::Form {
public:
  LabelHost()
      : Form(testing::TestForm("LabelHost", "Labels", {240, 260}, {40, 40})), plain("plain", {}),
        link("link", {.autoSize = true}) {}

  ui::Label plain;
  ui::Label link;
  // The pixel test looks up label and case by one index, so the order here must stay that of the
  // table.
  std::vector<std::unique_ptr<ui::Label>> fitted; // one for each of kFittedCases

protected:
  void OnCreate() override {
    plain.Create(Handle(), 10, 10, 120, 20, "A plain text");
    // Width and height are 0 here and for the fitted labels: with autoSize the size has to come
    // from the text.
    link.Create(Handle(), 10, 60, 0, 0, "http://www.quenlow.example");
    int top = 90;
    for (const FittedCase &c : kFittedCases) {
      fitted.push_back(std::make_unique<ui::Label>(
          "fitted", ui::Label::Style{.font = {.face = c.face, .pixelHeight = c.pixelHeight, .bold = c.bold},
                                     .autoSize = true}));
      fitted.back()->Create(Handle(), 10, top, 0, 0, c.text);
      // The six cases get tops of 90, 118 and so on to 230. A font that needs more than 28 pixels
      // of height would run into the next label.
      top += 28;
    }
  }
};

class Labels : public testing::FormSuite<LabelHost> {
protected:
  void SetUp() override {
    clicks = 0;
    // The handler captures the fixture object, which gtest makes anew for each test, so it is set
    // here each time. This also restores it after the test that clears it.
    host->link.OnClick = [this] { ++clicks; };
  }

  static POINT ScreenCentre(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // `at` is in client coordinates. The message only joins the queue; the label gets it when the
  // test calls ProcessMessages.
  static void Post(HWND window, UINT message, POINT at) {
    PostMessageW(window, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(at.x, at.y));
  }

  int clicks = 0;
};

TEST_F(Labels, OnlyALabelWithAClickEventTakesTheMouse) {
  // WindowFromPoint passes over a window of this thread that answers the hit test with
  // HTTRANSPARENT, so getting the form's handle means the label let the point through.
  EXPECT_EQ(WindowFromPoint(ScreenCentre(host->plain.Handle())), host->Handle());
  EXPECT_EQ(WindowFromPoint(ScreenCentre(host->link.Handle())), host->link.Handle());
  // The same label must change its answer at once, without being created again.
  host->link.OnClick = nullptr;
  EXPECT_EQ(WindowFromPoint(ScreenCentre(host->link.Handle())), host->Handle());
}

TEST_F(Labels, TheClickableLabelShowsTheHandUnlessTheApplicationIsBusy) {
  // The system's own cursors are shared: loading one again gives the same handle, so handles can
  // be compared below.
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
    SCOPED_TRACE(::testing::Message() << "clickable " << c.clickable << ", busy " << c.busy);
    HWND label = c.clickable ? host->link.Handle() : host->plain.Handle();
    ui::Application::Instance().SetBusyCursor(c.busy);
    // Clears the pointer, so that one left by the case before cannot pass for this case's result.
    SetCursor(nullptr);
    SendMessageW(label, WM_SETCURSOR, reinterpret_cast<WPARAM>(label), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), c.expected);
  }
  // The application object outlives this test; a busy pointer left on would reach the tests after
  // it.
  ui::Application::Instance().SetBusyCursor(false);
}

TEST_F(Labels, APressAndReleaseOverTheLabelIsOneClick) {
  HWND link = host->link.Handle();
  RECT client{};
  GetClientRect(link, &client);
  const POINT inside{client.right / 2, client.bottom / 2};
  // Five pixels past the right edge. The release is still posted to the label, as it would arrive
  // while the label holds the mouse capture.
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
    // Delivers the queued messages; until here no click can have been counted.
    ui::Application::Instance().ProcessMessages();
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(GetCapture(), nullptr) << "the mouse is released";
  }
}

// The pixels of a 32-bit top-down picture `width` wide other than `paper`.
int InkPixels(const std::uint32_t *pixels, int width, int height, COLORREF paper) {
  // A COLORREF holds red in its lowest byte, a 32-bit picture holds blue there. RGB(212, 208, 200)
  // is 0xC8D0D4 as a COLORREF and becomes 0xD4D0C8 here.
  const std::uint32_t paperBits = (GetRValue(paper) << 16) | (GetGValue(paper) << 8) | GetBValue(paper);
  int ink = 0;
  for (int at = 0; at < width * height; ++at) {
    // The top byte of a BI_RGB pixel carries no colour, so it is masked off. Rows of 32-bit pixels
    // have no padding, which lets one index run through the whole picture.
    ink += (pixels[at] & 0xFFFFFF) != paperBits ? 1 : 0;
  }
  return ink;
}

// A 32-bit top-down picture on `dc`, `width` by `height`.
struct Picture {
  Picture(HDC dc, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                      .biWidth = width,
                      .biHeight = -height,
                      .biPlanes = 1,
                      .biBitCount = 32,
                      .biCompression = BI_RGB};
    void *bits = nullptr;
    bitmap.Reset(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    pixels = static_cast<const std::uint32_t *>(bits);
  }
  win32::UniqueGdi<HBITMAP> bitmap;
  // Points into memory that belongs to `bitmap`: it is valid only as long as that lives and is not
  // freed separately.
  const std::uint32_t *pixels = nullptr;
};

// What the label shows is compared with its text drawn, uncut, in the same font.
TEST_F(Labels, AFittedLabelShowsEveryPixelOfItsText) {
  const COLORREF paper = GetSysColor(COLOR_BTNFACE);
  for (std::size_t i = 0; i < std::size(kFittedCases); ++i) {
    const FittedCase &c = kFittedCases[i];
    SCOPED_TRACE(::testing::Message() << c.text << " in " << win32::Narrow(c.face) << " " << c.pixelHeight
                                      << (c.bold ? " bold" : ""));
    HWND label = host->fitted[i]->Handle();
    RECT client{};
    GetClientRect(label, &client);
    // Paints the label before this returns, so the copy below cannot catch it half drawn or stale.
    RedrawWindow(label, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    const win32::WindowDc shown(label);
    win32::MemoryDc copy;
    const Picture onScreen(shown.Get(), client.right, client.bottom);
    BitBlt(copy.Select(onScreen.bitmap.Get()), 0, 0, client.right, client.bottom, shown.Get(), 0, 0, SRCCOPY);
    // GDI may hold drawing calls back in a batch; the pixels are read straight from memory, so the
    // batch must be finished first.
    GdiFlush();

    const win32::UniqueGdi<HFONT> font(CreateFontW(
        -c.pixelHeight, 0, 0, 0, c.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, c.face));
    // Room on both sides for glyphs that reach past their measured width. For a label 30 pixels
    // wide the picture is 100 wide and the text starts at 20, which leaves 50 pixels beyond the
    // label's width.
    const int width = client.right * 2 + 40;
    const int margin = 20;
    win32::MemoryDc reference;
    const Picture uncut(reference.Get(), width, client.bottom);
    HDC dc = reference.Select(uncut.bitmap.Get());
    const win32::Selection selected(dc, font.Get());
    SetDCBrushColor(dc, paper);
    const RECT all{0, 0, width, client.bottom};
    // A new picture is all zero, which is black; unfilled, its background would count as ink.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    const std::wstring text = win32::Widen(c.text);
    RECT area{margin, 0, width, client.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
    GdiFlush();

    const int drawn = InkPixels(uncut.pixels, width, client.bottom, paper);
    // Without this, a text that drew nothing would match an empty label, 0 against 0.
    EXPECT_GT(drawn, 0);
    // Only the number of ink pixels is compared, not their places, so the reference's margin does
    // not matter. A column cut off the label's text makes its count smaller.
    EXPECT_EQ(InkPixels(onScreen.pixels, client.right, client.bottom, paper), drawn)
        << "the label, " << client.right << " pixels wide, cuts its text";
  }
}

} // namespace
} // namespace tarvello
