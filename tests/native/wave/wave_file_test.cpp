/*
 * Checks how WAVE headers are read, built and finished, all on byte vectors in memory. Small
 * helpers assemble RIFF files chunk by chunk, some with false sizes, and ReadWaveHeader has to
 * name the problem or give the layout. Later tests take a layout, read or from OwnLayout, through
 * FinalHeaderSizes and FinalHeaderWrites, patch the bytes and compare them with MakeWaveHeader.
 * Templates, computed sizes and the built header must agree, so a change to the 58-byte header
 * touches many numbers here.
 */
#include "core/presets.h"
#include "core/wave/wave_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tarvello::wave {
namespace {

using Bytes = std::vector<std::uint8_t>;

PcmFormat FormatOf(const QualityPreset &p) {
  return {p.channels, p.rate, BytesPerSecond(p), BlockAlign(p), p.bits};
}

// Little-endian, as RIFF stores numbers: 1050 is 0x041A and goes in as 1A 04. It overwrites, so
// the vector must already reach at + 2 bytes.
void Put16(Bytes &b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes &b, std::size_t at, std::uint32_t v) {
  Put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}
// The top byte is widened before its shift because a byte promotes to int, where 0x80 or more
// shifted by 24 would reach the sign bit.
std::uint32_t Get32(const Bytes &b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// The declared size is written as given and no pad byte follows, so a test can make a chunk that
// claims more than it holds. Exactly four characters of the id are copied, so it must have that
// many.
void Chunk(Bytes &b, const char *id, const Bytes &body, std::uint32_t declared) {
  b.insert(b.end(), id, id + 4);
  const std::size_t at = b.size();
  b.resize(b.size() + 4);
  Put32(b, at, declared);
  b.insert(b.end(), body.begin(), body.end());
}
// The pad byte stays out of the declared size: a 5-byte body declares 5 but takes 8 + 5 + 1 = 14
// bytes, which keeps the next chunk at an even offset.
void Chunk(Bytes &b, const char *id, const Bytes &body) {
  Chunk(b, id, body, static_cast<std::uint32_t>(body.size()));
  if (body.size() % 2 != 0) {
    b.push_back(0);
  }
}
// Gives the 16-byte form of the body, without the cbSize field of the program's own 18-byte form.
// Bytes per second are derived: 22050 Hz with 4-byte blocks gives 88200.
Bytes Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t align,
          std::uint16_t bits) {
  Bytes f(16);
  Put16(f, 0, tag);
  Put16(f, 2, channels);
  Put32(f, 4, rate);
  Put32(f, 8, rate * align);
  Put16(f, 12, align);
  Put16(f, 14, bits);
  return f;
}
// The RIFF size stays 0 even in files that are expected to read well, so the tests also rely on
// the reader not rejecting a file for it.
Bytes Riff(const char *form = "WAVE") {
  Bytes b{'R', 'I', 'F', 'F', 0, 0, 0, 0};
  b.insert(b.end(), form, form + 4);
  return b;
}
Bytes Template(int preset) {
  const auto t = WaveTemplate(kPresets[static_cast<std::size_t>(preset)]);
  return Bytes(t.begin(), t.end());
}

TEST(WaveHeader, EveryTemplateGivesItsPresetsFormatAndNoSound) {
  for (int i = 0; i < kPresetCount; ++i) {
    const WaveHeaderReading r = ReadWaveHeader(Template(i));
    ASSERT_EQ(r.problem, WaveHeaderProblem::None) << "preset " << i;
    EXPECT_EQ(r.layout.format, FormatOf(kPresets[static_cast<std::size_t>(i)])) << "preset " << i;
    // The RIFF header's 12 bytes and the format chunk's 8 + 18 end at 38. The fact chunk's own
    // header puts its value at 46, and after those 4 bytes the data header ends at 58.
    EXPECT_EQ(r.layout.dataOffset, 58u);
    EXPECT_EQ(r.layout.dataBytes, 0u);
    EXPECT_EQ(r.layout.factSamplesOffset, std::optional<std::uint64_t>(46));
  }
}

TEST(WaveHeader, WhatIsNotPcmRiffWaveIsRejected) {
  const Bytes pcm16 = Fmt(1, 2, 22050, 4, 16);
  const Bytes someSound(8, 0x11);
  auto file = [](const char *form, std::vector<std::pair<const char *, Bytes>> chunks) {
    Bytes b = Riff(form);
    for (const auto &[id, body] : chunks) {
      Chunk(b, id, body);
    }
    return b;
  };
  // A wave file of some sound whose format chunk holds `format`.
  auto withFormat = [&](Bytes format) {
    return file("WAVE", {{"fmt ", std::move(format)}, {"data", someSound}});
  };
  Bytes rifx = withFormat(pcm16);
  rifx[3] = 'X';
  const struct {
    std::string name;
    Bytes bytes;
    WaveHeaderProblem problem;
  } cases[] = {
      {"empty file", {}, WaveHeaderProblem::NotRiffWave},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'},
       WaveHeaderProblem::NotRiffWave},
      {"RIFX", rifx, WaveHeaderProblem::NotRiffWave},
      {"AVI form", file("AVI ", {{"fmt ", pcm16}, {"data", someSound}}), WaveHeaderProblem::NotRiffWave},
      {"no chunks", Riff(), WaveHeaderProblem::NoFormatChunk},
      {"no format", file("WAVE", {{"data", someSound}}), WaveHeaderProblem::NoFormatChunk},
      {"format after data", file("WAVE", {{"data", someSound}, {"fmt ", pcm16}}),
       WaveHeaderProblem::NoFormatChunk},
      {"short format", withFormat(Bytes(14, 1)), WaveHeaderProblem::NoFormatChunk},
      {"format cut by end of file",
       [&] {
         Bytes b = Riff();
         Chunk(b, "fmt ", Bytes(6, 1), 16);
         return b;
       }(),
       WaveHeaderProblem::NoFormatChunk},
      {"float", withFormat(Fmt(3, 2, 22050, 8, 32)), WaveHeaderProblem::NotPcm},
      {"ADPCM", withFormat(Fmt(2, 1, 22050, 256, 4)), WaveHeaderProblem::NotPcm},
      {"no channels", withFormat(Fmt(1, 0, 22050, 0, 16)), WaveHeaderProblem::BadPcmFormat},
      {"rate 0", withFormat(Fmt(1, 1, 0, 2, 16)), WaveHeaderProblem::BadPcmFormat},
      {"12 bits", withFormat(Fmt(1, 1, 8000, 2, 12)), WaveHeaderProblem::BadPcmFormat},
      {"align not frame", withFormat(Fmt(1, 2, 8000, 3, 16)), WaveHeaderProblem::BadPcmFormat},
      {"align 0", withFormat(Fmt(1, 2, 8000, 0, 16)), WaveHeaderProblem::BadPcmFormat},
      {"no data", file("WAVE", {{"fmt ", pcm16}}), WaveHeaderProblem::NoDataChunk},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ReadWaveHeader(c.bytes).problem, c.problem) << c.name;
  }
}

