/*
 * Wraps the system's own control windows, keeping their state in the windows and reading it back
 * by message. StdControl makes the window from bounds in 96-DPI pixels and gives it a font;
 * ApplyDpi later renews what depends on the scale. What a control reports goes to its parent
 * window, and the OnParentNotify methods take it from there, returning true when they have dealt
 * with it. Create has to come before the calls that send messages to the window.
 */
#include "ui/std_controls.h"

#include "ui/application.h"
#include "ui/dpi.h"
#include "ui/form.h"
#include "win32/message_param.h"
#include "win32/unicode.h"

#include <commctrl.h>

#include <utility>

namespace tarvello::ui {

namespace {
// An up-down control's lowest and highest positions.
std::pair<int, int> RangeOf(HWND upDown) {
  int minimum = 0;
  int maximum = 0;
  // The 32-bit message writes both ends through pointers, where the older one packs them into 16
  // bits each.
  SendMessageW(upDown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&minimum),
               reinterpret_cast<LPARAM>(&maximum));
  return {minimum, maximum};
}
} // namespace

StdControl::~StdControl() { DestroyOwnWindow(); }

void StdControl::Create(HWND parent, const Bounds &bounds, const std::string &text, HFONT font, int id) {
  Application::Instance().EnsureCommonControls();
  SetDesignBounds(bounds);
  // The parent's DPI is used because this control has no window of its own yet.
  const Bounds b = DeviceBounds(DpiOf(parent));
  HWND handle = CheckCreated(CreateWindowExW(exStyle_, windowClass_, win32::Widen(text).c_str(), style_,
                                             b.left, b.top, b.width, b.height, parent,
                                             win32::PointerParam<HMENU>(static_cast<INT_PTR>(id)),
                                             Application::Instance().Module(), nullptr),
                             Name());
  Attach(handle);
  SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void StdControl::ApplyDpi(UINT dpi) {
  // The standard controls show their form's font, made anew for the new DPI.
  if (const Form *form = OwningForm(Handle()); form != nullptr) {
    // Relies on the form having renewed its font before its controls are told of the new DPI.
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(form->Font()), TRUE);
  }
  Control::ApplyDpi(dpi);
}

std::string StdControl::Text() const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
  // The length leaves out the terminator and may be more than the text needs, so the string is cut
  // to what was copied: "abc" gets room for 4 characters and ends with 3.
  text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
  return win32::Narrow(text);
}

Form *OwningForm(HWND control) {
  // GA_ROOT climbs through all parents, so a control nested in panels finds its form too. The
  // result is null when the control at the top is not a Form, and callers test for that.
  return dynamic_cast<Form *>(ControlFromHandle(GetAncestor(control, GA_ROOT)));
}

Button::Button(std::string name, ModalResult modalResult, ButtonKind kind)
    : StdControl(std::move(name), L"BUTTON",
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP |
                     (kind == ButtonKind::Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)),
      modalResult_(modalResult), kind_(kind) {}

void Button::Create(HWND parent, const Bounds &bounds, const std::string &caption, HFONT font) {
  // Enter and Esc reach a form as the commands IDOK and IDCANCEL.
  const int id = kind_ == ButtonKind::Default ? IDOK : kind_ == ButtonKind::Cancel ? IDCANCEL : 0;
  StdControl::Create(parent, bounds, caption, font, id);
}

void Button::Click() {
  // The result is set before OnClick runs, so the handler finds it in place and anything it sets
  // on the form itself comes later.
  if (modalResult_ != ModalResult::None) {
    if (Form *form = OwningForm(Handle())) {
      form->SetModalResult(modalResult_);
    }
  }
  if (OnClick) {
    OnClick();
  }
}

void Button::SetPicture(const Picture &picture, int width, int height) {
  // Only the address is kept: the picture must outlive its use here, as each DPI change draws from
  // it again.
  picture_ = &picture;
  pictureSize_ = {width, height};
  RenderPicture(Dpi());
}

void Button::RenderPicture(UINT dpi) {
  if (picture_ == nullptr) {
    return;
  }
  // The button's picture is replaced before the old bitmap goes.
  win32::UniqueGdi<HBITMAP> rendered =
      picture_->Render(Scale(pictureSize_.cx, dpi), Scale(pictureSize_.cy, dpi), GetSysColor(COLOR_BTNFACE));
  SendMessageW(Handle(), BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(rendered.Get()));
  // The button does not own the bitmap it shows, so this member keeps it alive until the next one
  // is in place.
  pictureBitmap_ = std::move(rendered);
}

void Button::ApplyDpi(UINT dpi) {
  StdControl::ApplyDpi(dpi);
  RenderPicture(dpi);
}

bool Button::OnParentNotify(UINT message, WPARAM wParam, LPARAM, LRESULT &result) {
  // A click is reported to the parent, not to the button; other notifications are left unhandled.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    Click();
    result = 0;
    return true;
  }
  return false;
}

