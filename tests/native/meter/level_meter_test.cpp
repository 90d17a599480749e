// The level meter from the sound's bytes to the bars, the clip light, the
// value a screen reader hears and the pixels drawn, in every preset's format.

#include "core/meter/level_meter.h"
#include "core/meter/levels.h"
#include "core/presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

namespace tarvello::meter {
namespace {

using std::chrono::milliseconds;
// One display tick; most tests feed 0.125 s of sound to go with it.
constexpr milliseconds kTick{125};

wave::PcmFormat FormatOf(const QualityPreset &preset) {
  return {preset.channels, preset.rate, BytesPerSecond(preset), BlockAlign(preset), preset.bits};
}

// One sample of `value` (-1 to 1 of full scale; beyond it, cut to full scale)
// in the preset's width, as the device delivers it.
void Append(std::vector<std::byte> &sound, const QualityPreset &preset, double value) {
  if (preset.bits == 8) {
    // Silence is 128 in eight bits. 0.5 gives 192, and 1.0 would give 256, one too many for a
    // byte, so it is cut to 255.
    const long sample = std::clamp(128 + std::lround(value * 128), 0L, 255L);
    sound.push_back(static_cast<std::byte>(sample));
    return;
  }
  const long sample = std::clamp(std::lround(value * 32768), -32768L, 32767L);
  // Masking the sign-extended value keeps its 16-bit pattern: -32768 becomes 0x8000, stored as 00
  // 80.
  const auto bits = static_cast<unsigned>(sample) & 0xFFFFU;
  sound.push_back(static_cast<std::byte>(bits & 0xFFU));
  sound.push_back(static_cast<std::byte>(bits >> 8U));
}

enum class Wave { Sine, Square };

// `seconds` of a 441 Hz wave of `amplitude` in every channel, starting at `fromFrame`.
std::vector<std::byte> Sound(const QualityPreset &preset, Wave wave, double amplitude, double seconds,
                             long fromFrame = 0) {
  std::vector<std::byte> sound;
  const auto frames = static_cast<long>(seconds * preset.rate);
  for (long f = fromFrame; f < fromFrame + frames; ++f) {
    // The phase comes from the absolute frame number, so a stretch that starts at a later frame
    // continues the same wave without a jump.
    const double phase = 2 * std::numbers::pi * 441.0 * static_cast<double>(f) / preset.rate;
    // A sine of exactly 0 counts as positive, so the square wave has no sample between its two
    // extremes.
    const double value = wave == Wave::Sine ? std::sin(phase) : (std::sin(phase) >= 0 ? 1.0 : -1.0);
    for (int c = 0; c < preset.channels; ++c) {
      Append(sound, preset, amplitude * value);
    }
  }
  return sound;
}

// A run's probe, the shared peaks and the window's meter, for one preset.
struct Meter {
  explicit Meter(const QualityPreset &preset) : probe(&shared, FormatOf(preset)) {
    // The probe measures nothing until the shared peaks are watched, so without this each meter
    // would read silence.
    shared.Watch(true);
    meter.SetChannels(preset.channels);
  }
  // The sound in buffers of a tenth of a second, as the device hands them on;
  // then a display tick.
  // True when the clip light came on.
  bool Feed(const std::vector<std::byte> &sound, std::size_t bufferBytes, milliseconds elapsed = kTick) {
    // The last buffer may be short: subspan must not reach past the end of the sound.
    for (std::size_t at = 0; at < sound.size(); at += bufferBytes) {
      probe.Measure(std::span(sound).subspan(at, std::min(bufferBytes, sound.size() - at)));
    }
    return Tick(elapsed);
  }
  // Taking the peaks empties them, so each tick sees only the sound measured since the last one.
  bool Tick(milliseconds elapsed = kTick) { return meter.Advance(shared.Take(), elapsed); }

