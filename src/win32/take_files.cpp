#include "win32/take_files.h"

#include "core/diag_log.h"
#include "core/errors.h"
#include "core/flac/flac_encoder.h"
#include "core/paths.h"
#include "core/take/unfinished_saves.h"
#include "core/wave/wave_file.h"
#include "win32/app_paths.h"
#include "win32/diag_log.h"
#include "win32/file_io.h"
#include "win32/handles.h"
#include "win32/resources.h"
#include "win32/unicode.h"
#include "win32/virtual_store.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarvello::win32 {

namespace {

using take::FileResult;
using take::FileState;
using take::SaveOutcome;
using take::SaveResult;

constexpr DWORD kCopyChunk = 1024 * 1024;
// The encoder hands over a few kilobytes at a time: they go to disk in pieces of this.
constexpr std::size_t kFlacWriteChunk = std::size_t{256} * 1024;

FileResult Failed(std::string doing, DWORD code) {
  return {.outcome = take::StepOutcome::Failed,
          .code = code,
          .cause = SystemErrorText(code),
          .doing = std::move(doing)};
}

bool NotThere(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

UniqueFile OpenForReading(const std::string &path) {
  return UniqueFile(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Nothing when the size cannot be read: such a file counts as unreadable.
std::optional<std::uint64_t> SizeOf(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

struct Look {
  FileState state = FileState::Missing;
  DWORD error = ERROR_SUCCESS;
};

// What the file at `path` holds, read without writing.
Look LookAtFile(const std::string &path) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return {FileState::TemplateOnly}; // a folder in its place holds no take; writing there fails
  }
  const UniqueFile file = OpenForReading(path);
  if (!file) {
    const DWORD error = GetLastError();
    return {NotThere(error) ? FileState::Missing : FileState::Unreadable, error};
  }
  const auto size = SizeOf(file.Get());
  if (!size) {
    return {FileState::Unreadable, GetLastError()};
  }
  return {wave::SoundInFile(ReaderOf(file.Get()), *size) ? FileState::HoldsSound : FileState::TemplateOnly};
}

// A take cut short by a crash gets the header sizes of all its sound, where the
// file can be written; where it cannot, it is read as it is.
void MakeHeaderWhole(const std::string &path) {
  const UniqueFile file(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  const auto size = file ? SizeOf(file.Get()) : std::nullopt;
  if (!size) {
    return;
  }
  const auto layout = wave::SoundInFile(ReaderOf(file.Get()), *size);
  if (layout && !WriteFields(file.Get(), wave::FinalHeaderWrites(*layout, layout->dataBytes))) {
    NoteError("Completing the header of an earlier take", GetLastError());
  }
}

// The name a path has on disk: full, long form, letter case as given.
std::wstring FullLongName(const std::string &path) {
  std::wstring wide = Widen(path);
  std::wstring full(MAX_PATH * 4, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  if (length == 0 || length >= full.size()) {
    return wide;
  }
  full.resize(length);
  std::wstring longer(MAX_PATH * 4, L'\0');
  length = GetLongPathNameW(full.c_str(), longer.data(), static_cast<DWORD>(longer.size()));
  if (length != 0 && length < longer.size()) {
    longer.resize(length);
    return longer;
  }
  // A file not there yet: the long form of its folder, with its own name.
  const std::size_t cut = full.find_last_of(L'\\');
  if (cut == std::wstring::npos) {
    return full;
  }
  length = GetLongPathNameW(full.substr(0, cut).c_str(), longer.data(), static_cast<DWORD>(longer.size()));
  return length != 0 && length < longer.size() ? std::wstring(longer.data(), length) + full.substr(cut)
                                               : full;
}

bool SameName(const std::wstring &a, const std::wstring &b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                              TRUE) == CSTR_EQUAL;
}

std::string NewTemporaryName(const std::string &folder) {
  static std::atomic<unsigned> counter{0};
  // The process, the clock and a counter: unique among saves running at once.
  return take::TemporarySaveName(folder, {static_cast<unsigned>(GetCurrentProcessId()),
                                          static_cast<unsigned>(GetTickCount() & 0xFFFFu), ++counter});
}

// Notes the temporary file before it is made, so that a killed save is found again.
bool NoteUnfinished(const std::string &temporary) {
  const std::string folder = ProgramDataFolder();
  if (folder.empty()) {
    return false;
  }
  CreateDirectoryW(Widen(folder).c_str(), nullptr);
  const UniqueFile note(CreateFileW(Widen(UnfinishedSavesNote()).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  const std::string line = take::UnfinishedSavesNoteText(temporary);
  if (!note || !WriteAll(note.Get(), line.data(), static_cast<DWORD>(line.size())) ||
      !FlushFileBuffers(note.Get())) {
    NoteError("Noting the temporary file of a save", GetLastError());
    return false;
  }
  return true;
}

// The temporary file of a save: noted before it is made, gone with the note
// once the save has ended, unless it was put in place.
class SaveTemporary {
public:
  explicit SaveTemporary(const std::string &targetFolder) : path_(NewTemporaryName(targetFolder)) {
    noted_ = NoteUnfinished(path_);
  }
  SaveTemporary(const SaveTemporary &) = delete;
  SaveTemporary &operator=(const SaveTemporary &) = delete;
  ~SaveTemporary() {
    if (!placed_ && !DeleteFileW(Widen(path_).c_str()) && !NotThere(GetLastError())) {
      NoteError("Removing the temporary file of a save", GetLastError());
      return; // the note stays: the next start removes it
    }
    if (noted_) {
      DeleteFileW(Widen(UnfinishedSavesNote()).c_str());
    }
  }
  [[nodiscard]] const std::string &Path() const { return path_; }
  void Placed() { placed_ = true; }

private:
  std::string path_;
  bool noted_ = false;
  bool placed_ = false;
};

// Why writing the temporary file stopped: on the take's side or the target's.
struct WriteFailure {
  bool source = false;
  DWORD code = ERROR_SUCCESS;
  std::string doing; // for a failure on the target's side
};

constexpr char kWritingTemporary[] = "Saving the take: writing the temporary file";

// The two files of a save: the take read, the temporary file written.
struct SaveEnds {
  HANDLE source = nullptr;
  HANDLE out = nullptr;
};

// The take's WAVE file: the finished header, then its sound as it is.
std::optional<WriteFailure> WriteWave(SaveEnds ends, const std::vector<std::uint8_t> &header,
                                      const wave::WaveLayout &layout, bool padByte) {
  const auto [source, out] = ends;
  if (!WriteAll(out, header.data(), static_cast<DWORD>(header.size()))) {
    return WriteFailure{.code = GetLastError(), .doing = kWritingTemporary};
  }
  if (!SeekTo(source, layout.dataOffset)) {
    return WriteFailure{.source = true, .code = GetLastError()};
  }
  std::vector<std::uint8_t> chunk(kCopyChunk);
  for (std::uint32_t left = layout.dataBytes; left > 0;) {
    const DWORD count = std::min<std::uint32_t>(left, kCopyChunk);
    if (!ReadAll(source, chunk.data(), count)) {
      return WriteFailure{.source = true, .code = GetLastError()};
    }
    if (!WriteAll(out, chunk.data(), count)) {
      return WriteFailure{.code = GetLastError(), .doing = kWritingTemporary};
    }
    left -= count;
  }
  const std::uint8_t zero = 0;
  if (padByte && !WriteAll(out, &zero, 1)) {
    return WriteFailure{.code = GetLastError(), .doing = kWritingTemporary};
  }
  return std::nullopt;
}

// The take's sound as the encoder reads it; the system's code of a failure is kept.
class TakeInput final : public flac::Input {
public:
  explicit TakeInput(HANDLE file) : file_(file) {}
  bool Read(std::span<std::uint8_t> into) override {
    if (!ReadAll(file_, into.data(), static_cast<DWORD>(into.size()))) {
      error = GetLastError();
      return false;
    }
    return true;
  }
  DWORD error = ERROR_SUCCESS;

private:
  HANDLE file_;
};

// The temporary file as the encoder writes it, in pieces of kFlacWriteChunk.
class TemporaryOutput final : public flac::Output {
public:
  explicit TemporaryOutput(HANDLE file) : file_(file) { pending_.reserve(kFlacWriteChunk); }
  bool Write(std::span<const std::uint8_t> bytes) override {
    if (pending_.size() + bytes.size() > kFlacWriteChunk && !Flush()) {
      return false;
    }
    if (bytes.size() >= kFlacWriteChunk) {
      return Put(bytes.data(), bytes.size());
    }
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    return true;
  }
  bool Seek(std::uint64_t offset) override {
    if (!Flush() || !SeekTo(file_, offset)) {
      Failed();
      return false;
    }
    return true;
  }
  bool Tell(std::uint64_t &offset) override {
    LARGE_INTEGER at{};
    if (!SetFilePointerEx(file_, {}, &at, FILE_CURRENT)) {
      Failed();
      return false;
    }
    offset = static_cast<std::uint64_t>(at.QuadPart) + pending_.size();
    return true;
  }
  // What is still held goes to disk.
  bool Flush() {
    const bool written = pending_.empty() || Put(pending_.data(), pending_.size());
    pending_.clear();
    return written;
  }
  DWORD error = ERROR_SUCCESS;

private:
  bool Put(const std::uint8_t *bytes, std::size_t count) {
    if (!WriteAll(file_, bytes, static_cast<DWORD>(count))) {
      Failed();
      return false;
    }
    return true;
  }
  void Failed() {
    if (error == ERROR_SUCCESS) {
      error = GetLastError();
    }
  }

  HANDLE file_;
  std::vector<std::uint8_t> pending_;
};

// The day the take was last written, on the user's clock; today when that cannot be read.
LocalDateTime TakeDate(HANDLE source) {
  FILETIME written{};
  FILETIME local{};
  SYSTEMTIME time{};
  if (!GetFileTime(source, nullptr, nullptr, &written) || !FileTimeToLocalFileTime(&written, &local) ||
      !FileTimeToSystemTime(&local, &time)) {
    GetLocalTime(&time);
  }
  return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

// The take's sound encoded as FLAC, the encoder named and the take's day noted.
std::optional<WriteFailure> WriteFlac(SaveEnds ends, const wave::WaveLayout &layout,
                                      const LocalDateTime &date) {
  const auto [source, out] = ends;
  if (!SeekTo(source, layout.dataOffset)) {
    return WriteFailure{.source = true, .code = GetLastError()};
  }
  const wave::PcmFormat &pcm = layout.format;
  const flac::SoundFormat format{pcm.samplesPerSecond, pcm.channels, pcm.bitsPerSample};
  TakeInput input(source);
  TemporaryOutput output(out);
  const flac::Result encoded =
      flac::Encode(format, layout.dataBytes / pcm.blockAlign,
                   flac::CommentFields("Tarvello " TARVELLO_SHORT_VERSION, date), input, output);
  switch (encoded.outcome) {
  case flac::Outcome::Done:
    if (!output.Flush()) {
      return WriteFailure{.code = output.error, .doing = kWritingTemporary};
    }
    return std::nullopt;
  case flac::Outcome::InputFailed:
    return WriteFailure{.source = true, .code = input.error};
  case flac::Outcome::OutputFailed:
    return WriteFailure{.code = output.error, .doing = kWritingTemporary};
  case flac::Outcome::EncoderFailed:
    break;
  }
  return WriteFailure{.code = ERROR_INVALID_DATA,
                      .doing = "Saving the take as FLAC: the encoder stopped (" + encoded.encoderState + ")"};
}

} // namespace

std::string UnfinishedSavesNote() { return ProgramDataFolder() + "\\Unfinished saves.txt"; }

Win32TakeFiles::Win32TakeFiles() : Win32TakeFiles(TempRecordingFile(Paths().programDir)) {}

Win32TakeFiles::Win32TakeFiles(std::string original)
    : original_(std::move(original)), copy_(ProgramFileStore().CopyOf(original_).value_or(std::string())),
      path_(LocateFile(original_)) {}

std::string Win32TakeFiles::Path() const {
  const std::lock_guard lock(pathGuard_);
  return path_;
}

void Win32TakeFiles::SetPath(std::string path) {
  const std::lock_guard lock(pathGuard_);
  path_ = std::move(path);
}

void Win32TakeFiles::RemoveUnfinishedSaves() {
  const std::string note = UnfinishedSavesNote();
  std::string lines;
  {
    const UniqueFile in = OpenForReading(note);
    if (!in) {
      return;
    }
    const auto size = SizeOf(in.Get());
    lines.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(size.value_or(0), take::kUnfinishedSavesNoteLimit)));
    DWORD got = 0;
    if (!size || !ReadFile(in.Get(), lines.data(), static_cast<DWORD>(lines.size()), &got, nullptr)) {
      NoteError("Reading the note of an unfinished save", GetLastError());
      return;
    }
    lines.resize(got);
  }
  bool allGone = true;
  for (const std::string &temporary : take::NotedTemporaryFiles(lines)) {
    if (!DeleteFileW(Widen(temporary).c_str()) && !NotThere(GetLastError())) {
      NoteError("Removing the temporary file of an unfinished save", GetLastError());
      allGone = false;
    }
  }
  if (allGone) {
    DeleteFileW(Widen(note).c_str());
  }
}

FileState Win32TakeFiles::LookAt() {
  // The user's copy is where the file is kept once it exists; a copy with no
  // take in it must not hide a take in the program folder, which is read from
  // where it is.
  Look kept = LookAtFile(original_);
  std::string where = original_;
  if (!copy_.empty()) {
    const Look inCopy = LookAtFile(copy_);
    if (inCopy.state != FileState::Missing) {
      const bool originalMatters = kept.state == FileState::HoldsSound || kept.state == FileState::Unreadable;
      if (inCopy.state == FileState::TemplateOnly && originalMatters) {
        if (!DeleteFileW(Widen(copy_).c_str())) {
          NoteError("Removing the user's copy of the recording file", GetLastError());
        }
      } else {
        kept = inCopy;
        where = copy_;
      }
    }
  }
  SetPath(where);
  if (kept.state == FileState::Unreadable) {
    NoteError("Reading the recording file " + where, kept.error);
    unreadable_ = Failed("", kept.error);
  } else if (kept.state == FileState::HoldsSound) {
    MakeHeaderWhole(where);
  }
  return kept.state;
}

FileResult Win32TakeFiles::WriteTemplate(const std::string &resourceName) {
  const std::string doing = "Writing the template into " + original_;
  unsigned long code = ERROR_SUCCESS;
  bool written = false;
  std::string raised;
  try {
    written = ExtractResourceToFile(resourceName, "music", original_, &code);
  } catch (const EIniFileException &) {
    throw; // the install marker that notes a failure cannot be written: as at any start-up step
  } catch (const std::exception &error) {
    raised = error.what(); // the file was made but its bytes could not be written
  }
  SetPath(LocateFile(original_));
  if (written) {
    return {};
  }
  FileResult result = Failed(doing, code);
  result.madeNotWritten = !raised.empty();
  if (result.cause.empty()) {
    result.cause = raised;
  }
  return result;
}

FileResult Win32TakeFiles::Delete() {
  const std::string path = Path();
  if (!DeleteFileW(Widen(path).c_str()) && !NotThere(GetLastError())) {
    return Failed("Deleting the recording file " + path, GetLastError());
  }
  return {};
}

void Win32TakeFiles::RemoveForUninstall() {
  for (const std::string &file : {original_, copy_}) {
    if (!file.empty()) {
      DeleteFileW(Widen(file).c_str());
    }
  }
}

bool Win32TakeFiles::IsRecordingFile(const std::string &target) {
  const std::wstring name = FullLongName(target);
  for (const std::string &own : {Path(), original_, copy_}) {
    if (!own.empty() && SameName(name, FullLongName(own))) {
      return true;
    }
  }
  return SameFile(Path(), target);
}

SaveResult Win32TakeFiles::SaveTo(const std::string &target, take::SaveFormat format) {
  const std::string path = Path();
  const auto sourceFailed = [&](DWORD code) {
    return SaveResult{.outcome = SaveOutcome::SourceFailed,
                      .detail = Failed("Reading the take in " + path, code)};
  };
  const auto targetFailed = [&](std::string_view doing, DWORD code) {
    // The user's own file name is not written down: only the step.
    return SaveResult{.outcome = SaveOutcome::TargetFailed, .detail = Failed(std::string(doing), code)};
  };
  const UniqueFile source = OpenForReading(path);
  const auto size = source ? SizeOf(source.Get()) : std::nullopt;
  if (!size) {
    return sourceFailed(GetLastError());
  }
  const LocalDateTime date = TakeDate(source.Get()); // before the header is finished in place
  auto layout = wave::SoundInFile(ReaderOf(source.Get()), *size);
  if (!layout) {
    // No whole frame of sound: the file as its header has it (an empty take).
    const wave::WaveHeaderReading reading = wave::ReadWaveHeader(ReaderOf(source.Get()), *size);
    if (reading.problem != wave::WaveHeaderProblem::None) {
      return sourceFailed(ERROR_INVALID_DATA);
    }
    layout = reading.layout;
  }
  const std::uint32_t dataBytes = layout->dataBytes;
  const wave::FinalSizes sizes = wave::FinalHeaderSizes(*layout, dataBytes);
  std::vector<std::uint8_t> header(layout->dataOffset);
  if (!SeekTo(source.Get(), 0) || !ReadAll(source.Get(), header.data(), static_cast<DWORD>(header.size()))) {
    return sourceFailed(GetLastError());
  }
  for (const wave::FieldWrite &field : wave::FinalHeaderWrites(*layout, dataBytes)) {
    std::ranges::copy(field.Bytes(), header.begin() + static_cast<std::ptrdiff_t>(field.offset));
  }
  {
    // The recording file itself is finished too, where it can be written: it
    // then is the same complete file as the one saved.
    const UniqueFile inPlace(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const std::uint8_t zero = 0;
    if (inPlace && (!SeekTo(inPlace.Get(), 0) ||
                    !WriteAll(inPlace.Get(), header.data(), static_cast<DWORD>(header.size())) ||
                    (sizes.padByte && (!SeekTo(inPlace.Get(), layout->dataOffset + dataBytes) ||
                                       !WriteAll(inPlace.Get(), &zero, 1))) ||
                    !SeekTo(inPlace.Get(), sizes.fileSize) || !SetEndOfFile(inPlace.Get()))) {
      NoteError("Finishing the recording file " + path, GetLastError());
    }
  }

  SaveTemporary temporary(FolderPart(target));
  {
    const UniqueFile out(CreateFileW(Widen(temporary.Path()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) {
      return targetFailed("Saving the take: making a temporary file in the chosen folder", GetLastError());
    }
    const auto failed =
        format == take::SaveFormat::Flac
            ? WriteFlac({.source = source.Get(), .out = out.Get()}, *layout, date)
            : WriteWave({.source = source.Get(), .out = out.Get()}, header, *layout, sizes.padByte);
    if (failed) {
      return failed->source ? sourceFailed(failed->code) : targetFailed(failed->doing, failed->code);
    }
    if (!FlushFileBuffers(out.Get())) {
      return targetFailed(kWritingTemporary, GetLastError());
    }
  }
  if (!MoveFileExW(Widen(temporary.Path()).c_str(), Widen(target).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return targetFailed("Saving the take: putting the file in place", GetLastError());
  }
  temporary.Placed();
  return {};
}

} // namespace tarvello::win32
