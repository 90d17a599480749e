// Saving onto a disk that fills up during the copy (a small RAM disk mounted by
// with_small_disk.sh): the save fails as a whole, an existing file keeps its
// contents, nothing half-written stays, and the take can be saved once there is room.
#include "save_session.h"

#include "win32/handles.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarvello {
namespace {

using namespace std::chrono_literals;

using testing::Contents;
using testing::FolderEntries;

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

class FullDisk : public testing::SaveSession {};

TEST_F(FullDisk, ASaveThatRunsOutOfRoomChangesNothingAndTheTakeStays) {
  const char *disk = std::getenv("TARVELLO_SMALL_DISK");
  ASSERT_NE(disk, nullptr) << "run through with_small_disk.sh";
  const std::wstring target = win32::Widen(disk) + L"takes\\";
  ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  for (const auto &name : FolderEntries(target)) {
    DeleteFileW((target + name).c_str());
  }
  const std::vector<char> earlier(4000, 'e');
  {
    std::ofstream(std::filesystem::path(target + L"take.wav"), std::ios::binary).write(earlier.data(), 4000);
  }

  Start(L"full-disk-program");
  RecordTake(3s);
  const auto takeBytes = Contents(tempFile).size();
  ASSERT_GT(takeBytes, 20000u);
  // Room for half the take.
  const std::wstring filler = win32::Widen(disk) + L"filler";
  WriteFiller(filler, FreeBytes(target) - takeBytes / 2);
  ASSERT_LT(FreeBytes(target), takeBytes);
  const auto freeBefore = FreeBytes(target);

  struct Case {
    const wchar_t *typed;
    bool replaces;
  };
  for (const Case &c : {Case{L"take", true}, Case{L"new", false}}) {
    SCOPED_TRACE(win32::Narrow(c.typed));
    HWND dialog = OpenSaveDialog();
    ASSERT_NE(dialog, nullptr);
    testing::SaveDialogEnterName(dialog, target + c.typed);
    if (c.replaces) {
      HWND question = WaitForBoxOwnedBy(dialog);
      ASSERT_NE(question, nullptr);
      testing::AnswerMessageBox(question, IDYES);
    }
    ExpectResult(L"File error");
    EXPECT_EQ(Contents(target + L"take.wav"), earlier);
    EXPECT_EQ(FolderEntries(target), std::vector<std::wstring>{L"take.wav"});
    EXPECT_EQ(FreeBytes(target), freeBefore);
    EXPECT_TRUE(SaveEnabled());
  }

  // With room again, the same take replaces the earlier file.
  ASSERT_TRUE(DeleteFileW(filler.c_str()));
  HWND dialog = OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  testing::SaveDialogEnterName(dialog, target + L"take");
  HWND question = WaitForBoxOwnedBy(dialog);
  ASSERT_NE(question, nullptr);
  testing::AnswerMessageBox(question, IDYES);
  ExpectResult(L"File saved");
  EXPECT_EQ(Contents(target + L"take.wav"), Contents(tempFile));
  EXPECT_EQ(FolderEntries(target), std::vector<std::wstring>{L"take.wav"});
}

} // namespace
} // namespace tarvello
