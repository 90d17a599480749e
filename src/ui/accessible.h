#pragma once
// What screen readers read of the controls that are not plain windows with
// text: each such control serves an IAccessible of its own from WM_GETOBJECT.
// The system's stand-in objects for other windows tell nothing of them.

#include <windows.h>

#include <string>

namespace tarvello::ui {

// IAccessible's interface id. MinGW's IID_IAccessible from liboleacc is an
// import thunk, not the GUID, so asking for it with that finds nothing.
inline constexpr GUID kIidAccessible = {
    0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// A control, or one of the simple parts inside it (the bar's three buttons),
// as a screen reader sees it.
struct AccessiblePart {
  std::wstring name;
  long role = 0;  // ROLE_SYSTEM_*
  long state = 0; // STATE_SYSTEM_*
  std::wstring defaultAction;
  RECT bounds{};      // in the control's client pixels
  std::wstring value; // what it shows as a value (a level), or nothing
};

// Implemented by a control that serves its own accessible object. Part 0 is
// the control itself, parts 1 to AccessibleParts() the parts within it.
class AccessibleSource {
public:
  virtual ~AccessibleSource() = default;
  [[nodiscard]] virtual int AccessibleParts() const { return 0; }
  [[nodiscard]] virtual AccessiblePart DescribePart(int part) const = 0;
  // Does the part's default action, as a click does; false when it has none.
  // Called while a screen reader waits for the answer: a press that may open
  // a dialog is posted to the control's window instead of run here.
  virtual bool DoDefaultAction(int /*part*/) { return false; }
  // The part that has the keyboard focus, or -1 when the control has none.
  [[nodiscard]] virtual int FocusedPart() const { return -1; }
};

// Posted by a control to itself for a press asked for through its accessible
// object; wParam is the part pressed.
inline constexpr UINT kAccessiblePress = WM_APP + 0x311;

class AccessibleObject;

// The accessible object of one control window: made at the first WM_GETOBJECT,
// cut off from the control when the control goes (a screen reader may hold it
// longer: it then answers that it is gone).
class AccessibleServer {
public:
  AccessibleServer() = default;
  AccessibleServer(const AccessibleServer &) = delete;
  AccessibleServer &operator=(const AccessibleServer &) = delete;
  ~AccessibleServer();

  // The answer to WM_GETOBJECT: the object for OBJID_CLIENT, 0 for any other.
  LRESULT Answer(HWND window, AccessibleSource &source, WPARAM wParam, LPARAM lParam);

private:
  AccessibleObject *object_ = nullptr; // one reference held
};

// Tells screen readers that `part` of `window`'s client object changed.
void NotifyFocus(HWND window, int part);
void NotifyStateChange(HWND window, int part);
// Tells screen readers that the control's name (a label's text) changed.
void NotifyNameChange(HWND window);
// Tells screen readers that the control's value changed, for a change they
// should hear at once.
void NotifyValueChange(HWND window);

} // namespace tarvello::ui
