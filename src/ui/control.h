#pragma once
// The base of every window of the widget layer: a real window handle with the
// name the program gives the control, readable by other processes.

#include <windows.h>

#include <string>

namespace tarvello::ui {

// The window property under which every control carries its name as a global atom.
inline constexpr wchar_t kNameProperty[] = L"Tarvello.Name";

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
  void SetBounds(const Bounds &bounds);

  // Notifications that a standard control sends to its parent (WM_COMMAND,
  // WM_NOTIFY, scrolling, colours), handed back to the control's object.
  virtual bool OnParentNotify(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/, LRESULT & /*result*/) {
    return false;
  }

protected:
  // Takes the window over: names it and routes its messages to this object.
  void Attach(HWND handle);
  void Detach();

private:
  std::string name_;
  HWND handle_ = nullptr;
  ATOM nameAtom_ = 0;
};

// The control object behind a window handle of ours, or null.
Control *ControlFromHandle(HWND handle);

} // namespace tarvello::ui
