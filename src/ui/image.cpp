#include "ui/image.h"

namespace tarvello::ui {

void Canvas::Select() {
  if (dc_ == nullptr) {
    return;
  }
  pen_.Reset(CreatePen(PS_SOLID, penWidth_, penColour_));
  SelectObject(dc_, pen_.Get());
}

void Canvas::SetPenColour(COLORREF colour) {
  if (colour != penColour_ || !pen_) {
    penColour_ = colour;
    Select();
  }
}

void Canvas::SetPenWidth(int width) {
  if (width != penWidth_ || !pen_) {
    penWidth_ = width;
    Select();
  }
}

void Canvas::MoveTo(int x, int y) {
  if (!pen_) {
    Select();
  }
  MoveToEx(dc_, x, y, nullptr);
}

void Canvas::LineTo(int x, int y) {
  if (!pen_) {
    Select();
  }
  ::LineTo(dc_, x, y);
}

void Canvas::Refresh() {
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  pen_.Reset();
}

COLORREF Canvas::Pixel(int x, int y) const { return GetPixel(dc_, x, y); }

Image::~Image() {
  if (memory_ != nullptr) {
    SelectObject(memory_, GetStockObject(BLACK_PEN));
    SelectObject(memory_, previousBitmap_);
    DeleteDC(memory_);
  }
}

void Image::Create(HWND parent, const Bounds &bounds) {
  width_ = bounds.width;
  height_ = bounds.height;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width_;
  info.bmiHeader.biHeight = -height_;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  // A new DIB section is all zero: every pixel black.
  bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  memory_ = CreateCompatibleDC(nullptr);
  previousBitmap_ = SelectObject(memory_, bitmap_.Get());
  canvas_.dc_ = memory_;
  CustomControl::Create(parent, bounds);
}

void Image::Paint(HDC dc, const RECT &client) {
  if (!opaque_) {
    FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  BitBlt(dc, 0, 0, width_, height_, memory_, 0, 0, SRCCOPY);
}

bool Image::HandleMessage(UINT message, WPARAM, LPARAM, LRESULT &result) {
  if (message == WM_NCHITTEST) {
    result = HTTRANSPARENT;
    return true;
  }
  return false;
}

} // namespace tarvello::ui
