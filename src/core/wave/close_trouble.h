#pragma once
// What goes wrong while a sound stream is stopped and closed.

#include <optional>
#include <string>
#include <string_view>

namespace tarvello::wave {

// Once one step of stopping and closing a stream fails, the steps after it
// fail for the same cause (the device has gone away, and every buffer is still
// queued): the stream notes one log line for all of them, the first failure,
// once it has closed. A stream whose device had already failed notes none:
// that failure is the event, and whoever met it tells of it.
class CloseTrouble {
public:
  // `stream` names the stream in the line: "sound input" or "sound output".
  explicit CloseTrouble(std::string_view stream) : stream_(stream) {}

  // A step failed: what it was doing ("Stopping the "), the system's code and text.
  void Met(std::string_view doing, unsigned code, std::string_view text) noexcept;
  // The device had failed before the stream closed.
  void DeviceFailed() noexcept { deviceFailed_ = true; }
  // The stream has closed: notes the first failure met, unless the device had
  // failed before, and forgets it.
  void Note() noexcept;

private:
  struct Failure {
    std::string doing;
    unsigned code;
    std::string text;
  };
  std::string_view stream_;
  std::optional<Failure> first_;
  bool deviceFailed_ = false;
};

} // namespace tarvello::wave
