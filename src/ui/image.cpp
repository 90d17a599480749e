/*
 * Draws in design pixels onto an off-screen bitmap and copies that to the window, through a paint
 * message or at once. The canvas writes into the memory DC that MakeBitmap hands it, so MakeBitmap
 * comes before any drawing and again at each DPI change. The changed_ flag joins drawing to
 * showing: MarkChanged sets it, and a copy to the window clears it.
 */
#include "ui/image.h"

#include "ui/dpi.h"
#include "ui/form.h"
#include "win32/error_report.h"
#include "win32/unicode.h"

#include <oleacc.h>

#include <algorithm>
#include <iterator>

namespace tarvello::ui {

namespace {
// More than the display ever uses; beyond it the cache starts again.
constexpr std::size_t kMostPens = 16;
} // namespace

void Canvas::Select() {
  if (dc_ == nullptr) {
    return;
  }
  auto found = std::find_if(pens_.begin(), pens_.end(), [&](const Pen &pen) {
    return pen.colour == penColour_ && pen.width == penWidth_;
  });
  if (found == pens_.end()) {
    if (pens_.size() >= kMostPens) {
      // GDI does not delete a pen that is selected into a DC, so a stock pen takes its place
      // before the cache is emptied.
      SelectObject(dc_, GetStockObject(BLACK_PEN));
      pens_.clear();
    }
    // Stored under the design width but made at the scaled one: width 1 at 144 DPI gives a 2-pixel
    // pen. The cache therefore holds for one DPI only.
    pens_.push_back({penColour_, penWidth_,
                     win32::UniqueGdi<HPEN>(CreatePen(PS_SOLID, Scale(penWidth_, dpi_), penColour_))});
    found = std::prev(pens_.end());
  }
  SelectObject(dc_, found->handle.Get());
  selected_ = true;
}

void Canvas::SetPenColour(COLORREF colour) {
  // After Refresh, selected_ is false, so even an unchanged colour puts the pen back.
  if (colour != penColour_ || !selected_) {
    penColour_ = colour;
    Select();
  }
}

void Canvas::SetPenWidth(int width) {
  if (width != penWidth_ || !selected_) {
    penWidth_ = width;
    Select();
  }
}

void Canvas::MoveTo(int x, int y) {
  if (!selected_) {
    Select();
  }
  MoveToEx(dc_, Scale(x, dpi_), Scale(y, dpi_), nullptr);
}

void Canvas::LineTo(int x, int y) {
  if (!selected_) {
    Select();
  }
  ::LineTo(dc_, Scale(x, dpi_), Scale(y, dpi_));
}

void Canvas::Fill(int left, int top, int width, int height, COLORREF colour) {
  // The edges are scaled, not the width, so that neighbours meet without gap or overlap: at 144
  // DPI, left 1 and width 1 covers 2 to 3, and a rectangle starting at 2 begins at 3.
  const RECT area{Scale(left, dpi_), Scale(top, dpi_), Scale(left + width, dpi_), Scale(top + height, dpi_)};
  SetDCBrushColor(dc_, colour);
  FillRect(dc_, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Canvas::Text(int x, int top, std::string_view text, COLORREF colour, bool centred) {
  constexpr int kTextHeight = 11;
  constexpr int kReach = 40; // wider than any text drawn here
  if (!font_) {
    font_.Reset(CreateUiFont(kTextHeight, dpi_));
  }
  const win32::Selection font(dc_, font_.Get());
  SetBkMode(dc_, TRANSPARENT);
  SetTextColor(dc_, colour);
  // Centred text gets a box reaching equally far to both sides of x, which puts its middle on x.
  RECT area{Scale(centred ? x - kReach : x, dpi_), Scale(top, dpi_), Scale(x + kReach, dpi_),
            Scale(top + kTextHeight + 2, dpi_)};
  const std::wstring wide = win32::Widen(std::string(text));
  DrawTextW(dc_, wide.c_str(), static_cast<int>(wide.size()), &area,
            (centred ? DT_CENTER : DT_LEFT) | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

void Canvas::Refresh() {
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  selected_ = false;
}

COLORREF Canvas::Pixel(int x, int y) const { return GetPixel(dc_, Scale(x, dpi_), Scale(y, dpi_)); }

void Image::Create(HWND parent, const Bounds &bounds) {
  SetDesignBounds(bounds);
  // The control has no window yet to ask, so the parent's DPI counts. The bitmap comes first,
  // ready for the window's first paint.
  MakeBitmap(DpiOf(parent));
  CustomControl::Create(parent, bounds);
}

void Image::ApplyDpi(UINT dpi) {
  MakeBitmap(dpi);
  CustomControl::ApplyDpi(dpi);
  Invalidate();
}

void Image::MakeBitmap(UINT dpi) {
  const Bounds device = DeviceBounds(dpi);
  width_ = device.width;
  height_ = device.height;
  // The pens go with the old memory DC; the canvas makes them again at the new width.
  canvas_.dc_ = nullptr;
  // The DC goes before the pens and the font, which cannot be deleted while selected into it.
  memory_.reset();
  canvas_.pens_.clear();
  canvas_.font_.Reset();
  canvas_.selected_ = false;
  canvas_.dpi_ = dpi;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width_;
  // A negative height makes the bitmap top-down, with row 0 at the top.
  info.bmiHeader.biHeight = -height_;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  // A new DIB section is all zero: every pixel black.
  bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  canvas_.dc_ = memory_.emplace().Select(bitmap_.Get());
}

void Image::MarkChanged() {
  if (!changed_) {
    changed_ = true;
    // Within DrawAndShow only the flag is set; ShowChanges does the copying when the drawing ends.
    if (!showingAtOnce_) {
      Invalidate();
    }
  }
}

void Image::ShowChanges() {
  if (!changed_) {
    return;
  }
  if (!IsWindowVisible(Handle())) {
    // The flag stays set while the window is hidden, so later marks ask for no further repaint
    // until Paint clears it.
    Invalidate(); // painted when shown
    return;
  }
  changed_ = false;
  const win32::WindowDc dc(Handle());
  BitBlt(dc.Get(), 0, 0, width_, height_, canvas_.dc_, 0, 0, SRCCOPY);
}

void Image::Paint(HDC dc, const RECT &client) {
  // The whole bitmap is copied below, which covers any change still waiting to be shown.
  changed_ = false;
  if (!opaque_) {
    FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  BitBlt(dc, 0, 0, width_, height_, canvas_.dc_, 0, 0, SRCCOPY);
}

void Image::SetAccessibleName(const std::string &name) { accessibleName_ = win32::Widen(name); }

void Image::SetAccessibleValue(const std::string &value, bool announce) {
  accessibleValue_ = win32::Widen(value);
  if (announce) {
    NotifyValueChange(Handle());
  }
}

AccessiblePart Image::DescribePart(int) const {
  AccessiblePart part{.name = accessibleName_, .role = ROLE_SYSTEM_ANIMATION, .value = accessibleValue_};
  // IsWindowVisible also looks at the parents, so an image on a hidden form is reported as
  // invisible.
  part.state = STATE_SYSTEM_READONLY | (IsWindowVisible(Handle()) != FALSE ? 0 : STATE_SYSTEM_INVISIBLE);
  GetClientRect(Handle(), &part.bounds);
  return part;
}

bool Image::HandleMessage(UINT message, WPARAM, LPARAM, LRESULT &result) {
  if (message == WM_NCHITTEST && !clickable_) {
    // The system then offers the mouse to the windows of the same thread that lie beneath.
    result = HTTRANSPARENT;
    return true;
  }
  if (message == WM_LBUTTONDOWN && clickable_ && OnClick) {
    win32::RunHandler(OnClick);
    result = 0;
    return true;
  }
  return false;
}

} // namespace tarvello::ui
