// Stands in for the system's volume control in the tests: writes its own path
// into the file that TARVELLO_TEST_VOLUME_MARKER names, and ends.
#include "win32/handles.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t marker[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"TARVELLO_TEST_VOLUME_MARKER", marker, MAX_PATH) == 0) {
    return 1;
  }
  wchar_t self[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  const tarvello::win32::UniqueFile file(
      CreateFileW(marker, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    return 1;
  }
  DWORD written = 0;
  return WriteFile(file.Get(), self, length * sizeof(wchar_t), &written, nullptr) ? 0 : 1;
}
