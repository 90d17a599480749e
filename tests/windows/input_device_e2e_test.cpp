// The input to record from, chosen in the system menu's "Record from", with two
// sound cards in the test's own sound server (host_side.sh --own-sound-server
// --tone 440 --second-input 1000): the default one with a 440 Hz tone, and one
// described "Second" with a 1000 Hz tone. Wine lists each sink's monitor as a
// wave input, "Monitor of " and the sink's description.
#include "support/keyboard.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <algorithm>
#include <iostream>
#include <sstream>

namespace tarvello::testing {
namespace {

constexpr std::size_t kRecordFromItem = 7;
const std::wstring kSecond = L"Monitor of Second";

// The wave inputs by name, as this (running) program's system reports them.
std::vector<std::wstring> WaveInputs() {
  std::vector<std::wstring> names;
  for (UINT device = 0; device < waveInGetNumDevs(); ++device) {
    WAVEINCAPSW caps{};
    names.emplace_back(waveInGetDevCapsW(device, &caps, sizeof caps) == MMSYSERR_NOERROR ? caps.szPname
                                                                                         : L"?");
  }
  return names;
}

std::string Listed(const std::vector<std::wstring> &names) {
  std::string text;
  for (const auto &name : names) {
    text += (text.empty() ? "\"" : ", \"") + win32::Narrow(name) + "\"";
  }
  return text;
}

class InputDevice : public KeyboardTest {
protected:
  void SetUp() override {
    // Each run gets a log of its own.
    log = UseOwnLog(L"input-device-data");
  }

  // Opens the system menu and its "Record from" submenu with keys (Down to it,
  // Right into it); the submenu's items as the program lists them.
  std::vector<MenuItem> OpenRecordFrom() {
    const auto items = OpenSystemMenu();
    EXPECT_GT(items.size(), kRecordFromItem);
    MoveTo(kRecordFromItem);
    Press(window, {VK_RIGHT});
    EXPECT_TRUE(app().WaitFor("the submenu to open", [&] { return OpenMenus() == 2; }));
    return MenuItems(ui::kGetInputMenuText, ui::kGetInputMenuState);
  }
  // The submenu's item with this text, chosen with Down and Enter.
  void ChooseInput(const std::wstring &text) {
    const auto items = OpenRecordFrom();
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const MenuItem &item) { return item.text == text; });
    ASSERT_NE(found, items.end()) << win32::Narrow(text);
    MoveTo(static_cast<std::size_t>(found - items.begin()), ui::kGetInputMenuState);
    Press(window, {VK_RETURN});
    ExpectBackInTheMainWindow();
  }
  // The item that is checked; "" when none is.
  static std::wstring Checked(const std::vector<MenuItem> &items) {
    std::wstring checked;
    for (const MenuItem &item : items) {
      if ((item.state & MF_CHECKED) != 0) {
        EXPECT_TRUE(checked.empty()) << "two items checked";
        checked = item.text;
      }
    }
    return checked;
  }
  // A take recorded with the bar; the tone at its end.
  double RecordedTone() {
    app().RecordTake(1.0);
    const auto take = ReadTake(app().RecordingFile());
    EXPECT_TRUE(take.has_value());
    return take ? DominantFrequency(Tail(take->firstChannel, 22050, 0.5), 22050) : 0;
  }
  // The program again, with the settings it left.
  void Restart() {
    app().CloseGivingUpTheTake();
    app().Start();
    window = app().Main();
    bar = app().Bar();
  }

  std::wstring log;
};

TEST_F(InputDevice, TheChosenInputIsRecordedKeptByNameAndReplacedByTheDefaultOnceWhenMissing) {
  const auto inputs = WaveInputs();
  std::cout << "wave inputs: " << Listed(inputs) << "\n";
  ASSERT_NE(std::find(inputs.begin(), inputs.end(), kSecond), inputs.end()) << Listed(inputs);

  StartIn(L"input-device");
  // "Default device", then every input the system reports; nothing chosen yet. Wine may list the
  // same inputs in another order in another process, so the inputs are compared as a set.
  auto items = OpenRecordFrom();
  std::vector<std::wstring> texts;
  for (const MenuItem &item : items) {
    texts.push_back(item.text);
  }
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), L"Default device");
  std::vector<std::wstring> listed(texts.begin() + 1, texts.end());
  std::vector<std::wstring> expected = inputs;
  std::sort(listed.begin(), listed.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(Checked(items), L"Default device");
  Press(window, {VK_ESCAPE}); // the submenu closes, the menu stays
  ASSERT_NO_FATAL_FAILURE(CloseMenu());
  EXPECT_NEAR(RecordedTone(), 440.0, 10.0) << "the default input";
  EXPECT_FALSE(ReadString(L"Record", L"Device").has_value()) << "stored without a choice";

  ASSERT_NO_FATAL_FAILURE(ChooseInput(kSecond));
  EXPECT_EQ(ReadString(L"Record", L"Device"), win32::Narrow(kSecond));
  EXPECT_NEAR(RecordedTone(), 1000.0, 10.0);

  // The choice survives a restart.
  ASSERT_NO_FATAL_FAILURE(Restart());
  EXPECT_EQ(Checked(OpenRecordFrom()), kSecond);
  Press(window, {VK_ESCAPE});
  ASSERT_NO_FATAL_FAILURE(CloseMenu());
  EXPECT_NEAR(RecordedTone(), 1000.0, 10.0);

  // "Default device" takes the value away again.
  ASSERT_NO_FATAL_FAILURE(ChooseInput(L"Default device"));
  EXPECT_FALSE(ReadString(L"Record", L"Device").has_value());
  EXPECT_NEAR(RecordedTone(), 440.0, 10.0);
  EXPECT_EQ(ReadWholeFile(log), "") << "nothing went wrong so far";

  // The second card goes while the choice is on it: the next start records
  // from the default, says so once, and notes it in the log.
  ASSERT_NO_FATAL_FAILURE(ChooseInput(kSecond));
  ASSERT_TRUE(Host::Do("remove-second-input"));
  std::cout << "wave inputs of a program that ran on: " << Listed(WaveInputs()) << "\n";
  ASSERT_NO_FATAL_FAILURE(Restart());
  ClickBar(app().Bar(), Bar::Record);
  EXPECT_EQ(app().AnswerBox(L"Recording device not found"),
            L"The recording device \"Monitor of Second\" was not found. Tarvello records from the default "
            L"device instead.");
  ASSERT_TRUE(app().StatusBecomes(L"RECORDING"));
  ASSERT_TRUE(app().CapturedAtLeast(1.0));
  ASSERT_TRUE(app().Stop());
  const auto take = ReadTake(app().RecordingFile());
  ASSERT_TRUE(take.has_value());
  EXPECT_NEAR(DominantFrequency(Tail(take->firstChannel, 22050, 0.5), 22050), 440.0, 10.0);
  const std::string logged = ReadWholeFile(log);
  EXPECT_NE(logged.find("Recording device not found"), std::string::npos) << logged;
  EXPECT_NE(logged.find("\"Monitor of Second\""), std::string::npos) << logged;
  // Told once: the next Record records at once, with no box before it.
  EXPECT_NEAR(RecordedTone(), 440.0, 10.0);
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  EXPECT_EQ(ReadWholeFile(log), logged) << "noted twice";
  EXPECT_EQ(ReadString(L"Record", L"Device"), win32::Narrow(kSecond)) << "the choice is kept for its return";
}

} // namespace
} // namespace tarvello::testing
