/*
 * Parses RIFF WAVE headers through a caller's read function and computes the header fields a PCM
 * file needs for a given amount of sound. ReadWaveHeader walks the chunks to find format and data;
 * SoundInFile builds on it but measures the sound by the file's size. Both cap their result with
 * MaxDataBytes, so that FinalHeaderSizes can express it in 32 bits. FinalHeaderWrites lists those
 * sizes as patches for an existing layout, while MakeWaveHeader builds a whole header whose
 * offsets must agree with OwnLayout.
 */
#include "core/wave/wave_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace tarvello::wave {

namespace {

constexpr std::uint16_t kPcmTag = 1;
constexpr std::uint64_t kMax32 = std::numeric_limits<std::uint32_t>::max();

// Little-endian whatever the host's byte order: the bytes 0x44 0xAC give 0xAC44, which is 44100.
std::uint16_t U16(const std::uint8_t *p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t *p) {
  return static_cast<std::uint32_t>(U16(p)) | (static_cast<std::uint32_t>(U16(p + 2)) << 16);
}
bool IsTag(const std::uint8_t *p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }

bool ReadExactly(const ReadAt &read, std::uint64_t offset, std::span<std::uint8_t> into) {
  return read(offset, into) == into.size();
}

// Passing this guarantees a blockAlign above zero, which WholeFrames divides by. For 16-bit stereo
// it must be 2 * (16 / 8) = 4. The average byte rate is not checked.
bool IsPcmFrameFormat(const PcmFormat &f) {
  const bool width =
      f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32;
  return width && f.channels > 0 && f.samplesPerSecond > 0 &&
         f.blockAlign == f.channels * (f.bitsPerSample / 8);
}

// Rounds down to a multiple of blockAlign: 1003 bytes at 4 per frame give 1000. blockAlign must
// not be zero, and the result must fit 32 bits.
std::uint32_t WholeFrames(std::uint64_t bytes, std::uint16_t blockAlign) {
  return static_cast<std::uint32_t>(bytes - bytes % blockAlign);
}

// Appends little-endian fields one after another; the span must have room for everything written.
class ByteWriter {
public:
  explicit ByteWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}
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

private:
  std::span<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

} // namespace

WaveHeaderReading ReadWaveHeader(const ReadAt &read, std::uint64_t fileSize) {
  WaveHeaderReading result;
  std::array<std::uint8_t, 12> riff{};
  if (fileSize < riff.size() || !ReadExactly(read, 0, riff) || !IsTag(riff.data(), "RIFF") ||
      !IsTag(riff.data() + 8, "WAVE")) {
    result.problem = WaveHeaderProblem::NotRiffWave;
    return result;
  }

  // The chunks are walked within the file itself: writers that never finished a
  // file leave a RIFF size that cannot be trusted.
  bool haveFormat = false;
  std::uint64_t at = riff.size();
  while (at + 8 <= fileSize) {
    std::array<std::uint8_t, 8> chunk{};
    if (!ReadExactly(read, at, chunk)) {
      break;
    }
    const std::uint32_t size = U32(chunk.data() + 4);
    const std::uint64_t body = at + 8;
    if (IsTag(chunk.data(), "fmt ")) {
      std::array<std::uint8_t, 16> fmt{};
      // A longer format chunk is fine: only its first 16 bytes are read and any extension is
      // skipped.
      if (size < fmt.size() || body + fmt.size() > fileSize || !ReadExactly(read, body, fmt)) {
        result.problem = WaveHeaderProblem::NoFormatChunk;
        return result;
      }
      if (U16(fmt.data()) != kPcmTag) {
        result.problem = WaveHeaderProblem::NotPcm;
        return result;
      }
      PcmFormat &f = result.layout.format;
      f.channels = U16(fmt.data() + 2);
      f.samplesPerSecond = U32(fmt.data() + 4);
      f.averageBytesPerSecond = U32(fmt.data() + 8);
      f.blockAlign = U16(fmt.data() + 12);
      f.bitsPerSample = U16(fmt.data() + 14);
      if (!IsPcmFrameFormat(f)) {
        result.problem = WaveHeaderProblem::BadPcmFormat;
        return result;
      }
      haveFormat = true;
    } else if (IsTag(chunk.data(), "fact")) {
      // The sample count is optional, so a fact chunk too short or cut off is passed over without
      // failing the file.
      if (size >= 4 && body + 4 <= fileSize) {
        result.layout.factSamplesOffset = body;
      }
    } else if (IsTag(chunk.data(), "data")) {
      // The frame size must be known before the sound can be cut to whole frames.
      if (!haveFormat) {
        result.problem = WaveHeaderProblem::NoFormatChunk;
        return result;
      }
      result.layout.dataOffset = body;
      // The loop condition ensures body <= fileSize, so the subtraction cannot wrap.
      const std::uint64_t present = std::min<std::uint64_t>(size, fileSize - body);
      result.layout.dataBytes =
          std::min(WholeFrames(present, result.layout.format.blockAlign), MaxDataBytes(result.layout));
      return result;
    }
    // Chunks start at even distances, so an odd size is followed by a pad byte: a 5-byte chunk at
    // 12 has its body at 20 and the next chunk at 26. The sum is 64-bit, so a huge declared size
    // ends the walk instead of wrapping.
    at = body + size + (size & 1u);
  }
  result.problem = haveFormat ? WaveHeaderProblem::NoDataChunk : WaveHeaderProblem::NoFormatChunk;
  return result;
}

