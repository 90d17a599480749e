/*
 * Writes the "music" resources to files in a test folder and compares the bytes with the templates
 * built from the presets, then checks that a missing resource or an impossible path gives false.
 */
#include "core/presets.h"
#include "support/program.h"
#include "win32/resources.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tarvello {
namespace {

// A file that cannot be opened reads as empty, so callers notice it by the size or the bytes.
std::vector<std::uint8_t> ReadAll(const std::wstring &path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TemplateFiles : public ::testing::Test {
protected:
  // File names are appended directly, so the folder's path has to end with a separator.
  void SetUp() override { folder = testing::MakeTestFolder(L"resources"); }
  std::wstring folder;
};

TEST_F(TemplateFiles, EveryPresetsTemplateIsFoundIgnoringCaseAndWrittenWhole) {
  for (int i = 0; i < kPresetCount; ++i) {
    const std::wstring path = folder + testing::kRecordingFileName;
    ASSERT_TRUE(win32::ExtractResourceToFile(*TemplateRequestName(i), "music", win32::Narrow(path)));
    const auto bytes = ReadAll(path);
    const auto expected = WaveTemplate(kPresets[static_cast<std::size_t>(i)]);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(expected.begin(), expected.end())) << i;
  }
  EXPECT_TRUE(win32::ExtractResourceToFile("TEMP3", "MUSIC", win32::Narrow(folder + L"upper.wav")));
}

TEST_F(TemplateFiles, WritingReplacesALongerTakeWithExactly58Bytes) {
  const std::wstring path = folder + L"take.temp";
  {
    // The inner block closes the stream, so that all 100000 bytes are in the file before the
    // template replaces them.
    std::ofstream take(std::filesystem::path(path), std::ios::binary);
    take << std::string(100000, 'x');
  }
  ASSERT_TRUE(win32::ExtractResourceToFile("temp9", "music", win32::Narrow(path)));
  const auto bytes = ReadAll(path);
  ASSERT_EQ(bytes.size(), 58u);
  // Bytes 22 to 35 of the WAVE header, low byte first: 1 channel, 8000 (0x1F40) samples a second,
  // 8000 bytes a second, 1 byte a frame, 8 bits a sample.
  const std::vector<std::uint8_t> format(bytes.begin() + 22, bytes.begin() + 36);
  EXPECT_EQ(format, (std::vector<std::uint8_t>{1, 0, 0x40, 0x1F, 0, 0, 0x40, 0x1F, 0, 0, 1, 0, 8, 0}));
}

TEST_F(TemplateFiles, AMissingResourceCreatesNothing) {
  const std::wstring path = folder + L"none.temp";
  // First an unknown name, then an unknown type. The resource has to be found before the file is
  // created, or an empty file would stay behind.
  EXPECT_FALSE(win32::ExtractResourceToFile("temp10", "music", win32::Narrow(path)));
  EXPECT_FALSE(win32::ExtractResourceToFile("temp1", "wave", win32::Narrow(path)));
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(TemplateFiles, AFileThatCannotBeCreatedGivesFalse) {
  EXPECT_FALSE(
      win32::ExtractResourceToFile("temp1", "music", win32::Narrow(folder + L"no such folder\\x.temp")));
}

TEST_F(TemplateFiles, NamesOutsideTheAnsiCodePageWork) {
  // Greek letters, read back through the wide name: a name garbled in the conversion would leave
  // nothing to read here.
  const std::wstring path = folder + L"\u03a4\u03b1\u03c1.temp";
  ASSERT_TRUE(win32::ExtractResourceToFile("temp0", "music", win32::Narrow(path)));
  EXPECT_EQ(ReadAll(path).size(), 58u);
}

} // namespace
} // namespace tarvello
