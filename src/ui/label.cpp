#include "ui/label.h"

#include "ui/application.h"
#include "ui/dpi.h"
#include "ui/form.h"
#include "win32/unicode.h"

#include <oleacc.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>

namespace tarvello::ui {

namespace {

// Labels measure their texts on one memory DC: a window's own DC would be
// fetched from the window server, and reset when handed back, for every label.
HDC MeasuringDc() {
  static const win32::MemoryDc dc;
  return dc.Get();
}

// Where the pixels of `text` fall, drawn from x = 0 on the line as Paint draws it: from
// `left` (below 0 when the first glyph reaches back) to `right` (excluded).
struct InkSpan {
  int left = 0;
  int right = 0;
};

// The sum of the advance widths (GetTextExtentPoint32W) is not always where the text's
// pixels end: a glyph may reach past its advance, and Wine draws a face's embedded
// bitmaps (Tahoma's at small sizes) with the bitmaps' own advances, wider than the
// outlines' that it measures with. So the text is drawn once off screen, in the font
// selected into `dc`, and its pixels are looked for.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): width, then height, as every size is given
InkSpan DrawnInk(HDC dc, const std::wstring &text, int advance, int height) {
  const int margin = height; // room for glyphs reaching out on either side
  const int width = advance * 2 + margin * 2;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height; // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  const win32::UniqueGdi<HBITMAP> bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || width <= 0 || height <= 0) {
    return {0, advance};
  }
  constexpr std::uint32_t kPaper = 0xFFFFFF;
  auto *pixels = static_cast<std::uint32_t *>(bits);
  const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::fill(pixels, pixels + count, kPaper);
  {
    const win32::Selection selected(dc, bitmap.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT area{margin, 0, width, height};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
    GdiFlush();
  }
  InkSpan ink{width, 0};
  for (std::size_t at = 0; at < count; ++at) {
    if ((pixels[at] & kPaper) != kPaper) {
      const int x = static_cast<int>(at % static_cast<std::size_t>(width));
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x + 1);
    }
  }
  if (ink.right == 0) {
    return {0, advance}; // nothing drawn: blanks only
  }
  return {ink.left - margin, ink.right - margin};
}

} // namespace

void Label::MakeFont(UINT dpi) {
  font_.Reset(
      CreateUiFont(style_.font.pixelHeight, dpi, style_.font.bold, style_.font.face, style_.font.underline));
}

void Label::Create(HWND parent, int left, int top, int width, int height, const std::string &caption) {
  MakeFont(DpiOf(parent));
  const std::wstring text = win32::Widen(caption);
  creatingText_ = &text;
  CreateWindowOf(parent, Bounds{left, top, width, height}, WS_VISIBLE, text);
  creatingText_ = nullptr;
}

Bounds Label::DeviceBounds(UINT dpi) const {
  Bounds bounds = CustomControl::DeviceBounds(dpi);
  if (style_.autoSize) {
    // As large as the text in the label's font at this DPI.
    std::wstring shown;
    if (creatingText_ != nullptr) {
      shown = *creatingText_;
    } else {
      wchar_t text[1024] = {};
      shown.assign(text, static_cast<std::size_t>(GetWindowTextW(Handle(), text, 1024)));
    }
    const SIZE fitted = FittedSize(shown);
    bounds.width = fitted.cx;
    bounds.height = fitted.cy;
  }
  return bounds;
}

void Label::ApplyDpi(UINT dpi) {
  MakeFont(dpi);
  CustomControl::ApplyDpi(dpi);
  Invalidate();
}

