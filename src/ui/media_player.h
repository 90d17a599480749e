#pragma once
// The media-player button bar: Play, Stop and Record side by side, sharing
// their one-pixel borders. It paints the bar's state and feeds it input; the
// bar holds the press rules, the enabled buttons and the focus.

#include "core/recorder/button_bar.h"
#include "ui/custom_control.h"

#include <functional>
#include <optional>

namespace tarvello::ui {

class MediaPlayer final : public CustomControl, private AccessibleSource {
public:
  explicit MediaPlayer(std::string name) : CustomControl(std::move(name), L"TMediaPlayer") {}
  void SetBar(MediaPlayerBar *bar) { bar_ = bar; }
  void Create(HWND parent, const Bounds &bounds) { CustomControl::Create(parent, bounds, WS_TABSTOP); }
  // Raised by the device's notifications, which are posted to this window with
  // the outcome and the id of the device's run.
  std::function<void(WPARAM outcome, LPARAM deviceId)> OnDeviceNotify;

protected:
  void Paint(HDC dc, const RECT &client) override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
  AccessibleSource *Accessible() override { return this; }

private:
  // A tool bar with the three buttons as push buttons.
  [[nodiscard]] int AccessibleParts() const override;
  [[nodiscard]] AccessiblePart DescribePart(int part) const override;
  bool DoDefaultAction(int part) override;
  [[nodiscard]] int FocusedPart() const override;
  // Tells screen readers which buttons changed their enabled state, and where
  // the focus went, since the last time.
  void NotifyChanges();

  MediaPlayerBar *bar_ = nullptr;
  std::optional<BarButtons> notifiedEnabled_;
  std::optional<BarButton> notifiedFocus_;
  bool releasing_ = false;
};

} // namespace tarvello::ui
