/*
 * Paints the button bar and turns window messages into calls on the bar object, which decides what
 * a press does. Branches that let the bar or a handler act hold a guard that repaints and informs
 * screen readers once the branch ends. To screen readers, part 0 is the tool bar and the parts
 * from 1 up are its buttons. Until SetBar has supplied a bar, only the background is painted and
 * messages are left unhandled.
 */
#include "ui/media_player.h"

#include "ui/dpi.h"
#include "ui/picture.h"
#include "win32/handles.h"

#include <mmsystem.h>
#include <oleacc.h>
#include <windowsx.h>

namespace tarvello::ui {

namespace {
const Picture &Glyph(BarButton button) {
  static const Picture play{
      "kk.........", "kGgk.......", "kGGggk.....", "kGGGGggk...", "kGGGGGGggk.", "kGGGGGGGGgk",
      "kGGGGGGggk.", "kGGGGggk...", "kGGggk.....", "kGgk.......", "kk.........",
  };
  static const Picture stop{
      "kkkkkkkkkk", "kkkkkkkkkk", "kkkkkkkkkk", "kkkkkkkkkk", "kkkkkkkkkk",
      "kkkkkkkkkk", "kkkkkkkkkk", "kkkkkkkkkk", "kkkkkkkkkk", "kkkkkkkkkk",
  };
  static const Picture record{
      "...kkkkk...", ".kkrrrrrkk.", ".krrrrrrrk.", "krrrrrrrrrk", "krrrrrrrrrk", "krrrrrrrrrk",
      "krrrrrrrrrk", "krrrrrrrrrk", ".krrrrrrrk.", ".kkrrrrrkk.", "...kkkkk...",
  };
  return button == BarButton::Play ? play : button == BarButton::Stop ? stop : record;
}

// The button's place at `dpi`: the 96-DPI edges scaled, so that neighbours
// still share their border line.
RECT ButtonRect(int index, const RECT &client, UINT dpi) {
  // Neighbours overlap by one design pixel: button 1 starts at kButtonWidth - 1, which is the last
  // column of button 0.
  const int left = index * (MediaPlayerBar::kButtonWidth - 1);
  return RECT{Scale(left, dpi), 0, Scale(left + MediaPlayerBar::kButtonWidth, dpi), client.bottom};
}

// Mouse positions are in device pixels, while the bar's layout is in 96-DPI units. The coordinates
// are read as signed, since a captured mouse can be left of or above the window.
std::optional<BarButton> ButtonUnder(LPARAM lParam, UINT dpi) {
  return MediaPlayerBar::ButtonAt(Unscale(GET_X_LPARAM(lParam), dpi), Unscale(GET_Y_LPARAM(lParam), dpi));
}

// Also used to number the accessible parts, so the enumerators must keep the order of kBarButtons,
// by which DescribePart looks a part up.
int IndexOf(BarButton button) { return static_cast<int>(button); }

// Indexed by position in kBarButtons, so both must keep the same order.
const wchar_t *const kButtonNames[] = {L"Play", L"Stop", L"Record"};
} // namespace

void MediaPlayer::Paint(HDC dc, const RECT &client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (bar_ == nullptr) {
    return;
  }
  // A change made to the bar outside this window's messages is reported here, at the next repaint.
  NotifyChanges();
  const UINT dpi = Dpi();
  const bool focused = GetFocus() == Handle();
  for (int index = 0; index < static_cast<int>(kBarButtons.size()); ++index) {
    const BarButton button = kBarButtons[static_cast<std::size_t>(index)];
    RECT r = ButtonRect(index, client, dpi);
    const bool pressed = bar_->ShownPressed() == button;
    FrameRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    DrawEdge(dc, &inner, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    const Picture &glyph = Glyph(button);
    const int shift = pressed ? Scale(1, dpi) : 0;
    glyph.Draw(dc, (r.left + r.right - glyph.Width(dpi)) / 2 + shift,
               (r.top + r.bottom - glyph.Height(dpi)) / 2 + shift, !bar_->IsEnabled(button), dpi);
    if (focused && bar_->Focused() == button) {
      // The focus mark: a dotted frame inside the focused button, as thick as
      // a pixel is at this scale.
      const int inset = Scale(4, dpi);
      RECT focus{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
      // DrawFocusRect inverts pixels, so a second frame on the same place would erase the first;
      // each one is drawn a pixel further in.
      for (int line = 0; line < Scale(1, dpi); ++line) {
        DrawFocusRect(dc, &focus);
        InflateRect(&focus, -1, -1);
      }
    }
  }
}

bool MediaPlayer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) {
  if (bar_ == nullptr) {
    return false;
  }
  // Repaint after whatever the bar did, also when a handler raised an error.
  const auto repaintAfter = [this] {
    // The caller must keep the guard in a named local: it acts when destroyed, and a discarded
    // temporary would repaint before the bar had changed.
    return win32::ScopeExit([this] {
      Invalidate();
      NotifyChanges();
    });
  };
  const UINT dpi = Dpi();
  switch (message) {
  case WM_GETDLGCODE:
    // Keeps a dialog's keyboard navigation from taking the arrow keys, which are for the bar.
    result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return true;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: {
    const auto repaint = repaintAfter();
    // WM_SETFOCUS is handled inside this call, before the bar sees the press. If the press then
    // moves the bar's focus, the guard reports the new button.
    SetFocus(Handle());
    SetCapture(Handle());
    bar_->MouseDown(ButtonUnder(lParam, dpi));
    return true;
  }
  case WM_MOUSEMOVE:
    if (GetCapture() == Handle()) {
      const auto repaint = repaintAfter();
      bar_->MouseMove(ButtonUnder(lParam, dpi));
    }
    return true;
  case WM_LBUTTONUP:
    if (GetCapture() == Handle()) {
      const auto repaint = repaintAfter();
      // ReleaseCapture sends WM_CAPTURECHANGED before it returns. The flag stops that case from
      // ending the press without a button, ahead of the real MouseUp below.
      releasing_ = true;
      ReleaseCapture();
      releasing_ = false;
      bar_->MouseUp(ButtonUnder(lParam, dpi));
    }
    return true;
  case WM_CAPTURECHANGED:
    if (!releasing_) {
      // Losing the mouse (to a dialog, say) ends a held press without counting it.
      const auto repaint = repaintAfter();
      bar_->MouseUp(std::nullopt);
    }
    return true;
  case WM_KEYDOWN:
  case WM_KEYUP: {
    std::optional<BarKey> key;
    if (wParam == VK_SPACE) {
      key = BarKey::Space;
    } else if (wParam == VK_LEFT) {
      key = BarKey::Left;
    } else if (wParam == VK_RIGHT) {
      key = BarKey::Right;
    }
    if (!key) {
      return false;
    }
    const auto repaint = repaintAfter();
    if (message == WM_KEYDOWN) {
      bar_->KeyDown(*key);
    } else {
      bar_->KeyUp(*key);
    }
    return true;
  }
  case WM_CHAR:
    // The space bar has already acted through WM_KEYDOWN, so its character is swallowed; other
    // characters go on to the default handling.
    return wParam == L' ';
  case WM_SETFOCUS:
    Invalidate();
    NotifyFocus(Handle(), FocusedPart());
    // Remembered so that NotifyChanges, run by the coming repaint, does not announce the same
    // focus again.
    notifiedFocus_ = bar_->Focused();
    return false;
  case WM_KILLFOCUS:
    Invalidate();
    return false;
  case kAccessiblePress: {
    // As a click: a disabled button takes no press.
    const BarButton button = kBarButtons.at(wParam);
    if (bar_->IsEnabled(button)) {
      const auto repaint = repaintAfter();
      bar_->Press(button);
    }
    return true;
  }
  case MM_MCINOTIFY: {
    // Taken before the handler runs, because the handler may change the bar's state.
    const auto repaint = repaintAfter();
    if (OnDeviceNotify) {
      OnDeviceNotify(wParam, lParam);
    }
    return true;
  }
  case kGetBarEnabled:
    result = (bar_->IsEnabled(BarButton::Play) ? kBarEnabledPlay : 0) |
             (bar_->IsEnabled(BarButton::Stop) ? kBarEnabledStop : 0) |
             (bar_->IsEnabled(BarButton::Record) ? kBarEnabledRecord : 0);
    return true;
  case kGetBarFocus:
    result = static_cast<LRESULT>(bar_->Focused());
    return true;
  default:
    return false;
  }
}

int MediaPlayer::AccessibleParts() const { return static_cast<int>(kBarButtons.size()); }

AccessiblePart MediaPlayer::DescribePart(int part) const {
  const bool windowEnabled = Enabled();
  const bool focused = GetFocus() == Handle();
  RECT client{};
  GetClientRect(Handle(), &client);
  if (part == 0) {
    return {.name = L"Recorder buttons",
            .role = ROLE_SYSTEM_TOOLBAR,
            .state = STATE_SYSTEM_FOCUSABLE | (focused ? STATE_SYSTEM_FOCUSED : 0) |
                     (windowEnabled ? 0 : STATE_SYSTEM_UNAVAILABLE) |
                     (Visible() ? 0 : STATE_SYSTEM_INVISIBLE),
            .bounds = client};
  }
  // Part 3, for example, is the button at index 2; at() throws for a part beyond the last button.
  const int index = part - 1;
  const BarButton button = kBarButtons.at(static_cast<std::size_t>(index));
  // A disabled window makes its buttons unavailable, whatever the bar says of them.
  const bool enabled = windowEnabled && bar_ != nullptr && bar_->IsEnabled(button);
  const bool hasFocus = focused && bar_ != nullptr && bar_->Focused() == button;
  const bool pressed = bar_ != nullptr && bar_->ShownPressed() == button;
  return {.name = kButtonNames[index],
          .role = ROLE_SYSTEM_PUSHBUTTON,
          .state = STATE_SYSTEM_FOCUSABLE | (hasFocus ? STATE_SYSTEM_FOCUSED : 0) |
                   (enabled ? 0 : STATE_SYSTEM_UNAVAILABLE) | (pressed ? STATE_SYSTEM_PRESSED : 0),
          .defaultAction = L"Press",
          .bounds = ButtonRect(index, client, Dpi())};
}

bool MediaPlayer::DoDefaultAction(int part) {
  // The tool bar itself, part 0, has no action. For a button, true means only that the press was
  // requested; a disabled one still ignores it later.
  if (part < 1 || bar_ == nullptr) {
    return false;
  }
  // Posted: a press may show a notice, whose loop must not run inside the
  // screen reader's call.
  PostMessageW(Handle(), kAccessiblePress, static_cast<WPARAM>(part - 1), 0);
  return true;
}

// Gives -1 when the focus is in another window, 0 for the tool bar when no bar is set, and
// otherwise the focused button's part, counted from 1.
int MediaPlayer::FocusedPart() const {
  if (GetFocus() != Handle()) {
    return -1;
  }
  return bar_ != nullptr ? IndexOf(bar_->Focused()) + 1 : 0;
}

void MediaPlayer::NotifyChanges() {
  if (bar_ == nullptr) {
    return;
  }
  const BarButtons enabled = bar_->Enabled();
  if (notifiedEnabled_ && *notifiedEnabled_ != enabled) {
    for (const BarButton button : kBarButtons) {
      // Only buttons whose state differs from the last report get a notice, so calling this on
      // every paint stays quiet.
      if (notifiedEnabled_->Has(button) != enabled.Has(button)) {
        NotifyStateChange(Handle(), IndexOf(button) + 1);
      }
    }
  }
  notifiedEnabled_ = enabled; // the first state is what a reader finds, not a change
  // Focus moves within the bar are not reported while the window lacks the focus; WM_SETFOCUS
  // announces the current button when it returns.
  if (GetFocus() == Handle() && notifiedFocus_ != bar_->Focused()) {
    notifiedFocus_ = bar_->Focused();
    NotifyFocus(Handle(), IndexOf(bar_->Focused()) + 1);
  }
}

} // namespace tarvello::ui