TEST(WaveHeader, ChunksAreWalkedWithTheirPadBytesAndTheSoundIsCutToWholeFramesInTheFile) {
  Bytes b = Riff();
  Chunk(b, "LIST", Bytes(5, 'x')); // odd: a pad byte follows
  Chunk(b, "fmt ", Fmt(1, 2, 22050, 4, 16));
  Chunk(b, "data", Bytes(10, 0x22), 1000); // claims more than the file holds
  const WaveHeaderReading r = ReadWaveHeader(b);
  ASSERT_EQ(r.problem, WaveHeaderProblem::None);
  EXPECT_EQ(r.layout.dataOffset, 12u + 14u + 24u + 8u);
  // The chunk claims 1000 bytes and the file holds 10, of which 8 make whole 4-byte frames.
  EXPECT_EQ(r.layout.dataBytes, 8u);
  EXPECT_FALSE(r.layout.factSamplesOffset.has_value());
}

TEST(WaveHeader, ADataChunkThatDeclaresLessThanTheFileHoldsKeepsItsSize) {
  Bytes b = Template(9); // 8-bit mono, data size 0
  b.insert(b.end(), 300, 0x80);
  // The declared 0 wins over the 300 bytes that follow it. Patching the size field at 54 to 200
  // then gives 200, still not 300.
  EXPECT_EQ(ReadWaveHeader(b).layout.dataBytes, 0u);
  Put32(b, 54, 200);
  EXPECT_EQ(ReadWaveHeader(b).layout.dataBytes, 200u);
}

