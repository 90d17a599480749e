#include "ui/timer.h"

#include "ui/handle_table.h"
#include "win32/error_report.h"

namespace tarvello::ui {

namespace {
// Thread timers are told apart by the id the system gives them.
using Timers = HandleTable<UINT_PTR, Timer>;
} // namespace

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) {
    return;
  }
  enabled_ = enabled;
  if (enabled) {
    id_ = SetTimer(nullptr, 0, interval_, Tick);
    Timers::Add(id_, this);
  } else {
    KillTimer(nullptr, id_);
    Timers::Remove(id_, this);
    id_ = 0;
  }
}

void CALLBACK Timer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
  Timer *timer = Timers::Find(id);
  if (timer == nullptr || !timer->enabled_) {
    return;
  }
  if (timer->OnTimer) {
    win32::RunHandler([timer] { timer->OnTimer(); });
  }
}

} // namespace tarvello::ui
