#include "app/recorder/keyboard_commands.h"

#include "ui/application.h"
#include "ui/automation.h"
#include "win32/code_meaning.h"
#include "win32/error_report.h"
#include "win32/message_param.h"
#include "win32/unicode.h"

namespace tarvello::app {

namespace {

CommandKey KeyOf(WPARAM virtualKey) {
  return win32::MeaningOf(virtualKey,
                          {{'S', CommandKey::S},
                           {'W', CommandKey::W},
                           {VK_F1, CommandKey::F1},
                           {VK_RETURN, CommandKey::Enter},
                           {VK_PAUSE, CommandKey::Pause}},
                          CommandKey::Other);
}

// The key's state when the message being handled was made, not now.
bool Held(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

constexpr LPARAM kRepeatBit = LPARAM{1} << 30;

// The recorder's items stand below the toolbar's and their separator, so that
// the toolbar's keep their places; another separator parts them from the system's.
constexpr UINT kPausePosition = kToolbarCommands.size() + 1;
constexpr UINT kRecordFromPosition = kPausePosition + 1;

UINT Greyed(bool canAct) { return canAct ? MF_ENABLED : MF_GRAYED; }

// What tests ask of a menu: an item's text as a new global atom (0 for a
// separator or no item), and its GetMenuState flags (-1 for no item).
LRESULT MenuTextAtom(HMENU menu, UINT position) {
  wchar_t text[256] = {};
  const int length = menu != nullptr ? GetMenuStringW(menu, position, text, 256, MF_BYPOSITION) : 0;
  return length > 0 ? GlobalAddAtomW(text) : 0;
}
LRESULT MenuItemState(HMENU menu, UINT position) {
  return menu != nullptr ? static_cast<LRESULT>(static_cast<int>(GetMenuState(menu, position, MF_BYPOSITION)))
                         : -1;
}

} // namespace

KeyboardCommands::~KeyboardCommands() {
  if (window_ != nullptr) {
    ui::Application::Instance().SetShortcutKeys({});
  }
}

void KeyboardCommands::Attach(ui::Form &form) {
  window_ = form.Handle();
  ui::Application::Instance().SetShortcutKeys([this](const MSG &message) { return TakeKey(message); });
  // Copying the system's menu for the window loads it from the system's
  // resources: not before the window has shown.
  ui::Application::Instance().WhenIdle(&form, [this] { AddMenuItems(); });
}

bool KeyboardCommands::TakeKey(const MSG &message) {
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) {
    return false;
  }
  // Only keys meant for the main window or its bar: a dialog open over it has
  // the keyboard, and the window is disabled while a dialog or a save runs.
  if (message.hwnd == nullptr || GetAncestor(message.hwnd, GA_ROOT) != window_ || !IsWindowEnabled(window_)) {
    return false;
  }
  const KeyChord chord{
      .key = KeyOf(message.wParam), .ctrl = Held(VK_CONTROL), .alt = Held(VK_MENU), .shift = Held(VK_SHIFT)};
  // A held key runs its command once.
  const bool repeat = (message.lParam & kRepeatBit) != 0;
  if (const auto command = RecorderCommandForKey(chord)) {
    if (!repeat) {
      Run(*command);
    }
    return true;
  }
  const auto command = CommandForKey(chord);
  if (!command) {
    return false;
  }
  if (!repeat) {
    Run(*command);
  }
  return true; // also for a disabled button: the key does nothing else either
}

void KeyboardCommands::AddMenuItems() {
  if (window_ == nullptr || menuItems_) {
    return;
  }
  HMENU menu = GetSystemMenu(window_, FALSE);
  if (menu == nullptr) {
    return;
  }
  UINT position = 0;
  for (const ToolbarCommand command : kToolbarCommands) {
    const std::wstring text = win32::Widen(MenuItemText(Button(command).Hint(), command));
    InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, SystemMenuId(command), text.c_str());
  }
  InsertMenuW(menu, position++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  const std::wstring pause = win32::Widen(PauseMenuText(false));
  InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, SystemMenuId(RecorderCommand::Pause),
              pause.c_str());
  inputMenu_ = CreatePopupMenu();
  if (inputMenu_ != nullptr) {
    const std::wstring recordFrom = win32::Widen(kRecordFromText);
    if (InsertMenuW(menu, position, MF_BYPOSITION | MF_POPUP | MF_STRING,
                    reinterpret_cast<UINT_PTR>(inputMenu_), recordFrom.c_str())) {
      ++position;
    } else {
      DestroyMenu(inputMenu_); // not the menu's: ours to destroy
      inputMenu_ = nullptr;
    }
  }
  const std::wstring saveAsFlac = win32::Widen(kSaveAsFlacText);
  InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, SystemMenuId(RecorderCommand::SaveAsFlac),
              saveAsFlac.c_str());
  const std::wstring showLevel = win32::Widen(kShowLevelText);
  InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, SystemMenuId(RecorderCommand::ShowLevel),
              showLevel.c_str());
  InsertMenuW(menu, position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  menuItems_ = true;
  ShowStates();
}

