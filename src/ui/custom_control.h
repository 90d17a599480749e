#pragma once
// A child window of a class of our own, painted and driven by its C++ object.

#include "ui/control.h"

#include <string>

namespace tarvello::ui {

class CustomControl : public Control {
public:
  CustomControl(std::string name, const wchar_t *windowClass);
  ~CustomControl() override;

  // Creates the window as a child of `parent` at `bounds` (parent client pixels).
  void Create(HWND parent, const Bounds &bounds, DWORD extraStyle = 0);
  // Repaints now, not at the next idle moment.
  void Refresh();
  // Marks for repainting.
  void Invalidate();
  // Paints now what Invalidate marked for repainting; nothing (not even a call
  // to the system) when nothing is.
  void Update();

protected:
  virtual void Paint(HDC dc, const RECT &client) = 0;
  // Messages beyond painting; return true when handled.
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
  const wchar_t *windowClass_;
  bool invalidated_ = false;
};

// Colours as the system names them, for readability at call sites.
inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kYellow = RGB(255, 255, 0);
inline constexpr COLORREF kLime = RGB(0, 255, 0);
inline constexpr COLORREF kAqua = RGB(0, 255, 255);

} // namespace tarvello::ui
