#include "core/flac/flac_encoder.h"

#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>

namespace tarvello::flac {

namespace {

// Frames handed to the encoder at a time: a few of its blocks, so that reading,
// converting and encoding go in steps of a few hundred kilobytes at most.
constexpr std::uint64_t kFramesPerStep = 16384;

// The compression level the reference encoder and its command-line tool use
// when none is asked for.
constexpr unsigned kDefaultCompressionLevel = 5;

struct EncoderDeleter {
  void operator()(FLAC__StreamEncoder *encoder) const { FLAC__stream_encoder_delete(encoder); }
};
using UniqueEncoder = std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter>;

// The Vorbis comment block as the encoder takes it: the fields point into
// `fields`, which lives as long as the block. The encoder writes its own vendor
// string in place of the empty one here.
struct CommentBlock {
  explicit CommentBlock(std::vector<std::string> texts) : fields(std::move(texts)) {
    // The vendor string's length, its bytes, the number of fields, and each
    // field's length and bytes.
    std::uint32_t bytes = 4 + 4;
    for (std::string &field : fields) {
      entries.push_back({.length = static_cast<FLAC__uint32>(field.size()),
                         .entry = reinterpret_cast<FLAC__byte *>(field.data())}); // NOLINT: unsigned chars
      bytes += 4 + static_cast<std::uint32_t>(field.size());
    }
    block.type = FLAC__METADATA_TYPE_VORBIS_COMMENT;
    block.length = bytes;
    block.data.vorbis_comment.num_comments = static_cast<FLAC__uint32>(entries.size());
    block.data.vorbis_comment.comments = entries.data();
  }
  CommentBlock(const CommentBlock &) = delete;
  CommentBlock &operator=(const CommentBlock &) = delete;

  std::vector<std::string> fields;
  std::vector<FLAC__StreamMetadata_VorbisComment_Entry> entries;
  FLAC__StreamMetadata block{};
};

// What the encoder's callbacks reach, and whether the output failed them.
struct Stream {
  Output &output;
  bool failed = false;
};

FLAC__StreamEncoderWriteStatus WriteBytes(const FLAC__StreamEncoder * /*encoder*/, const FLAC__byte buffer[],
                                          size_t bytes, std::uint32_t /*samples*/,
                                          std::uint32_t /*currentFrame*/, void *client) noexcept {
  auto &stream = *static_cast<Stream *>(client);
  if (!stream.output.Write({buffer, bytes})) {
    stream.failed = true;
    return FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
  }
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

FLAC__StreamEncoderSeekStatus SeekTo(const FLAC__StreamEncoder * /*encoder*/, FLAC__uint64 offset,
                                     void *client) noexcept {
  auto &stream = *static_cast<Stream *>(client);
  if (!stream.output.Seek(offset)) {
    stream.failed = true;
    return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
  }
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus TellOffset(const FLAC__StreamEncoder * /*encoder*/, FLAC__uint64 *offset,
                                         void *client) noexcept {
  auto &stream = *static_cast<Stream *>(client);
  std::uint64_t at = 0;
  if (!stream.output.Tell(at)) {
    stream.failed = true;
    return FLAC__STREAM_ENCODER_TELL_STATUS_ERROR;
  }
  *offset = at;
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

// The encoder's own word for its state, or the output's failure.
Result Failure(const FLAC__StreamEncoder *encoder, const Stream &stream) {
  if (stream.failed) {
    return {.outcome = Outcome::OutputFailed, .encoderState = {}};
  }
  return {.outcome = Outcome::EncoderFailed,
          .encoderState = FLAC__stream_encoder_get_resolved_state_string(encoder)};
}

} // namespace

void ToFlacSamples(std::span<const std::uint8_t> bytes, std::uint16_t bits, std::span<std::int32_t> samples) {
  const std::size_t width = (bits + 7u) / 8u;
  const std::size_t count = std::min(samples.size(), width == 0 ? 0 : bytes.size() / width);
  if (width == 1) {
    for (std::size_t i = 0; i < count; ++i) {
      samples[i] = static_cast<std::int32_t>(bytes[i]) - 128;
    }
    return;
  }
  const unsigned unusedBits = 32u - static_cast<unsigned>(width) * 8u;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t value = 0;
    for (std::size_t b = 0; b < width; ++b) {
      value |= std::uint32_t{bytes[i * width + b]} << (8u * b);
    }
    // The top byte's sign, carried down from bit 31.
    samples[i] = static_cast<std::int32_t>(value << unusedBits) >> unusedBits;
  }
}

std::vector<std::string> CommentFields(std::string_view encoder, const LocalDateTime &date) {
  std::array<char, 32> day{};
  static_cast<void>(std::snprintf(day.data(), day.size(), "%04d-%02d-%02d", date.year, date.month, date.day));
  return {"ENCODER=" + std::string(encoder), std::string("DATE=") + day.data()};
}

Result Encode(const SoundFormat &format, std::uint64_t frames, const std::vector<std::string> &comments,
              Input &input, Output &output) {
  // Declared before the encoder, which uses both until it is deleted.
  Stream stream{output};
  CommentBlock comment(comments);
  const UniqueEncoder encoder(FLAC__stream_encoder_new());
  if (!encoder) {
    return {.outcome = Outcome::EncoderFailed, .encoderState = "out of memory"};
  }
  FLAC__StreamEncoder *const e = encoder.get();
  FLAC__StreamMetadata *blocks[] = {&comment.block};
  const bool set = FLAC__stream_encoder_set_compression_level(e, kDefaultCompressionLevel) &&
                   FLAC__stream_encoder_set_channels(e, format.channels) &&
                   FLAC__stream_encoder_set_bits_per_sample(e, format.bits) &&
                   FLAC__stream_encoder_set_sample_rate(e, format.rate) &&
                   FLAC__stream_encoder_set_total_samples_estimate(e, frames) &&
                   FLAC__stream_encoder_set_metadata(e, blocks, 1);
  if (!set) {
    return Failure(e, stream);
  }
  const FLAC__StreamEncoderInitStatus init =
      FLAC__stream_encoder_init_stream(e, &WriteBytes, &SeekTo, &TellOffset, nullptr, &stream);
  if (init != FLAC__STREAM_ENCODER_INIT_STATUS_OK) {
    if (init == FLAC__STREAM_ENCODER_INIT_STATUS_ENCODER_ERROR) {
      return Failure(e, stream);
    }
    return {.outcome = Outcome::EncoderFailed, .encoderState = FLAC__StreamEncoderInitStatusString[init]};
  }

  const std::size_t frameBytes = format.FrameBytes();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kFramesPerStep) * frameBytes);
  std::vector<std::int32_t> samples(static_cast<std::size_t>(kFramesPerStep) * format.channels);
  for (std::uint64_t left = frames; left > 0;) {
    const auto step = static_cast<std::size_t>(std::min(left, kFramesPerStep));
    const std::span<std::uint8_t> chunk(bytes.data(), step * frameBytes);
    if (!input.Read(chunk)) {
      // The encoder is let go unfinished: it writes nothing more.
      return {.outcome = Outcome::InputFailed, .encoderState = {}};
    }
    ToFlacSamples(chunk, format.bits, samples);
    if (!FLAC__stream_encoder_process_interleaved(e, samples.data(), static_cast<std::uint32_t>(step))) {
      return Failure(e, stream);
    }
    left -= step;
  }
  // The last frame, then the stream information written over its first copy.
  if (!FLAC__stream_encoder_finish(e) || stream.failed) {
    return Failure(e, stream);
  }
  return {};
}

} // namespace tarvello::flac
