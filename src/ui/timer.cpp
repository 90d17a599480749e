#include "ui/timer.h"

#include "win32/error_report.h"

#include <map>

namespace tarvello::ui {

namespace {
// Thread timers are told apart by the id the system gives them.
std::map<UINT_PTR, Timer *> &Timers() {
  static std::map<UINT_PTR, Timer *> timers;
  return timers;
}
} // namespace

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  if (enabled) {
    id_ = SetTimer(nullptr, 0, interval_, Tick);
    Timers()[id_] = this;
  } else {
    KillTimer(nullptr, id_);
    Timers().erase(id_);
    id_ = 0;
  }
}

void CALLBACK Timer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  const auto found = Timers().find(id);
  if (found == Timers().end() || !found->second->enabled_) {
    return;
  }
  Timer *timer = found->second;
  if (timer->OnTimer) {
    win32::RunHandler([timer] { timer->OnTimer(); });
  }
}

} // namespace tarvello::ui
