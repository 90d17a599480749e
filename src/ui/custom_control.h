#pragma once
// A child window of a class of our own, painted and driven by its C++ object.

#include "core/colours.h"
#include "ui/accessible.h"
#include "ui/control.h"

#include <string>

namespace tarvello::ui {

class CustomControl : public Control {
public:
  // `classStyle` adds to the class's styles (double clicks are always on).
  CustomControl(std::string name, const wchar_t *windowClass, UINT classStyle = 0);
  ~CustomControl() override;

  // Creates the window as a child of `parent` at `bounds` (parent client pixels
  // at 96 DPI, scaled to the parent's DPI).
  void Create(HWND parent, const Bounds &bounds, DWORD extraStyle = 0);
  // The same, hidden until SetVisible(true).
  void CreateHidden(HWND parent, const Bounds &bounds) { CreateWindowOf(parent, bounds, 0, L""); }
  // Repaints now, not at the next idle moment.
  void Refresh();
  // Marks for repainting.
  void Invalidate();
  // Paints now what Invalidate marked for repainting; nothing (not even a call
  // to the system) when nothing is.
  void Update();

protected:
  // Creates the window with `style` beyond a clipping child's, and its text.
  void CreateWindowOf(HWND parent, const Bounds &bounds, DWORD style, const std::wstring &text);
  virtual void Paint(HDC dc, const RECT &client) = 0;
  // Messages beyond painting; return true when handled.
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);
  // What screen readers are told of the control; none for a plain window with
  // text, which the system's own stand-in object reads.
  virtual AccessibleSource *Accessible() { return nullptr; }

private:
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) override;
  const wchar_t *windowClass_;
  UINT classStyle_;
  bool invalidated_ = false;
  AccessibleServer accessible_;
};

// One of the program's colours as the system takes it.
constexpr COLORREF ToColorref(Rgb colour) { return RGB(colour.r, colour.g, colour.b); }

} // namespace tarvello::ui
