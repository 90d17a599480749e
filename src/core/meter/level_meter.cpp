/*
 * Turns measured peaks into moving bars, peak holds and a clip light, and paints them. Advance
 * changes the meter's state once a tick, working in decibels; Place then reduces that state to
 * pixel positions, and DrawLevels paints from those alone. DrawLevels covers just the bars and the
 * clip light, so DrawScale must have painted the background and the marks before it.
 */
#include "core/meter/level_meter.h"

#include <algorithm>
#include <cmath>

namespace tarvello::meter {

namespace {

// U+2212 MINUS SIGN, in UTF-8.
constexpr std::string_view kMinus = "\xE2\x88\x92";

std::string DbText(long db) {
  std::string text = db < 0 ? std::string(kMinus) + std::to_string(-db) : std::to_string(db);
  return text + " dB";
}

} // namespace

double PeakDb(std::uint32_t peak) {
  if (peak == 0) {
    return kFloorDb;
  }
  // Half of full scale, 16384, gives about -6.02 dB; a peak of 1 gives about -90.3, which is
  // raised to the floor.
  return std::max(kFloorDb, 20.0 * std::log10(static_cast<double>(peak) / kFullScale));
}

void LevelMeter::DropBars() { bars_ = {}; }

void LevelMeter::SetChannels(int channels) { channels_ = std::clamp(channels, 1, kMaxChannels); }

bool LevelMeter::Advance(const PeakReading &reading, std::chrono::milliseconds elapsed) {
  // In proportion to the time passed, so the speed does not hang on the tick rate: 85 ms gives 20
  // * 85 / 1700 = 1 dB.
  const double fall = kFallDb * static_cast<double>(elapsed.count()) / static_cast<double>(kFallTime.count());
  for (std::size_t c = 0; c < bars_.size(); ++c) {
    Bar &bar = bars_[c];
    const double peak = PeakDb(reading.peaks[c]);
    bar.barDb = std::max({peak, bar.barDb - fall, kFloorDb});
    if (peak >= bar.holdDb) {
      bar.holdDb = peak;
      bar.held = std::chrono::milliseconds{0};
    } else {
      bar.held += elapsed;
      if (bar.held >= kHoldTime) {
        // The held time is not reset here, so the mark goes down with the bar on each tick until a
        // peak reaches it again.
        bar.holdDb = bar.barDb; // held long enough: it follows the bar down
      }
    }
  }
  // Must be worked out before the light is latched below, or it could not tell a new clip from an
  // old one.
  const bool cameOn = reading.clipped && !clipping_;
  clipping_ = clipping_ || reading.clipped;
  return cameOn;
}

std::string LevelMeter::ValueText() const {
  double level = kFloorDb;
  for (int c = 0; c < channels_; ++c) {
    level = std::max(level, BarDb(c));
  }
  // Rounded before the floor test, so -59.6 already reads as "below −60 dB", and -0.3 as "0 dB"
  // without a minus sign.
  const long db = std::lround(level);
  std::string text =
      db <= static_cast<long>(kFloorDb) ? "below " + DbText(static_cast<long>(kFloorDb)) : DbText(db);
  if (clipping_) {
    text += ", clipping";
  }
  return text;
}

int ScaleX(double db) {
  const double clamped = std::clamp(db, kFloorDb, 0.0);
  // For -12 dB: 48 * 216 / 60 = 172.8, rounded to 173, so x is 177. In the same way -3 dB stands
  // at 209.
  return layout::kScaleLeft +
         static_cast<int>(std::lround((clamped - kFloorDb) * layout::kScaleWidth / -kFloorDb));
}

BarRows RowsOf(int channel, int channels) {
  if (channels < 2) {
    return {layout::kBarsTop, layout::kBarsHeight};
  }
  // Two bars get (18 - 2) / 2 = 8 rows each, with their tops at 4 and 14.
  const int height = (layout::kBarsHeight - layout::kBarGap) / 2;
  return {layout::kBarsTop + channel * (height + layout::kBarGap), height};
}

void DrawScale(MeterCanvas &canvas, int channels) {
  using namespace layout;
  canvas.Fill(0, 0, kImageWidth, kImageHeight, kBlack);
  for (const int db : kMarksDb) {
    const int x = ScaleX(db);
    canvas.Fill(x, kMarksTop, 1, kMarksHeight, kWhite);
    // The scale is all below full scale: its numbers go without their sign.
    canvas.Text(x, kNumbersTop, std::to_string(-db), kWhite,
                db == kMarksDb.front() ? MeterCanvas::Anchor::Left : MeterCanvas::Anchor::Centre);
  }
  canvas.Text(kClipLeft + kClipWidth / 2, kNumbersTop, "CLIP", kRed, MeterCanvas::Anchor::Centre);
  LevelMeter atFloor;
  atFloor.SetChannels(channels);
  DrawLevels(canvas, atFloor);
}

LevelsPlaced Place(const LevelMeter &meter) {
  LevelsPlaced placed{.channels = meter.Channels(), .clip = meter.Clipping()};
  for (int c = 0; c < meter.Channels(); ++c) {
    const auto i = static_cast<std::size_t>(c);
    placed.barEnd[i] = meter.BarDb(c) > kFloorDb ? ScaleX(meter.BarDb(c)) : layout::kScaleLeft;
    // 0 is free to mean "no mark", since ScaleX gives nothing below kScaleLeft.
    placed.holdX[i] = meter.HoldDb(c) > kFloorDb ? ScaleX(meter.HoldDb(c)) : 0;
  }
  return placed;
}

void DrawLevels(MeterCanvas &canvas, const LevelsPlaced &levels) {
  using namespace layout;
  const int right = ScaleX(0.0);
  // A mark's colour is the zone its pixels are in, as the bar's are.
  const auto zoneAt = [](int x) {
    // A mark at x covers x - 1 and x, hence the strict comparison: at 177 its left pixel is still
    // in the green zone, at 178 both are in the yellow.
    return x > ScaleX(kRedFromDb) ? kRed : x > ScaleX(kYellowFromDb) ? kYellow : kLime;
  };
  for (int c = 0; c < levels.channels; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const BarRows rows = RowsOf(c, levels.channels);
    const int end = levels.barEnd[i];
    // The lit part in its zones' colours, the rest dark.
    int from = kScaleLeft;
    // A bar at -6 dB ends at 198: green fills 4 to 177, yellow 177 to 198, and red is skipped
    // because its zone starts at 209.
    for (const auto &[zoneEnd, colour] : {std::pair{ScaleX(kYellowFromDb), kLime},
                                          std::pair{ScaleX(kRedFromDb), kYellow}, std::pair{right, kRed}}) {
      const int to = std::min(end, zoneEnd);
      if (to > from) {
        canvas.Fill(from, rows.top, to - from, rows.height, colour);
      }
      from = std::max(from, zoneEnd);
    }
    if (right + 1 > end) {
      // Runs one pixel past the scale's end, since a hold mark at 0 dB has its right pixel at 220,
      // which a lit bar does not reach.
      canvas.Fill(end, rows.top, right + 1 - end, rows.height, kBlack);
    }
    if (const int x = levels.holdX[i]; x > 0) {
      canvas.Fill(x - kHoldWidth + 1, rows.top, kHoldWidth, rows.height, zoneAt(x));
    }
  }
  // The clip light: lit red, or dark inside a white frame.
  canvas.Fill(kClipLeft, kBarsTop, kClipWidth, kBarsHeight, levels.clip ? kRed : kWhite);
  if (!levels.clip) {
    canvas.Fill(kClipLeft + 1, kBarsTop + 1, kClipWidth - 2, kBarsHeight - 2, kBlack);
  }
}

} // namespace tarvello::meter
