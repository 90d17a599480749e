/*
 * Turns rows of letters into a grid of colours and draws that grid pixel by pixel. Draw enlarges
 * each pixel to a block for the DPI, while DrawScaled samples the grid to fill any rectangle and
 * also serves Render. Transparent pixels are skipped throughout, so what lies beneath shows
 * through.
 */
#include "ui/picture.h"

#include "ui/dpi.h"

#include <algorithm>

namespace tarvello::ui {

namespace {
// Case matters: 'g' and 'G' are different greens. The dot, like any letter not listed, gives
// CLR_INVALID and so a transparent pixel.
COLORREF PaletteColour(char letter) {
  switch (letter) {
  case 'k':
    return RGB(0, 0, 0);
  case 'w':
    return RGB(255, 255, 255);
  case 'r':
    return RGB(255, 0, 0);
  case 'R':
    return RGB(128, 0, 0);
  case 'g':
    return RGB(0, 160, 0);
  case 'G':
    return RGB(0, 255, 0);
  case 'b':
    return RGB(0, 0, 255);
  case 'B':
    return RGB(0, 0, 128);
  case 'y':
    return RGB(255, 255, 0);
  case 'e':
    return RGB(128, 128, 128);
  case 'l':
    return RGB(192, 192, 192);
  case 'd':
    return RGB(48, 48, 64);
  case 'n':
    return RGB(150, 90, 30);
  case 'c':
    return RGB(0, 255, 255);
  default:
    return CLR_INVALID;
  }
}

} // namespace

Picture::Picture(std::span<const std::string_view> rows) {
  height_ = static_cast<int>(rows.size());
  // The longest row sets the width, and shorter rows stay transparent at their right end. The
  // width must be final before pixels are stored, since PixelIndex multiplies by it.
  for (auto row : rows) {
    width_ = std::max(width_, static_cast<int>(row.size()));
  }
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), CLR_INVALID);
  int y = 0;
  for (auto row : rows) {
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      pixels_[PixelIndex(x, y)] = PaletteColour(row[static_cast<std::size_t>(x)]);
    }
    ++y;
  }
}

// Matches the right edge of the last column's block in PutPixel, so a picture centred by this size
// fits exactly.
int Picture::Width(UINT dpi) const { return Scale(width_, dpi); }
int Picture::Height(UINT dpi) const { return Scale(height_, dpi); }

namespace {
// The picture's pixel (x, y) at `dpi`: a block from the scaled edges of the
// pixel, so that neighbouring blocks meet without gaps or overlaps.
void PutPixel(HDC dc, int left, int top, int x, int y, COLORREF colour, UINT dpi) {
  if (dpi == kDesignDpi) {
    SetPixelV(dc, left + x, top + y, colour);
    return;
  }
  // At 192 DPI, pixel 3 covers device pixels 6 up to, but not including, 8.
  const RECT block{left + Scale(x, dpi), top + Scale(y, dpi), left + Scale(x + 1, dpi),
                   top + Scale(y + 1, dpi)};
  SetDCBrushColor(dc, colour);
  FillRect(dc, &block, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}
} // namespace

void Picture::Draw(HDC dc, int left, int top, bool greyed, UINT dpi) const {
  const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  if (greyed) {
    // The outline only: pixels at the picture's edge, highlight first, one pixel
    // down and right, then the shadow over it.
    const auto opaque = [this](int x, int y) {
      // Places outside the picture count as transparent, so opaque pixels on its border are edges.
      // The range checks come first and keep the index valid.
      return x >= 0 && y >= 0 && x < width_ && y < height_ && pixels_[PixelIndex(x, y)] != CLR_INVALID;
    };
    for (int pass = 0; pass < 2; ++pass) {
      for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
          const bool edge = opaque(x, y) && (!opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) ||
                                             !opaque(x, y + 1));
          if (edge) {
            const int shift = pass == 0 ? Scale(1, dpi) : 0;
            PutPixel(dc, left + shift, top + shift, x, y, pass == 0 ? highlight : shadow, dpi);
          }
        }
      }
    }
    return;
  }
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const COLORREF c = pixels_[PixelIndex(x, y)];
      if (c != CLR_INVALID) {
        PutPixel(dc, left, top, x, y, c, dpi);
      }
    }
  }
}

void Picture::DrawScaled(HDC dc, const RECT &area) const {
  const int w = area.right - area.left;
  const int h = area.bottom - area.top;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Nearest lower sample: with 11 columns stretched to 22, x = 5 reads column 2 and x = 21
      // reads column 10, the last. An empty area never enters the loops, so nothing is divided by
      // zero.
      const COLORREF c = pixels_[PixelIndex(x * width_ / w, y * height_ / h)];
      if (c != CLR_INVALID) {
        SetPixelV(dc, area.left + x, area.top + y, c);
      }
    }
  }
}

win32::UniqueGdi<HBITMAP> Picture::Render(int width, int height, COLORREF background) const {
  // Made from the screen's DC, because a bitmap compatible with a fresh memory DC would be
  // monochrome.
  win32::UniqueGdi<HBITMAP> bitmap(CreateCompatibleBitmap(win32::WindowDc(nullptr).Get(), width, height));
  win32::MemoryDc memory;
  HDC dc = memory.Select(bitmap.Get());
  const RECT area{0, 0, width, height};
  const win32::UniqueGdi<HBRUSH> fill(CreateSolidBrush(background));
  // Must precede the drawing, which leaves transparent pixels untouched.
  FillRect(dc, &area, fill.Get());
  DrawScaled(dc, area);
  return bitmap;
}

} // namespace tarvello::ui
