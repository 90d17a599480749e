#pragma once

#include "ui/custom_control.h"
#include "ui/picture.h"

#include <functional>
#include <string>

namespace tarvello::ui {

// A toolbar button with a picture and a tooltip; it never takes the keyboard focus.
class SpeedButton final : public CustomControl, private AccessibleSource {
public:
  SpeedButton(std::string name, const Picture &picture, std::string hint)
      : CustomControl(std::move(name), L"TSpeedButton"), picture_(picture), hint_(std::move(hint)) {}

  void Create(HWND parent, int left, int top, bool enabled);
  [[nodiscard]] const std::string &Hint() const { return hint_; }
  std::function<void()> OnClick;

protected:
  void Paint(HDC dc, const RECT &client) override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
  AccessibleSource *Accessible() override { return this; }

private:
  // A push button named by its hint, pressed as a click presses it.
  [[nodiscard]] AccessiblePart DescribePart(int part) const override;
  bool DoDefaultAction(int part) override;
  bool PointerInside(LPARAM lParam) const;
  const Picture &picture_;
  std::string hint_;
  bool down_ = false;
  bool pressedInside_ = false;
  void CreateTooltip();
  HWND tooltip_ = nullptr;
};

} // namespace tarvello::ui
