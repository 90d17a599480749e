/*
 * Pins the ten recording formats, the texts shown for them and the header-only wave file built
 * from each. The expected numbers are written out here instead of being computed, so a slip in the
 * table or in the derived sizes shows up. The small readers below pick fields out of the template
 * bytes at fixed offsets, low byte first.
 */
#include "core/presets.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

std::uint32_t U32At(const WaveTemplateBytes &b, std::size_t at) {
  // The top byte is widened to unsigned before the shift; as an int, a value of 0x80 or more would
  // run into the sign bit.
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16At(const WaveTemplateBytes &b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string TagAt(const WaveTemplateBytes &b, std::size_t at) {
  // The length is given because a tag in the file has no terminating zero.
  return std::string(reinterpret_cast<const char *>(b.data() + at), 4);
}

TEST(PresetTable, HoldsTheTenFormats) {
  struct Row {
    std::uint32_t rate;
    std::uint16_t bits, channels, align;
    std::uint32_t bytesPerSecond;
  };
  // The last two columns follow from the first three: 44100 Hz with 16 bits and 2 channels gives 2
  // * 16 / 8 = 4 bytes a block and 44100 * 4 = 176400 a second.
  const Row rows[kPresetCount] = {
      {48000, 16, 2, 4, 192000}, {48000, 16, 1, 2, 96000}, {44100, 16, 2, 4, 176400},
      {44100, 16, 1, 2, 88200},  {22050, 16, 2, 4, 88200}, {22050, 16, 1, 2, 44100},
      {11025, 16, 2, 4, 44100},  {11025, 16, 1, 2, 22050}, {8000, 8, 2, 2, 16000},
      {8000, 8, 1, 1, 8000},
  };
  for (int i = 0; i < kPresetCount; ++i) {
    const auto &p = kPresets[static_cast<std::size_t>(i)];
    EXPECT_EQ(p.rate, rows[i].rate) << i;
    EXPECT_EQ(p.bits, rows[i].bits) << i;
    EXPECT_EQ(p.channels, rows[i].channels) << i;
    EXPECT_EQ(BlockAlign(p), rows[i].align) << i;
    EXPECT_EQ(BytesPerSecond(p), rows[i].bytesPerSecond) << i;
  }
  EXPECT_EQ(kPresets[4].dialogItem, "Radio Quality ( Medium stereo)");
  EXPECT_EQ(kPresets[5].dialogItem, "Radio Quality (Medium Mono)");
}

TEST(DisplayTexts, CoverEveryInteger) {
  struct Case {
    int quality;
    const char *qualityText;
    const char *channelText;
  };
  // Within 0 to 9 each quality covers a pair, even for stereo and odd for mono. Outside that range
  // parity no longer counts: 10 and -2 are even but still read Mono.
  const Case cases[] = {
      {0, "Highest", "Stereo"}, {1, "Highest", "Mono"},
      {2, "High", "Stereo"},    {3, "High", "Mono"},
      {4, "Medium", "Stereo"},  {5, "Medium", "Mono"},
      {6, "Low", "Stereo"},     {7, "Low", "Mono"},
      {8, "Lowest", "Stereo"},  {9, "Lowest", "Mono"},
      {10, "Lowest", "Mono"},   {-1, "Lowest", "Mono"},
      {-2, "Lowest", "Mono"},   {2147483647, "Lowest", "Mono"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(QualityText(c.quality), c.qualityText) << c.quality;
    EXPECT_EQ(ChannelText(c.quality), c.channelText) << c.quality;
  }
}

TEST(TemplateNames, ExistOnlyForTheTenPresets) {
  EXPECT_EQ(TemplateRequestName(0), "temp0");
  EXPECT_EQ(TemplateRequestName(9), "temp9");
  EXPECT_EQ(TemplateRequestName(10), std::nullopt);
  EXPECT_EQ(TemplateRequestName(-1), std::nullopt);
  EXPECT_EQ(TemplateResourceName(3), "TEMP3");
}

TEST(WaveTemplate, LaysOutTheHeaderOnlyWaveFile) {
  for (const auto &preset : kPresets) {
    const auto b = WaveTemplate(preset);
    EXPECT_EQ(TagAt(b, 0), "RIFF");
    // The file is 58 bytes long, and the RIFF size leaves out the first 8.
    EXPECT_EQ(U32At(b, 4), 50u);
    EXPECT_EQ(TagAt(b, 8), "WAVE");
    EXPECT_EQ(TagAt(b, 12), "fmt ");
    EXPECT_EQ(U32At(b, 16), 18u);
    EXPECT_EQ(U16At(b, 20), 1u);
    EXPECT_EQ(U16At(b, 22), preset.channels);
    EXPECT_EQ(U32At(b, 24), preset.rate);
    EXPECT_EQ(U32At(b, 28), BytesPerSecond(preset));
    EXPECT_EQ(U16At(b, 32), BlockAlign(preset));
    EXPECT_EQ(U16At(b, 34), preset.bits);
    EXPECT_EQ(U16At(b, 36), 0u);
    EXPECT_EQ(TagAt(b, 38), "fact");
    EXPECT_EQ(U32At(b, 42), 4u);
    EXPECT_EQ(U32At(b, 46), 0u);
    EXPECT_EQ(TagAt(b, 50), "data");
    EXPECT_EQ(U32At(b, 54), 0u);
  }
}

TEST(WaveTemplate, PresetNineBytesTwentyTwoToThirtyFive) {
  const auto b = WaveTemplate(kPresets[9]);
  // Both 0x40, 0x1F pairs are 0x1F40 = 8000: one byte a block makes the byte rate equal to the
  // sample rate.
  const std::uint8_t expected[] = {1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0};
  for (std::size_t i = 0; i < sizeof expected; ++i) {
    EXPECT_EQ(b[22 + i], expected[i]) << "byte " << 22 + i;
  }
}

} // namespace
} // namespace tarvello
