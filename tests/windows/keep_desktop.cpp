// Keeps a test environment's Wine desktop open between the tests of a program
// (run_test.sh starts it with the environment's Wine server). Wine closes a
// desktop, and ends its explorer.exe, a second after its last program has
// ended; the next test would start both again, at a cost of processor time
// and of the test's own. A message-only window makes this process a user of
// the desktop without anything on it that a test could see or enumerate.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  if (CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr) == nullptr) {
    return 1;
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    DispatchMessageW(&message);
  }
  return 0;
}
