// Stands in for the web browser in the tests: stores the address it is asked to
// open as the name of a value under HKCU\Software\TarvelloTests\Opened, and
// ends. A program without a window of its own, as the test needs: a console
// program (reg.exe) got a console window from Wine, which covered the box the
// test went on clicking in for as long as it took to end.
#include "win32/handles.h"

#include <windows.h>

#include <string>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR arguments, int) {
  // The command is "fake_browser.exe" "%1": the address, quoted.
  std::wstring address = arguments;
  if (address.size() >= 2 && address.front() == L'"' && address.back() == L'"') {
    address = address.substr(1, address.size() - 2);
  }
  if (address.empty()) {
    return 1;
  }
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\TarvelloTests\\Opened", 0, nullptr, 0, KEY_SET_VALUE,
                      nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return 1;
  }
  const tarvello::win32::UniqueKey opened(key);
  return RegSetValueExW(opened.Get(), address.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(L""),
                        sizeof(wchar_t)) == ERROR_SUCCESS
             ? 0
             : 1;
}
