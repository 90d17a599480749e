#pragma once
// The device's one-shot Notify setting.

#include <optional>

namespace tarvello::wave {

enum class DeviceCommand { Open, Close, StartRecording, Stop, Play };

// Whether `command` asks for a notification when nothing is pending: Play and
// StartRecording do, the others do not.
bool NotifiesByDefault(DeviceCommand command);

// A value set here applies to the next command that takes it, and is then
// cleared. Rewind never takes it.
class OneShotNotify {
public:
  void Set(bool notify) { notify_ = notify; }
  // Whether `command` asks for a notification.
  bool Take(DeviceCommand command);

private:
  std::optional<bool> notify_;
};

} // namespace tarvello::wave
