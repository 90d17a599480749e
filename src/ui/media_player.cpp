#include "ui/media_player.h"

#include "ui/picture.h"

#include <mmsystem.h>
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
  switch (button) {
  case BarButton::Play:
    return play;
  case BarButton::Stop:
    return stop;
  case BarButton::Record:
    break;
  }
  return record;
}

RECT ButtonRect(int index, const RECT &client) {
  const int left = index * (MediaPlayerBar::kButtonWidth - 1);
  return RECT{left, 0, left + MediaPlayerBar::kButtonWidth, client.bottom};
}

std::optional<BarButton> ButtonUnder(LPARAM lParam) {
  return MediaPlayerBar::ButtonAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}
} // namespace

void MediaPlayer::Paint(HDC dc, const RECT &client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (bar_ == nullptr) {
    return;
  }
  const bool focused = GetFocus() == Handle();
  for (int index = 0; index < static_cast<int>(kBarButtons.size()); ++index) {
    const BarButton button = kBarButtons[static_cast<std::size_t>(index)];
    RECT r = ButtonRect(index, client);
    const bool pressed = bar_->ShownPressed() == button;
    FrameRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    DrawEdge(dc, &inner, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    const Picture &glyph = Glyph(button);
    const int shift = pressed ? 1 : 0;
    glyph.Draw(dc, (r.left + r.right - glyph.Width()) / 2 + shift,
               (r.top + r.bottom - glyph.Height()) / 2 + shift, !bar_->IsEnabled(button));
    if (focused && bar_->Focused() == button) {
      RECT focus{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
      DrawFocusRect(dc, &focus);
    }
  }
}

bool MediaPlayer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) {
  if (bar_ == nullptr) {
    return false;
  }
  // Repaint after whatever the bar did, also when a handler raised an error.
  struct RepaintAfter {
    MediaPlayer *self;
    ~RepaintAfter() { self->Invalidate(); }
  };
  switch (message) {
  case WM_GETDLGCODE:
    result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return true;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: {
    const RepaintAfter repaint{this};
    SetFocus(Handle());
    SetCapture(Handle());
    bar_->MouseDown(ButtonUnder(lParam));
    return true;
  }
  case WM_MOUSEMOVE:
    if (GetCapture() == Handle()) {
      const RepaintAfter repaint{this};
      bar_->MouseMove(ButtonUnder(lParam));
    }
    return true;
  case WM_LBUTTONUP:
    if (GetCapture() == Handle()) {
      const RepaintAfter repaint{this};
      releasing_ = true;
      ReleaseCapture();
      releasing_ = false;
      bar_->MouseUp(ButtonUnder(lParam));
    }
    return true;
  case WM_CAPTURECHANGED:
    if (!releasing_) {
      // Losing the mouse (to a dialog, say) ends a held press without counting it.
      const RepaintAfter repaint{this};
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
    const RepaintAfter repaint{this};
    if (message == WM_KEYDOWN) {
      bar_->KeyDown(*key);
    } else {
      bar_->KeyUp(*key);
    }
    return true;
  }
  case WM_CHAR:
    return wParam == L' ';
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    Invalidate();
    return false;
  case MM_MCINOTIFY: {
    const RepaintAfter repaint{this};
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

} // namespace tarvello::ui