// The fact chunk is well formed, so its place behind the data is what must keep it out of the
// layout.
TEST(WaveHeader, AFactChunkAfterTheSoundIsNotTheOneToUpdate) {
  Bytes b = Riff();
  Chunk(b, "fmt ", Fmt(1, 1, 8000, 1, 8));
  Chunk(b, "data", Bytes(4, 0x80));
  Chunk(b, "fact", Bytes(4, 0));
  const WaveHeaderReading r = ReadWaveHeader(b);
  ASSERT_EQ(r.problem, WaveHeaderProblem::None);
  EXPECT_FALSE(r.layout.factSamplesOffset.has_value());
}

// The RIFF size is 50 header bytes plus sound plus pad, and the samples are the sound divided by
// the block size: 88200 bytes in 4-byte blocks give 88250 and 22050, while 8001 one-byte blocks
// give 50 + 8001 + 1 = 8052.
TEST(WaveHeader, FinalSizesForEightAndSixteenBitMonoAndStereo) {
  const struct {
    int preset;
    std::uint32_t dataBytes;
    std::uint32_t riffSize;
    std::uint32_t factSamples;
    bool pad;
  } cases[] = {
      {4, 0, 50, 0, false},            // 16-bit stereo
      {4, 88200, 88250, 22050, false}, // one second
      {5, 44100, 44150, 22050, false}, // 16-bit mono
      {5, 2, 52, 1, false},
      {8, 16000, 16050, 8000, false}, // 8-bit stereo
      {8, 2, 52, 1, false},
      {9, 8000, 8050, 8000, false}, // 8-bit mono
      {9, 8001, 8052, 8001, true},  // odd: a pad byte counts in the RIFF size
      {9, 1, 52, 1, true},
  };
  for (const auto &c : cases) {
    const WaveLayout layout = OwnLayout(FormatOf(kPresets[static_cast<std::size_t>(c.preset)]));
    const FinalSizes s = FinalHeaderSizes(layout, c.dataBytes);
    EXPECT_EQ(s.riffSize, c.riffSize) << c.preset << "/" << c.dataBytes;
    EXPECT_EQ(s.factSamples, c.factSamples) << c.preset << "/" << c.dataBytes;
    EXPECT_EQ(s.dataSize, c.dataBytes);
    EXPECT_EQ(s.padByte, c.pad) << c.preset << "/" << c.dataBytes;
    // The RIFF size leaves out its own field and the four letters before it, hence the 8. The sum
    // is made in 64 bits so that it cannot wrap.
    EXPECT_EQ(s.fileSize, std::uint64_t{c.riffSize} + 8);
  }
}

// Our own header byte by byte, as the WAVE format lays it out: RIFF size,
// an 18-byte PCM format chunk, a fact chunk with the samples per channel, and
// the data chunk's size.
TEST(WaveHeader, OurOwnHeaderHoldsTheFormatAndTheTakesSizes) {
  const Bytes expected = {
      'R',  'I',  'F',  'F',  0x1A, 0x04, 0x00, 0x00, 'W',  'A',  'V',  'E', // 1050 = 50 + 1000
      'f',  'm',  't',  ' ',  0x12, 0x00, 0x00, 0x00,                        // 18
      0x01, 0x00, 0x02, 0x00,                                                // PCM, 2 channels
      0x22, 0x56, 0x00, 0x00, 0x88, 0x58, 0x01, 0x00,                        // 22050 Hz, 88200 bytes/s
      0x04, 0x00, 0x10, 0x00, 0x00, 0x00, // 4-byte blocks, 16 bits, cbSize 0
      'f',  'a',  'c',  't',  0x04, 0x00, 0x00, 0x00, 0xFA, 0x00, 0x00, 0x00, // 250 samples
      'd',  'a',  't',  'a',  0xE8, 0x03, 0x00, 0x00,                         // 1000 bytes
  };
  const auto header = MakeWaveHeader(PcmFormat{2, 22050, 88200, 4, 16}, 1000);
  EXPECT_EQ(Bytes(header.begin(), header.end()), expected);
  // The default preset's template is that header without sound.
  Bytes empty = expected;
  empty[4] = 0x32; // 50
  empty[5] = 0x00;
  std::fill(empty.begin() + 46, empty.begin() + 50, 0);
  std::fill(empty.begin() + 54, empty.end(), 0);
  EXPECT_EQ(Template(4), empty);
}