  SharedPeaks shared;
  LevelProbe probe;
  LevelMeter meter;
};

// Dividing before multiplying keeps whole frames: 22050 Hz with 4-byte frames gives 2205 * 4 =
// 8820 bytes.
std::size_t TenthOfASecond(const QualityPreset &preset) { return preset.rate / 10 * BlockAlign(preset); }

class EveryPreset : public ::testing::TestWithParam<int> {
protected:
  [[nodiscard]] const QualityPreset &Preset() const {
    return kPresets.at(static_cast<std::size_t>(GetParam()));
  }
  [[nodiscard]] std::size_t Buffer() const { return TenthOfASecond(Preset()); }
  void ExpectBars(const Meter &m, double db, double within) const {
    // A failed ASSERT leaves only this function, not the test that called it, but it keeps the
    // loop from reading channels the meter does not have.
    ASSERT_EQ(m.meter.Channels(), Preset().channels);
    for (int c = 0; c < Preset().channels; ++c) {
      EXPECT_NEAR(m.meter.BarDb(c), db, within) << "channel " << c;
    }
  }
};

TEST_P(EveryPreset, SinesReadTheirPeakInDbfs) {
  struct Case {
    double amplitude;
    double db;
    double within;
  };
  // Half of full scale is 20 * log10(0.5) = -6.02 dB. Rounding needs the tolerance: a tenth is
  // 12.8 steps in eight bits, stored as 13, which reads about -19.9 dB.
  for (const Case c : {Case{0.5, -6.0, 0.2}, Case{std::pow(10.0, -20.0 / 20), -20.0, 0.3}}) {
    SCOPED_TRACE(c.amplitude);
    Meter m(Preset());
    m.Feed(Sound(Preset(), Wave::Sine, c.amplitude, 0.125), Buffer());
    ExpectBars(m, c.db, c.within);
    EXPECT_FALSE(m.meter.Clipping());
  }
}

TEST_P(EveryPreset, DigitalSilenceReadsTheFloor) {
  Meter m(Preset());
  m.Feed(Sound(Preset(), Wave::Sine, 0.0, 0.125), Buffer());
  ExpectBars(m, kFloorDb, 0.0);
  // The literal is split because a hex escape takes every hex digit that follows: \x92 would
  // swallow the 60.
  EXPECT_EQ(m.meter.ValueText(), "below \xE2\x88\x92"
                                 "60 dB");
}

TEST_P(EveryPreset, AFullScaleSquareLightsTheClipAndANinetyPercentSineDoesNot) {
  Meter square(Preset());
  EXPECT_TRUE(square.Feed(Sound(Preset(), Wave::Square, 1.0, 0.125), Buffer()));
  EXPECT_TRUE(square.meter.Clipping());
  // The highest positive sample falls just short of full scale, 127 of 128 steps in eight bits or
  // -0.07 dB, but the negative half reaches it.
  ExpectBars(square, 0.0, 0.1);

  Meter sine(Preset());
  sine.Feed(Sound(Preset(), Wave::Sine, 0.9, 0.125), Buffer());
  EXPECT_FALSE(sine.meter.Clipping());
  ExpectBars(sine, 20 * std::log10(0.9), 0.2);
}

TEST_P(EveryPreset, ThreeFullScaleSamplesCountAcrossABufferEdge) {
  // Each value goes to every channel. In stereo, two full-scale frames hold four such samples in a
  // row, so the cases that must not clip also show that runs are counted for each channel on its
  // own.
  const auto frames = [&](std::initializer_list<double> values) {
    std::vector<std::byte> sound;
    for (const double v : values) {
      for (int c = 0; c < Preset().channels; ++c) {
        Append(sound, Preset(), v);
      }
    }
    return sound;
  };
  struct Case {
    std::initializer_list<double> first, second;
    bool clips;
  };
  // Three full-scale samples in a row light the clip, whatever their sign. The run carries over
  // from one Measure call to the next, and a single lower sample starts it again.
  for (const Case c : {Case{{0.2, 1.0, 1.0}, {1.0, 0.2}, true},   // two, then one
                       Case{{0.2, 1.0}, {-1.0, -1.0, 0.2}, true}, // one, then two of the other sign
                       Case{{0.2, 1.0, 1.0}, {0.2, 1.0}, false},  // broken off at the edge
                       Case{{1.0, 1.0, 0.9}, {1.0, 1.0}, false}}) {
    Meter m(Preset());
    m.probe.Measure(frames(c.first));
    m.probe.Measure(frames(c.second));
    EXPECT_EQ(m.Tick(), c.clips);
    EXPECT_EQ(m.meter.Clipping(), c.clips);
  }
}

TEST_P(EveryPreset, AfterABurstTheBarFallsTwentyDbInOnePointSevenSeconds) {
  Meter m(Preset());
  m.Feed(Sound(Preset(), Wave::Square, 1.0, 0.1), Buffer());
  ExpectBars(m, 0.0, 0.1);
  const auto silence = Sound(Preset(), Wave::Sine, 0.0, 0.125);
  milliseconds since{0};
  // Thirteen ticks make 1625 ms; a fourteenth would pass 1700, so the remaining 75 ms are given as
  // a shorter tick after the loop.
  while (since + kTick <= milliseconds{1700}) {
    m.Feed(silence, Buffer());
    since += kTick;
    for (int c = 0; c < Preset().channels; ++c) {
      // The peak hold stands for a second, then follows the bar down.
      EXPECT_EQ(m.meter.HoldDb(c), since < kHoldTime ? PeakDb(kFullScale) : m.meter.BarDb(c))
          << since.count();
    }
  }
  m.Feed(silence, Buffer(), milliseconds{1700} - since);
  // 20 dB in 1.7 s is about 1.5 dB for each 125 ms tick.
  ExpectBars(m, -20.0, 1.0);
  EXPECT_TRUE(m.meter.Clipping()) << "the clip light stays on";
  m.meter.ClearClip();
  EXPECT_FALSE(m.meter.Clipping());
}

// Range leaves out its end, so the indexes run from 0 to kPresetCount - 1.
INSTANTIATE_TEST_SUITE_P(Meter, EveryPreset, ::testing::Range(0, kPresetCount));

TEST(LevelProbe, MeasuresNothingUnwatchedAndNoFormatNotOurs) {
  SharedPeaks shared;
  const QualityPreset &preset = kPresets[4];
  const auto square = Sound(preset, Wave::Square, 1.0, 0.01);
  LevelProbe probe(&shared, FormatOf(preset));
  // The same loud sound is measured three times, and only the last, watched and in a 16-bit or
  // 8-bit format, may leave a peak.
  probe.Measure(square);
  EXPECT_EQ(shared.Take().peaks[0], 0U) << "unwatched";
  shared.Watch(true);
  // Two channels of three bytes make the 6-byte frame, so the format agrees with itself and is
  // turned down for its width alone.
  LevelProbe wide(&shared, {2, 22050, 22050 * 6, 6, 24});
  wide.Measure(square);
  EXPECT_EQ(shared.Take().peaks[0], 0U) << "24-bit";
  probe.Measure(square);
  const PeakReading reading = shared.Take();
  EXPECT_EQ(reading.channels, 2);
  EXPECT_EQ(reading.peaks[0], kFullScale);
  EXPECT_TRUE(reading.clipped);
  // Take empties the peaks, so a second call without new sound finds nothing.
  EXPECT_EQ(shared.Take().peaks[0], 0U) << "taken once";
}

TEST(LevelMeter, TellsTheLevelInWholeDbWithATrueMinusSign) {
  struct Case {
    std::uint32_t peak;
    bool clipped;
    std::string text;
  };
  // Levels are relative to 32768: 16384 is -6.02 dB and 3277 is -20.0 dB. 32000 is -0.2 dB, which
  // rounds to 0 and must not read as minus 0.
  for (const Case &c : {Case{16384, false,
                             "\xE2\x88\x92"
                             "6 dB"},
                        Case{32000, false, "0 dB"}, // -0.2 dB: no minus before a 0
                        Case{3277, false,
                             "\xE2\x88\x92"
                             "20 dB"},
                        Case{0, false,
                             "below \xE2\x88\x92"
                             "60 dB"},
                        Case{32768, true, "0 dB, clipping"}}) {
    LevelMeter meter;
    meter.SetChannels(2);
    // The first channel gets half the peak, about 6 dB less, so a text made from the wrong channel
    // would differ.
    PeakReading reading{.channels = 2, .peaks = {c.peak / 2, c.peak}, .clipped = c.clipped};
    meter.Advance(reading, kTick);
    EXPECT_EQ(meter.ValueText(), c.text) << "the higher channel counts";
  }
}

TEST(LevelMeter, TheClipLightComesOnOnceAndStays) {
  LevelMeter meter;
  EXPECT_TRUE(meter.Advance({.channels = 1, .peaks = {kFullScale, 0}, .clipped = true}, kTick));
  // Advance returns true only when the light changes from off to on, not for as long as it is on.
  EXPECT_FALSE(meter.Advance({.channels = 1, .peaks = {kFullScale, 0}, .clipped = true}, kTick))
      << "already on: no second announcement";
  EXPECT_FALSE(meter.Advance({}, kTick));
  EXPECT_TRUE(meter.Clipping());
  meter.DropBars();
  EXPECT_TRUE(meter.Clipping()) << "dropping the bars leaves the light";
  // The bars go to the floor at once, without the slow fall that ticks give.
  EXPECT_EQ(meter.BarDb(0), kFloorDb);
}

// A picture of the image, filled as the meter draws it.
class Pixels final : public MeterCanvas {
public:
  // The picture starts in a colour the meter is not expected to draw, so a pixel left untouched
  // does not pass for black.
  Pixels() : pixels_(layout::kImageWidth * layout::kImageHeight, Rgb{1, 2, 3}) {}
  void Fill(int left, int top, int width, int height, Rgb colour) override {
    // A failed ASSERT returns here, so a rectangle outside the image is reported and never written
    // past the pixels.
    ASSERT_GE(left, 0);
    ASSERT_GE(top, 0);
    ASSERT_LE(left + width, layout::kImageWidth);
    ASSERT_LE(top + height, layout::kImageHeight);
    for (int y = top; y < top + height; ++y) {
      for (int x = left; x < left + width; ++x) {
        pixels_[static_cast<std::size_t>(y * layout::kImageWidth + x)] = colour;
      }
    }
  }
  void Text(int x, int top, std::string_view text, Rgb, Anchor) override {
    // Kept as "x,top:text", so 4,29:60 is the label 60 at x 4, top 29.
    texts.push_back(std::to_string(x) + "," + std::to_string(top) + ":" + std::string(text));
  }
  [[nodiscard]] Rgb At(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y * layout::kImageWidth + x)];
  }
  std::vector<std::string> texts;

private:
  std::vector<Rgb> pixels_;
};

