// A leftover take: any bytes in the recording file, read as the next start and
// a save read them.
#include "core/wave/wave_file.h"
#include "fuzz_rule.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

using namespace tarvello::wave;
using tarvello::fuzz::Require;

void CheckLayout(const WaveLayout &layout, std::uint64_t fileSize) {
  const std::uint16_t align = layout.format.blockAlign;
  // The test for 0 comes first because it guards the remainder. With frames of 4 bytes, 8 bytes of
  // sound pass and 10 do not.
  Require(align > 0 && layout.dataBytes % align == 0, "the sound is whole frames");
  Require(layout.dataOffset >= 20 && layout.dataOffset <= fileSize, "the sound starts within the file");
  Require(layout.dataOffset + layout.dataBytes <= fileSize,
          "a take never claims more sound than the file holds");
  Require(layout.dataBytes <= MaxDataBytes(layout), "the sizes fit in 32 bits");
  if (layout.factSamplesOffset) {
    // The count takes 4 bytes and must end at least 8 bytes before the sound. With the sound at
    // 58, it can start at 46 at the latest, as 46 + 4 = 58 - 8.
    Require(*layout.factSamplesOffset >= 20 && *layout.factSamplesOffset + 4 <= layout.dataOffset - 8,
            "the fact chunk's count lies in the header, before the data chunk's");
  }
}

bool SameReading(const WaveLayout &a, const WaveLayout &b) {
  return a.format == b.format && a.dataOffset == b.dataOffset && a.dataBytes == b.dataBytes &&
         a.factSamplesOffset == b.factSamplesOffset;
}

// The file as finishing it leaves it: the size fields written in place, cut or
// padded to the final size.
std::vector<std::uint8_t> Finished(std::span<const std::uint8_t> file, const WaveLayout &layout) {
  const FinalSizes sizes = FinalHeaderSizes(layout, layout.dataBytes);
  // The final size can be larger than the file, so the copy stops at the shorter of the two. A
  // file of 51 bytes with a final size of 52 is copied whole, and the resize adds one zero.
  std::vector<std::uint8_t> bytes(
      file.begin(),
      file.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(file.size(), sizes.fileSize)));
  bytes.resize(sizes.fileSize, 0);
  // If the file runs on past its final size, the pad position holds a byte copied from it, which
  // the resize did not clear.
  if (sizes.padByte) {
    bytes.back() = 0;
  }
  for (const FieldWrite &field : FinalHeaderWrites(layout, layout.dataBytes)) {
    // A save copies the header alone and writes these into that copy.
    Require(field.offset + 4 <= layout.dataOffset, "every size field lies within the header");
    for (std::size_t i = 0; i < 4; ++i) {
      // The lowest byte goes first, as WAVE files store numbers: 0x01020304 is written as 04 03 02
      // 01.
      bytes[field.offset + i] = static_cast<std::uint8_t>(field.value >> (8 * i));
    }
  }
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const WaveHeaderReading reading = ReadWaveHeader(file);
  // The layout is checked only for a header read without a problem; otherwise its fields are not
  // relied on.
  if (reading.problem == WaveHeaderProblem::None) {
    CheckLayout(reading.layout, size);
  }

  const ReadAt read = [file](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
    // The offset is tested first so that the subtraction cannot wrap below zero. A read that
    // starts right at the end breaks the rule even if it asks for no bytes. Reads that pass are
    // filled whole, so short reads are not tried here.
    Require(offset < file.size() && into.size() <= file.size() - offset, "reads stay within the file");
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
    return into.size();
  };
  const auto sound = SoundInFile(read, size);
  Require(!sound || reading.problem == WaveHeaderProblem::None, "sound is found only in a valid WAVE file");
  if (!sound) {
    return 0;
  }
  CheckLayout(*sound, size);
  // The sound found may be longer than the header declares, as when a header declares 0 bytes and
  // frames follow, but it may not be shorter.
  Require(sound->dataBytes > 0 && sound->dataBytes >= reading.layout.dataBytes,
          "a take holds all the whole frames its header declares, and some");
  Require(sound->format == reading.layout.format && sound->dataOffset == reading.layout.dataOffset,
          "the sound is the data chunk the header reading found");

  // Once finished, the file says of itself what was found in it.
  const std::vector<std::uint8_t> finished = Finished(file, *sound);
  // The finished bytes go through the same reader as the original ones, so the length found in the
  // file must now be the length the header declares.
  const WaveHeaderReading again = ReadWaveHeader(finished);
  Require(again.problem == WaveHeaderProblem::None && SameReading(again.layout, *sound),
          "a finished take's header reads back as the sound found");
  // The range in the original file is within bounds because CheckLayout has already held the
  // sound's end to the file's size.
  Require(std::equal(finished.begin() + static_cast<std::ptrdiff_t>(sound->dataOffset),
                     finished.begin() + static_cast<std::ptrdiff_t>(sound->dataOffset + sound->dataBytes),
                     file.begin() + static_cast<std::ptrdiff_t>(sound->dataOffset)),
          "finishing a take leaves its sound as it was");
  return 0;
}
