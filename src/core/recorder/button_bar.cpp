/*
 * Turns mouse and key input into button presses and runs them. The down events only arm a button;
 * MouseUp and KeyUp disarm it and then call Press, which asks the handler first and the device
 * second. Enabled buttons can change between down and up, so they are checked at both ends.
 */
#include "core/recorder/button_bar.h"

namespace tarvello {

bool BarButtons::Has(BarButton button) const {
  switch (button) {
  case BarButton::Play:
    return play;
  case BarButton::Stop:
    return stop;
  case BarButton::Record:
    return record;
  }
  return false;
}

MediaPlayerBar::MediaPlayerBar(WaveDevice &device, BarPressHandler &handler)
    : device_(device), handler_(handler) {}

std::optional<BarButton> MediaPlayerBar::ShownPressed() const {
  // The mouse goes before Space, and a button disabled while held is no longer drawn pushed in.
  if (mouseHeld_ && mouseOver_ && IsEnabled(*mouseHeld_)) {
    return mouseHeld_;
  }
  if (spaceHeld_ && IsEnabled(focused_)) {
    return focused_;
  }
  return std::nullopt;
}

void MediaPlayerBar::MouseDown(std::optional<BarButton> at) {
  if (!at || !IsEnabled(*at)) {
    return;
  }
  mouseHeld_ = at;
  mouseOver_ = true;
  focused_ = *at;
  // A press begun with Space is dropped, so its later release does nothing.
  spaceHeld_ = false;
}

void MediaPlayerBar::MouseMove(std::optional<BarButton> at) {
  if (mouseHeld_) {
    mouseOver_ = at == mouseHeld_;
  }
}

void MediaPlayerBar::MouseUp(std::optional<BarButton> at) {
  if (!mouseHeld_) {
    return;
  }
  const BarButton held = *mouseHeld_;
  mouseHeld_.reset();
  mouseOver_ = false;
  // The handler may run a modal dialog: the button is drawn released by then.
  if (at == held && IsEnabled(held)) {
    Press(held);
  }
}

void MediaPlayerBar::KeyDown(BarKey key) {
  const int at = static_cast<int>(focused_);
  switch (key) {
  case BarKey::Left:
    if (at > 0) {
      focused_ = kBarButtons[static_cast<std::size_t>(at) - 1];
      // KeyUp presses whichever button has the focus, so a Space still held must not carry over to
      // the new one.
      spaceHeld_ = false;
    }
    break;
  case BarKey::Right:
    if (at + 1 < static_cast<int>(kBarButtons.size())) {
      focused_ = kBarButtons[static_cast<std::size_t>(at) + 1];
      spaceHeld_ = false;
    }
    break;
  case BarKey::Space:
    // Auto-repeat arrives as more downs; only the release counts.
    if (IsEnabled(focused_)) {
      spaceHeld_ = true;
    }
    break;
  }
}

void MediaPlayerBar::KeyUp(BarKey key) {
  if (key != BarKey::Space || !spaceHeld_) {
    return;
  }
  // Cleared before Press, so that the button is no longer shown pushed in while the handler runs.
  spaceHeld_ = false;
  if (IsEnabled(focused_)) {
    Press(focused_);
  }
}

void MediaPlayerBar::Press(BarButton button) {
  bool runBarAction = true;
  // An exception from the handler leaves here, and the device action is not run.
  handler_.PressButton(button, runBarAction);
  if (!runBarAction) {
    return;
  }
  switch (button) {
  case BarButton::Play:
    device_.Play();
    break;
  case BarButton::Stop:
    device_.Stop();
    break;
  case BarButton::Record:
    device_.StartRecording();
    break;
  }
}

std::optional<BarButton> MediaPlayerBar::ButtonAt(int x, int y) {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) {
    return std::nullopt;
  }
  // Neighbours share a border pixel, so buttons start every 92 pixels: x = 91 gives 0 and 92 gives
  // 1. The last column, 276, would give 3 and is held to 2.
  const int index = x / (kButtonWidth - 1);
  return kBarButtons[static_cast<std::size_t>(index < 2 ? index : 2)];
}

} // namespace tarvello
