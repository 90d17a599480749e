// The About box, the instructions window and the volume button of the real
// program: what they show, where their buttons lead, and how they close. The
// shell's "open" of web addresses is caught for the test through the http
// protocol's command, which then writes the address into the registry instead
// of starting a browser.
#include "support/tarvello.h"
#include "win32/handles.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

namespace tarvello {
namespace {

using namespace std::chrono_literals;
using testing::ControlText;
using testing::Tarvello;
using testing::WindowText;

constexpr wchar_t kHttpCommand[] = L"Software\\Classes\\http\\shell\\open\\command";
constexpr wchar_t kOpenedKey[] = L"Software\\TarvelloTests\\Opened";
constexpr wchar_t kStandIn[] = L"fake_browser.exe";

// While it lives, opening an http address runs the stand-in browser
// (fake_browser.exe, built next to this test), which stores the address as the
// name of a value under kOpenedKey; the protocol's own command comes back
// afterwards.
class OpenedAddresses {
public:
  OpenedAddresses() {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kHttpCommand, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
      ADD_FAILURE() << "cannot open the http command";
      return;
    }
    key_.Reset(key);
    DWORD size = 0;
    if (RegQueryValueExW(key, nullptr, nullptr, &previousType_, nullptr, &size) == ERROR_SUCCESS) {
      previous_.emplace(size, BYTE{0});
      RegQueryValueExW(key, nullptr, nullptr, &previousType_, previous_->data(), &size);
    }
    const std::wstring command = L"\"" + testing::SiblingPath(kStandIn) + L"\" \"%1\"";
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(command.c_str()),
                   static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    Clear();
  }
  OpenedAddresses(const OpenedAddresses &) = delete;
  OpenedAddresses &operator=(const OpenedAddresses &) = delete;
  ~OpenedAddresses() {
    if (key_) {
      if (previous_) {
        RegSetValueExW(key_.Get(), nullptr, 0, previousType_, previous_->data(),
                       static_cast<DWORD>(previous_->size()));
      } else {
        RegDeleteValueW(key_.Get(), nullptr);
      }
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TarvelloTests");
  }

  void Clear() { RegDeleteTreeW(HKEY_CURRENT_USER, kOpenedKey); }

  // The first address opened since the last Clear, once it has arrived.
  std::optional<std::wstring> Wait(Tarvello &app) {
    std::optional<std::wstring> address;
    EXPECT_TRUE(app.WaitFor("an address to open", [&] {
      const auto all = Now();
      if (all.empty()) {
        return false;
      }
      address = all.front();
      return true;
    }));
    return address;
  }

  // Every address opened since the last Clear, once the openings the program
  // has started have all ended.
  std::vector<std::wstring> All(Tarvello &app) {
    EXPECT_TRUE(app.WaitFor("the openings to end", [] { return !OpeningRuns(); }));
    return Now();
  }

private:
  static std::vector<std::wstring> Now() {
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kOpenedKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
      return names;
    }
    for (DWORD i = 0;; ++i) {
      wchar_t name[1024] = {};
      DWORD length = 1024;
      if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        break;
      }
      names.emplace_back(name);
    }
    RegCloseKey(key);
    return names;
  }

  // Whether a stand-in browser started for an opening is still running.
  static bool OpeningRuns() {
    const win32::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry)) {
      if (_wcsicmp(entry.szExeFile, kStandIn) == 0) {
        return true;
      }
    }
    return false;
  }

public:
private:
  testing::RegistryKey key_;
  DWORD previousType_ = REG_NONE;
  std::optional<std::vector<BYTE>> previous_;
};

