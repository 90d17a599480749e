#pragma once

#include "ui/custom_control.h"
#include "win32/handles.h"

#include <functional>

namespace tarvello::ui {

enum class Alignment { Left, Right, Centre };

struct FontSpec {
  const wchar_t *face = L"MS Sans Serif";
  int pixelHeight = 11;
  bool bold = false;
  bool underline = false;
};

// A text on a background of its own colour; fixed size, or sized to fit its text.
// A plain label lets the mouse through to what lies beneath; one given an OnClick
// takes the mouse, shows the hand pointer and runs OnClick on a release over it.
class Label final : public CustomControl, private AccessibleSource {
public:
  struct Style {
    COLORREF textColour = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF background = GetSysColor(COLOR_BTNFACE);
    FontSpec font;
    Alignment alignment = Alignment::Left;
    bool autoSize = false; // fits its text: the given width and height are ignored
    bool wordWrap = false;
  };
  Label(std::string name, const Style &style) : CustomControl(std::move(name), L"TLabel"), style_(style) {}

  void Create(HWND parent, int left, int top, int width, int height, const std::string &caption);
  void SetCaption(const std::string &caption);
  [[nodiscard]] std::string Caption() const;
  void SetTextColour(COLORREF colour);
  void SetBackground(COLORREF colour);

  std::function<void()> OnClick;
  void ApplyDpi(UINT dpi) override;
  // A label that shows a state: screen readers read it as text, its caption
  // its name, and hear when the caption changes.
  void SetAnnounced(bool announced) { announced_ = announced; }

protected:
  [[nodiscard]] Bounds DeviceBounds(UINT dpi) const override;
  void Paint(HDC dc, const RECT &client) override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
  AccessibleSource *Accessible() override { return announced_ ? this : nullptr; }

private:
  [[nodiscard]] AccessiblePart DescribePart(int part) const override;
  // The room `text` takes in the label's font: its width, and the font's height.
  [[nodiscard]] SIZE FittedSize(const std::wstring &text) const;
  bool HandleMouse(UINT message, LPARAM lParam, LRESULT &result);
  void MakeFont(UINT dpi);
  Style style_;
  bool pressed_ = false;
  bool announced_ = false;
  const std::wstring *creatingText_ = nullptr; // the text while the window is made
  // How far the fitted text's first glyph reaches left of where it starts: an
  // auto-sized label draws its text that much to the right. Set on measuring.
  mutable int leadingInk_ = 0;
  win32::UniqueGdi<HFONT> font_;
};

} // namespace tarvello::ui
