#pragma once
// The notification that a running recording or playback owes its owner.
// A run can end on the device's own thread (played to its end, failed) while the
// caller's thread stops or joins it; each notifying command is told of exactly once.

#include "core/wave/wave_device.h"

#include <functional>
#include <mutex>

namespace tarvello::wave {

class RunNotifications {
public:
  using Post = std::function<void(NotifyOutcome)>;
  explicit RunNotifications(Post post) : post_(std::move(post)) {}

  // A run starts; with `notify` its end will be told.
  void Begin(bool notify);
  // A command meets the run still going and, with `notify`, takes over its
  // notification: one already pending is told "superseded". False when the run
  // has ended meanwhile; nothing changes then.
  bool Join(bool notify);
  // The run ends; a pending notification is told `outcome`. From any thread.
  void End(NotifyOutcome outcome);

  [[nodiscard]] bool RunActive() const;
  [[nodiscard]] bool Pending() const;

private:
  Post post_;
  mutable std::mutex mutex_;
  bool active_ = false;
  bool pending_ = false;
};

} // namespace tarvello::wave
