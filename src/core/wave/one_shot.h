#pragma once
// The device's one-shot Notify and Wait settings.

#include <optional>

namespace tarvello::wave {

enum class DeviceCommand { Open, Close, StartRecording, Stop, Play };

struct CommandFlags {
  bool notify = false; // tell the owner when the command ends
  bool wait = false;   // return only when the command has ended
  bool operator==(const CommandFlags &) const = default;
};

// What a command does when nothing is pending: Play and StartRecording notify
// and do not wait; the others wait and do not notify.
CommandFlags DefaultFlags(DeviceCommand command);

// A value set here applies to the next command that takes the flags, and is then
// cleared. Rewind never takes them.
class OneShotFlags {
public:
  void SetNotify(bool notify) { notify_ = notify; }
  void SetWait(bool wait) { wait_ = wait; }
  CommandFlags Take(DeviceCommand command);

private:
  std::optional<bool> notify_;
  std::optional<bool> wait_;
};

} // namespace tarvello::wave
