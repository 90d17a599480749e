#pragma once
// The rules of the main window's button bar: which of its three buttons may be
// pressed, what counts as a press, and the press handler with the bar's own
// device action after it. The widget paints from this state and feeds it input.

#include <array>
#include <optional>

#include "core/wave/wave_device.h"

namespace tarvello {

// The bar's visible buttons, left to right.
enum class BarButton { Play, Stop, Record };
inline constexpr std::array<BarButton, 3> kBarButtons{BarButton::Play, BarButton::Stop, BarButton::Record};

// A set of enabled buttons.
struct BarButtons {
  bool play = false;
  bool stop = false;
  bool record = false;

  [[nodiscard]] bool Has(BarButton button) const;
  bool operator==(const BarButtons &) const = default;
};

inline constexpr BarButtons kInitialButtons{.record = true};            // at start
inline constexpr BarButtons kBusyButtons{.stop = true};                 // recording or playing
inline constexpr BarButtons kIdleButtons{.play = true, .record = true}; // stopped after a run

// Receives a counted press. Clearing runBarAction stops the bar's own action.
class BarPressHandler {
public:
  virtual ~BarPressHandler() = default;
  virtual void PressButton(BarButton button, bool &runBarAction) = 0;
};

// Keys the bar acts on; the widget passes no others.
enum class BarKey { Left, Right, Space };

class MediaPlayerBar {
public:
  // The bar's size once the window has been shown: three buttons of 93 pixels
  // that share their one-pixel border lines.
  static constexpr int kWidth = 277;
  static constexpr int kHeight = 25;
  static constexpr int kButtonWidth = 93;

  // Both must outlive the bar. Starts with kInitialButtons and the focus on Play.
  MediaPlayerBar(WaveDevice &device, BarPressHandler &handler);

  void SetEnabled(BarButtons buttons) { enabled_ = buttons; }
  [[nodiscard]] BarButtons Enabled() const { return enabled_; }
  [[nodiscard]] bool IsEnabled(BarButton button) const { return enabled_.Has(button); }

  // The button that has the bar's keyboard focus (the widget draws the focus
  // mark there while the bar has the window's focus).
  [[nodiscard]] BarButton Focused() const { return focused_; }
  // The button to draw pushed in: held by the mouse with the pointer over it,
  // or held by Space.
  [[nodiscard]] std::optional<BarButton> ShownPressed() const;

  // Mouse input with the button under the pointer (nothing when outside every
  // button). A press counts when the mouse button goes down on an enabled button
  // and comes up over the same one; moving off cancels unless it comes back.
  void MouseDown(std::optional<BarButton> at);
  void MouseMove(std::optional<BarButton> at);
  void MouseUp(std::optional<BarButton> at);

  // Left and Right move the focus between the buttons (no wrap-around). Space
  // down then up on the focused, enabled button counts as a press.
  void KeyDown(BarKey key);
  void KeyUp(BarKey key);

  // A counted press: calls the handler with runBarAction true and, when the
  // handler leaves it true, performs the button's own device action (Play: Play,
  // Stop: Stop, Record: StartRecording). Errors from either pass to the caller.
  void Press(BarButton button);

  // The button at (x, y) of the bar laid out at kWidth x kHeight; a shared
  // border line belongs to the button on its right.
  [[nodiscard]] static std::optional<BarButton> ButtonAt(int x, int y);

private:
  WaveDevice &device_;
  BarPressHandler &handler_;
  BarButtons enabled_ = kInitialButtons;
  BarButton focused_ = BarButton::Play;
  std::optional<BarButton> mouseHeld_;
  bool mouseOver_ = false;
  bool spaceHeld_ = false;
};

} // namespace tarvello
