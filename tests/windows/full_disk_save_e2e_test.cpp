// Saving onto a disk that fills up during the copy (a small RAM disk mounted by
// with_small_disk.sh), as a wave file or as FLAC: the save fails as a whole, an
// existing file keeps its contents, nothing half-written stays, and the take can
// be saved once there is room.
#include "support/tarvello.h"

#include "win32/handles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarvello {
namespace {

using namespace std::chrono_literals;

// The bytes of a file ("" when it cannot be read).
std::string Contents(const std::wstring &path) { return testing::ReadWholeFile(path); }
using testing::FolderEntries;
using testing::Tarvello;

unsigned long long FreeBytes(const std::wstring &folder) {
  ULARGE_INTEGER free{};
  GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr);
  return free.QuadPart;
}

// Writes a file of `bytes` real bytes (no holes), so that the disk fills.
void WriteFiller(const std::wstring &path, unsigned long long bytes) {
  const win32::UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file);
  const std::vector<char> chunk(64 * 1024, 'f');
  while (bytes > 0) {
    const DWORD count = static_cast<DWORD>(std::min<unsigned long long>(bytes, chunk.size()));
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file.Get(), chunk.data(), count, &written, nullptr) && written == count);
    bytes -= count;
  }
}

class FullDisk : public testing::E2eTest {};

TEST_F(FullDisk, ASaveThatRunsOutOfRoomChangesNothingAndTheTakeStays) {
  const std::wstring disk = testing::Host::SmallDisk();
  ASSERT_FALSE(disk.empty()) << "run through with_small_disk.sh";
  const std::wstring target = disk + L"takes\\";
  ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  for (const auto &name : FolderEntries(target)) {
    DeleteFileW((target + name).c_str());
  }
  const std::string earlier(4000, 'e');
  testing::WriteWholeFile(target + L"take.wav", earlier);
  testing::WriteWholeFile(target + L"take.flac", earlier);
  const std::vector<std::wstring> earlierFiles{L"take.flac", L"take.wav"};

  Tarvello &app = Start({.folder = L"full-disk-program", .recordNotice = false});
  const std::wstring tempFile = app.RecordingFile();
  app.RecordTake();
  const auto takeBytes = Contents(tempFile).size();
  ASSERT_GT(takeBytes, 20000u);
  // Room for half the take, as a wave file; as FLAC, none: the take is
  // silence here (no tone plays), which FLAC keeps in a few hundred bytes.
  const std::wstring filler = disk + L"filler";
  struct Case {
    const wchar_t *typed;
    bool replaces;
    bool flac;
    unsigned long long room;
  };
  for (const Case &c : {Case{L"take", true, false, takeBytes / 2}, Case{L"new", false, false, takeBytes / 2},
                        Case{L"take", true, true, 0}, Case{L"new", false, true, 0}}) {
    SCOPED_TRACE(win32::Narrow(c.typed) + (c.flac ? " as FLAC" : ""));
    DeleteFileW(filler.c_str());
    WriteFiller(filler, FreeBytes(target) - c.room);
    ASSERT_LT(FreeBytes(target), takeBytes);
    const auto freeBefore = FreeBytes(target);
    HWND dialog = c.flac ? app.OpenFlacSaveDialog() : app.OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    testing::SaveDialogEnterName(dialog, target + c.typed);
    if (c.replaces) {
      HWND question = app.BoxOwnedBy(dialog);
      ASSERT_NE(question, nullptr);
      testing::AnswerMessageBox(question, IDYES);
    }
    app.ConfirmResult(L"File error");
    EXPECT_EQ(Contents(target + L"take.wav"), earlier);
    EXPECT_EQ(Contents(target + L"take.flac"), earlier);
    EXPECT_EQ(FolderEntries(target), earlierFiles);
    EXPECT_EQ(FreeBytes(target), freeBefore);
    EXPECT_TRUE(app.SaveEnabled());
  }

  // With room again, the same take replaces the earlier file.
  ASSERT_TRUE(DeleteFileW(filler.c_str()));
  HWND dialog = app.OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  testing::SaveDialogEnterName(dialog, target + L"take");
  HWND question = app.BoxOwnedBy(dialog);
  ASSERT_NE(question, nullptr);
  testing::AnswerMessageBox(question, IDYES);
  app.ConfirmResult(L"File saved");
  EXPECT_EQ(Contents(target + L"take.wav"), Contents(tempFile));
  EXPECT_EQ(FolderEntries(target), earlierFiles);
}

} // namespace
} // namespace tarvello
