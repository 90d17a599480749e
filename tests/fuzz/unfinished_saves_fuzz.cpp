// The note of the save under way: any bytes in it, as the next start reads
// them to remove a killed save's temporary file.
#include "core/paths.h"
#include "core/take/unfinished_saves.h"
#include "fuzz_rule.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace tarvello;
using fuzz::Require;

bool IsLineOf(std::string_view line, std::string_view text) {
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    std::string_view candidate = text.substr(at, end - at);
    if (candidate.ends_with('\r')) {
      candidate.remove_suffix(1);
    }
    if (candidate == line) {
      return true;
    }
    at = end + 1;
  }
  return false;
}

bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return true;
    }
  }
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // The parts of a name are taken from the input's end, the note is the rest.
  const auto process = input.ConsumeIntegral<unsigned>();
  const auto clock = input.ConsumeIntegral<unsigned>();
  const auto counter = input.ConsumeIntegral<unsigned>();
  std::string note = input.ConsumeRemainingBytesAsString();
  note.resize(std::min(note.size(), take::kUnfinishedSavesNoteLimit));

  const std::vector<std::string> noted = take::NotedTemporaryFiles(note);
  for (const std::string &path : noted) {
    Require(IsLineOf(path, note), "a file to remove is a whole line of the note");
    Require(!HasControlCharacter(path), "a file to remove has no NUL or other control character");
    Require(take::IsOwnTemporaryName(path), "a file to remove has the name of our temporary files");
    Require(path.size() > 3 && (path[1] == ':' || path.starts_with("\\\\")),
            "a file to remove is named in full");
    Require(take::NotedTemporaryFiles(take::UnfinishedSavesNoteText(path)) == std::vector<std::string>{path},
            "a noted file is found again in its own note");
  }

  // A name made in the folder of the note's first line (cut at its last
  // backslash, as a save's folder ends) is one of ours, and once noted is
  // found again whenever that folder is a full path.
  const std::string firstLine = note.substr(0, note.find('\n'));
  const std::string folder = firstLine.substr(0, firstLine.rfind('\\') + 1);
  const std::string made = take::TemporarySaveName(folder, {process, clock, counter});
  Require(take::IsOwnTemporaryName(made), "a name we make is one of ours");
  const std::vector<std::string> found = take::NotedTemporaryFiles(take::UnfinishedSavesNoteText(made));
  Require(found.empty() || found == std::vector<std::string>{made}, "a made name is found as it was made");
  const bool fullFolder = folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\' &&
                          ((folder[0] >= 'A' && folder[0] <= 'Z') || (folder[0] >= 'a' && folder[0] <= 'z'));
  if (fullFolder && !HasControlCharacter(folder)) {
    Require(found.size() == 1, "a name made in a full folder is found again");
  }
  return 0;
}
