#include "core/wave/run_notifications.h"

namespace tarvello::wave {

void RunNotifications::Begin(bool notify) {
  const std::lock_guard lock(mutex_);
  active_ = true;
  pending_ = notify;
}

bool RunNotifications::Join(bool notify) {
  const std::lock_guard lock(mutex_);
  if (!active_) {
    return false;
  }
  if (notify) {
    if (pending_) {
      post_(NotifyOutcome::Superseded);
    }
    pending_ = true;
  }
  return true;
}

void RunNotifications::End(NotifyOutcome outcome) {
  const std::lock_guard lock(mutex_);
  active_ = false;
  if (pending_) {
    pending_ = false;
    post_(outcome);
  }
}

bool RunNotifications::RunActive() const {
  const std::lock_guard lock(mutex_);
  return active_;
}

bool RunNotifications::Pending() const {
  const std::lock_guard lock(mutex_);
  return pending_;
}

} // namespace tarvello::wave
