#pragma once

#include <windows.h>

#include <functional>

namespace tarvello::ui {

// A window timer whose ticks arrive through the message loop, also while a
// modal window runs its own loop.
class Timer {
public:
  Timer() = default;
  Timer(const Timer &) = delete;
  Timer &operator=(const Timer &) = delete;
  ~Timer() { SetEnabled(false); }

  void SetInterval(UINT milliseconds) { interval_ = milliseconds; }
  void SetEnabled(bool enabled);
  std::function<void()> OnTimer;

private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD);
  UINT interval_ = 1000;
  bool enabled_ = false;
  UINT_PTR id_ = 0;
};

} // namespace tarvello::ui
