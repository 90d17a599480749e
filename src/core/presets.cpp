#include "core/presets.h"

#include <cstring>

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

namespace {

class ByteWriter {
public:
  explicit ByteWriter(WaveTemplateBytes &bytes) : bytes_(bytes) {}
  void Tag(const char (&tag)[5]) {
    std::memcpy(bytes_.data() + at_, tag, 4);
    at_ += 4;
  }
  void U16(std::uint16_t value) {
    bytes_[at_++] = static_cast<std::uint8_t>(value & 0xFFu);
    bytes_[at_++] = static_cast<std::uint8_t>(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(static_cast<std::uint16_t>(value & 0xFFFFu));
    U16(static_cast<std::uint16_t>(value >> 16));
  }
  [[nodiscard]] std::size_t Written() const { return at_; }

private:
  WaveTemplateBytes &bytes_;
  std::size_t at_ = 0;
};

} // namespace

WaveTemplateBytes WaveTemplate(const QualityPreset &preset) {
  WaveTemplateBytes bytes{};
  ByteWriter out(bytes);
  out.Tag("RIFF");
  out.U32(static_cast<std::uint32_t>(kWaveTemplateSize - 8));
  out.Tag("WAVE");
  out.Tag("fmt ");
  out.U32(18);
  out.U16(1); // PCM
  out.U16(preset.channels);
  out.U32(preset.rate);
  out.U32(BytesPerSecond(preset));
  out.U16(BlockAlign(preset));
  out.U16(preset.bits);
  out.U16(0); // no extra format bytes
  out.Tag("fact");
  out.U32(4);
  out.U32(0);
  out.Tag("data");
  out.U32(0);
  return bytes;
}

} // namespace tarvello
