// A program folder whose name holds letters outside the ANSI code page: the
// product list and the install marker keep them, so a second start from the same
// folder writes nothing, and the maker's ANSI programs still read the list.
#include "support/tarvello.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>

namespace tarvello::testing {
namespace {

using win32::Narrow;
using namespace std::chrono_literals;

// "Ηχογραφήσεις" (recordings): Greek, outside the ANSI code page here.
const std::wstring kGreekName = L"\x0397\x03c7\x03bf\x03b3\x03c1\x03b1\x03c6\x03ae\x03c3\x03b5\x03b9\x03c2";

FILETIME LastWrite(const std::wstring &path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

bool SameTime(FILETIME a, FILETIME b) { return CompareFileTime(&a, &b) == 0; }

// What a program of the maker that uses the ANSI profile functions reads.
std::string AnsiRead(const std::wstring &file, const char *section, const char *key) {
  char value[1024] = {};
  GetPrivateProfileStringA(section, key, "<none>", value, sizeof value, Narrow(file).c_str());
  return value;
}

// Starts the program, checks that its window shows alone, and closes it.
void StartAndClose(const std::wstring &exe) {
  Tarvello app({.exe = exe, .resetSettings = false});
  ASSERT_NO_FATAL_FAILURE(app.Start());
  EXPECT_EQ(app.OtherVisibleWindows(), std::vector<std::wstring>{});
  app.Close();
}

class UnicodeFolder : public E2eTest {
protected:
  void SetUp() override { DeleteFileW(ProductListPath().c_str()); }
  void TearDown() override {
    E2eTest::TearDown();
    DeleteFileW(ProductListPath().c_str());
  }
};

TEST_F(UnicodeFolder, ASecondStartFromTheSameFolderWritesNothingAndAnsiReadersStillReadTheList) {
  // Another program of the maker listed itself through the ANSI functions before.
  WriteWholeFile(ProductListPath(), "[Software]\r\nOther=\r\n[Software.Other]\r\nVersion=4.5\r\n"
                                    "FilePath=C:\\Program Files\\Other\\\r\n");
  const std::wstring folder = MakeTestFolder(kGreekName);
  const std::wstring exe = InstallProgramCopy(folder);
  const std::wstring marker = folder + L"Tarvello.qo";

  StartAndClose(exe);
  const auto first = Lines(ProductListPath());

  EXPECT_EQ(IniValue(first, "Software.Tarvello", "FilePath"), Narrow(folder));
  EXPECT_EQ(Lines(marker),
            (std::vector<IniLine>{{"Quenlow.Data", "Flag", "1"}, {"Quenlow.Data", "Path", Narrow(folder)}}));
  const std::string markerBytes = ReadWholeFile(marker);
  const FILETIME markerWritten = LastWrite(marker);

  StartAndClose(exe);
  // The marker was neither rewritten nor fixed up again.
  EXPECT_EQ(ReadWholeFile(marker), markerBytes);
  EXPECT_TRUE(SameTime(LastWrite(marker), markerWritten));
  // The list is as after the first start, with only the time of the start renewed.
  auto second = Lines(ProductListPath());
  const auto secondRun = IniValue(second, "Software.Tarvello", "LastRun");
  EXPECT_EQ(IniValue(second, "Software.Tarvello", "OldPath"), std::nullopt);
  EXPECT_EQ(IniValue(second, "Software.Tarvello", "OldPathDate"), std::nullopt);
  ASSERT_EQ(second.size(), first.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i].key == "LastRun") {
      second[i].value = first[i].value;
    }
  }
  EXPECT_EQ(second, first);

