#pragma once
// What the installer tests share: the installed program's places (Program
// Files, the Start menu, the installed-programs entries), running an installer
// to its end, a session with the installed program that records and leaves a
// crashed run's recording file behind, and the maker's shared product list
// holding another product's entries.
#include "core/paths.h"
#include "support/tarvello.h"
#include "win32/handles.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvello::testing {

inline void ReleaseResourceModule(HMODULE module) { FreeLibrary(module); }
// A file opened for its resources only.
using UniqueModule = win32::UniqueResource<HMODULE, ReleaseResourceModule>;
inline UniqueModule OpenResources(const std::wstring &file) {
  return UniqueModule(
      LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

inline constexpr wchar_t kUninstallRoot[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

inline std::wstring KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::wstring result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) {
    result = path;
  }
  CoTaskMemFree(path);
  return result;
}

// Runs a command line to its end; its exit code, or nothing after `timeout`.
inline std::optional<DWORD> RunToEnd(const std::wstring &exe, const std::wstring &arguments,
                                     std::chrono::milliseconds timeout = 180s) {
  std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return std::nullopt;
  }
  const win32::UniqueHandle thread(info.hThread);
  const win32::UniqueHandle process(info.hProcess);
  if (WaitForSingleObject(process.Get(), static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    TerminateProcess(process.Get(), 99);
    return std::nullopt;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.Get(), &code);
  return code;
}

// The images of a file's first icon (its icon group), each as stored, in the
// group's order; with the sizes the group gives them (0 stands for 256).
struct IconImage {
  int size = 0;
  std::string bytes;
  bool operator==(const IconImage &) const = default;
};
inline void PrintTo(const IconImage &image, std::ostream *out) {
  *out << image.size << " px, " << image.bytes.size() << " bytes";
}

inline std::vector<IconImage> IconImages(const std::wstring &file) {
  std::vector<IconImage> images;
  const UniqueModule resources = OpenResources(file);
  if (!resources) {
    return images;
  }
  HMODULE module = resources.Get();
  struct Search {
    std::wstring name;
    WORD id = 0;
  } search;
  EnumResourceNamesW(
      module, RT_GROUP_ICON,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR data) -> BOOL {
        auto *found = reinterpret_cast<Search *>(data);
        if (IS_INTRESOURCE(name)) {
          found->id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        } else {
          found->name = name;
        }
        return FALSE; // the first one is the file's icon
      },
      reinterpret_cast<LONG_PTR>(&search));
  const auto bytesOf = [&](HRSRC resource) {
    const auto *data = static_cast<const char *>(LockResource(LoadResource(module, resource)));
    return data == nullptr ? std::string() : std::string(data, SizeofResource(module, resource));
  };
  HRSRC group = FindResourceW(module, search.name.empty() ? MAKEINTRESOURCEW(search.id) : search.name.c_str(),
                              RT_GROUP_ICON);
  const std::string directory = group != nullptr ? bytesOf(group) : std::string();
  // A 6-byte header with the count, then 14-byte entries: width at 0, the image's id at 12.
  for (std::size_t at = 6; directory.size() >= 6 && at + 14 <= directory.size(); at += 14) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(directory[at + i]); };
    const WORD id = static_cast<WORD>(byte(12) | (byte(13) << 8));
    HRSRC image = FindResourceW(module, MAKEINTRESOURCEW(id), RT_ICON);
    images.push_back({byte(0) == 0 ? 256 : byte(0), image != nullptr ? bytesOf(image) : std::string()});
  }
  return images;
}

// One entry among the installed programs: its key's name and values.
struct InstalledEntry {
  std::wstring key;
  win32::UniqueKey handle;

  [[nodiscard]] std::wstring Text(const wchar_t *name) const {
    wchar_t value[1024] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(handle.Get(), nullptr, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                     nullptr, value, &size) != ERROR_SUCCESS) {
      return L"<none>";
    }
    return value;
  }
  [[nodiscard]] std::optional<DWORD> Number(const wchar_t *name) const {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(handle.Get(), nullptr, name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
        ERROR_SUCCESS) {
      return std::nullopt;
    }
    return value;
  }
};

// Every installed-programs entry named "Tarvello", whoever wrote it.
inline std::vector<InstalledEntry> TarvelloEntries() {
  std::vector<InstalledEntry> found;
  HKEY rootKey = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kUninstallRoot, 0, KEY_READ, &rootKey) != ERROR_SUCCESS) {
    return found;
  }
  const win32::UniqueKey root(rootKey);
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD length = 256;
    if (RegEnumKeyExW(root.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(root.Get(), name, 0, KEY_READ, &key) != ERROR_SUCCESS) {
      continue;
    }
    InstalledEntry entry{name, win32::UniqueKey(key)};
    if (entry.Text(L"DisplayName") == L"Tarvello") {
      found.push_back(std::move(entry));
    }
  }
  return found;
}

