#include "core/wave/one_shot.h"

namespace tarvello::wave {

CommandFlags DefaultFlags(DeviceCommand command) {
  const bool runs = command == DeviceCommand::Play || command == DeviceCommand::StartRecording;
  return {.notify = runs, .wait = !runs};
}

CommandFlags OneShotFlags::Take(DeviceCommand command) {
  const CommandFlags defaults = DefaultFlags(command);
  const CommandFlags flags{notify_.value_or(defaults.notify), wait_.value_or(defaults.wait)};
  notify_.reset();
  wait_.reset();
  return flags;
}

} // namespace tarvello::wave
