// A program folder and a product list that the user may not write, as for a
// standard user under "C:\Program Files": the program keeps its files in the
// user's VirtualStore copy of those paths, and works as anywhere else.
// Run by with_readonly_folders.sh, which mounts both read-only.
#include "support/tarvello.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace tarvello {
namespace {

using testing::Bar;
using testing::IniLine;
using testing::IniValue;
using testing::Lines;
using testing::ProductListPath;
using testing::RemoveTree;
using testing::Tarvello;
using win32::Narrow;
using namespace std::chrono_literals;

const std::wstring kTempName = testing::kRecordingFileName;

std::wstring VirtualStore() {
  wchar_t folder[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
  return std::wstring(folder) + L"\\VirtualStore";
}

// The user's copy of a path on drive C:.
std::wstring CopyOf(const std::wstring &path) { return VirtualStore() + path.substr(2); }

using testing::Exists;

struct FileState {
  std::string bytes;
  ULONGLONG written = 0;
  bool operator==(const FileState &) const = default;
};

// Every file below `folder` with its contents and time of last write.
std::map<std::wstring, FileState> Snapshot(const std::wstring &folder) {
  std::map<std::wstring, FileState> files;
  std::error_code error;
  for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    if (entry.is_regular_file()) {
      WIN32_FILE_ATTRIBUTE_DATA data{};
      GetFileAttributesExW(entry.path().c_str(), GetFileExInfoStandard, &data);
      files[entry.path().wstring()] = {testing::ReadWholeFile(entry.path().wstring()),
                                       (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                           data.ftLastWriteTime.dwLowDateTime};
    }
  }
  return files;
}

// Whether the system refuses to create a file at `path`, and why.
DWORD CreateError(const std::wstring &path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  const DWORD error = GetLastError();
  if (file == INVALID_HANDLE_VALUE) {
    return error;
  }
  CloseHandle(file);
  return ERROR_SUCCESS;
}

class ProtectedFolder : public testing::E2eTest {
protected:
  void SetUp() override {
    ASSERT_FALSE(kProgramDir.empty()) << "run by with_readonly_folders.sh";
    RemoveTree(VirtualStore());
    // The mounts refuse for real, as an administrators-only folder does.
    ASSERT_EQ(CreateError(kProgramDir + L"probe"), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ASSERT_EQ(CreateError(productList), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    originalList = testing::ReadWholeFile(productList);
    app = &Prepare(
        {.folder = L"protected-folder", .exe = kProgramDir + L"Tarvello.exe", .recordNotice = false});
  }
  void TearDown() override {
    E2eTest::TearDown();
    RemoveTree(VirtualStore());
  }

  // Starts the program: its window shows and nothing else does.
  void Start() {
    app->Start();
    EXPECT_EQ(app->OtherVisibleWindows(), std::vector<std::wstring>{});
    window = app->Main();
    bar = app->Bar();
  }

  const std::wstring kProgramDir = testing::Host::ReadOnlyProgramFolder();
  const std::wstring productList = ProductListPath();
  std::string originalList;
  Tarvello *app = nullptr;
  HWND window = nullptr;
  HWND bar = nullptr;
};

TEST_F(ProtectedFolder, TarvelloStartsRecordsPlaysSavesAndClosesAndASecondStartWritesNothingNew) {
  const std::wstring target = testing::MakeTestFolder(L"protected-folder-target");
  const std::wstring marker = CopyOf(kProgramDir + L"Tarvello.qo");
  const std::wstring list = CopyOf(productList);
  const std::wstring temp = CopyOf(kProgramDir + kTempName);

  Start();
  // The marker, the list and the recording file are the user's copies.
  EXPECT_EQ(Lines(marker), (std::vector<IniLine>{{"Quenlow.Data", "Flag", "1"},
                                                 {"Quenlow.Data", "Path", Narrow(kProgramDir)}}));
  const auto lines = Lines(list);
  EXPECT_EQ(IniValue(lines, "Software.Other", "Version"), "4.5"); // the list's entries are kept
  EXPECT_EQ(IniValue(lines, "Software", "Tarvello"), "");
  EXPECT_EQ(IniValue(lines, "Software.Tarvello", "FilePath"), Narrow(kProgramDir));
  EXPECT_EQ(IniValue(lines, "Software.Tarvello", "Version"), TARVELLO_SHORT_VERSION);
  EXPECT_EQ(IniValue(lines, "Software.Tarvello", "OldPath"), std::nullopt);
  EXPECT_EQ(testing::ReadWholeFile(temp).size(), 58u); // the template
  EXPECT_EQ(testing::ReadWholeFile(productList), originalList);

  testing::ClickBar(bar, Bar::Record);
  ASSERT_TRUE(app->StatusBecomes(L"RECORDING"));
  // The sound streams into the user's copy.
  EXPECT_TRUE(app->WaitFor("sound in the user's copy of the recording file",
                           [&] { return testing::ReadWholeFile(temp).size() > 58u; }));
  ASSERT_TRUE(app->Stop());

  testing::ClickBar(bar, Bar::Play);
  ASSERT_TRUE(app->StatusBecomes(L"PLAYING"));
  ASSERT_TRUE(app->StatusBecomes(L"STOPPED", 2 * testing::kPatience));

  ASSERT_TRUE(app->WaitFor("Save enabled", [&] { return app->SaveEnabled(); }));
  HWND dialog = app->OpenSaveDialog();
  ASSERT_NE(dialog, nullptr);
  testing::SaveDialogEnterName(dialog, target + L"take.wav");
  ASSERT_NO_FATAL_FAILURE(app->ConfirmResult(L"File saved"));
  const std::string take = testing::ReadWholeFile(target + L"take.wav");
  EXPECT_GT(take.size(), 58u);
  EXPECT_EQ(take, testing::ReadWholeFile(temp));

  app->Close();
  EXPECT_FALSE(Exists(temp));
  EXPECT_FALSE(Exists(kProgramDir + kTempName));
  EXPECT_EQ(testing::ReadWholeFile(productList), originalList);

  // A second start finds its marker and its folder in the list: nothing new is
  // written, and the list changes only in the time of the start.
  const auto before = Snapshot(VirtualStore());
  const auto listBefore = Lines(list);
  Start();
  app->Close();
  auto after = Snapshot(VirtualStore());
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[marker], before.at(marker));
  auto listAfter = Lines(list);
  ASSERT_EQ(listAfter.size(), listBefore.size());
  for (std::size_t i = 0; i < listAfter.size(); ++i) {
    if (listAfter[i].key == "LastRun") {
      listAfter[i].value = listBefore[i].value;
    }
  }
  EXPECT_EQ(listAfter, listBefore);
  after[list] = before.at(list);
  EXPECT_EQ(after, before);
}

} // namespace
} // namespace tarvello