  // The maker's ANSI programs read the ASCII keys and values as before.
  const std::wstring list = ProductListPath();
  EXPECT_EQ(AnsiRead(list, "Software.Other", "Version"), "4.5");
  EXPECT_EQ(AnsiRead(list, "Software.Other", "FilePath"), "C:\\Program Files\\Other\\");
  EXPECT_EQ(AnsiRead(list, "Software", "Other"), "");
  EXPECT_EQ(AnsiRead(list, "Software", "Tarvello"), "");
  EXPECT_EQ(AnsiRead(list, "AllSoftware", "Tarvello"), "");
  EXPECT_EQ(AnsiRead(list, "Software.Tarvello", "Version"), TARVELLO_SHORT_VERSION);
  EXPECT_EQ(AnsiRead(list, "Software.Tarvello", "Hint"), "Records sound from mic, line, or Internal");
  EXPECT_EQ(AnsiRead(list, "Software.Tarvello", "ListApplication"), "1");
  EXPECT_EQ(AnsiRead(list, "Software.Tarvello", "LastRun"), secondRun);
}

// The text in the ANSI code page's bytes; nothing when the code page cannot hold it.
std::optional<std::string> InAnsiCodePage(const std::wstring &text) {
  BOOL replaced = FALSE;
  char bytes[1024] = {};
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, bytes, sizeof bytes,
                                       nullptr, &replaced);
  if (size <= 0 || replaced) {
    return std::nullopt;
  }
  return std::string(bytes);
}

// The file's lines, each with its line end, as stored.
std::vector<std::string> StoredLines(const std::string &bytes) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find('\n', at);
    const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(at, next - at));
    at = next;
  }
  return lines;
}

TEST_F(UnicodeFolder, AFolderTheAnsiCodePageHoldsKeepsTheListInItAndOtherLinesAsTheyWere) {
  // "R\u00E9cords": a Western letter that the ANSI code page holds.
  const std::wstring name = L"R\x00E9"
                            L"cords";
  ASSERT_TRUE(InAnsiCodePage(name).has_value())
      << "the ANSI code page here (" << GetACP() << ") has no \u00E9";
  const std::string other = "[Software]\r\nOther=\r\n[AllSoftware]\r\nOther=\r\n[Software.Other]\r\n"
                            "Version=4.5\r\nFilePath=C:\\Program Files\\Other\\\r\nLastRun=01/02/2025\r\n";
  WriteWholeFile(ProductListPath(), other);
  const std::wstring folder = MakeTestFolder(name);
  StartAndClose(InstallProgramCopy(folder));

  const std::string bytes = ReadWholeFile(ProductListPath());
  EXPECT_FALSE(bytes.starts_with("\xFF\xFE")) << "the list became UTF-16";
  EXPECT_FALSE(ReadWholeFile(folder + L"Tarvello.qo").starts_with("\xFF\xFE")) << "the marker became UTF-16";
  // The folder is stored in the code page's own bytes, as the maker's ANSI programs read it.
  EXPECT_EQ(AnsiRead(ProductListPath(), "Software.Tarvello", "FilePath"), InAnsiCodePage(folder));
  // Every line of the other product is still there, byte for byte and in its order.
  const std::vector<std::string> before = StoredLines(other);
  const std::vector<std::string> after = StoredLines(bytes);
  auto found = after.begin();
  for (const std::string &line : before) {
    found = std::find(found, after.end(), line);
    ASSERT_NE(found, after.end()) << "lost or moved: " << line << "in:\n" << bytes;
    ++found;
  }
}

TEST_F(UnicodeFolder, AnAsciiFolderLeavesTheListInTheAnsiCodePage) {
  const std::wstring folder = MakeTestFolder(L"ascii-folder");
  StartAndClose(InstallProgramCopy(folder));
  const std::string bytes = ReadWholeFile(ProductListPath());
  ASSERT_FALSE(bytes.empty());
  EXPECT_FALSE(bytes.starts_with("\xFF\xFE"));
  EXPECT_FALSE(ReadWholeFile(folder + L"Tarvello.qo").starts_with("\xFF\xFE"));
}

} // namespace
} // namespace tarvello::testing
