#include "ui/save_dialog.h"

#include "win32/task_windows.h"
#include "win32/unicode.h"

#include <commdlg.h>

#include <vector>

namespace tarvello::ui {

bool SaveDialog::Execute(HWND owner) {
  std::vector<wchar_t> name(32768, L'\0');
  const std::wstring current = win32::Widen(fileName_);
  current.copy(name.data(), std::min(current.size(), name.size() - 1));

  std::wstring filter = win32::Widen(options_.filterName);
  filter += L'\0';
  filter += win32::Widen(options_.filterPattern);
  filter += L'\0';
  const std::wstring extension = win32::Widen(options_.defaultExtension);
  const std::wstring initialDir = win32::Widen(initialDir_);

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR;

  const win32::TaskWindowsDisabled modal;
  if (!GetSaveFileNameW(&dialog)) {
    return false;
  }
  fileName_ = win32::Narrow(name.data());
  return true;
}

} // namespace tarvello::ui
