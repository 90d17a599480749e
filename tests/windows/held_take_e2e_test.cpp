// A take left by an earlier run that another program holds when Tarvello
// starts: it is never replaced or deleted while it cannot be read, the user is
// told so, and it is offered as soon as it can be read.
#include "take_trouble.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

using HeldTake = TakeTest;

TEST_F(HeldTake, ATakeHeldWithoutSharingIsToldKeptAndOfferedOnceReleased) {
  Install(L"held-take-no-sharing");
  WriteLeftoverTake(file, 2 * 88200);
  const auto before = FileBytes(file);
  std::optional<win32::UniqueFile> held;
  held.emplace(
      CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(*held) << "cannot hold the recording file";

  Launch();
  HWND told = WaitForDialog(*program, L"Recording in use");
  ASSERT_NE(told, nullptr) << "nothing was said about the held take";
  EXPECT_NE(MessageBoxText(told).find(L"another program is using it"), std::wstring::npos);
  AnswerMessageBox(told, IDOK);
  ASSERT_TRUE(WindowShows());
  // Nothing can write over it meanwhile: no button of the bar, no Save.
  EXPECT_EQ(BarEnabled(bar), 0);
  EXPECT_FALSE(SaveEnabled());
  held.reset();
  EXPECT_EQ(FileBytes(file), before) << "the held take was changed";

  // Let go: the take is offered, saved, and only then goes at closing.
  HWND question = WaitForDialog(*program, kFoundCaption, 60s);
  ASSERT_NE(question, nullptr) << "the take was not offered once it could be read";
  EXPECT_EQ(MessageBoxText(question), kFoundText);
  AnswerMessageBox(question, IDYES);
  const std::wstring target = MakeTestFolder(L"held-take-saved") + L"rescued.wav";
  ASSERT_TRUE(SaveAs(target));
  const auto saved = ReadTake(target);
  ASSERT_TRUE(saved.has_value());
  EXPECT_NEAR(saved->seconds, 2.0, 0.001);
  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(program->WaitForExit(20s).has_value()) << "closing asked about a saved take";
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(HeldTake, ATakeHeldForReadingIsOfferedAndSavedFromWhereItIs) {
  Install(L"held-take-read-sharing");
  WriteLeftoverTake(file, 2 * 88200);
  const win32::UniqueFile held(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held) << "cannot hold the recording file";
  Launch();
  HWND question = WaitForDialog(*program, kFoundCaption);
  ASSERT_NE(question, nullptr) << "the readable take was not offered";
  AnswerMessageBox(question, IDYES);
  const std::wstring target = MakeTestFolder(L"held-take-read-saved") + L"rescued.wav";
  ASSERT_TRUE(SaveAs(target));
  ExpectToneTake(target, 2.0);
  ASSERT_TRUE(WindowShows());
}

} // namespace
} // namespace tarvello::testing
