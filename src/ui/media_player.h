#pragma once
// The media-player button bar: Play, Stop and Record side by side, sharing
// their one-pixel borders. It paints and feeds input to its model, which holds
// the press rules, the enabled buttons and the bar's focus.

#include "ui/custom_control.h"

#include <functional>
#include <optional>

namespace tarvello::ui {

enum class BarKey { Space, Left, Right };

class MediaPlayerModel {
public:
  virtual ~MediaPlayerModel() = default;
  [[nodiscard]] virtual bool ButtonEnabled(int button) const = 0;
  [[nodiscard]] virtual int FocusedButton() const = 0;
  // The button drawn pressed: held down with the pointer over it.
  [[nodiscard]] virtual std::optional<int> PressedButton() const = 0;
  virtual void MouseDown(int button) = 0;
  virtual void MouseMove(std::optional<int> buttonUnderPointer) = 0;
  virtual void MouseUp(std::optional<int> buttonUnderPointer) = 0;
  virtual void KeyDown(BarKey key) = 0;
  virtual void CancelPress() = 0;
};

class MediaPlayer final : public CustomControl {
public:
  static constexpr int kButtons = 3; // Play, Stop, Record
  static constexpr int kButtonWidth = 93;

  explicit MediaPlayer(std::string name) : CustomControl(std::move(name), L"TMediaPlayer") {}
  void SetModel(MediaPlayerModel *model) { model_ = model; }
  void Create(HWND parent, const Bounds &bounds) { CustomControl::Create(parent, bounds, WS_TABSTOP); }
  // Raised by the device's notifications, which are posted to this window.
  std::function<void(WPARAM outcome)> OnDeviceNotify;

protected:
  void Paint(HDC dc, const RECT &client) override;
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;

private:
  [[nodiscard]] std::optional<int> ButtonAt(LPARAM lParam) const;
  MediaPlayerModel *model_ = nullptr;
  bool mouseDown_ = false;
};

// A custom message by which other processes (tests) read which bar buttons are
// enabled: bit 0 Play, bit 1 Stop, bit 2 Record; and which has the bar's focus.
inline constexpr UINT kGetBarEnabled = WM_APP + 0x201;
inline constexpr UINT kGetBarFocus = WM_APP + 0x202;

} // namespace tarvello::ui