// A click of the real mouse in the middle of a window: it lands on whatever
// takes the mouse at that point of the screen.
void MouseClick(Tarvello &app, HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  const POINT target{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  // Under Xvfb a motion from the pointer's old place can arrive after the move:
  // move again until the pointer is where it was sent.
  const auto placed =
      app.WaitFor("the pointer to stay at " + std::to_string(target.x) + "," + std::to_string(target.y), [&] {
        SetCursorPos(target.x, target.y);
        testing::Settle(window);
        POINT at{};
        GetCursorPos(&at);
        return at.x == target.x && at.y == target.y;
      });
  ASSERT_TRUE(placed);
  // Press and release carry the place too.
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  for (const DWORD button : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = MulDiv(target.x, 65535, width - 1);
    input.mi.dy = MulDiv(target.y, 65535, height - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | button;
    SendInput(1, &input, sizeof(INPUT));
    testing::Settle(window); // input comes before painting too: the press has been handled
  }
}

SIZE ClientSize(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return {r.right, r.bottom};
}

class Dialogs : public ::testing::Test {
protected:
  void SetUp() override {
    testing::ResetSettings();
    session.Start();
  }
  void TearDown() override {
    if (session.Main() != nullptr) {
      session.Close();
    }
    testing::ResetSettings();
  }

  HWND OpenAbout() {
    testing::Click(session.Control("SpeedButton1"));
    HWND about = session.Dialog(L"About Tarvello");
    EXPECT_NE(about, nullptr);
    return about;
  }

  HWND OpenInstructions(HWND about) {
    testing::PressDialogButton(about, "BitBtn1");
    HWND instructions = session.Dialog(L"Instructions");
    EXPECT_NE(instructions, nullptr);
    return instructions;
  }

  // Back in the main window with nothing else open.
  void ExpectOnlyTheMainWindow() {
    session.Settle();
    EXPECT_EQ(session.OtherVisibleWindows(), std::vector<std::wstring>{});
    EXPECT_TRUE(IsWindowEnabled(session.Main()));
  }

  Tarvello session{{.folder = testing::FolderForThisTest(L"dialogs"), .resetSettings = false}};
  OpenedAddresses opened;
};

constexpr int kFits = -1; // sized to its text

struct Placed {
  const char *name;
  const char *parent; // "" for the window itself
  int left, top, width, height;
  const wchar_t *text;
};

void ExpectPlaced(HWND window, const Placed &p) {
  SCOPED_TRACE(p.name);
  HWND control = testing::FindControl(window, p.name);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(GetParent(control), *p.parent == '\0' ? window : testing::FindControl(window, p.parent));
  const RECT b = testing::ClientBounds(control);
  EXPECT_EQ(b.left, p.left);
  EXPECT_EQ(b.top, p.top);
  if (p.width != kFits) {
    EXPECT_EQ(b.right, p.width);
    EXPECT_EQ(b.bottom, p.height);
  }
  if (p.text != nullptr) {
    EXPECT_EQ(ControlText(control), p.text);
  }
  EXPECT_TRUE(IsWindowVisible(control));
}

TEST_F(Dialogs, TheAboutBoxNamesProductVersionAuthorAndMaker) {
  HWND about = OpenAbout();
  ASSERT_NE(about, nullptr);
  EXPECT_FALSE(IsWindowEnabled(session.Main())) << "shown modally";
  EXPECT_EQ(ClientSize(about).cx, 289);
  EXPECT_EQ(ClientSize(about).cy, 226);
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(about, GWL_STYLE));
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
  RECT frame{};
  GetWindowRect(about, &frame);
  EXPECT_NEAR((frame.left + frame.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_NEAR((frame.top + frame.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

  const Placed layout[] = {
      {"Panel1", "", 8, 8, 273, 181, nullptr},
      {"ProgramIcon", "Panel1", 8, 8, 81, 70, nullptr},
      {"ProductName", "Panel1", 120, 16, 117, 20, L"Tarvello"},
      {"Version", "Panel1", 120, 40, 90, 16, L"Version " TARVELLO_SHORT_VERSION},
      {"Credit", "Panel1", 120, 64, 90, 16, nullptr},
      {"Copyright", "Panel1", 8, 96, 168, 13, nullptr},
      {"Label8", "Panel1", 8, 114, kFits, kFits, nullptr},
      {"BitBtn3", "Panel1", 124, 148, 141, 25, L"Check for new version"},
      {"OKButton", "", 51, 196, 75, 25, L"OK"},
      {"BitBtn1", "", 144, 196, 95, 25, L"Instructions"},
  };
  for (const Placed &p : layout) {
    ExpectPlaced(about, p);
  }
  EXPECT_EQ(WindowText(testing::FindControl(about, "Credit")).rfind(L"by ", 0), 0u);
  const std::wstring notice = WindowText(testing::FindControl(about, "Copyright"));
  EXPECT_NE(notice.find(L"Quenlow Software"), std::wstring::npos) << win32::Narrow(notice);
  EXPECT_NE(notice.find(L"20"), std::wstring::npos) << "years: " << win32::Narrow(notice);
  const std::wstring address = WindowText(testing::FindControl(about, "Label8"));
  EXPECT_EQ(address.rfind(L"http://", 0), 0u) << win32::Narrow(address);
  // The whole address shows and takes the mouse.
  const RECT link = testing::ClientBounds(testing::FindControl(about, "Label8"));
  EXPECT_GT(link.right, static_cast<LONG>(address.size()) * 4);
  RECT onScreen{};
  GetWindowRect(testing::FindControl(about, "Label8"), &onScreen);
  EXPECT_EQ(SendMessageW(testing::FindControl(about, "Label8"), WM_NCHITTEST, 0,
                         MAKELPARAM(onScreen.left + 2, onScreen.top + 2)),
            HTCLIENT);

  testing::PressDialogButton(about, "OKButton");
  ASSERT_TRUE(session.WaitClosed(about));
  ExpectOnlyTheMainWindow();
}

// A way the user closes a window, by its name.
struct WayToClose {
  const char *how;
  void (*close)(HWND window);
};
const WayToClose kByItsCloseBox{"close box", [](HWND window) { testing::AskToClose(window); }};

TEST_F(Dialogs, TheAboutBoxClosesWithOkEnterAndItsCloseBox) {
  const WayToClose ways[] = {
      {"OK", [](HWND about) { testing::PressDialogButton(about, "OKButton"); }},
      {"Enter", [](HWND about) { testing::PressKey(about, VK_RETURN); }},
      kByItsCloseBox,
  };
  for (const auto &way : ways) {
    SCOPED_TRACE(way.how);
    HWND about = OpenAbout();
    ASSERT_NE(about, nullptr);
    way.close(about);
    ASSERT_TRUE(session.WaitClosed(about));
    ExpectOnlyTheMainWindow();
  }
}

TEST_F(Dialogs, TheLinkOpensTheMakersHomePageAndTheBoxStaysOpen) {
  HWND about = OpenAbout();
  ASSERT_NE(about, nullptr);
  HWND link = testing::FindControl(about, "Label8");
  MouseClick(session, link);
  EXPECT_EQ(opened.Wait(session), WindowText(link));
  session.Settle();
  EXPECT_TRUE(IsWindowVisible(about));
  EXPECT_TRUE(IsWindowEnabled(about));

  // A click on a plain label opens nothing: once every opening has ended,
  // only the link's address, clicked after it, has been opened.
  opened.Clear();
  MouseClick(session, testing::FindControl(about, "ProductName"));
  MouseClick(session, link);
  EXPECT_EQ(opened.Wait(session), WindowText(link));
  EXPECT_EQ(opened.All(session), std::vector<std::wstring>{WindowText(link)});
  testing::PressDialogButton(about, "OKButton");
  ASSERT_TRUE(session.WaitClosed(about));
}

TEST_F(Dialogs, CheckForNewVersionOpensTheUpdatePageOnTheMakersSiteAndTheBoxStaysOpen) {
  HWND about = OpenAbout();
  ASSERT_NE(about, nullptr);
  testing::PressDialogButton(about, "BitBtn3");
  const std::wstring home = WindowText(testing::FindControl(about, "Label8"));
  EXPECT_EQ(opened.Wait(session), home + L"/update.php?sw=recorder&ver=" TARVELLO_UPDATE_VERSION);
  session.Settle();
  EXPECT_TRUE(IsWindowVisible(about));
  testing::AskToClose(about);
  ASSERT_TRUE(session.WaitClosed(about));
  ExpectOnlyTheMainWindow();
}

TEST_F(Dialogs, TheInstructionsWindowHoldsTheGuideInSixParagraphs) {
  HWND about = OpenAbout();
  ASSERT_NE(about, nullptr);
  HWND instructions = OpenInstructions(about);
  ASSERT_NE(instructions, nullptr);
  EXPECT_FALSE(IsWindowEnabled(about)) << "shown modally over the About box";
  EXPECT_TRUE(IsWindowVisible(about));
  EXPECT_EQ(ClientSize(instructions).cx, 522);
  EXPECT_EQ(ClientSize(instructions).cy, 464);
  EXPECT_TRUE(GetWindowLongPtrW(instructions, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongPtrW(instructions, GWL_STYLE) & WS_VSCROLL);

  ExpectPlaced(instructions, {"Memo1", "", 15, 16, 492, 401, nullptr});
  ExpectPlaced(instructions, {"btnclose", "", 223, 432, 75, 25, L"&Close"});

  HWND memo = testing::FindControl(instructions, "Memo1");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(memo, GWL_STYLE));
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_TRUE(style & ES_READONLY);
  EXPECT_FALSE(style & (WS_VSCROLL | WS_HSCROLL | WS_BORDER | ES_AUTOHSCROLL));
  EXPECT_FALSE(GetWindowLongPtrW(memo, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);

  const std::wstring text = ControlText(memo);
  std::vector<std::wstring> paragraphs;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(L"\r\n\r\n", start);
    paragraphs.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) {
      break;
    }
    start = end + 4;
  }
  ASSERT_EQ(paragraphs.size(), 6u) << win32::Narrow(text);
  for (const auto &paragraph : paragraphs) {
    EXPECT_GT(paragraph.size(), 60u) << win32::Narrow(paragraph);
    EXPECT_EQ(paragraph.find_first_of(L"\r\n"), std::wstring::npos)
        << "one line each: " << win32::Narrow(paragraph);
  }
  // Each paragraph keeps to its topic.
  const wchar_t *topics[] = {L"microphone", L"quality",      L"volume",
                             L"save",       L"elapsed time", L"Reset default messages"};
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    EXPECT_NE(paragraphs[i].find(topics[i]), std::wstring::npos)
        << i + 1 << ": " << win32::Narrow(paragraphs[i]);
  }
  EXPECT_NE(paragraphs[3].find(L"Remember, a recording is not saved until you save it."), std::wstring::npos);
  // Long paragraphs wrap at the memo's edge.
  EXPECT_GT(SendMessageW(memo, EM_GETLINECOUNT, 0, 0), 11);
  // The memo shows on the button face, like the window around it.
  testing::PaintNow(instructions);
  RECT area{};
  GetWindowRect(memo, &area);
  const win32::WindowDc screen(nullptr);
  EXPECT_EQ(GetPixel(screen.Get(), area.right - 3, area.bottom - 3), GetSysColor(COLOR_BTNFACE));

  testing::PressDialogButton(instructions, "btnclose");
  ASSERT_TRUE(session.WaitClosed(instructions));
  ASSERT_TRUE(session.WaitClosed(about));
}

TEST_F(Dialogs, ClosingTheInstructionsClosesTheAboutBoxToo) {
  const WayToClose ways[] = {
      {"Close button", [](HWND instructions) { testing::PressDialogButton(instructions, "btnclose"); }},
      kByItsCloseBox,
  };
  for (const auto &way : ways) {
    SCOPED_TRACE(way.how);
    HWND about = OpenAbout();
    ASSERT_NE(about, nullptr);
    HWND instructions = OpenInstructions(about);
    ASSERT_NE(instructions, nullptr);
    way.close(instructions);
    ASSERT_TRUE(session.WaitClosed(instructions));
    ASSERT_TRUE(session.WaitClosed(about));
    ExpectOnlyTheMainWindow();
  }
}

} // namespace
} // namespace tarvello
