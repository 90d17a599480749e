/*
 * Fills an area with its colour, draws up to two nested bevels on it, and hands child controls'
 * messages to the top-level window.
 */
#include "ui/panel.h"

#include "win32/handles.h"

namespace tarvello::ui {

namespace {
// BF_ADJUST shrinks `area` past the edge drawn, so the inner bevel lands inside the outer one.
void DrawBevel(HDC dc, RECT &area, Bevel bevel) {
  if (bevel == Bevel::None) {
    return;
  }
  DrawEdge(dc, &area, bevel == Bevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
}
} // namespace

void Panel::Paint(HDC dc, const RECT &client) {
  RECT area = client;
  const win32::UniqueGdi<HBRUSH> fill(CreateSolidBrush(style_.colour));
  FillRect(dc, &area, fill.Get());
  DrawBevel(dc, area, style_.outer);
  DrawBevel(dc, area, style_.inner);
}

bool Panel::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) {
  // Notifications of standard child controls go to the form that owns them.
  if (message == WM_COMMAND || message == WM_NOTIFY || message == WM_CTLCOLORSTATIC ||
      message == WM_CTLCOLORBTN) {
    // Sent, not posted, because the control needs the answer, such as the brush for
    // WM_CTLCOLORSTATIC.
    result = SendMessageW(GetAncestor(Handle(), GA_ROOT), message, wParam, lParam);
    return true;
  }
  return false;
}

} // namespace tarvello::ui
