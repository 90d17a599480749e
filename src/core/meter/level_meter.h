#pragma once
// The input level meter of the display: what the bars show from the peaks the
// sound's thread measured (core/meter/levels.h), how they are drawn in the
// display's 250 x 46 image, and what a screen reader is told.
//
// The bars rise at once to a new peak and fall 20 dB in 1.7 s; a peak-hold
// mark stays 1 s at the highest peak before it follows the bar down. The clip
// light, once on, stays on until it is cleared (a new recording, or a click).
// Everything here runs on the window's thread.

#include "core/colours.h"
#include "core/meter/levels.h"

#include <array>
#include <chrono>
#include <string>
#include <string_view>

namespace tarvello::meter {

// The scale: dBFS from the floor to full scale. A peak below the floor reads as the floor.
inline constexpr double kFloorDb = -60.0;
inline constexpr double kFallDb = 20.0;
inline constexpr std::chrono::milliseconds kFallTime{1700};
inline constexpr std::chrono::milliseconds kHoldTime{1000};

// A peak in 1/32768 of full scale as dBFS, at least the floor.
double PeakDb(std::uint32_t peak);

class LevelMeter {
public:
  // Bars and peak holds to the floor; the clip light stays as it is.
  void DropBars();
  void ClearClip() { clipping_ = false; }

  // One display tick: the peaks measured since the last one, which came
  // `elapsed` ago. True when the clip light came on with this tick.
  bool Advance(const PeakReading &reading, std::chrono::milliseconds elapsed);

  // The preset's channels: the bars drawn.
  void SetChannels(int channels);
  [[nodiscard]] int Channels() const { return channels_; }
  [[nodiscard]] double BarDb(int channel) const { return bars_.at(static_cast<std::size_t>(channel)).barDb; }
  [[nodiscard]] double HoldDb(int channel) const {
    return bars_.at(static_cast<std::size_t>(channel)).holdDb;
  }
  [[nodiscard]] bool Clipping() const { return clipping_; }

  // What a screen reader is told: the highest bar in whole dB ("−6 dB", "0 dB",
  // "below −60 dB" at the floor), then ", clipping" while the clip light is on.
  // The minus sign is U+2212, which screen readers speak as "minus".
  [[nodiscard]] std::string ValueText() const;

private:
  struct Bar {
    double barDb = kFloorDb;
    double holdDb = kFloorDb;
    std::chrono::milliseconds held{0};
  };
  int channels_ = 1;
  std::array<Bar, kMaxChannels> bars_{};
  bool clipping_ = false;
};

// The meter's picture, in the image's pixels (origin top left, 250 x 46).
// Left to right: the bars on the scale, then the clip light; under the bars the
// scale's marks and their numbers.
namespace layout {
inline constexpr int kImageWidth = 250;
inline constexpr int kImageHeight = 46;
inline constexpr int kScaleLeft = 4;    // x of the floor
inline constexpr int kScaleWidth = 216; // 3.6 pixels a dB: x of 0 dB is 220
inline constexpr int kBarsTop = 4;
inline constexpr int kBarsHeight = 18; // one bar, or two of 8 with a gap of 2
inline constexpr int kBarGap = 2;
inline constexpr int kClipLeft = 230;
inline constexpr int kClipWidth = 16;
inline constexpr int kMarksTop = 24;
inline constexpr int kMarksHeight = 4;
inline constexpr int kNumbersTop = 29;
inline constexpr int kNumbersHeight = 13;
inline constexpr int kHoldWidth = 2;
inline constexpr std::array<int, 7> kMarksDb{-60, -40, -20, -12, -6, -3, 0};
// Green up to -12 dB, yellow up to -3 dB, red above.
inline constexpr double kYellowFromDb = -12.0;
inline constexpr double kRedFromDb = -3.0;
} // namespace layout

// The x where `db` stands on the scale (the floor at kScaleLeft, 0 dB at its right end).
int ScaleX(double db);
// The top row and height of a channel's bar.
struct BarRows {
  int top;
  int height;
};
BarRows RowsOf(int channel, int channels);

// Where the meter is drawn: filled rectangles and short texts in the image's pixels.
class MeterCanvas {
public:
  virtual ~MeterCanvas() = default;
  virtual void Fill(int left, int top, int width, int height, Rgb colour) = 0;
  enum class Anchor { Left, Centre };
  // One line of the display's small text, its top at `top`, anchored at `x`.
  virtual void Text(int x, int top, std::string_view text, Rgb colour, Anchor anchor) = 0;
};

// Where the meter's moving parts stand, in pixels: a picture that would not
// change need not be drawn again.
struct LevelsPlaced {
  int channels = 0;
  std::array<int, kMaxChannels> barEnd{}; // the first unlit x of each bar
  std::array<int, kMaxChannels> holdX{};  // the right edge of each peak-hold mark; 0: none
  bool clip = false;
  bool operator==(const LevelsPlaced &) const = default;
};
LevelsPlaced Place(const LevelMeter &meter);

// The whole image: black, the marks and their numbers, the clip light's frame,
// the bars at the floor. For a meter shown afresh.
void DrawScale(MeterCanvas &canvas, int channels);
// The bars, their peak holds and the clip light as placed.
void DrawLevels(MeterCanvas &canvas, const LevelsPlaced &levels);
inline void DrawLevels(MeterCanvas &canvas, const LevelMeter &meter) { DrawLevels(canvas, Place(meter)); }

} // namespace tarvello::meter