TEST(MeterPicture, TheBarStandsWhereItsLevelIsOnTheScale) {
  for (const int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    Pixels image;
    DrawScale(image, channels);
    EXPECT_EQ(image.At(0, 0), kBlack) << "the whole image is drawn";
    EXPECT_EQ(image.At(ScaleX(-6), layout::kMarksTop), kWhite) << "a mark at -6 dB";
    EXPECT_EQ(image.texts.front(), "4,29:60");
    LevelMeter meter;
    meter.SetChannels(channels);
    // A peak of 16384 puts the bar just under -6 dB: -30 falls in the lime part, -7 in the yellow,
    // and -5 is past the end and stays black.
    meter.Advance({.channels = channels, .peaks = {16384, 16384}, .clipped = false}, kTick);
    DrawLevels(image, meter);
    for (int c = 0; c < channels; ++c) {
      // Two pixels below the top of the channel's rows, to sample inside the bar.
      const int y = RowsOf(c, channels).top + 2;
      EXPECT_EQ(image.At(ScaleX(-30), y), kLime);
      EXPECT_EQ(image.At(ScaleX(-7), y), kYellow);
      EXPECT_EQ(image.At(ScaleX(-6), y), kYellow) << "the peak hold at -6 dB";
      EXPECT_EQ(image.At(ScaleX(-5), y), kBlack);
    }
    const int clipX = layout::kClipLeft + layout::kClipWidth / 2;
    const int clipY = layout::kBarsTop + layout::kBarsHeight / 2;
    EXPECT_EQ(image.At(clipX, clipY), kBlack);
    meter.Advance({.channels = channels, .peaks = {kFullScale, kFullScale}, .clipped = true}, kTick);
    // Drawn over the same image without the scale being drawn again, so the new levels must cover
    // the old ones.
    DrawLevels(image, meter);
    EXPECT_EQ(image.At(clipX, clipY), kRed);
    EXPECT_EQ(image.At(ScaleX(-1), layout::kBarsTop + 2), kRed);
  }
}

} // namespace
} // namespace tarvello::meter
