/*
 * Turns a preset index into label texts and resource names, and a preset into its WAVE header
 * bytes.
 */
#include "core/presets.h"

#include "core/wave/wave_file.h"

namespace tarvello {

std::string_view QualityText(int quality) {
  switch (quality) {
  case 0:
  case 1:
    return "Highest";
  case 2:
  case 3:
    return "High";
  case 4:
  case 5:
    return "Medium";
  case 6:
  case 7:
    return "Low";
  // Takes 8 and 9 and also every integer outside the presets.
  default:
    return "Lowest";
  }
}

std::string_view ChannelText(int quality) {
  switch (quality) {
  case 0:
  case 2:
  case 4:
  case 6:
  case 8:
    return "Stereo";
  // The even presets are listed one by one, so an even number outside them, such as 10, gives
  // "Mono".
  default:
    return "Mono";
  }
}

std::string TemplateResourceName(int quality) { return "TEMP" + std::to_string(quality); }

std::optional<std::string> TemplateRequestName(int quality) {
  if (!IsPresetIndex(quality)) {
    return std::nullopt;
  }
  return "temp" + std::to_string(quality);
}

static_assert(kWaveTemplateSize == wave::kOwnHeaderSize);

// For 48000 Hz, 16 bits, stereo, the block is 2 * 16 / 8 = 4 bytes and a second 192000.
WaveTemplateBytes WaveTemplate(const QualityPreset &preset) {
  return wave::MakeWaveHeader({.channels = preset.channels,
                               .samplesPerSecond = preset.rate,
                               .averageBytesPerSecond = BytesPerSecond(preset),
                               .blockAlign = BlockAlign(preset),
                               .bitsPerSample = preset.bits},
                              0);
}

} // namespace tarvello
