#include "ui/form.h"

#include <algorithm>
#include <optional>

#include "core/errors.h"
#include "ui/application.h"
#include "ui/dpi.h"
#include "win32/error_report.h"
#include "win32/message_param.h"
#include "win32/task_windows.h"
#include "win32/unicode.h"

namespace tarvello::ui {

namespace {

HFONT MakeFont(int pixelHeight, bool bold, const wchar_t *face, bool underline) {
  return CreateFontW(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, underline ? TRUE : FALSE,
                     FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     VARIABLE_PITCH | FF_SWISS, face);
}

struct FaceChoice {
  const wchar_t *face = L"MS Sans Serif";
  int shrink = 0; // pixels taken off every asked height
};

FaceChoice g_choice;

// A stand-in face may be this many pixels smaller than asked: one pixel keeps
// the text as readable as the layout meant it; more would not.
constexpr int kMostShrink = 1;

// Whether the system has `face` itself rather than a substitute for it.
bool FaceExists(HDC dc, const wchar_t *face) {
  const win32::UniqueGdi<HFONT> font(MakeFont(11, false, face, false));
  const win32::Selection selected(dc, font.Get());
  wchar_t actual[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, actual);
  return lstrcmpiW(actual, face) == 0;
}

// Measured at the screen's DPI, with the heights and boxes the labels get there.
bool AllFit(HDC dc, const std::vector<LayoutText> &texts, const FaceChoice &choice, UINT dpi) {
  return std::ranges::all_of(texts, [&](const LayoutText &t) {
    const win32::UniqueGdi<HFONT> font(
        MakeFont(Scale(t.pixelHeight - choice.shrink, dpi), t.bold, choice.face, false));
    const int width = Scale(t.width, dpi);
    const SIZE extent = TextExtent(dc, font.Get(), win32::Widen(t.text), width, t.wordWrap);
    return extent.cx <= width && extent.cy <= Scale(t.height, dpi);
  });
}

} // namespace

SIZE TextExtent(HDC dc, HFONT font, const std::wstring &text, int width, bool wordWrap) {
  const win32::Selection selected(dc, font);
  SIZE extent{};
  if (wordWrap) {
    RECT area{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    extent = {area.right, area.bottom};
  } else {
    const std::size_t end = text.find_last_not_of(L' ');
    const int length = end == std::wstring::npos ? 0 : static_cast<int>(end + 1);
    GetTextExtentPoint32W(dc, text.c_str(), length, &extent);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    extent.cy = metrics.tmHeight;
  }
  return extent;
}

void ChooseUiFace(const std::vector<LayoutText> &texts) {
  const win32::WindowDc screen(nullptr);
  for (int shrink = 0; shrink <= kMostShrink; ++shrink) {
    for (const wchar_t *face : {L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma",
                                L"DejaVu Sans Condensed", L"Liberation Sans Narrow", L"Arial Narrow"}) {
      const FaceChoice choice{face, shrink};
      if (FaceExists(screen.Get(), face) && AllFit(screen.Get(), texts, choice, SystemDpi())) {
        g_choice = choice;
        return;
      }
    }
  }
}

HFONT CreateUiFont(int pixelHeight, UINT dpi, bool bold, const wchar_t *face, bool underline) {
  if (lstrcmpiW(face, L"MS Sans Serif") == 0) {
    face = g_choice.face;
    pixelHeight -= g_choice.shrink;
  }
  return MakeFont(Scale(pixelHeight, dpi), bold, face, underline);
}

namespace {

DWORD StyleOf(const FormSpec &spec) {
  DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  if (spec.border == BorderStyle::Dialog) {
    style |= DS_MODALFRAME;
  }
  if (spec.minimizeBox) {
    style |= WS_MINIMIZEBOX;
  }
  return style;
}

DWORD ExStyleOf(const FormSpec &spec) {
  switch (spec.border) {
  case BorderStyle::Dialog:
    return WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  case BorderStyle::ToolWindow:
    return WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
  case BorderStyle::Single:
    break;
  }
  return WS_EX_CONTROLPARENT;
}

} // namespace

Form::Form(FormSpec spec) : Control(spec.name), spec_(std::move(spec)) {}

Form::~Form() {
  Application::Instance().ForgetWhenIdle(this);
  DestroyOwnWindow();
}

void Form::Create() {
  if (spec_.madeWhenIdle) {
    Application::Instance().WhenIdle(this, [this] { EnsureMade(); });
  } else {
    EnsureMade();
  }
}

void Form::EnsureMade() {
  if (!made_) {
    // Marked first: creating a window can take in messages sent by other
    // programs, and one of them may use this form before it is finished.
    made_ = true;
    CreateWindowNow();
    OnCreate();
  }
}

void Form::CreateWindowNow() {
  auto &application = Application::Instance();
  const std::wstring className = win32::Widen(spec_.className);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = application.Module();
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hIcon = application.Icon();
  windowClass.hIconSm = application.SmallIcon();
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = className.c_str();
  RegisterWindowClass(windowClass);

  // Made at the screen's DPI; a window that opens on a screen of another DPI is
  // told so and laid out again (WM_DPICHANGED).
  const UINT dpi = SystemDpi();
  font_.Reset(CreateUiFont(spec_.fontHeight, dpi));

  RECT frame{0, 0, Scale(spec_.clientWidth, dpi), Scale(spec_.clientHeight, dpi)};
  AdjustFrameForDpi(frame, StyleOf(spec_), ExStyleOf(spec_), dpi);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  int left = 0;
  int top = 0;
  if (spec_.position) {
    left = spec_.position->x;
    top = spec_.position->y;
  } else {
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }

  // The main form is top-level so that it has a taskbar button; the others
  // belong to it and never show one.
  const bool main = application.MainForm() == nullptr;
  HWND owner = main ? nullptr : application.MainForm()->Handle();
  HWND handle =
      CheckCreated(CreateWindowExW(ExStyleOf(spec_), className.c_str(), win32::Widen(spec_.caption).c_str(),
                                   StyleOf(spec_), left, top, width, height, owner, nullptr,
                                   application.Module(), static_cast<Control *>(this)),
                   spec_.className);
  if (main) {
    application.SetMainForm(this);
  }
  SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  if (const UINT shown = DpiOf(handle); shown != dpi) {
    ApplyDpi(shown);
  }
}

void Form::ApplyDpi(UINT dpi) {
  // The old font stays until every control has the new one.
  win32::UniqueGdi<HFONT> old(CreateUiFont(spec_.fontHeight, dpi));
  std::swap(old, font_);
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
  ApplyDpiWithin(Handle(), dpi);
  RECT frame{0, 0, Scale(spec_.clientWidth, dpi), Scale(spec_.clientHeight, dpi)};
  AdjustFrameForDpi(frame, StyleOf(spec_), ExStyleOf(spec_), dpi);
  SetWindowPos(Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Every control paints anew at its new size, also those whose size grew from
  // the corner that stays.
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Form::SetCaption(const std::string &caption) {
  EnsureMade();
  SetWindowTextW(Handle(), win32::Widen(caption).c_str());
}

void Form::Show() {
  EnsureMade();
  OnShow();
  ShowWindow(Handle(), SW_SHOWNORMAL);
  if (activeControl_ != nullptr) {
    SetFocus(activeControl_->Handle());
  }
  UpdateWindow(Handle());
}

ModalResult Form::ShowModal() {
  auto &application = Application::Instance();
  EnsureMade();
  // Every other window of the application is disabled while this one is open.
  std::optional<win32::TaskWindowsDisabled> others(std::in_place, Handle());
  modalResult_ = ModalResult::None;
  modal_ = true;
  win32::RunHandler([this] { OnShow(); });
  ShowWindow(Handle(), SW_SHOWNORMAL);
  SetForegroundWindow(Handle());
  MSG message{};
  while (modalResult_ == ModalResult::None) {
    if (application.QuitAsked()) {
      modalResult_ = ModalResult::Cancel; // the program ends: Run takes the quit
      break;
    }
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got <= 0) {
      PostQuitMessage(static_cast<int>(message.wParam));
      modalResult_ = ModalResult::Cancel;
      break;
    }
    application.Dispatch(message);
  }
  modal_ = false;
  // The others come back before this one hides, so that the activation returns to them.
  others.reset();
  ShowWindow(Handle(), SW_HIDE);
  return modalResult_;
}

void Form::Close() {
  if (Handle() != nullptr) {
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
  }
}

bool Form::QueryClose() {
  bool canClose = true;
  win32::RunHandler([&] { OnCloseQuery(canClose); });
  return canClose;
}

bool Form::HandleMessage(UINT, WPARAM, LPARAM, LRESULT &) { return false; }

LRESULT Form::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  bool handled = false;
  win32::RunHandler([&] { handled = HandleMessage(message, wParam, lParam, result); });
  if (handled) {
    return result;
  }
  HWND handle = Handle();
  if (LRESULT routed = 0; RouteToControl(message, wParam, lParam, routed)) {
    return routed;
  }
  switch (message) {
  case kFindControl: {
    wchar_t name[256] = {};
    GlobalGetAtomNameW(static_cast<ATOM>(wParam), name, 256);
    const Control *control = FindControlWithin(handle, win32::Narrow(name));
    return reinterpret_cast<LRESULT>(control != nullptr ? control->Handle() : nullptr);
  }
  case kGetControlName: {
    auto *const child = win32::PointerParam<HWND>(wParam);
    const Control *control = IsChild(handle, child) ? ControlFromHandle(child) : nullptr;
    return control != nullptr ? GlobalAddAtomW(win32::Widen(control->Name()).c_str()) : 0;
  }
  case DM_GETDEFID:
    return MAKELRESULT(IDOK, DC_HASDEFID);
  case WM_CLOSE:
    if (modal_) {
      modalResult_ = ModalResult::Cancel;
      return 0;
    }
    if (QueryClose()) {
      bool closed = true;
      win32::RunHandler([&] {
        closed = false;
        OnClose();
        closed = true;
      });
      if (closed) {
        if (Application::Instance().MainForm() == this) {
          ShowWindow(handle, SW_HIDE);
          PostQuitMessage(0);
        } else {
          ShowWindow(handle, SW_HIDE);
        }
      }
    }
    return 0;
  case WM_DPICHANGED: {
    // Laid out again at the new DPI, then placed where the system suggests.
    ApplyDpi(LOWORD(wParam));
    const auto *suggested = win32::PointerParam<const RECT *>(lParam);
    if (suggested != nullptr) {
      SetWindowPos(handle, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return 0;
  }
  case WM_QUERYENDSESSION:
    return QueryClose() ? TRUE : FALSE;
  case WM_ENDSESSION:
    // The session ends now: the main form's close step still runs.
    if (wParam != FALSE && Application::Instance().MainForm() == this) {
      win32::RunHandler([this] { OnClose(); });
      PostQuitMessage(0);
    }
    return 0;
  case WM_ACTIVATE:
    // Coming back to the window gives the keyboard to its control that takes
    // it, not to the window itself, as the default handling would.
    if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0 && activeControl_ != nullptr &&
        IsWindowEnabled(activeControl_->Handle())) {
      SetFocus(activeControl_->Handle());
      return 0;
    }
    break;
  case WM_ENABLE:
    // A box that closes while the main window is disabled (the save's result,
    // shown while saving) leaves no window active; the main window takes the
    // keyboard back once it is enabled again.
    if (wParam != FALSE && Application::Instance().MainForm() == this && IsWindowVisible(handle) &&
        GetActiveWindow() == nullptr) {
      SetForegroundWindow(handle);
    }
    break;
  case WM_SETCURSOR:
    if (Application::Instance().BusyCursor()) {
      SetCursor(LoadCursorW(nullptr, IDC_WAIT));
      return TRUE;
    }
    break;
  default:
    break;
  }
  return DefWindowProcW(handle, message, wParam, lParam);
}

bool Form::RouteToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) {
  HWND child = nullptr;
  switch (message) {
  case WM_COMMAND:
    child = win32::PointerParam<HWND>(lParam);
    if (child == nullptr && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
      // Enter or Esc: the form's default or cancel button, when it has one.
      child = GetDlgItem(Handle(), LOWORD(wParam));
      if (child == nullptr || !IsWindowEnabled(child)) {
        return false;
      }
      wParam = MAKEWPARAM(LOWORD(wParam), BN_CLICKED);
    }
    break;
  case WM_NOTIFY:
    child = win32::PointerParam<const NMHDR *>(lParam)->hwndFrom;
    break;
  case WM_VSCROLL:
  case WM_HSCROLL:
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLORBTN:
  case WM_CTLCOLOREDIT:
    child = win32::PointerParam<HWND>(lParam);
    break;
  default:
    return false;
  }
  Control *control = child != nullptr ? ControlFromHandle(child) : nullptr;
  if (control == nullptr || control == this) {
    return false;
  }
  bool handled = false;
  win32::RunHandler([&] { handled = control->OnParentNotify(message, wParam, lParam, result); });
  return handled;
}

} // namespace tarvello::ui
