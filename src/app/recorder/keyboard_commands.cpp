#include "app/recorder/keyboard_commands.h"

#include "ui/application.h"
#include "ui/automation.h"
#include "win32/error_report.h"
#include "win32/unicode.h"

namespace tarvello::app {

namespace {

CommandKey KeyOf(WPARAM virtualKey) {
  switch (virtualKey) {
  case 'S':
    return CommandKey::S;
  case 'W':
    return CommandKey::W;
  case VK_F1:
    return CommandKey::F1;
  case VK_RETURN:
    return CommandKey::Enter;
  default:
    return CommandKey::Other;
  }
}

// The key's state when the message being handled was made, not now.
bool Held(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

constexpr LPARAM kRepeatBit = LPARAM{1} << 30;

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
  const auto command = CommandForKey({.key = KeyOf(message.wParam),
                                      .ctrl = Held(VK_CONTROL),
                                      .alt = Held(VK_MENU),
                                      .shift = Held(VK_SHIFT)});
  if (!command) {
    return false;
  }
  // A held key runs its command once.
  if ((message.lParam & kRepeatBit) == 0) {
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
  InsertMenuW(menu, position, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
  menuItems_ = true;
  ShowStates();
}

void KeyboardCommands::ShowStates() {
  HMENU menu = GetSystemMenu(window_, FALSE);
  for (const ToolbarCommand command : kToolbarCommands) {
    EnableMenuItem(menu, SystemMenuId(command),
                   MF_BYCOMMAND | (Button(command).Enabled() ? MF_ENABLED : MF_GRAYED));
  }
}

void KeyboardCommands::Run(ToolbarCommand command) {
  ui::SpeedButton &button = Button(command);
  if (button.Enabled() && button.OnClick) {
    win32::RunHandler(button.OnClick);
  }
}

bool KeyboardCommands::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) {
  switch (message) {
  case WM_INITMENUPOPUP:
    if (HIWORD(lParam) != 0 && menuItems_) {
      ShowStates();
    }
    return false; // the system still prepares its own items
  case WM_SYSCOMMAND:
    if (const auto command = CommandForSystemMenuId(static_cast<unsigned>(wParam))) {
      Run(*command);
      result = 0;
      return true;
    }
    return false;
  case ui::kGetSystemMenuText: {
    wchar_t text[256] = {};
    const int length =
        GetMenuStringW(GetSystemMenu(window_, FALSE), static_cast<UINT>(wParam), text, 256, MF_BYPOSITION);
    result = length > 0 ? GlobalAddAtomW(text) : 0;
    return true;
  }
  case ui::kGetSystemMenuState:
    result = static_cast<LRESULT>(static_cast<int>(
        GetMenuState(GetSystemMenu(window_, FALSE), static_cast<UINT>(wParam), MF_BYPOSITION)));
    return true;
  default:
    return false;
  }
}

} // namespace tarvello::app