WaveHeaderReading ReadWaveHeader(std::span<const std::uint8_t> file) {
  const ReadAt read = [file](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
    if (offset >= file.size()) {
      return 0;
    }
    const std::size_t count = std::min<std::size_t>(into.size(), file.size() - offset);
    std::memcpy(into.data(), file.data() + offset, count);
    return count;
  };
  return ReadWaveHeader(read, file.size());
}

std::optional<WaveLayout> SoundInFile(const ReadAt &read, std::uint64_t fileSize) {
  WaveHeaderReading reading = ReadWaveHeader(read, fileSize);
  if (reading.problem != WaveHeaderProblem::None) {
    return std::nullopt;
  }
  WaveLayout &layout = reading.layout;
  // Replaces the declared length with everything up to the end of the file, including any pad byte
  // or later chunk, as far as it makes whole frames.
  layout.dataBytes = WholeFrames(std::min<std::uint64_t>(fileSize - layout.dataOffset, MaxDataBytes(layout)),
                                 layout.format.blockAlign);
  if (layout.dataBytes == 0) {
    return std::nullopt;
  }
  return layout;
}

// With a data offset of 58 and 4-byte frames the limit is 4294967295 + 7 - 58 = 4294967244, which
// gives a RIFF size of 4294967294. Clamping the offset keeps the subtraction from wrapping, and an
// alignment of zero counts as 1.
std::uint32_t MaxDataBytes(const WaveLayout &layout) {
  // The RIFF size (file size less 8) must fit too, with room for a pad byte.
  const std::uint64_t byRiff = kMax32 + 8 - 1 - std::min<std::uint64_t>(layout.dataOffset, kMax32);
  const std::uint16_t align = std::max<std::uint16_t>(layout.format.blockAlign, 1);
  return WholeFrames(std::min(kMax32, byRiff), align);
}

// Expects dataBytes within MaxDataBytes, or riffSize is truncated. The pad byte counts in the file
// and RIFF sizes but not in dataSize: 5 bytes of 8-bit mono after a 58-byte header give a file of
// 64, a RIFF size of 56 and a data size of 5.
FinalSizes FinalHeaderSizes(const WaveLayout &layout, std::uint32_t dataBytes) {
  FinalSizes sizes;
  const std::uint16_t align = std::max<std::uint16_t>(layout.format.blockAlign, 1);
  sizes.dataSize = dataBytes;
  sizes.padByte = (dataBytes & 1u) != 0;
  sizes.fileSize = layout.dataOffset + dataBytes + (sizes.padByte ? 1 : 0);
  sizes.riffSize = static_cast<std::uint32_t>(sizes.fileSize - 8);
  sizes.factSamples = dataBytes / align;
  return sizes;
}

std::array<std::uint8_t, 4> FieldWrite::Bytes() const {
  std::array<std::uint8_t, 4> bytes{};
  ByteWriter(bytes).U32(value);
  return bytes;
}

std::vector<FieldWrite> FinalHeaderWrites(const WaveLayout &layout, std::uint32_t dataBytes) {
  const FinalSizes sizes = FinalHeaderSizes(layout, dataBytes);
  std::vector<FieldWrite> writes{{4, sizes.riffSize}};
  if (layout.factSamplesOffset) {
    writes.push_back({*layout.factSamplesOffset, sizes.factSamples});
  }
  // The data chunk's size field is the four bytes right before its sound.
  writes.push_back({layout.dataOffset - 4, sizes.dataSize});
  return writes;
}

std::array<std::uint8_t, kOwnHeaderSize> MakeWaveHeader(const PcmFormat &format, std::uint32_t dataBytes) {
  const FinalSizes sizes = FinalHeaderSizes(OwnLayout(format), dataBytes);
  std::array<std::uint8_t, kOwnHeaderSize> bytes{};
  ByteWriter out(bytes);
  out.Tag("RIFF");
  out.U32(sizes.riffSize);
  out.Tag("WAVE");
  out.Tag("fmt ");
  out.U32(18);
  out.U16(kPcmTag);
  out.U16(format.channels);
  out.U32(format.samplesPerSecond);
  out.U32(format.averageBytesPerSecond);
  out.U16(format.blockAlign);
  out.U16(format.bitsPerSample);
  // Size of the format extension: none follows.
  out.U16(0);
  out.Tag("fact");
  out.U32(4);
  out.U32(sizes.factSamples);
  out.Tag("data");
  out.U32(sizes.dataSize);
  return bytes;
}

WaveLayout OwnLayout(const PcmFormat &format) {
  WaveLayout layout;
  layout.format = format;
  layout.dataOffset = kOwnHeaderSize;
  // 12 bytes of RIFF header, 26 of format chunk and 8 of fact chunk header come before the count.
  layout.factSamplesOffset = 46;
  return layout;
}

} // namespace tarvello::wave
