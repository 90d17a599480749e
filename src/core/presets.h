#pragma once
// The ten quality presets and their header-only WAVE templates.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvello {

struct QualityPreset {
  std::string_view dialogItem; // item of the properties dialog's radio group
  std::uint32_t rate;          // samples per second
  std::uint16_t bits;          // bits per sample
  std::uint16_t channels;
};

inline constexpr int kPresetCount = 10;
inline constexpr int kDefaultQuality = 4;
inline constexpr std::size_t kWaveTemplateSize = 58;

// Index i is preset i. Pairs share rate and width; the even index is stereo.
inline constexpr std::array<QualityPreset, kPresetCount> kPresets{{
    {"Live Quality (Highest stereo)", 48000, 16, 2},
    {"Live Quality (Highest mono)", 48000, 16, 1},
    {"CD Quality (High stereo)", 44100, 16, 2},
    {"CD Quality (High mono)", 44100, 16, 1},
    {"Radio Quality ( Medium stereo)", 22050, 16, 2},
    {"Radio Quality (Medium Mono)", 22050, 16, 1},
    {"Telephone Quality (Low stereo)", 11025, 16, 2},
    {"Telephone Quality (Low mono)", 11025, 16, 1},
    {"Cassette Quality (Lowest stereo)", 8000, 8, 2},
    {"Cassette Quality (Lowest mono)", 8000, 8, 1},
}};

constexpr std::uint16_t BlockAlign(const QualityPreset &p) {
  return static_cast<std::uint16_t>(p.channels * p.bits / 8);
}
constexpr std::uint32_t BytesPerSecond(const QualityPreset &p) { return p.rate * BlockAlign(p); }

constexpr bool IsPresetIndex(int quality) { return quality >= 0 && quality < kPresetCount; }

// Texts of the main window's quality and channel labels, for any integer.
std::string_view QualityText(int quality);
std::string_view ChannelText(int quality);

// "TEMP0".."TEMP9": the resource that holds a preset's template (type "MUSIC").
inline constexpr std::string_view kTemplateResourceType = "MUSIC";
std::string TemplateResourceName(int quality);

// The name under which the recorder asks for a preset's template: "temp0".."temp9";
// nothing for an index outside 0..9.
std::optional<std::string> TemplateRequestName(int quality);

using WaveTemplateBytes = std::array<std::uint8_t, kWaveTemplateSize>;

// The 58-byte RIFF WAVE file of one preset: PCM format chunk of 18 bytes, a fact
// chunk with sample count 0, and an empty data chunk.
WaveTemplateBytes WaveTemplate(const QualityPreset &preset);

} // namespace tarvello
