#pragma once
// The application object: its title, the hidden application window that owns
// every form, the message loop and the application-wide cursor.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarvello::ui {

class Form;
class CustomControl;

class Application {
public:
  static Application &Instance();

  void Initialize(HINSTANCE instance);
  [[nodiscard]] HINSTANCE Module() const { return module_; }
  // The program's icon, and its small form: loaded once, shared by every window class.
  [[nodiscard]] HICON Icon() const { return icon_; }
  [[nodiscard]] HICON SmallIcon() const { return smallIcon_; }
  // The common controls library is loaded when a window first needs one of its
  // controls, not at start: under Wine, loading it costs a good part of start-up.
  void EnsureCommonControls();

  void SetTitle(const std::string &title);

  // The first form created becomes the main form; the loop ends when it is gone.
  void SetMainForm(Form *form);
  [[nodiscard]] Form *MainForm() const { return mainForm_; }

  // Runs the message loop until the main form has closed, or until a quit
  // asked for meanwhile; the exit code.
  int Run();
  // Handles the messages already waiting, then returns. A quit met here is
  // kept, not posted again (a wait that handles messages would spin on it):
  // the loops that run until a form or the program ends take it from here.
  void ProcessMessages();
  [[nodiscard]] bool QuitAsked() const { return quitCode_.has_value(); }
  // Dispatches one message, with keyboard navigation for the active form.
  void Dispatch(MSG &message);
  // The main form's shortcut keys: `take` sees every key message first and
  // returns true when it has used it up. An empty function takes none.
  void SetShortcutKeys(std::function<bool(const MSG &)> take) { shortcutKeys_ = std::move(take); }

  // Runs `work` for `owner` once the messages waiting now have been handled
  // (after the first paint at start-up); in the order given.
  void WhenIdle(const Form *owner, std::function<void()> work) { Queue(owner, std::move(work)); }
  void WhenIdle(const CustomControl *owner, std::function<void()> work) { Queue(owner, std::move(work)); }
  // Drops the work still waiting for `owner`: it is going away.
  void ForgetWhenIdle(const void *owner);

  void SetBusyCursor(bool busy);
  [[nodiscard]] bool BusyCursor() const { return busy_; }

private:
  Application() = default;
  HINSTANCE module_ = nullptr;
  HICON icon_ = nullptr;
  HICON smallIcon_ = nullptr;
  bool commonControls_ = false;
  HWND handle_ = nullptr;
  Form *mainForm_ = nullptr;
  std::function<bool(const MSG &)> shortcutKeys_;
  bool busy_ = false;
  std::optional<int> quitCode_;
  struct IdleWork {
    const void *owner;
    std::function<void()> work;
  };
  std::vector<IdleWork> whenIdle_;
  void Queue(const void *owner, std::function<void()> work);
  void RunWhenIdle();
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace tarvello::ui
