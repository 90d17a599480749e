#pragma once

#include "ui/custom_control.h"

#include <functional>

namespace tarvello::ui {

// A picture drawn by code at the control's size.
class PaintBox final : public CustomControl {
public:
  PaintBox(std::string name, std::function<void(HDC, const RECT &)> draw)
      : CustomControl(std::move(name), L"TImage"), draw_(std::move(draw)) {}

protected:
  void Paint(HDC dc, const RECT &client) override { draw_(dc, client); }

private:
  std::function<void(HDC, const RECT &)> draw_;
};

} // namespace tarvello::ui
