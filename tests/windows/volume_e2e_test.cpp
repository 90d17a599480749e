// The volume button of the real program: the volume control of older systems
// first, the later one when that is missing; when there is neither, nothing is
// shown and the log says why. Wine has neither; the tests place a stand-in program under either
// name in the system folder and take it away again afterwards.
#include "support/tarvello.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <fstream>
#include <iterator>

namespace tarvello {
namespace {

using namespace std::chrono_literals;
using testing::SystemFolder;
using testing::Tarvello;

// The stand-in under a name in the system folder while it lives.
class PlacedProgram {
public:
  explicit PlacedProgram(const std::wstring &name) : name_(name), path_(SystemFolder() + L"\\" + name) {
    placed_ =
        CopyFileW(testing::SiblingPath(L"fake_volume_control.exe").c_str(), path_.c_str(), TRUE) != FALSE;
    EXPECT_TRUE(placed_) << "cannot place " << win32::Narrow(path_) << ": " << GetLastError();
  }
  PlacedProgram(const PlacedProgram &) = delete;
  PlacedProgram &operator=(const PlacedProgram &) = delete;
  ~PlacedProgram() {
    if (placed_) {
      // The stand-in may still be ending: its end is waited for, then its file goes.
      const win32::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
      PROCESSENTRY32W entry{};
      entry.dwSize = sizeof entry;
      for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
           more = Process32NextW(snapshot.Get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, name_.c_str()) == 0) {
          const win32::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID));
          EXPECT_TRUE(process &&
                      WaitForSingleObject(process.Get(), static_cast<DWORD>(testing::kPatience.count())) ==
                          WAIT_OBJECT_0)
              << win32::Narrow(name_) << " did not end";
        }
      }
      EXPECT_TRUE(DeleteFileW(path_.c_str())) << "cannot remove " << win32::Narrow(path_);
    }
  }

private:
  std::wstring name_;
  std::wstring path_;
  bool placed_ = false;
};

struct VolumeCase {
  const char *name;
  std::vector<std::wstring> placed;
  const wchar_t *opened; // nullptr: none, and nothing shown
};

void PrintTo(const VolumeCase &c, std::ostream *out) { *out << c.name; }

class VolumeButton : public ::testing::TestWithParam<VolumeCase> {
protected:
  void SetUp() override {
    testing::ResetSettings();
    marker = testing::MakeTestFolder(testing::FolderForThisTest(L"volume-marker")) + L"\\opened.txt";
    SetEnvironmentVariableW(L"TARVELLO_TEST_VOLUME_MARKER", marker.c_str());
    wchar_t data[MAX_PATH] = {};
    GetEnvironmentVariableW(L"LOCALAPPDATA", data, MAX_PATH);
    log = std::wstring(data) + L"\\Tarvello\\Tarvello.log";
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"TARVELLO_TEST_VOLUME_MARKER", nullptr);
    testing::ResetSettings();
  }

  // The path the stand-in wrote, once it has.
  std::optional<std::wstring> Opened(Tarvello &app) {
    std::optional<std::wstring> path;
    EXPECT_TRUE(app.WaitFor("the stand-in to write what was opened", [&] {
      const std::string bytes = testing::ReadWholeFile(marker);
      if (bytes.empty() || bytes.size() % sizeof(wchar_t) != 0) {
        return false;
      }
      path = std::wstring(reinterpret_cast<const wchar_t *>(bytes.data()), bytes.size() / sizeof(wchar_t));
      return true;
    }));
    return path;
  }

  std::wstring marker;
  std::wstring log; // the program's diagnostic log
};

TEST_P(VolumeButton, OpensTheFirstVolumeControlFoundOrShowsNothing) {
  const VolumeCase &c = GetParam();
  std::vector<std::unique_ptr<PlacedProgram>> placed;
  for (const std::wstring &name : c.placed) {
    placed.push_back(std::make_unique<PlacedProgram>(name));
  }
  Tarvello session{{.folder = testing::FolderForThisTest(L"volume"), .resetSettings = false}};
  session.Start();
  const std::string logBefore = testing::ReadWholeFile(log);
  testing::Click(session.Control("SpeedButton2"));

  if (c.opened != nullptr) {
    const auto opened = Opened(session);
    ASSERT_TRUE(opened.has_value()) << "nothing was opened";
    EXPECT_EQ(
        CompareStringOrdinal(opened->c_str(), -1, (SystemFolder() + L"\\" + c.opened).c_str(), -1, TRUE),
        CSTR_EQUAL)
        << win32::Narrow(*opened);
    session.Settle();
    EXPECT_EQ(session.OtherVisibleWindows(), std::vector<std::wstring>{});
  } else {
    ASSERT_TRUE(session.WaitFor("the log to say why nothing opened", [&] {
      return testing::ReadWholeFile(log).find("Opening the volume control", logBefore.size()) !=
             std::string::npos;
    })) << testing::ReadWholeFile(log);
    // The note is written after the last try to open: by then a box would show.
    session.Settle();
    EXPECT_EQ(session.OtherVisibleWindows(), std::vector<std::wstring>{});
    EXPECT_EQ(GetFileAttributesW(marker.c_str()), INVALID_FILE_ATTRIBUTES) << "something was opened";
  }
  session.Close();
}

const VolumeCase kVolumeCases[] = {
    {"NeitherShowsNothingAndIsLogged", {}, nullptr},
    {"TheLaterOneWhenTheOlderIsMissing", {L"sndvol.exe"}, L"sndvol.exe"},
    {"TheOlderOneFirst", {L"sndvol32.exe", L"sndvol.exe"}, L"sndvol32.exe"},
};

INSTANTIATE_TEST_SUITE_P(Cases, VolumeButton, ::testing::ValuesIn(kVolumeCases),
                         [](const auto &testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace tarvello