TEST(WaveHeader, AFinishedTemplateReadsBackAsItsTake) {
  for (int preset : {4, 9}) {
    Bytes file = Template(preset);
    const WaveLayout layout = ReadWaveHeader(file).layout;
    // The odd size brings the pad byte into play and fits the one-byte frames of preset 9; 8000 is
    // a multiple of preset 4's 4-byte frame.
    const std::uint32_t sound = preset == 9 ? 8001 : 8000;
    file.insert(file.end(), sound, 0x40);
    for (const FieldWrite &w : FinalHeaderWrites(layout, sound)) {
      Put32(file, w.offset, w.value);
    }
    if (FinalHeaderSizes(layout, sound).padByte) {
      file.push_back(0);
    }
    const WaveHeaderReading r = ReadWaveHeader(file);
    ASSERT_EQ(r.problem, WaveHeaderProblem::None);
    EXPECT_EQ(r.layout.dataBytes, sound);
    // For preset 9 the file is 58 + 8001 + 1 = 8060 bytes, so the field must hold 8052. The pad
    // byte has to be appended before this check.
    EXPECT_EQ(Get32(file, 4), file.size() - 8);
    EXPECT_EQ(Get32(file, 46), sound / layout.format.blockAlign);
    // And our own header for the same take is byte for byte the finished template.
    const auto own = MakeWaveHeader(layout.format, sound);
    EXPECT_TRUE(std::equal(own.begin(), own.end(), file.begin())) << "preset " << preset;
  }
}

TEST(WaveHeader, AFileWithoutFactChunkGetsOnlyItsRiffAndDataSizes) {
  Bytes b = Riff();
  Chunk(b, "fmt ", Fmt(1, 1, 11025, 2, 16));
  Chunk(b, "data", {});
  const WaveLayout layout = ReadWaveHeader(b).layout;
  // Without a fact chunk the header is 12 + 24 + 8 = 44 bytes, so the data size lies at 40 and the
  // RIFF size counts 36 bytes besides the sound.
  const std::vector<FieldWrite> writes = FinalHeaderWrites(layout, 1000);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].offset, 4u);
  EXPECT_EQ(writes[0].value, 36u + 1000u);
  EXPECT_EQ(writes[1].offset, 40u);
  EXPECT_EQ(writes[1].value, 1000u);
}

TEST(WaveHeader, TheLargestTakeKeepsEverySizeWithin32Bits) {
  for (int preset : {0, 4, 9}) {
    const WaveLayout layout = OwnLayout(FormatOf(kPresets[static_cast<std::size_t>(preset)]));
    const std::uint32_t max = MaxDataBytes(layout);
    EXPECT_EQ(max % layout.format.blockAlign, 0u);
    const FinalSizes s = FinalHeaderSizes(layout, max);
    // The file size is held in 64 bits, so a RIFF size that ran past 32 bits shows up here as a
    // difference.
    EXPECT_EQ(s.fileSize - 8, s.riffSize) << "the RIFF size wrapped for preset " << preset;
    // With 50 header bytes in the RIFF size, a maximum above 4294967245 would not fit. The test
    // accepts 4294967230 and up, which leaves room for rounding down to a frame and for a pad
    // byte.
    EXPECT_GT(max, 0xFFFFFFFFu - 58u - 8u) << "no more than a frame and the header is given up";
  }
}

} // namespace
} // namespace tarvello::wave
