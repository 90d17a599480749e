/*
 * Keeps track of a run's pending notification: Begin arms it, Join may pass it to a later command,
 * End settles it, and PostOwed delivers what the last two queue.
 */
#include "core/wave/run_notifications.h"

namespace tarvello::wave {

void RunNotifications::Begin(bool notify, unsigned deviceId) {
  const std::lock_guard lock(mutex_);
  active_ = true;
  pending_ = notify;
  deviceId_ = deviceId;
}

bool RunNotifications::Join(bool notify) {
  std::unique_lock lock(mutex_);
  if (!active_) {
    return false;
  }
  if (notify) {
    if (pending_) {
      owed_.push_back({NotifyOutcome::Superseded, deviceId_});
    }
    pending_ = true;
  }
  PostOwed(std::move(lock));
  return true;
}

void RunNotifications::End(NotifyOutcome outcome) {
  std::unique_lock lock(mutex_);
  active_ = false;
  if (pending_) {
    pending_ = false;
    owed_.push_back({outcome, deviceId_});
  }
  PostOwed(std::move(lock));
}

void RunNotifications::PostOwed(std::unique_lock<std::mutex> lock) noexcept {
  // Also met when post_ itself calls Join or End: the loop further up the stack posts the new
  // entry.
  if (posting_) {
    return;
  }
  posting_ = true;
  while (!owed_.empty()) {
    const Owed owed = owed_.front();
    owed_.pop_front();
    lock.unlock();
    post_(owed.outcome, owed.deviceId);
    lock.lock();
  }
  // Cleared under the lock that saw the queue empty, so no entry is left behind.
  posting_ = false;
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
