#include "ui/control.h"

#include "win32/unicode.h"

namespace tarvello::ui {

namespace {
constexpr wchar_t kObjectProperty[] = L"Tarvello.Object";
}

Control::~Control() { Detach(); }

void Control::Attach(HWND handle) {
  handle_ = handle;
  nameAtom_ = GlobalAddAtomW(win32::Widen(name_).c_str());
  SetPropW(handle, kNameProperty, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(nameAtom_)));
  SetPropW(handle, kObjectProperty, this);
}

void Control::Detach() {
  if (handle_ != nullptr && IsWindow(handle_)) {
    RemovePropW(handle_, kNameProperty);
    RemovePropW(handle_, kObjectProperty);
  }
  if (nameAtom_ != 0) {
    GlobalDeleteAtom(nameAtom_);
    nameAtom_ = 0;
  }
  handle_ = nullptr;
}

Control *ControlFromHandle(HWND handle) { return static_cast<Control *>(GetPropW(handle, kObjectProperty)); }

void Control::SetEnabled(bool enabled) { EnableWindow(handle_, enabled ? TRUE : FALSE); }
bool Control::Enabled() const { return IsWindowEnabled(handle_) != FALSE; }
void Control::SetVisible(bool visible) { ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE); }
bool Control::Visible() const { return (GetWindowLongPtrW(handle_, GWL_STYLE) & WS_VISIBLE) != 0; }
void Control::SetBounds(const Bounds &b) {
  SetWindowPos(handle_, nullptr, b.left, b.top, b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace tarvello::ui
