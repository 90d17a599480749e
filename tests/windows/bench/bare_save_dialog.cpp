// The system's save dialog alone, with the options the program gives its own:
// what closing it costs when no program work follows. Opens in the folder
// BARE_SAVE_DIALOG_FOLDER; when the dialog returns, writes the system time (in
// 100 ns units) to the file BARE_SAVE_DIALOG_TIME and ends. Run by save_bench.exe.
#include <windows.h>

#include <commdlg.h>
#include <ole2.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::wstring Variable(const wchar_t *name) {
  std::vector<wchar_t> value(32768, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  return std::wstring(value.data(), length < value.size() ? length : 0);
}

} // namespace

int wmain() {
  // Held for the dialog's lifetime, as the program holds it.
  if (FAILED(OleInitialize(nullptr))) {
    return 1;
  }
  const std::wstring folder = Variable(L"BARE_SAVE_DIALOG_FOLDER");
  std::vector<wchar_t> name(32768, L'\0');
  const std::wstring start = L"New recording";
  start.copy(name.data(), start.size());
  constexpr wchar_t kFilter[] = L"Wave file (.wav)\0*.wav\0";
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.lpstrFilter = kFilter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrDefExt = L"wav";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  const BOOL chosen = GetSaveFileNameW(&dialog);
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  const ULONGLONG returned = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  OleUninitialize();
  if (FILE *out = _wfopen(Variable(L"BARE_SAVE_DIALOG_TIME").c_str(), L"w")) {
    std::fprintf(out, "%llu\n", returned);
    std::fclose(out);
  }
  return chosen ? 0 : 2;
}
