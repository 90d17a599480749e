#pragma once
// The notification that a running recording or playback owes its owner.
//
// Threads: Begin and Join are called by the device's owner, the thread that
// issues the commands; End by the owner, or by the run's own thread when the run
// ends by itself. Each notifying command is told of exactly once.
//
// Decide under the lock, post after releasing it: each call decides under
// mutex_ what it owes and queues it; the queue is posted with mutex_ released,
// in the order of the decisions, so that "superseded" always comes before the
// end of the run that took over. A call that finds another thread posting
// leaves its notices to that one, which posts them before it returns. So Post is
// called on the owner's or the run's thread, one call at a time, never under
// mutex_; it must not throw.

#include "core/wave/wave_device.h"

#include <deque>
#include <functional>
#include <mutex>

namespace tarvello::wave {

class RunNotifications {
public:
  using Post = std::function<void(NotifyOutcome outcome, unsigned deviceId)>;
  explicit RunNotifications(Post post) : post_(std::move(post)) {}

  // A run starts under `deviceId`; with `notify` its end will be told.
  void Begin(bool notify, unsigned deviceId);
  // A command meets the run still going and, with `notify`, takes over its
  // notification: one already pending is told "superseded". False when the run
  // has ended meanwhile; nothing changes then.
  bool Join(bool notify);
  // The run ends; a pending notification is told `outcome`. From either thread.
  void End(NotifyOutcome outcome);

  [[nodiscard]] bool RunActive() const;
  [[nodiscard]] bool Pending() const;

private:
  struct Owed {
    NotifyOutcome outcome;
    unsigned deviceId;
  };
  // Posts what is owed, in order, with `lock` (on mutex_) released while posting.
  void PostOwed(std::unique_lock<std::mutex> lock) noexcept;

  const Post post_;
  mutable std::mutex mutex_;
  // Guarded by mutex_.
  bool active_ = false;
  bool pending_ = false;
  unsigned deviceId_ = 0;
  std::deque<Owed> owed_;
  bool posting_ = false; // a thread is posting owed_: others leave theirs to it
};

} // namespace tarvello::wave