bool CheckBox::Checked() const { return SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void CheckBox::SetChecked(bool checked) {
  // BM_SETCHECK sends no click notification, so setting the box from the program does not look
  // like a user's click.
  SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

RadioGroup::~RadioGroup() {
  // The radio buttons are siblings of the group box, not its children, so they do not go with its
  // window. Those already destroyed with the parent are passed over, as are null entries.
  for (HWND item : items_) {
    if (IsWindow(item)) {
      DestroyWindow(item);
    }
  }
}

RECT RadioGroup::ItemRect(int index, UINT dpi) const {
  // In 96-DPI pixels first: the items fall on the same lines at every scale.
  const Bounds box = DesignBounds().value_or(Bounds{});
  const int top = box.top + 16;
  const int count = static_cast<int>(items_.size());
  // The items share the height left after 16 pixels above and 8 below. A box at top 10 with height
  // 100 and three items gives (10 + 100 - 8 - 26) / 3 = 25, so they start at 26, 51 and 76. With
  // no items the divisor is 1.
  const int pitch = (box.top + box.height - 8 - top) / (count > 0 ? count : 1);
  return RECT{Scale(box.left + 8, dpi), Scale(top + index * pitch, dpi), Scale(box.width - 16, dpi),
              Scale(pitch, dpi)};
}

void RadioGroup::CreateItems(const std::vector<std::string> &items, HFONT font) {
  HWND parent = GetParent(Handle());
  const UINT dpi = DpiOf(parent);
  const int count = static_cast<int>(items.size());
  // Sized before any item is made, because ItemRect divides the box by the number of entries.
  // Entries not yet filled stay null.
  items_.assign(static_cast<std::size_t>(count), nullptr);
  for (int i = 0; i < count; ++i) {
    // The first item starts the group and is the tab stop; arrows move within it.
    const DWORD style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0);
    const RECT r = ItemRect(i, dpi); // left, top, width, height
    HWND item = CheckCreated(
        CreateWindowExW(0, L"BUTTON", win32::Widen(items[static_cast<std::size_t>(i)]).c_str(), style, r.left,
                        r.top, r.right, r.bottom, parent, nullptr, Application::Instance().Module(), nullptr),
        Name() + " item " + std::to_string(i));
    SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    items_[static_cast<std::size_t>(i)] = item;
  }
}

void RadioGroup::ApplyDpi(UINT dpi) {
  StdControl::ApplyDpi(dpi);
  const Form *form = OwningForm(Handle());
  // The items are bare windows with no Control of their own, so the group moves them. Each place
  // is worked out from the design bounds again, so rounding does not build up over several
  // changes.
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    HWND item = items_[static_cast<std::size_t>(i)];
    const RECT r = ItemRect(i, dpi);
    if (form != nullptr) {
      SendMessageW(item, WM_SETFONT, reinterpret_cast<WPARAM>(form->Font()), TRUE);
    }
    SetWindowPos(item, nullptr, r.left, r.top, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void RadioGroup::SetItemIndex(int index) {
  // Every item gets a message, since checking one this way does not clear the others. An index
  // outside the list, such as -1, clears them all.
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    SendMessageW(items_[static_cast<std::size_t>(i)], BM_SETCHECK, i == index ? BST_CHECKED : BST_UNCHECKED,
                 0);
  }
}

int RadioGroup::ItemIndex() const {
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    if (SendMessageW(items_[static_cast<std::size_t>(i)], BM_GETCHECK, 0, 0) == BST_CHECKED) {
      return i;
    }
  }
  return -1;
}

UpDown::UpDown(std::string name)
    : StdControl(std::move(name), UPDOWN_CLASSW,
                 WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_ARROWKEYS) {}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): the up-down control's own order
void UpDown::Attach(const Edit &buddy, int minimum, int maximum, int position) {
  buddy_ = buddy.Handle();
  // The buddy and the range come before the position, which the control holds to the range it has
  // at that moment.
  SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy_), 0);
  SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(minimum), static_cast<LPARAM>(maximum));
  SetPosition(position);
}

void UpDown::SetPosition(int position) {
  // The control moves a value outside its range to the nearest end: with a range of 1 to 10,
  // setting 15 gives 10, and 10 is what is read back for the edit.
  SendMessageW(Handle(), UDM_SETPOS32, 0, position);
  // The edit always shows the position, also when it was set from outside the range.
  SetWindowTextW(buddy_, std::to_wstring(Position()).c_str());
}

int UpDown::Position() const { return static_cast<int>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0)); }

void UpDown::SetMin(int minimum) {
  // One message sets both ends, so the other end is read back and sent again unchanged.
  SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(minimum), Max());
}

void UpDown::SetMax(int maximum) {
  SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(Min()), maximum);
}

int UpDown::Min() const { return RangeOf(Handle()).first; }

int UpDown::Max() const { return RangeOf(Handle()).second; }

bool UpDown::OnParentNotify(UINT message, WPARAM wParam, LPARAM, LRESULT &result) {
  // The control sends this code after a change and another when the mouse lets go, so OnClick does
  // not run again for the release.
  if ((message == WM_VSCROLL || message == WM_HSCROLL) && LOWORD(wParam) == SB_THUMBPOSITION) {
    if (OnClick) {
      OnClick();
    }
    result = 0;
    return true;
  }
  return false;
}

bool Memo::OnParentNotify(UINT message, WPARAM wParam, LPARAM, LRESULT &result) {
  // A read-only edit asks for its colours with the static control's message, not the edit's.
  if (message == WM_CTLCOLORSTATIC) {
    HDC dc = win32::PointerParam<HDC>(wParam);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // The brush fills the area around the text and must match the text background set above. It
    // belongs to the system and is not to be deleted.
    result = reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    return true;
  }
  return false;
}

} // namespace tarvello::ui
