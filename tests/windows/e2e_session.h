#pragma once
// The settings and dialog tests' view of the registry as the program leaves it,
// and small helpers on the controls of a running program (see support/session.h).

#include "support/program.h"
#include "support/session.h"
#include "support/settings_registry.h"
#include "support/ui_driver.h"
#include "win32/handles.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace tarvello::testing {

// The settings key or a section, open (see support/settings_registry.h).
using RegistryKey = win32::UniqueKey;

// A value's text when it is a proper REG_SZ: UTF-16 ending with its NUL.
// "<type N>" or "<unterminated>" otherwise, so that a mismatch shows why.
inline std::optional<std::string> ReadString(const std::wstring &section, const std::wstring &name) {
  const auto raw = ReadRaw(section, name);
  if (!raw) {
    return std::nullopt;
  }
  if (raw->type != REG_SZ) {
    return "<type " + std::to_string(raw->type) + ">";
  }
  const std::size_t chars = raw->data.size() / sizeof(wchar_t);
  if (raw->data.size() % sizeof(wchar_t) != 0 || chars == 0 ||
      reinterpret_cast<const wchar_t *>(raw->data.data())[chars - 1] != L'\0') {
    return "<unterminated>";
  }
  return win32::Narrow(std::wstring(reinterpret_cast<const wchar_t *>(raw->data.data()), chars - 1));
}

inline void WriteString(const std::wstring &section, const std::wstring &name, const std::string &text) {
  const std::wstring wide = win32::Widen(text);
  const auto *bytes = reinterpret_cast<const BYTE *>(wide.c_str());
  WriteRaw(section, name, REG_SZ, std::vector<BYTE>(bytes, bytes + (wide.size() + 1) * sizeof(wchar_t)));
}

// The names of a key's values and subkeys; nothing when the key is missing.
struct KeyContents {
  std::vector<std::wstring> values;
  std::vector<std::wstring> subkeys;
};

inline std::optional<KeyContents> ReadContents(const std::wstring &section = L"") {
  const RegistryKey key = OpenSettings(section);
  if (!key) {
    return std::nullopt;
  }
  KeyContents contents;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256] = {};
    DWORD length = 256;
    if (RegEnumValueW(key.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    contents.values.emplace_back(name);
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[256] = {};
    DWORD length = 256;
    if (RegEnumKeyExW(key.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    contents.subkeys.emplace_back(name);
  }
  return contents;
}

// A folder name of the running test's own, so that nothing a previous test
// started (and that may still hold its folder) is in the way.
inline std::wstring FolderForThisTest(const std::wstring &prefix) {
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::wstring name = prefix + L"-" + win32::Widen(info->name());
  for (wchar_t &c : name) {
    if (c == L'/') {
      c = L'-';
    }
  }
  return name;
}

// The text of a control, asked of the control itself (an edit keeps its text
// where GetWindowText from another process does not look).
inline std::wstring ControlText(HWND control) {
  const auto length = static_cast<std::size_t>(SendMessageW(control, WM_GETTEXTLENGTH, 0, 0));
  std::wstring text(length + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      SendMessageW(control, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

// Ticks or clears a check box as the mouse does; true when it then shows the state.
inline bool ClickCheckBox(HWND box, bool ticked) {
  if ((SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != ticked) {
    Click(box);
  }
  return (SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) == ticked;
}

inline bool Checked(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The up-down's position and range, as another process can read them.
inline int UpDownPosition(HWND upDown) { return static_cast<int>(SendMessageW(upDown, UDM_GETPOS32, 0, 0)); }
inline std::pair<int, int> UpDownRange(HWND upDown) {
  const auto range = static_cast<DWORD>(SendMessageW(upDown, UDM_GETRANGE, 0, 0));
  return {static_cast<short>(HIWORD(range)), static_cast<short>(LOWORD(range))};
}

enum class Arrow { Up, Down };

// A click on one of the up-down's arrows, where the mouse would press it; true
// once the position has moved (false when it cannot move any further).
inline bool ClickArrow(HWND upDown, Arrow arrow) {
  RECT r{};
  GetClientRect(upDown, &r);
  const int before = UpDownPosition(upDown);
  ClickAt(upDown, r.right / 2, arrow == Arrow::Up ? r.bottom / 4 : r.bottom * 3 / 4);
  return UpDownPosition(upDown) != before;
}

} // namespace tarvello::testing
