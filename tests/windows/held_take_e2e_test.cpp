// A take left by an earlier run that another program holds when Tarvello
// starts: it is never replaced or deleted while it cannot be read, the user is
// told so, and it is offered as soon as it can be read.
#include "support/tarvello.h"

#include <gtest/gtest.h>

namespace tarvello::testing {
namespace {

constexpr wchar_t kFoundCaption[] = L"Recording found";

class HeldTake : public E2eTest {
protected:
  // A program in `folder` with a two-second take left by an earlier run, not yet started.
  Tarvello &WithEarlierTake(const std::wstring &folder) {
    Tarvello &app = Prepare({.folder = folder, .recordNotice = false, .waitForWindow = false});
    WriteCutShortTake(app.RecordingFile(), 2.0);
    return app;
  }
};

TEST_F(HeldTake, ATakeHeldWithoutSharingIsToldKeptAndOfferedOnceReleased) {
  Tarvello &app = WithEarlierTake(L"held-take-no-sharing");
  const std::wstring file = app.RecordingFile();
  const auto before = ReadWholeFile(file);
  std::optional<win32::UniqueFile> held;
  held.emplace(
      CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(*held) << "cannot hold the recording file";

  // Made before the start: the save dialog may open in it (the folder it
  // showed last), and a folder in use cannot be made anew.
  const std::wstring target = MakeTestFolder(L"held-take-saved") + L"rescued.wav";
  app.Start();
  const std::wstring told = app.AnswerBox(L"Recording in use");
  ASSERT_NE(told, L"<no box>") << "nothing was said about the held take";
  EXPECT_NE(told.find(L"another program is using it"), std::wstring::npos) << win32::Narrow(told);
  ASSERT_TRUE(app.WaitForMain());
  // Nothing can write over it meanwhile: no button of the bar, no Save.
  EXPECT_EQ(app.BarButtons(), 0);
  EXPECT_FALSE(app.SaveEnabled());
  held.reset();
  EXPECT_EQ(ReadWholeFile(file), before) << "the held take was changed";

  // Let go: the take is offered, saved, and only then goes at closing.
  EXPECT_EQ(app.AnswerBox(kFoundCaption, IDYES, 2 * kPatience),
            L"A recording from an earlier run was found.\nDo you want to save it?")
      << "the take was not offered once it could be read";
  ASSERT_TRUE(app.SaveAs(target));
  const auto saved = ReadTake(target);
  ASSERT_TRUE(saved.has_value());
  EXPECT_NEAR(saved->seconds, 2.0, 0.001);
  PostMessageW(app.Main(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(app.WaitForExit().has_value())
      << "closing asked about a saved take: " << ::testing::PrintToString(app.OtherVisibleWindows());
  app.Ended();
  EXPECT_FALSE(Exists(file));
}

TEST_F(HeldTake, ATakeHeldForReadingIsOfferedAndSavedFromWhereItIs) {
  Tarvello &app = WithEarlierTake(L"held-take-read-sharing");
  const win32::UniqueFile held(CreateFileW(app.RecordingFile().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(held) << "cannot hold the recording file";
  const std::wstring target = MakeTestFolder(L"held-take-read-saved") + L"rescued.wav";
  app.Start();
  HWND question = app.Dialog(kFoundCaption);
  ASSERT_NE(question, nullptr) << "the readable take was not offered";
  AnswerMessageBox(question, IDYES);
  ASSERT_TRUE(app.SaveAs(target));
  ExpectCutShortTake(target, 2.0);
  ASSERT_TRUE(app.WaitForMain());
}

} // namespace
} // namespace tarvello::testing
