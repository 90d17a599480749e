#include "core/save_names.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvello {
namespace {

TEST(SaveNames, Utf16LengthCountsSurrogatePairsTwice) {
  EXPECT_EQ(Utf16Length(""), 0u);
  EXPECT_EQ(Utf16Length("take"), 4u);
  EXPECT_EQ(Utf16Length("Δοκιμή 测试"), 9u);
  EXPECT_EQ(Utf16Length("\xF0\x9F\x8E\xB5"), 2u); // one musical note outside the basic plane
}

TEST(SaveNames, InitialFolderLeavesRoomForABackslashAWildcardAndTheTerminator) {
  EXPECT_TRUE(InitialFolderFits(""));
  EXPECT_TRUE(InitialFolderFits("C:\\" + std::string(254, 'a')));  // 257 units
  EXPECT_FALSE(InitialFolderFits("C:\\" + std::string(255, 'a'))); // 258 units
  std::string greek = "C:\\";                                      // 257 units in 511 bytes
  for (int i = 0; i < 254; ++i) {
    greek += "Δ";
  }
  EXPECT_TRUE(InitialFolderFits(greek));
  EXPECT_FALSE(InitialFolderFits(greek + "Δ"));
}

TEST(SaveNames, TypedNamesAreMeasuredAsTheDialogBuildsThem) {
  const std::string folder = "C:\\rec"; // 6 units; the dialog adds the backslash
  struct Case {
    std::string folder;
    std::string typed;
    bool fits;
  };
  const Case cases[] = {
      {folder, "", true},
      {std::string(300, 'x'), "", true},
      // folder, backslash, name, ".wav" and the terminator: 260 units at most
      {folder, std::string(248, 'n'), true},
      {folder, std::string(249, 'n'), false},
      {folder + "\\", std::string(249, 'n'), false},
      {folder + "\\", std::string(248, 'n'), true},
      // a name with a drive letter stands alone
      {std::string(250, 'f'), "D:\\" + std::string(252, 'n'), true},
      {std::string(250, 'f'), "D:\\" + std::string(253, 'n'), false},
      // a rooted name keeps the current drive: two units more
      {folder, "\\" + std::string(252, 'n'), true},
      {folder, "\\" + std::string(253, 'n'), false},
      // relative parts count as typed
      {folder, "..\\" + std::string(245, 'n'), true},
      {folder, "..\\" + std::string(246, 'n'), false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.folder.size());
    SCOPED_TRACE(c.typed.size());
    EXPECT_EQ(TypedNameFits(c.folder, c.typed, ".wav"), c.fits);
  }
}

TEST(SaveNames, TypedNamesCountInUtf16Units) {
  // 124 Greek letters take 248 bytes but 124 units.
  std::string greek;
  for (int i = 0; i < 124; ++i) {
    greek += "Δ";
  }
  EXPECT_TRUE(TypedNameFits("C:\\rec", greek + greek, ".wav"));
  EXPECT_FALSE(TypedNameFits("C:\\rec", greek + greek + "n", ".wav"));
}

// A name saved as one type is offered with the other's extension; a name of
// its own choosing, or with no extension, is offered as it is.
TEST(SaveNames, TheLastNameIsOfferedWithTheExtensionOfTheTypeAskedFor) {
  struct Case {
    const char *last;
    const char *lastExtension;
    const char *extension;
    const char *offered;
  };
  const Case cases[] = {
      {"C:\\takes\\take.wav", ".wav", ".flac", "C:\\takes\\take.flac"},
      {"C:\\takes\\take.flac", ".flac", ".wav", "C:\\takes\\take.wav"},
      {"C:\\takes\\TAKE.WAV", ".wav", ".flac", "C:\\takes\\TAKE.flac"},
      {"C:\\takes\\take.wav", ".wav", ".wav", "C:\\takes\\take.wav"},
      {"New recording", ".wav", ".flac", "New recording"},
      {"C:\\takes\\take.mp3", ".wav", ".flac", "C:\\takes\\take.mp3"},
      {"C:\\takes\\take.wav.txt", ".wav", ".flac", "C:\\takes\\take.wav.txt"},
      {".wav", ".wav", ".flac", ".wav"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.last);
    EXPECT_EQ(NameForType(c.last, c.lastExtension, c.extension), c.offered);
  }
}

} // namespace
} // namespace tarvello
