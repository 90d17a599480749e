#pragma once
// The input level meter in the display's bar image: while recording, paused
// or playing, and only while the user has it on. It takes over the image from
// the random bars; at rest, and when it is turned off, it leaves the image
// black as the random bars' stop leaves it. The input is never opened for it:
// it shows what a recording or a playback already passes through the device.

#include "core/meter/level_meter.h"
#include "core/recorder/toolbar_commands.h"
#include "ui/image.h"
#include "ui/timer.h"

#include <windows.h>

#include <functional>

namespace tarvello::app {

class LevelDisplay {
public:
  // What the recorder is doing now, the channels of the preset a new run has,
  // and whether the display's own timer ticks.
  using ActivityOf = std::function<RecorderActivity()>;
  using ChannelsOf = std::function<int()>;
  using Ticking = std::function<bool()>;

  // The image and the peaks must outlive this.
  LevelDisplay(ui::Image &image, meter::SharedPeaks &peaks, ActivityOf activity, ChannelsOf channels,
               Ticking displayTicks);
  LevelDisplay(const LevelDisplay &) = delete;
  LevelDisplay &operator=(const LevelDisplay &) = delete;
  ~LevelDisplay();

  // Once the image exists: a click on it clears the clip light.
  void Attach();

  // The user's choice.
  [[nodiscard]] bool On() const { return on_; }
  void SetOn(bool on);
  // Whether the meter has the image now: the random bars keep off it.
  [[nodiscard]] bool Showing() const { return showing_; }

  // After every change of what the recorder does: a new recording clears the
  // clip light, a run shows the meter, rest gives the image back black.
  void FollowActivity();

  // One tick of the meter. The display's own ticks bring it while they run
  // (recording, playing); while they stand still (paused) a timer of its own,
  // at the same pace, does: one wake-up of the window a tick either way.
  void Tick();

private:
  void Show();
  void Hide();
  void DrawLevels(bool announce);

  ui::Image &image_;
  meter::SharedPeaks &peaks_;
  ActivityOf activity_;
  ChannelsOf channels_;
  Ticking displayTicks_;
  meter::LevelMeter meter_;
  // Ticks while the display's own timer does not.
  ui::Timer tmLevel;
  bool on_ = false;
  bool showing_ = false;
  RecorderActivity last_ = RecorderActivity::AtRest;
  ULONGLONG lastTick_ = 0;
  // What the image shows: a tick that would draw the same draws nothing, and
  // the screen is not asked to show it again.
  meter::LevelsPlaced drawn_;
};

} // namespace tarvello::app