void KeyboardCommands::ShowStates() {
  HMENU menu = GetSystemMenu(window_, FALSE);
  const RecorderLook look = recorder_.Look();
  for (const ToolbarCommand command : kToolbarCommands) {
    EnableMenuItem(menu, SystemMenuId(command), MF_BYCOMMAND | Greyed(CanRun(look, command)));
  }
  const UINT pauseId = SystemMenuId(RecorderCommand::Pause);
  const std::wstring pause = win32::Widen(PauseMenuText(look.resume));
  ModifyMenuW(menu, pauseId, MF_BYCOMMAND | MF_STRING, pauseId, pause.c_str());
  EnableMenuItem(menu, pauseId, MF_BYCOMMAND | Greyed(look.pause));
  if (inputMenu_ != nullptr) {
    EnableMenuItem(menu, kRecordFromPosition, MF_BYPOSITION | Greyed(look.recordFrom));
  }
  EnableMenuItem(menu, SystemMenuId(RecorderCommand::SaveAsFlac),
                 MF_BYCOMMAND | Greyed(CanRun(look, ToolbarCommand::Save)));
  CheckMenuItem(menu, SystemMenuId(RecorderCommand::ShowLevel),
                MF_BYCOMMAND | (recorder_.ShowsLevel() ? MF_CHECKED : MF_UNCHECKED));
}

void KeyboardCommands::FillInputMenu() {
  while (GetMenuItemCount(inputMenu_) > 0) {
    DeleteMenu(inputMenu_, 0, MF_BYPOSITION);
  }
  listedInputs_ = recorder_.InputNames();
  const auto items = InputMenuItems(listedInputs_, recorder_.ChosenInput());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::wstring text = win32::Widen(items[i].text);
    AppendMenuW(inputMenu_, MF_STRING | (items[i].checked ? MF_CHECKED : MF_UNCHECKED), InputMenuId(i),
                text.c_str());
  }
}

void KeyboardCommands::ChooseInput(std::size_t item) {
  if (!recorder_.Look().recordFrom) {
    return;
  }
  if (item == 0) {
    win32::RunHandler([this] { recorder_.ChooseInput({}); });
  } else if (item <= listedInputs_.size()) {
    win32::RunHandler([this, item] { recorder_.ChooseInput(listedInputs_[item - 1]); });
  }
}

void KeyboardCommands::Run(RecorderCommand command) {
  if (!IsWindowEnabled(window_)) {
    return;
  }
  if (command == RecorderCommand::Pause && recorder_.Look().pause) {
    win32::RunHandler([this] { recorder_.TogglePause(); });
  } else if (command == RecorderCommand::SaveAsFlac && CanRun(recorder_.Look(), ToolbarCommand::Save)) {
    win32::RunHandler([this] { recorder_.SaveAsFlac(); });
  } else if (command == RecorderCommand::ShowLevel) {
    win32::RunHandler([this] { recorder_.ShowLevel(!recorder_.ShowsLevel()); });
  }
}

void KeyboardCommands::Run(ToolbarCommand command) {
  ui::SpeedButton &button = Button(command);
  if (CanRun(recorder_.Look(), command) && button.OnClick) {
    win32::RunHandler(button.OnClick);
  }
}

bool KeyboardCommands::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) {
  switch (message) {
  case WM_INITMENUPOPUP:
    if (HIWORD(lParam) != 0 && menuItems_) {
      ShowStates();
    } else if (inputMenu_ != nullptr && win32::PointerParam<HMENU>(wParam) == inputMenu_) {
      FillInputMenu();
    }
    return false; // the system still prepares its own items
  case WM_SYSCOMMAND:
  case WM_COMMAND: {
    // A submenu's item may come as either, as the system sends it; a
    // control's notice is none of these.
    if (message == WM_COMMAND && (lParam != 0 || HIWORD(wParam) != 0)) {
      return false;
    }
    const auto id = static_cast<unsigned>(message == WM_COMMAND ? LOWORD(wParam) : wParam);
    if (const auto command = message == WM_SYSCOMMAND ? CommandForSystemMenuId(id) : std::nullopt) {
      Run(*command);
    } else if (const auto recorderCommand = RecorderCommandForSystemMenuId(id)) {
      Run(*recorderCommand);
    } else if (const auto input = InputMenuItemForId(id)) {
      ChooseInput(*input);
    } else {
      return false;
    }
    result = 0;
    return true;
  }
  case ui::kGetSystemMenuText:
    result = MenuTextAtom(GetSystemMenu(window_, FALSE), static_cast<UINT>(wParam));
    return true;
  case ui::kGetSystemMenuState:
    result = MenuItemState(GetSystemMenu(window_, FALSE), static_cast<UINT>(wParam));
    return true;
  case ui::kGetInputMenuText:
    result = MenuTextAtom(inputMenu_, static_cast<UINT>(wParam));
    return true;
  case ui::kGetInputMenuState:
    result = MenuItemState(inputMenu_, static_cast<UINT>(wParam));
    return true;
  default:
    return false;
  }
}

} // namespace tarvello::app
