#include "win32/message_boxes.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <windows.h>

namespace tarvello {
namespace {

struct SeenBox {
  std::wstring caption;
  std::wstring text;
};

// Answers the first box of this process that shows up with `button`, and tells
// what it showed. It looks for the box until it has answered or until Join,
// which comes once the call under test has returned: a box that shows late is
// still answered, and a call that shows none is not waited for.
class BoxAnswerer {
public:
  explicit BoxAnswerer(int button)
      : thread_([this, button] {
          while (!box_ && !done_) {
            Sleep(10); // polling interval only: the loop ends on the box or on Join
            EnumThreadWindows(threadId_, Find, reinterpret_cast<LPARAM>(this));
          }
          if (box_) {
            wchar_t caption[512] = {};
            GetWindowTextW(box_, caption, 512);
            seen.caption = caption;
            // The message is the box's static text control.
            HWND text = GetDlgItem(box_, 0xFFFF);
            wchar_t message[1024] = {};
            GetWindowTextW(text, message, 1024);
            seen.text = message;
            PostMessageW(box_, WM_COMMAND, static_cast<WPARAM>(button), 0);
          }
        }) {}
  ~BoxAnswerer() { Join(); }
  void Join() {
    done_ = true;
    if (thread_.joinable()) {
      thread_.join();
    }
  }
  SeenBox seen;

private:
  static BOOL CALLBACK Find(HWND window, LPARAM data) {
    auto *self = reinterpret_cast<BoxAnswerer *>(data);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
      self->box_ = window;
      return FALSE;
    }
    return TRUE;
  }
  DWORD threadId_ = GetCurrentThreadId();
  HWND box_ = nullptr;
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

TEST(MessageBoxes, EmptyCaptionsFallBackToTheBoxKind) {
  {
    BoxAnswerer answer(IDOK);
    win32::WarningBox("", "Careful");
    answer.Join();
    EXPECT_EQ(answer.seen.caption, L"Warning");
    EXPECT_EQ(answer.seen.text, L"Careful");
  }
  {
    BoxAnswerer answer(IDYES);
    EXPECT_TRUE(win32::QuestionBox("", "Go on?"));
    answer.Join();
    EXPECT_EQ(answer.seen.caption, L"Question");
  }
}

TEST(MessageBoxes, QuestionIsFalseForNo) {
  BoxAnswerer answer(IDNO);
  EXPECT_FALSE(win32::QuestionBox("Save file", "Save it?"));
  answer.Join();
  EXPECT_EQ(answer.seen.caption, L"Save file");
}

TEST(MessageBoxes, LongTextsAreCutAt256Characters) {
  const std::string greek = "\xCE\xB1"; // one character, two bytes
  std::string longText;
  for (int i = 0; i < 300; ++i) {
    longText += greek;
  }
  BoxAnswerer answer(IDOK);
  win32::WarningBox(longText, longText);
  answer.Join();
  EXPECT_EQ(answer.seen.caption.size(), 256u);
  EXPECT_EQ(answer.seen.text, std::wstring(256, L'\u03b1'));
}

TEST(MessageBoxes, CutTextNeverSplitsACharacter) {
  EXPECT_EQ(win32::CutText("abc", 2), "ab");
  EXPECT_EQ(win32::CutText("a\xCE\xB1"
                           "b",
                           2),
            "a\xCE\xB1");
  EXPECT_EQ(win32::CutText("ab", 2), "ab");
}

TEST(ShellOpen, AFileThatDoesNotExistIsRefused) {
  EXPECT_FALSE(win32::ShellOpen("C:\\no such folder\\nothing.exe", "", ""));
}

} // namespace
} // namespace tarvello
