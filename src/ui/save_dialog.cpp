/*
 * Runs the system's save dialog and turns down a name too long for it while the dialog is still
 * open. Execute fills in the settings and passes `this` along as custom data; Hook picks that up
 * when the dialog starts and puts Guard on the dialog's own window. Guard then asks
 * ConfirmedNameFits at each OK command, before the dialog sees it. The remembered name and its
 * extension change only once the dialog has returned a confirmed name.
 */
#include "ui/save_dialog.h"

#include "core/save_names.h"
#include "win32/handles.h"
#include "win32/message_param.h"
#include "win32/task_windows.h"
#include "win32/unicode.h"

#include <commctrl.h>
#include <commdlg.h>
#include <ole2.h>

#include <vector>

namespace tarvello::ui {

namespace {

constexpr UINT_PTR kGuardId = 1;

// The text of a dialog query that answers with the length it needs, terminator included.
std::wstring Query(HWND dialog, UINT message) {
  // The first call only asks for the size; zero or a negative answer gives an empty string. An
  // answer of 7 makes a zeroed buffer of 8 characters.
  const LRESULT needed = SendMessageW(dialog, message, 0, 0);
  if (needed <= 0) {
    return {};
  }
  std::vector<wchar_t> text(static_cast<std::size_t>(needed) + 1, L'\0');
  SendMessageW(dialog, message, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()));
  return text.data();
}

std::wstring Expanded(const std::wstring &path) {
  // The size counts the terminator. When the call fails, the path is used unexpanded.
  const DWORD needed = ExpandEnvironmentStringsW(path.c_str(), nullptr, 0);
  if (needed == 0) {
    return path;
  }
  std::vector<wchar_t> expanded(needed, L'\0');
  ExpandEnvironmentStringsW(path.c_str(), expanded.data(), needed);
  return expanded.data();
}

} // namespace

bool SaveDialog::Execute(HWND owner, const FileType &type) {
  win32::KeepOleOnWindowThread();
  std::vector<wchar_t> name(32768, L'\0');
  const std::wstring current =
      win32::Widen(NameForType(fileName_, "." + lastExtension_, "." + type.defaultExtension));
  // copy() writes no terminator, so stopping at 32767 of the 32768 zeroed characters leaves one in
  // place.
  current.copy(name.data(), std::min(current.size(), name.size() - 1));

  // Name and pattern each end in a null, and c_str() supplies the further null that closes the
  // list.
  std::wstring filter = win32::Widen(type.filterName);
  filter += L'\0';
  filter += win32::Widen(type.filterPattern);
  filter += L'\0';
  // Set before the dialog runs, because ConfirmedNameFits reads it while the dialog is open.
  extension_ = type.defaultExtension;
  const std::wstring extension = win32::Widen(type.defaultExtension);
  std::wstring initialDir = win32::Widen(initialDir_);
  if (!InitialFolderFits(win32::Narrow(Expanded(initialDir)))) {
    initialDir.clear();
  }

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = name.data();
  dialog.nMaxFile = static_cast<DWORD>(name.size());
  dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR |
                 OFN_ENABLEHOOK;
  // The hook only serves to find the dialog window, whose OK command is checked first.
  dialog.lpfnHook = &SaveDialog::Hook;
  dialog.lCustData = reinterpret_cast<LPARAM>(this);

  const win32::TaskWindowsDisabled modal;
  // False on cancel and on failure alike; both leave the former name to be offered next time.
  if (!GetSaveFileNameW(&dialog)) {
    return false;
  }
  fileName_ = win32::Narrow(name.data());
  lastExtension_ = type.defaultExtension;
  return true;
}

UINT_PTR CALLBACK SaveDialog::Hook(HWND child, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const auto *settings = win32::PointerParam<const OPENFILENAMEW *>(lParam);
    // For an Explorer-style dialog the hook gets a child window; the OK command goes to its
    // parent.
    SetWindowSubclass(GetParent(child), &SaveDialog::Guard, kGuardId,
                      static_cast<DWORD_PTR>(settings->lCustData));
  }
  return 0;
}

// The dialog builds the full name in a fixed buffer before any hook hears of it,
// so a name too long for it is stopped before the dialog sees the command.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): a subclass procedure, as Windows calls it
LRESULT CALLBACK SaveDialog::Guard(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                   DWORD_PTR self) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK &&
      !win32::PointerParam<const SaveDialog *>(self)->ConfirmedNameFits(dialog)) {
    // The command is not passed on, so the dialog stays open with the typed name.
    return 0;
  }
  if (message == WM_NCDESTROY) {
    // A subclass must be taken off before its window is gone; the message itself still goes on
    // below.
    RemoveWindowSubclass(dialog, &SaveDialog::Guard, id);
  }
  return DefSubclassProc(dialog, message, wParam, lParam);
}

bool SaveDialog::ConfirmedNameFits(HWND dialog) const {
  const std::string folder = win32::Narrow(Query(dialog, CDM_GETFOLDERPATH));
  const std::string typed = win32::Narrow(Query(dialog, CDM_GETSPEC));
  if (TypedNameFits(folder, typed, "." + extension_)) {
    return true;
  }
  MessageBoxW(dialog, win32::Widen(options_.tooLongMessage).c_str(),
              win32::Widen(options_.tooLongCaption).c_str(), MB_OK | MB_ICONWARNING);
  return false;
}

} // namespace tarvello::ui
