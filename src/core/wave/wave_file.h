#pragma once
// The element file of the wave device: a RIFF WAVE file with a PCM format chunk.
// Reading its header, and the header fields that a finished take needs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace tarvello::wave {

// The whole recording format, as the format chunk declares it.
struct PcmFormat {
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSecond = 0;
  std::uint32_t averageBytesPerSecond = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;

  bool operator==(const PcmFormat &) const = default;
};

// Where the parts of a WAVE file lie.
struct WaveLayout {
  PcmFormat format;
  std::uint64_t dataOffset = 0; // first byte of sound
  std::uint32_t dataBytes = 0;  // whole frames of sound that the file holds
  // Where the fact chunk keeps its sample count, when it has one before the sound.
  std::optional<std::uint64_t> factSamplesOffset;
};

enum class WaveHeaderProblem {
  None,
  NotRiffWave,   // no "RIFF" ... "WAVE" at the start
  NoFormatChunk, // no complete "fmt " chunk before the sound
  NotPcm,        // a format tag other than PCM
  BadPcmFormat,  // channels, rate, width or block alignment that do not make PCM frames
  NoDataChunk,   // no "data" chunk
};

struct WaveHeaderReading {
  WaveHeaderProblem problem = WaveHeaderProblem::None;
  WaveLayout layout; // valid when problem is None
};

// Reads up to into.size() bytes at `offset` of the file; returns how many it got.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> into)>;

// Walks the chunks of a file of `fileSize` bytes up to its "data" chunk. The sound
// is what the data chunk declares, cut to what the file holds and to whole frames.
WaveHeaderReading ReadWaveHeader(const ReadAt &read, std::uint64_t fileSize);
WaveHeaderReading ReadWaveHeader(std::span<const std::uint8_t> file);

// The sound a file of ours holds, whatever its header's sizes say: a recording
// cut short leaves sizes behind the sound written after them. All whole frames
// from the data chunk to the end of the file count. Nothing when the file is no
// valid WAVE file or holds no whole frame of sound.
std::optional<WaveLayout> SoundInFile(const ReadAt &read, std::uint64_t fileSize);

// The most sound a file of this layout can hold with every size within 32 bits.
std::uint32_t MaxDataBytes(const WaveLayout &layout);

// The size fields of a finished file that keeps `layout` and holds `dataBytes` of sound.
struct FinalSizes {
  std::uint32_t riffSize = 0;    // the file size less 8
  std::uint32_t factSamples = 0; // sample frames
  std::uint32_t dataSize = 0;
  bool padByte = false; // an odd data chunk is followed by one zero byte
  std::uint64_t fileSize = 0;
};
FinalSizes FinalHeaderSizes(const WaveLayout &layout, std::uint32_t dataBytes);

// The 32-bit fields to write into the file, in place, to finish it.
struct FieldWrite {
  std::uint64_t offset = 0;
  std::uint32_t value = 0;
  // The value as the file keeps it: little-endian.
  [[nodiscard]] std::array<std::uint8_t, 4> Bytes() const;
};
std::vector<FieldWrite> FinalHeaderWrites(const WaveLayout &layout, std::uint32_t dataBytes);

// While a recording goes on, the header's sizes follow the sound at least this
// often, so that a crash loses no more than that.
inline constexpr unsigned kHeaderUpdateMilliseconds = 500;
// How long a capture may go without a buffer before its input counts as
// stopped: longer before the first, since the input can take 2 s to start.
inline constexpr unsigned kFirstBufferMilliseconds = 10000;
inline constexpr unsigned kNextBufferMilliseconds = 5000;

// A header of our own making, laid out like the recorder's templates: an 18-byte
// PCM format chunk, a fact chunk and the data chunk's header.
inline constexpr std::size_t kOwnHeaderSize = 58;
std::array<std::uint8_t, kOwnHeaderSize> MakeWaveHeader(const PcmFormat &format, std::uint32_t dataBytes);
WaveLayout OwnLayout(const PcmFormat &format);

} // namespace tarvello::wave