// The installed program's places.
struct InstalledPlaces {
  std::wstring folder = KnownFolder(FOLDERID_ProgramFiles) + L"\\Tarvello";
  std::wstring exe = folder + L"\\Tarvello.exe";
  // The licence of libFLAC, which the program carries.
  std::wstring flacLicense = folder + L"\\libFLAC license.txt";
  std::wstring marker = folder + L"\\Tarvello.qo";
  std::wstring recording = folder + L"\\" + win32::Widen(kTempRecordingName);
  std::wstring shortcut = KnownFolder(FOLDERID_CommonPrograms) + L"\\Tarvello.lnk";
  // Wine's msiexec puts a per-machine package's shortcuts in the installing
  // user's Start menu, where Windows puts them in the common one.
  std::wstring userShortcut = KnownFolder(FOLDERID_Programs) + L"\\Tarvello.lnk";
};

// Another of the maker's products, listed as the maker's programs list
// themselves: Tarvello's removal must leave these lines exactly as they are.
inline const std::string kOtherProductList = "[Software]\r\n"
                                             "Zemrant=\r\n"
                                             "[AllSoftware]\r\n"
                                             "Zemrant=\r\n"
                                             "[Software.Zemrant]\r\n"
                                             "Version=2.0\r\n"
                                             "Hint=Keeps notes\r\n"
                                             "FilePath=C:\\Program Files\\Zemrant\\\r\n"
                                             "LastRun=01/02/2025 10:11:12\r\n";

// The installed program as a user meets it: started from its folder, it
// records two seconds of what the sound card delivers and is closed without
// saving the take; the list then names it. Then a crash is staged: a
// recording file left in the program folder, as a run that was killed
// mid-recording leaves it.
inline void RecordWithInstalledProgramAndLeaveACrashBehind(const InstalledPlaces &places) {
  {
    // The installed file itself, in its folder as the installer left it; the settings reset.
    Tarvello program({.exe = places.exe});
    ASSERT_EQ(program.RecordingFile(), places.recording);
    program.Start();
    ASSERT_NE(program.Main(), nullptr);
    ClickBar(program.Bar(), Bar::Record);
    HWND notice = program.Dialog(L"Record Notice:");
    ASSERT_NE(notice, nullptr);
    PressDialogButton(notice, "btnyes");
    ASSERT_TRUE(program.CapturedAtLeast(2.0)); // in the default quality
    ASSERT_TRUE(program.Stop());
    ASSERT_NO_FATAL_FAILURE(program.CloseGivingUpTheTake());
  }
  EXPECT_TRUE(Exists(places.marker)) << "the administrator's first start marks the folder";
  const auto lines = Lines(ProductListPath());
  EXPECT_EQ(IniValue(lines, "Software.Tarvello", "FilePath"), win32::Narrow(places.folder) + "\\");
  EXPECT_EQ(IniValue(lines, "Software", "Tarvello"), "");
  EXPECT_EQ(IniValue(lines, "AllSoftware", "Tarvello"), "");

  const std::string take("RIFF\x24\x10\0\0WAVEfmt ", 16); // the start of a take cut short
  WriteWholeFile(places.recording, take + std::string(4096, '\x11'));
  ASSERT_TRUE(Exists(places.recording));
}

// The same list once Tarvello has run and has been removed again: its folder
// and its place under "Software" are gone, while "AllSoftware" keeps it, as the
// history that other programs read; the other product's lines are as they were.
inline const std::string kOtherProductListAfterRemoval = "[Software]\r\n"
                                                         "Zemrant=\r\n"
                                                         "[AllSoftware]\r\n"
                                                         "Zemrant=\r\n"
                                                         "Tarvello=\r\n"
                                                         "[Software.Zemrant]\r\n"
                                                         "Version=2.0\r\n"
                                                         "Hint=Keeps notes\r\n"
                                                         "FilePath=C:\\Program Files\\Zemrant\\\r\n"
                                                         "LastRun=01/02/2025 10:11:12\r\n";

// The licence of libFLAC beside the installed program, with Windows line ends.
inline void ExpectFlacLicense(const InstalledPlaces &places) {
  const std::string text = ReadWholeFile(places.flacLicense);
  EXPECT_NE(text.find("libFLAC"), std::string::npos) << win32::Narrow(places.flacLicense);
  EXPECT_NE(text.find("Xiph.Org Foundation\r\n"), std::string::npos)
      << "not the licence, or not Windows lines";
  EXPECT_NE(text.find("Redistributions in binary form must reproduce"), std::string::npos);
}

// After a removal: nothing of Tarvello's but its place in the list's history,
// and the other product's entries as they were.
inline void ExpectNothingLeft(const InstalledPlaces &places, const std::string &listAfter) {
  EXPECT_FALSE(Exists(places.exe));
  EXPECT_FALSE(Exists(places.flacLicense));
  EXPECT_FALSE(Exists(places.marker));
  EXPECT_FALSE(Exists(places.recording));
  EXPECT_FALSE(Exists(places.folder)) << "the program folder is left";
  EXPECT_FALSE(Exists(places.shortcut)) << win32::Narrow(places.shortcut);
  EXPECT_FALSE(Exists(places.userShortcut)) << win32::Narrow(places.userShortcut);
  EXPECT_TRUE(TarvelloEntries().empty()) << "an entry among the installed programs is left";
  EXPECT_EQ(ReadWholeFile(ProductListPath()), listAfter) << "the shared product list after the removal";
  // The user's settings stay, as with any program removed from Windows.
  EXPECT_TRUE(OpenSettings()) << "the settings under HKEY_CURRENT_USER are gone";
}

} // namespace tarvello::testing
