/*
 * Encodes generated sound to FLAC in memory and decodes it again with libFLAC, so that the encoder
 * is judged by an independent reader. SoundBytes makes wave data for a preset, MemoryInput feeds
 * it to Encode, MemoryOutput keeps the stream, and Decode returns the samples, format, comments
 * and MD5 result to compare. The two memory classes can also be told to fail after a number of
 * bytes, which is how the failure test provokes each outcome.
 */
#include "core/flac/flac_encoder.h"
#include "core/presets.h"

#include <FLAC/stream_decoder.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>

namespace tarvello::flac {
namespace {

using ::testing::ElementsAre;

// The stream in memory, as a file would hold it.
class MemoryOutput final : public Output {
public:
  bool Write(std::span<const std::uint8_t> bytes) override {
    // The limit is tested before anything is stored, so a refused write leaves the stream as it
    // was: with 20000 allowed and 19990 held, 11 more bytes are refused whole.
    if (failAfter && bytes_.size() + bytes.size() > *failAfter) {
      return false;
    }
    // The stream grows only when a write passes its end. After a seek back, bytes are overwritten
    // in place and the rest of the stream is kept.
    if (at_ + bytes.size() > bytes_.size()) {
      bytes_.resize(at_ + bytes.size());
    }
    std::ranges::copy(bytes, bytes_.begin() + static_cast<std::ptrdiff_t>(at_));
    at_ += bytes.size();
    return true;
  }
  bool Seek(std::uint64_t offset) override {
    // An offset equal to the size is allowed and means appending; anything beyond would leave a
    // gap.
    if (offset > bytes_.size()) {
      return false;
    }
    at_ = static_cast<std::size_t>(offset);
    ++seeks;
    return true;
  }
  bool Tell(std::uint64_t &offset) override {
    offset = at_;
    return true;
  }
  [[nodiscard]] const std::vector<std::uint8_t> &Bytes() const { return bytes_; }
  std::optional<std::size_t> failAfter; // a full disk: writes past this many bytes fail
  int seeks = 0;

private:
  std::vector<std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

class MemoryInput final : public Input {
public:
  // The bytes are held by reference and must outlive the input. The default SIZE_MAX is cut to
  // their size, so all of them can be read.
  explicit MemoryInput(const std::vector<std::uint8_t> &bytes, std::size_t readable = SIZE_MAX)
      : bytes_(bytes), readable_(std::min(readable, bytes.size())) {}
  bool Read(std::span<std::uint8_t> into) override {
    // A read is all or nothing: if too few bytes are left it fails, copies nothing and does not
    // move on.
    if (at_ + into.size() > readable_) {
      return false;
    }
    std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), into.size(), into.begin());
    at_ += into.size();
    return true;
  }

private:
  const std::vector<std::uint8_t> &bytes_;
  std::size_t readable_;
  std::size_t at_ = 0;
};

// What libFLAC's own decoder reads back from a stream, its MD5 checked.
struct Decoded {
  unsigned rate = 0;
  unsigned channels = 0;
  unsigned bits = 0;
  std::uint64_t totalSamples = 0;
  std::array<std::uint8_t, 16> md5{};
  std::vector<std::string> comments;
  std::vector<std::int32_t> samples; // interleaved
  bool md5Matches = false;
  bool ok = false;
};

Decoded Decode(const std::vector<std::uint8_t> &stream) {
  struct Reading {
    const std::vector<std::uint8_t> &bytes;
    std::size_t at = 0;
    Decoded result;
  } reading{stream};
  FLAC__StreamDecoder *decoder = FLAC__stream_decoder_new();
  FLAC__stream_decoder_set_md5_checking(decoder, true);
  // libFLAC reports only the stream information unless told otherwise, so the comment block has to
  // be asked for.
  FLAC__stream_decoder_set_metadata_respond(decoder, FLAC__METADATA_TYPE_VORBIS_COMMENT);
  const auto read = [](const FLAC__StreamDecoder *, FLAC__byte buffer[], size_t *bytes,
                       void *client) -> FLAC__StreamDecoderReadStatus {
    auto &r = *static_cast<Reading *>(client);
    // Hands over what is left, up to the size asked for; a count of zero therefore means the
    // stream is used up.
    const std::size_t count = std::min(*bytes, r.bytes.size() - r.at);
    std::memcpy(buffer, r.bytes.data() + r.at, count);
    r.at += count;
    *bytes = count;
    return count == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                      : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  };
  const auto write = [](const FLAC__StreamDecoder *, const FLAC__Frame *frame,
                        const FLAC__int32 *const buffer[], void *client) -> FLAC__StreamDecoderWriteStatus {
    auto &r = *static_cast<Reading *>(client);
    // libFLAC gives one array for each channel; going frame by frame puts the samples back in the
    // interleaved order of wave data.
    for (unsigned i = 0; i < frame->header.blocksize; ++i) {
      for (unsigned c = 0; c < frame->header.channels; ++c) {
        r.result.samples.push_back(buffer[c][i]);
      }
    }
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  };
  const auto metadata = [](const FLAC__StreamDecoder *, const FLAC__StreamMetadata *block, void *client) {
    auto &r = *static_cast<Reading *>(client);
    if (block->type == FLAC__METADATA_TYPE_STREAMINFO) {
      const auto &info = block->data.stream_info;
      r.result.rate = info.sample_rate;
      r.result.channels = info.channels;
      r.result.bits = info.bits_per_sample;
      r.result.totalSamples = info.total_samples;
      std::copy_n(info.md5sum, 16, r.result.md5.begin());
    } else if (block->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
      for (unsigned i = 0; i < block->data.vorbis_comment.num_comments; ++i) {
        const auto &entry = block->data.vorbis_comment.comments[i];
        r.result.comments.emplace_back(reinterpret_cast<const char *>(entry.entry), entry.length);
      }
    }
  };
  // libFLAC insists on an error callback. This one ignores what it is told, so damage has to show
  // in the MD5 check or in the samples.
  const auto error = [](const FLAC__StreamDecoder *, FLAC__StreamDecoderErrorStatus, void *) {};
  // The four null callbacks are seek, tell, length and end of file, which a plain read from start
  // to end does not need.
  if (FLAC__stream_decoder_init_stream(decoder, read, nullptr, nullptr, nullptr, nullptr, write, metadata,
                                       error, &reading) == FLAC__STREAM_DECODER_INIT_STATUS_OK) {
    reading.result.ok = FLAC__stream_decoder_process_until_end_of_stream(decoder) != 0;
    // The MD5 verdict is what finish returns, so it must be called before the decoder is deleted.
    reading.result.md5Matches = FLAC__stream_decoder_finish(decoder) != 0;
  }
  FLAC__stream_decoder_delete(decoder);
  return reading.result;
}

// A take's sound bytes: a tone on each channel, a little apart, with the
// extremes of the width at the start, and some noise so the encoder works.
std::vector<std::uint8_t> SoundBytes(const QualityPreset &preset, std::size_t frames) {
  const unsigned width = preset.bits / 8;
  std::vector<std::uint8_t> bytes;
  unsigned noise = 12345;
  for (std::size_t f = 0; f < frames; ++f) {
    for (unsigned c = 0; c < preset.channels; ++c) {
      // A fixed seed and wrapping unsigned arithmetic give the same noise in each run, so a
      // failure can be repeated.
      noise = noise * 1103515245u + 12345u;
      const double tone =
          std::sin(2.0 * std::numbers::pi * (440.0 + 110.0 * c) * static_cast<double>(f) / preset.rate);
      if (width == 1) {
        // Eight-bit wave samples are unsigned around 128. A tone of up to 100 and noise of up to 4
        // keep the value between 24 and 232, so the cast cannot wrap.
        int value = 128 + static_cast<int>(100.0 * tone) + static_cast<int>((noise >> 16) % 9) - 4;
        if (f < 2) {
          value = f == 0 ? 0 : 255;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
      } else {
        // At most 30000 + 128 = 30128 in size, inside the 16-bit range. Every width but one byte
        // takes this branch and gets two bytes for each sample.
        int value = static_cast<int>(30000.0 * tone) + static_cast<int>((noise >> 16) % 257) - 128;
        if (f < 2) {
          value = f == 0 ? -32768 : 32767;
        }
        // Low byte first, as wave data has it: -32768 becomes 00 80.
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
      }
    }
  }
  return bytes;
}

std::vector<std::int32_t> Samples(const std::vector<std::uint8_t> &bytes, std::uint16_t bits) {
  // The buffer must have one slot for each sample: ten bytes at 16 bits make five.
  std::vector<std::int32_t> samples(bytes.size() / (bits / 8));
  ToFlacSamples(bytes, bits, samples);
  return samples;
}

TEST(FlacSamples, WaveBytesBecomeSignedValuesOfTheirWidth) {
  struct Case {
    std::uint16_t bits;
    std::vector<std::uint8_t> bytes;
    std::vector<std::int32_t> samples;
  };
  // Eight-bit samples lose their offset of 128, so 0x00 becomes -128. Wider ones are little-endian
  // and signed, so the 24-bit bytes 00 00 80 must be sign-extended to -8388608.
  const Case cases[] = {
      {8, {0x00, 0x7F, 0x80, 0x81, 0xFF}, {-128, -1, 0, 1, 127}},
      {16, {0x00, 0x80, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00, 0xFF, 0x7F}, {-32768, -1, 0, 1, 32767}},
      {24, {0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, {-8388608, -1, 8388607}},
      {32, {0x00, 0x00, 0x00, 0x80, 0xFE, 0xFF, 0xFF, 0xFF}, {INT32_MIN, -2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.bits);
    EXPECT_EQ(Samples(c.bytes, c.bits), c.samples);
  }
}

TEST(FlacComment, NamesTheEncoderAndTheDate) {
  // Month and day are padded to two digits, and the hour does not appear.
  EXPECT_THAT(CommentFields("Tarvello 1.2.3", {.year = 2026, .month = 1, .day = 5, .hour = 23}),
              ElementsAre("ENCODER=Tarvello 1.2.3", "DATE=2026-01-05"));
}

// Every preset, an odd number of frames (the last block is short): libFLAC's
// decoder gives back exactly the sound that went in, checks its MD5, and reads
// the format, the length and the comment.
TEST(FlacEncode, EveryPresetDecodesToTheSameSamplesWithItsMd5) {
  const std::vector<std::string> comment{"ENCODER=Tarvello test", "DATE=2026-12-18"};
  for (const QualityPreset &preset : kPresets) {
    SCOPED_TRACE(std::string(preset.dialogItem));
    // A rate of 22050, for example, gives 26147 frames, a little over a second.
    const std::size_t frames = preset.rate + 4097;
    const auto bytes = SoundBytes(preset, frames);
    MemoryInput input(bytes);
    MemoryOutput output;
    const Result result = Encode({preset.rate, preset.channels, preset.bits}, frames, comment, input, output);
    ASSERT_EQ(result.outcome, Outcome::Done) << result.encoderState;
    // The MD5 is known only after the last sample, while the stream information stands at the
    // front, so the encoder has to seek back to fill it in.
    EXPECT_GT(output.seeks, 0) << "the stream information was not written again at the end";

    const Decoded decoded = Decode(output.Bytes());
    ASSERT_TRUE(decoded.ok);
    EXPECT_TRUE(decoded.md5Matches);
    // An all-zero MD5 means that none was stored, and libFLAC then skips its check and reports
    // success. Without this line md5Matches could be true for nothing.
    EXPECT_NE(decoded.md5, (std::array<std::uint8_t, 16>{})) << "no MD5 in the stream information";
    EXPECT_EQ(decoded.rate, preset.rate);
    EXPECT_EQ(decoded.channels, preset.channels);
    EXPECT_EQ(decoded.bits, preset.bits);
    EXPECT_EQ(decoded.totalSamples, frames);
    EXPECT_EQ(decoded.comments, comment);
    // Compared inside EXPECT_TRUE, so a failure prints the message and not tens of thousands of
    // values.
    EXPECT_TRUE(decoded.samples == Samples(bytes, preset.bits)) << "the decoded sound differs";
    EXPECT_LT(output.Bytes().size(), bytes.size());
  }
}

TEST(FlacEncode, AnEmptyTakeIsAStreamWithNoSound) {
  const std::vector<std::uint8_t> none;
  MemoryInput input(none);
  MemoryOutput output;
  ASSERT_EQ(Encode({22050, 2, 16}, 0, {}, input, output).outcome, Outcome::Done);
  const Decoded decoded = Decode(output.Bytes());
  EXPECT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.totalSamples, 0u);
  EXPECT_TRUE(decoded.samples.empty());
}

// A failing side is named; nothing claims success.
TEST(FlacEncode, AFailureSaysWhichSideFailed) {
  const QualityPreset &preset = kPresets[2];
  const std::size_t frames = 3 * preset.rate;
  const auto bytes = SoundBytes(preset, frames);
  const SoundFormat format{preset.rate, preset.channels, preset.bits};
  struct Case {
    const char *what;
    SoundFormat format;
    std::size_t readable;
    std::optional<std::size_t> outputRoom;
    Outcome outcome;
  };
  // Each case spoils one thing and leaves the rest sound. Ten bytes cannot hold even the 4-byte
  // stream mark and the 38-byte stream information block, so that case fails before any sound is
  // written, while 20000 bytes let the encoding get under way first.
  const Case cases[] = {
      {"the take ends early", format, bytes.size() / 2, std::nullopt, Outcome::InputFailed},
      {"the disk fills up", format, SIZE_MAX, 20000, Outcome::OutputFailed},
      {"the disk has no room for the header", format, SIZE_MAX, 10, Outcome::OutputFailed},
      {"no channels", {preset.rate, 0, 16}, SIZE_MAX, std::nullopt, Outcome::EncoderFailed},
      {"four bits", {preset.rate, 2, 4}, SIZE_MAX, std::nullopt, Outcome::EncoderFailed},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MemoryInput input(bytes, c.readable);
    MemoryOutput output;
    output.failAfter = c.outputRoom;
    const Result result = Encode(c.format, frames, {}, input, output);
    EXPECT_EQ(result.outcome, c.outcome);
    // The encoder's own state is required only when the encoder is the side that failed.
    if (c.outcome == Outcome::EncoderFailed) {
      EXPECT_FALSE(result.encoderState.empty());
    }
  }
}

} // namespace
} // namespace tarvello::flac
