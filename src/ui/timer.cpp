#include "ui/timer.h"

#include "win32/error_report.h"

#include <unordered_map>

namespace tarvello::ui {

namespace {
// Thread timers are told apart by the id the system gives them: the timer
// procedure gets the id alone. A tick still queued when its timer went finds
// no entry.
std::unordered_map<UINT_PTR, Timer *> &Running() {
  static std::unordered_map<UINT_PTR, Timer *> running;
  return running;
}
} // namespace

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  if (enabled) {
    id_ = SetTimer(nullptr, 0, interval_, Tick);
    Running()[id_] = this;
  } else {
    KillTimer(nullptr, id_);
    Running().erase(id_);
    id_ = 0;
  }
}

void CALLBACK Timer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  const auto found = Running().find(id);
  Timer *timer = found != Running().end() ? found->second : nullptr;
  if (timer == nullptr || !timer->enabled_) {
    return;
  }
  if (timer->OnTimer) {
    win32::RunHandler([timer] { timer->OnTimer(); });
  }
}

} // namespace tarvello::ui