void Label::SetCaption(const std::string &caption) {
  const std::wstring text = win32::Widen(caption);
  wchar_t shown[1024] = {};
  GetWindowTextW(Handle(), shown, 1024);
  if (text == shown) {
    return; // the clock sets the same text eight times a second: no repaint for it
  }
  SetWindowTextW(Handle(), text.c_str());
  if (style_.autoSize) {
    const SIZE fitted = FittedSize(text);
    SetWindowPos(Handle(), nullptr, 0, 0, fitted.cx, fitted.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (announced_) {
    NotifyNameChange(Handle());
  }
}

AccessiblePart Label::DescribePart(int) const {
  AccessiblePart part{.name = win32::Widen(Caption()), .role = ROLE_SYSTEM_STATICTEXT};
  part.state = STATE_SYSTEM_READONLY | (IsWindowVisible(Handle()) != FALSE ? 0 : STATE_SYSTEM_INVISIBLE);
  GetClientRect(Handle(), &part.bounds);
  return part;
}

std::string Label::Caption() const {
  wchar_t text[1024] = {};
  GetWindowTextW(Handle(), text, 1024);
  return win32::Narrow(text);
}

void Label::SetTextColour(COLORREF colour) {
  style_.textColour = colour;
  Invalidate();
}

void Label::SetBackground(COLORREF colour) {
  style_.background = colour;
  Invalidate();
}

SIZE Label::FittedSize(const std::wstring &text) const {
  HDC dc = MeasuringDc();
  const win32::Selection selected(dc, font_.Get());
  SIZE extent{};
  TEXTMETRICW metrics{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  GetTextMetricsW(dc, &metrics);
  // Wide enough for the advances and for every pixel drawn, the text moved right by
  // what its first glyph reaches back.
  const InkSpan ink = DrawnInk(dc, text, extent.cx, metrics.tmHeight);
  leadingInk_ = std::max(0, -ink.left);
  return {leadingInk_ + std::max<int>(extent.cx, ink.right), metrics.tmHeight};
}

void Label::Paint(HDC dc, const RECT &client) {
  // The DC's own brush: no brush made and deleted for every paint.
  SetDCBrushColor(dc, style_.background);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  const win32::Selection selected(dc, font_.Get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, style_.textColour);
  wchar_t text[1024] = {};
  const int length = GetWindowTextW(Handle(), text, 1024);
  UINT format = DT_NOPREFIX | (style_.wordWrap ? DT_WORDBREAK : DT_SINGLELINE);
  switch (style_.alignment) {
  case Alignment::Right:
    format |= DT_RIGHT;
    break;
  case Alignment::Centre:
    format |= DT_CENTER;
    break;
  case Alignment::Left:
    break;
  }
  RECT area = client;
  if (style_.autoSize) {
    area.left += leadingInk_;
  }
  DrawTextW(dc, text, length, &area, format);
}

bool Label::HandleMessage(UINT message, WPARAM, LPARAM lParam, LRESULT &result) {
  if (message == kGetTextColour) {
    result = static_cast<LRESULT>(style_.textColour);
    return true;
  }
  if (message == kGetBackground) {
    result = static_cast<LRESULT>(style_.background);
    return true;
  }
  if (message == kGetTextExtent) {
    RECT client{};
    GetClientRect(Handle(), &client);
    wchar_t text[1024] = {};
    const int length = GetWindowTextW(Handle(), text, 1024);
    const win32::WindowDc dc(Handle());
    const SIZE extent =
        TextExtent(dc.Get(), font_.Get(), std::wstring(text, static_cast<std::size_t>(length)), client.right,
                   style_.wordWrap);
    result = MAKELRESULT(extent.cx, extent.cy);
    return true;
  }
  if (OnClick) {
    return HandleMouse(message, lParam, result);
  }
  if (message == WM_NCHITTEST) {
    result = HTTRANSPARENT; // clicks go to what lies beneath, as with a plain text
    return true;
  }
  return false;
}

// A click is a press and a release over the label, as with a button.
bool Label::HandleMouse(UINT message, LPARAM lParam, LRESULT &result) {
  switch (message) {
  case WM_SETCURSOR:
    if (LOWORD(lParam) != HTCLIENT || Application::Instance().BusyCursor()) {
      return false; // the form shows the busy cursor over everything
    }
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    result = TRUE;
    return true;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    pressed_ = true;
    SetCapture(Handle());
    result = 0;
    return true;
  case WM_LBUTTONUP: {
    RECT client{};
    GetClientRect(Handle(), &client);
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const bool click = pressed_ && PtInRect(&client, at);
    pressed_ = false;
    if (GetCapture() == Handle()) {
      ReleaseCapture();
    }
    if (click) {
      OnClick();
    }
    result = 0;
    return true;
  }
  case WM_CAPTURECHANGED:
    pressed_ = false;
    return false;
  default:
    return false;
  }
}

} // namespace tarvello::ui
