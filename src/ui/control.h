#pragma once
// The base of every window of the widget layer: a real window handle with the
// name the program gives the control, readable by other processes.

#include "ui/automation.h"

#include <windows.h>

#include <optional>
#include <string>

namespace tarvello::ui {

struct Bounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

class Control {
public:
  explicit Control(std::string name) : name_(std::move(name)) {}
  Control(const Control &) = delete;
  Control &operator=(const Control &) = delete;
  virtual ~Control();

  [[nodiscard]] HWND Handle() const { return handle_; }
  [[nodiscard]] const std::string &Name() const { return name_; }

  void SetEnabled(bool enabled);
  [[nodiscard]] bool Enabled() const;
  void SetVisible(bool visible);
  [[nodiscard]] bool Visible() const;
  // Places the control at `bounds`, in 96-DPI pixels of its parent's client
  // area: the control keeps them and maps them onto its window's DPI.
  void SetBounds(const Bounds &bounds);
  // The DPI the control's window shows at.
  [[nodiscard]] UINT Dpi() const;
  // Lays the control out again for `dpi` (the form's DPI changed): its fonts and
  // pictures first, then its place from the 96-DPI bounds it was given.
  virtual void ApplyDpi(UINT dpi);

  // Notifications that a standard control sends to its parent (WM_COMMAND,
  // WM_NOTIFY, scrolling, colours), handed back to the control's object.
  virtual bool OnParentNotify(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT & /*result*/) {
    return false;
  }

protected:
  // Takes the window over: routes its messages to this object.
  void Attach(HWND handle);
  void Detach();
  // Lets go of the window, then destroys it when it is still there.
  void DestroyOwnWindow();
  // The bounds in 96-DPI pixels the control is laid out by; none for a control
  // that places itself.
  void SetDesignBounds(const Bounds &bounds) { design_ = bounds; }
  [[nodiscard]] const std::optional<Bounds> &DesignBounds() const { return design_; }
  // Where the control goes at `dpi`: its design bounds scaled.
  [[nodiscard]] virtual Bounds DeviceBounds(UINT dpi) const;

  // The window procedure of the window classes of our own. The object is the
  // creation parameter of CreateWindowExW, kept in the window's user data; it
  // gets every message from WM_NCCREATE on and lets go of the window at
  // WM_NCDESTROY.
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // A message to a window of a class of our own.
  virtual LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

private:
  friend Control *ControlFromHandle(HWND handle);
  // Whether `handle` is a window of one of our own classes (else a standard control).
  static bool OfOurClass(HWND handle);

  std::string name_;
  HWND handle_ = nullptr;
  std::optional<Bounds> design_;
};

// `bounds` (96-DPI pixels) at `dpi`.
Bounds ScaleBounds(const Bounds &bounds, UINT dpi);
// Every control of ours within `root` (children at any depth), laid out again for `dpi`.
void ApplyDpiWithin(HWND root, UINT dpi);

// The control object behind a window handle of ours, or null.
Control *ControlFromHandle(HWND handle);
// The control named `name` among the windows within `root`, or null.
Control *FindControlWithin(HWND root, const std::string &name);

// `window`, or Error("Cannot create the window <what>") when creation gave none.
HWND CheckCreated(HWND window, const std::string &what);
// Registers a window class, unless one of that name is registered already;
// Error("Cannot register the window class <name>") when it cannot.
void RegisterWindowClass(const WNDCLASSEXW &windowClass);

} // namespace tarvello::ui
