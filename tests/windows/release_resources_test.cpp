// What the release shows of itself: the program's icon at every size Windows
// asks for, the large ones PNG-compressed; the same icon on the installer;
// and the systems the program declares itself made for.
#include "installed_program.h"

#include <gtest/gtest.h>

#include <set>

namespace tarvello {
namespace {

using testing::IconImage;

std::string ManifestText(const std::wstring &file) {
  const testing::UniqueModule module = testing::OpenResources(file);
  std::string text;
  if (HRSRC resource =
          module ? FindResourceW(module.Get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) : nullptr) {
    const auto *data = static_cast<const char *>(LockResource(LoadResource(module.Get(), resource)));
    text.assign(data, SizeofResource(module.Get(), resource));
  }
  return text;
}

std::uint32_t Little32(const std::string &bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  }
  return value;
}

std::uint32_t Big32(const std::string &bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  }
  return value;
}

TEST(ReleaseResources, TheProgramsIconHasEverySizeWithAlphaTheLargeOnesAsPng) {
  const auto images = testing::IconImages(testing::BuiltProgramPath());
  std::multiset<int> sizes;
  for (const IconImage &image : images) {
    sizes.insert(image.size);
    ASSERT_GE(image.bytes.size(), 40u) << image.size;
    if (image.size >= 48) {
      EXPECT_TRUE(image.bytes.starts_with("\x89PNG\r\n\x1A\n")) << image.size << ": not a PNG";
      // Its header's width and height, and 8 bits of red, green, blue and alpha.
      EXPECT_EQ(Big32(image.bytes, 16), static_cast<std::uint32_t>(image.size));
      EXPECT_EQ(Big32(image.bytes, 20), static_cast<std::uint32_t>(image.size));
      EXPECT_EQ(image.bytes.substr(24, 2), std::string("\x08\x06", 2)) << image.size;
      EXPECT_LT(image.bytes.size(), image.size * image.size * 4u / 4) << image.size << ": hardly compressed";
    } else {
      // A bitmap header: 40 bytes, the width, twice the height (image and mask), 32 bits a pixel.
      EXPECT_EQ(Little32(image.bytes, 0), 40u) << image.size;
      EXPECT_EQ(Little32(image.bytes, 4), static_cast<std::uint32_t>(image.size));
      EXPECT_EQ(Little32(image.bytes, 8), static_cast<std::uint32_t>(image.size * 2));
      EXPECT_EQ(image.bytes[14], 32) << image.size;
    }
  }
  EXPECT_EQ(sizes, (std::multiset<int>{16, 20, 24, 32, 40, 48, 64, 256}));
  // Every size is drawn on its own, and Windows can make an icon of each.
  for (const int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
    const auto image =
        std::find_if(images.begin(), images.end(), [&](const IconImage &i) { return i.size == size; });
    ASSERT_NE(image, images.end());
    std::string bytes = image->bytes;
    const win32::UniqueIcon icon(CreateIconFromResourceEx(reinterpret_cast<BYTE *>(bytes.data()),
                                                          static_cast<DWORD>(bytes.size()), TRUE, 0x00030000,
                                                          size, size, LR_DEFAULTCOLOR));
    EXPECT_TRUE(icon) << size;
  }
}

TEST(ReleaseResources, TheInstallerShowsTheProgramsIcon) {
  const auto program = testing::IconImages(testing::BuiltProgramPath());
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(testing::IconImages(testing::UnixToWindowsPath(TARVELLO_INSTALLER_UNIX)), program);
}

TEST(ReleaseResources, TheManifestNamesWindows7To11) {
  const std::string manifest = ManifestText(testing::BuiltProgramPath());
  for (const char *system : {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",    // Windows 7
                             "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",    // Windows 8
                             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",    // Windows 8.1
                             "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) { // Windows 10 and 11
    EXPECT_NE(manifest.find(std::string("<supportedOS Id=\"") + system + "\"/>"), std::string::npos)
        << system;
  }
}

} // namespace
} // namespace tarvello
