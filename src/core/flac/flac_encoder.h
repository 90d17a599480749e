#pragma once
// A take's sound as a FLAC stream, made by libFLAC's reference encoder. The
// sound comes from an Input and the stream goes to an Output, so the same
// driving runs on files (the Windows side) and in memory (the tests).

#include "core/local_time.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::flac {

// The sound as a WAVE file's PCM format holds it.
struct SoundFormat {
  std::uint32_t rate = 0;
  std::uint16_t channels = 0;
  std::uint16_t bits = 0; // 8: unsigned bytes; 16, 24, 32: signed little-endian
  [[nodiscard]] std::uint32_t FrameBytes() const { return std::uint32_t{channels} * ((bits + 7u) / 8u); }
};

// The encoder calls these from inside libFLAC, whose frames an exception cannot
// pass: they report a failure by their result and never throw.

// Where the sound comes from: the sound bytes of the take, in order.
class Input {
public:
  virtual ~Input() = default;
  // Fills all of `into`; false when that cannot be done.
  virtual bool Read(std::span<std::uint8_t> into) = 0;
};

// Where the stream goes. The encoder writes it in order, then goes back once to
// fill in the stream information at its start (the MD5 of the sound among it).
class Output {
public:
  virtual ~Output() = default;
  virtual bool Write(std::span<const std::uint8_t> bytes) = 0;
  virtual bool Seek(std::uint64_t offset) = 0;
  // The offset the next write goes to; false when it cannot be told.
  virtual bool Tell(std::uint64_t &offset) = 0;
};

enum class Outcome {
  Done,
  InputFailed,   // the input could not give the sound
  OutputFailed,  // the output refused a write or a seek
  EncoderFailed, // the encoder refused the format or found its own result wrong
};

struct Result {
  Outcome outcome = Outcome::Done;
  std::string encoderState; // the encoder's own word for what went wrong, for the log
};

// WAVE's sample bytes as FLAC's signed samples, interleaved as they come:
// 8-bit samples are unsigned around 128, wider ones signed little-endian.
// `samples` holds one value for each sample in `bytes`.
void ToFlacSamples(std::span<const std::uint8_t> bytes, std::uint16_t bits, std::span<std::int32_t> samples);

// The Vorbis comment's fields: the encoder ("ENCODER=Tarvello 1.2.3") and the
// date ("DATE=2026-12-18").
std::vector<std::string> CommentFields(std::string_view encoder, const LocalDateTime &date);

// Encodes `frames` frames of `format` from `input` into `output` at the
// encoder's default compression level, with the MD5 of the sound in the stream
// information and a Vorbis comment of `comments` ("NAME=value" each).
Result Encode(const SoundFormat &format, std::uint64_t frames, const std::vector<std::string> &comments,
              Input &input, Output &output);

} // namespace tarvello::flac
