#pragma once

#include "ui/custom_control.h"

namespace tarvello::ui {

enum class Bevel { None, Raised, Lowered };

// A plain area with optional inner and outer bevels; other controls sit on it.
class Panel final : public CustomControl {
public:
  struct Style {
    COLORREF colour = GetSysColor(COLOR_BTNFACE);
    Bevel outer = Bevel::Raised;
    Bevel inner = Bevel::None;
  };
  Panel(std::string name, Style style) : CustomControl(std::move(name), L"TPanel"), style_(style) {}

protected:
  void Paint(HDC dc, const RECT &client) override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;

private:
  Style style_;
};

} // namespace tarvello::ui
