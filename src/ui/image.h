#pragma once

#include "ui/custom_control.h"
#include "win32/handles.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::ui {

// Drawing on an image's bitmap with a pen, in the image's 96-DPI pixel
// coordinates: points and pen widths are mapped onto the bitmap's DPI.
class Canvas {
public:
  void SetPenColour(COLORREF colour);
  void SetPenWidth(int width);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // Fills the rectangle with a colour; draws one line of small text (the
  // display's 11-pixel font) with its top at `top`, starting at x or centred
  // on it. Neither touches the pen.
  void Fill(int left, int top, int width, int height, COLORREF colour);
  void Text(int x, int top, std::string_view text, COLORREF colour, bool centred);
  // Puts the canvas's pen down; changes nothing visible. The pens made so far
  // stay for the next drawing: the display draws with the same few every tick.
  void Refresh();
  [[nodiscard]] COLORREF Pixel(int x, int y) const;

private:
  friend class Image;
  void Select();
  HDC dc_ = nullptr;
  UINT dpi_ = 96;
  COLORREF penColour_ = RGB(0, 0, 0);
  int penWidth_ = 1;
  struct Pen {
    COLORREF colour;
    int width;
    win32::UniqueGdi<HPEN> handle;
  };
  std::vector<Pen> pens_;
  bool selected_ = false;        // the pen of the current colour and width is in the DC
  win32::UniqueGdi<HFONT> font_; // made at the first text, for the DPI
};

// A picture backed by a 24-bit bitmap, drawn on through its canvas. An opaque
// image paints nothing beneath itself.
class Image final : public CustomControl, private AccessibleSource {
public:
  // A DC of its own: shown eight times a second, the image need not have a
  // shared DC reset (pens, brushes, font) each time it is given back.
  explicit Image(std::string name) : CustomControl(std::move(name), L"TImage", CS_OWNDC) {}

  // Creates the control with a bitmap of its size, every pixel black.
  void Create(HWND parent, const Bounds &bounds);
  // A new black bitmap of the size at the new DPI; what was drawn is gone (the
  // display draws its whole picture anew within a tick).
  void ApplyDpi(UINT dpi) override;
  Canvas &GetCanvas() { return canvas_; }
  void SetOpaque(bool opaque) { opaque_ = opaque; }
  // Marks the image for repainting after drawing on its canvas; once until it
  // is painted, however many lines were drawn (each mark is a call to the system).
  void MarkChanged();
  // Runs draw, then shows what it drew at once through a window DC: for the
  // display's ticks, eight a second, which then cost no paint message each.
  // What was drawn is shown also when draw raises.
  template <typename Draw> void DrawAndShow(Draw &&draw) {
    const win32::ScopeExit showAfter([this] {
      showingAtOnce_ = false;
      ShowChanges();
    });
    showingAtOnce_ = true;
    draw();
  }
  // Screen readers find the image as an animation of this name.
  void SetAccessibleName(const std::string &name);
  // Its value, as they read it when they ask; announced: they are told at once.
  void SetAccessibleValue(const std::string &value, bool announce = false);

  // A clickable image takes the mouse and runs OnClick when pressed; any other
  // lets the mouse through to what lies beneath.
  void SetClickable(bool clickable) { clickable_ = clickable; }
  std::function<void()> OnClick;

protected:
  void Paint(HDC dc, const RECT &client) override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
  AccessibleSource *Accessible() override { return accessibleName_.empty() ? nullptr : this; }

private:
  [[nodiscard]] AccessiblePart DescribePart(int part) const override;
  void ShowChanges();
  void MakeBitmap(UINT dpi);

  // The pens of the canvas and the bitmap outlive the memory DC they are selected into.
  win32::UniqueGdi<HBITMAP> bitmap_;
  Canvas canvas_;
  std::optional<win32::MemoryDc> memory_;
  bool opaque_ = false;
  bool changed_ = false;
  bool showingAtOnce_ = false;
  int width_ = 0;
  int height_ = 0;
  std::wstring accessibleName_;
  std::wstring accessibleValue_;
  bool clickable_ = false;
};

} // namespace tarvello::ui
