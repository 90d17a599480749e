#include "app/recorder/level_display.h"

#include <algorithm>
#include <chrono>

namespace tarvello::app {

namespace {

// The display's tick.
constexpr UINT kTickMilliseconds = 125;
// A tick that comes this late (the window thread was busy) counts as this much:
// the bars fall no further than from a second's silence.
constexpr ULONGLONG kLongestTick = 1000;

// The meter's picture on the image's canvas.
class ImageCanvas final : public meter::MeterCanvas {
public:
  explicit ImageCanvas(ui::Image &image) : image_(image) {}
  void Fill(int left, int top, int width, int height, Rgb colour) override {
    image_.GetCanvas().Fill(left, top, width, height, ui::ToColorref(colour));
    image_.MarkChanged();
  }
  void Text(int x, int top, std::string_view text, Rgb colour, Anchor anchor) override {
    image_.GetCanvas().Text(x, top, text, ui::ToColorref(colour), anchor == Anchor::Centre);
    image_.MarkChanged();
  }

private:
  ui::Image &image_;
};

} // namespace

LevelDisplay::LevelDisplay(ui::Image &image, meter::SharedPeaks &peaks, ActivityOf activity,
                           ChannelsOf channels, Ticking displayTicks)
    : image_(image), peaks_(peaks), activity_(std::move(activity)), channels_(std::move(channels)),
      displayTicks_(std::move(displayTicks)) {
  tmLevel.SetInterval(kTickMilliseconds);
  tmLevel.OnTimer = [this] { Tick(); };
}

LevelDisplay::~LevelDisplay() { peaks_.Watch(false); }

void LevelDisplay::Attach() {
  image_.OnClick = [this] {
    if (showing_) {
      meter_.ClearClip();
      image_.DrawAndShow([this] { DrawLevels(false); });
    }
  };
}

void LevelDisplay::SetOn(bool on) {
  on_ = on;
  if (!on_) {
    Hide();
  }
  FollowActivity();
}

void LevelDisplay::FollowActivity() {
  const RecorderActivity activity = activity_();
  if (activity == RecorderActivity::Recording && last_ != RecorderActivity::Recording &&
      last_ != RecorderActivity::Paused) {
    meter_.ClearClip(); // a new recording: a clip of the last one is no news
  }
  last_ = activity;
  if (on_ && activity != RecorderActivity::AtRest) {
    Show();
    tmLevel.SetEnabled(!displayTicks_());
  } else {
    Hide();
  }
}

void LevelDisplay::Show() {
  if (showing_) {
    return;
  }
  showing_ = true;
  peaks_.Take(); // what an earlier run left is not this one's
  peaks_.Watch(true);
  meter_.DropBars();
  meter_.SetChannels(channels_());
  lastTick_ = GetTickCount64();
  image_.SetClickable(true);
  image_.DrawAndShow([this] {
    ImageCanvas canvas(image_);
    meter::DrawScale(canvas, meter_.Channels());
    DrawLevels(false);
  });
}

void LevelDisplay::Hide() {
  if (!showing_) {
    return;
  }
  showing_ = false;
  tmLevel.SetEnabled(false);
  peaks_.Watch(false);
  image_.SetClickable(false);
  image_.SetAccessibleValue("");
  // Black, as a run's stop leaves the image.
  image_.DrawAndShow([this] {
    ImageCanvas canvas(image_);
    canvas.Fill(0, 0, meter::layout::kImageWidth, meter::layout::kImageHeight, kBlack);
  });
}

void LevelDisplay::Tick() {
  if (!showing_) {
    return;
  }
  if (activity_() == RecorderActivity::AtRest) {
    FollowActivity();
    return;
  }
  const ULONGLONG now = GetTickCount64();
  const auto elapsed = std::chrono::milliseconds(std::min(now - lastTick_, kLongestTick));
  lastTick_ = now;
  const meter::PeakReading reading = peaks_.Take();
  const bool redrawScale = reading.channels > 0 && reading.channels != meter_.Channels();
  if (redrawScale) {
    // A playback of a take in another preset's format.
    meter_.SetChannels(reading.channels);
  }
  const bool clipCameOn = meter_.Advance(reading, elapsed);
  if (!redrawScale && meter::Place(meter_) == drawn_) {
    image_.SetAccessibleValue(meter_.ValueText());
    return;
  }
  image_.DrawAndShow([&] {
    if (redrawScale) {
      ImageCanvas canvas(image_);
      meter::DrawScale(canvas, meter_.Channels());
    }
    DrawLevels(clipCameOn);
  });
}

void LevelDisplay::DrawLevels(bool announce) {
  ImageCanvas canvas(image_);
  drawn_ = meter::Place(meter_);
  meter::DrawLevels(canvas, drawn_);
  image_.SetAccessibleValue(meter_.ValueText(), announce);
}

} // namespace tarvello::app
