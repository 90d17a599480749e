/*
 * Settles whether a command notifies: a value set beforehand beats the command's default and is
 * spent by Take.
 */
#include "core/wave/one_shot.h"

namespace tarvello::wave {

bool NotifiesByDefault(DeviceCommand command) {
  return command == DeviceCommand::Play || command == DeviceCommand::StartRecording;
}

bool OneShotNotify::Take(DeviceCommand command) {
  const bool notify = notify_.value_or(NotifiesByDefault(command));
  notify_.reset();
  return notify;
}

} // namespace tarvello::wave
