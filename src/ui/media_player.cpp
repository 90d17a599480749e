#include "ui/media_player.h"

#include "ui/picture.h"

#include <mmsystem.h>
#include <windowsx.h>

namespace tarvello::ui {

namespace {
const Picture &Glyph(int button) {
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
  case 0:
    return play;
  case 1:
    return stop;
  default:
    return record;
  }
}

RECT ButtonRect(int button, const RECT &client) {
  const int left = button * (MediaPlayer::kButtonWidth - 1);
  return RECT{left, 0, left + MediaPlayer::kButtonWidth, client.bottom};
}
} // namespace

std::optional<int> MediaPlayer::ButtonAt(LPARAM lParam) const {
  RECT client{};
  GetClientRect(Handle(), &client);
  const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  for (int button = 0; button < kButtons; ++button) {
    RECT r = ButtonRect(button, client);
    if (PtInRect(&r, at)) {
      return button;
    }
  }
  return std::nullopt;
}

void MediaPlayer::Paint(HDC dc, const RECT &client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (model_ == nullptr) {
    return;
  }
  const bool focused = GetFocus() == Handle();
  for (int button = 0; button < kButtons; ++button) {
    RECT r = ButtonRect(button, client);
    const bool pressed = model_->PressedButton() == button;
    const bool enabled = model_->ButtonEnabled(button);
    FrameRect(dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    DrawEdge(dc, &inner, pressed ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    const Picture &glyph = Glyph(button);
    const int shift = pressed ? 1 : 0;
    glyph.Draw(dc, (r.left + r.right - glyph.Width()) / 2 + shift,
               (r.top + r.bottom - glyph.Height()) / 2 + shift, !enabled);
    if (focused && model_->FocusedButton() == button) {
      RECT focus{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
      DrawFocusRect(dc, &focus);
    }
  }
}

bool MediaPlayer::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) {
  if (model_ == nullptr) {
    return false;
  }
  switch (message) {
  case WM_GETDLGCODE:
    result = DLGC_WANTARROWS | DLGC_WANTCHARS;
    return true;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    SetFocus(Handle());
    if (const auto button = ButtonAt(lParam)) {
      mouseDown_ = true;
      SetCapture(Handle());
      model_->MouseDown(*button);
      Refresh();
    }
    return true;
  case WM_MOUSEMOVE:
    if (mouseDown_) {
      model_->MouseMove(ButtonAt(lParam));
      Refresh();
    }
    return true;
  case WM_LBUTTONUP:
    if (mouseDown_) {
      mouseDown_ = false;
      ReleaseCapture();
      const auto under = ButtonAt(lParam);
      Refresh();
      model_->MouseUp(under);
      Invalidate();
    }
    return true;
  case WM_CAPTURECHANGED:
    if (mouseDown_) {
      mouseDown_ = false;
      model_->CancelPress();
      Invalidate();
    }
    return true;
  case WM_KEYDOWN:
    if (wParam == VK_SPACE || wParam == VK_LEFT || wParam == VK_RIGHT) {
      model_->KeyDown(wParam == VK_SPACE ? BarKey::Space : wParam == VK_LEFT ? BarKey::Left : BarKey::Right);
      Invalidate();
      return true;
    }
    return false;
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    Invalidate();
    return false;
  case MM_MCINOTIFY:
    if (OnDeviceNotify) {
      OnDeviceNotify(wParam);
    }
    Invalidate();
    return true;
  case kGetBarEnabled:
    result = (model_->ButtonEnabled(0) ? 1 : 0) | (model_->ButtonEnabled(1) ? 2 : 0) |
             (model_->ButtonEnabled(2) ? 4 : 0);
    return true;
  case kGetBarFocus:
    result = model_->FocusedButton();
    return true;
  default:
    return false;
  }
}

} // namespace tarvello::ui
