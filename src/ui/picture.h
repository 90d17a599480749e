#pragma once
// Small pictures drawn from rows of palette letters, with the greyed twin that
// disabled buttons show.

#include "win32/handles.h"

#include <windows.h>

#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace tarvello::ui {

class Picture {
public:
  // Each row is one line of pixels; '.' is transparent, other letters name
  // palette colours (see picture.cpp).
  explicit Picture(std::span<const std::string_view> rows);
  explicit Picture(std::initializer_list<std::string_view> rows)
      : Picture(std::span<const std::string_view>(rows.begin(), rows.size())) {}

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  // The size the picture is drawn at at `dpi`.
  [[nodiscard]] int Width(UINT dpi) const;
  [[nodiscard]] int Height(UINT dpi) const;
  // Draws with the top left corner at (left, top), each of the picture's pixels
  // as the block of device pixels it covers at `dpi`; greyed: the embossed
  // outline of the picture's darker pixels, as disabled buttons show it.
  void Draw(HDC dc, int left, int top, bool greyed, UINT dpi = 96) const;
  // Stretches the picture over `area` (used for the larger pictures).
  void DrawScaled(HDC dc, const RECT &area) const;
  // The picture stretched over a new bitmap of the screen's format, on `background`.
  [[nodiscard]] win32::UniqueGdi<HBITMAP> Render(int width, int height, COLORREF background) const;

private:
  // Row by row; x and y within the picture.
  [[nodiscard]] std::size_t PixelIndex(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_; // CLR_INVALID where transparent
};

// The picture of `rows` (rows that live as long as the program, such as a
// drawing the build made), made once on first use and kept.
template <const auto &rows> const Picture &Drawn() {
  static const Picture picture{std::span<const std::string_view>(rows)};
  return picture;
}

} // namespace tarvello::ui
