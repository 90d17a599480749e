#pragma once
// The wave device's error codes: the MCI error numbers of the system, so that the
// system's own texts describe them.

#include "core/wave/wave_device.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace tarvello::wave {

namespace mci {
inline constexpr unsigned kBase = 256;
inline constexpr unsigned kHardware = kBase + 6;
inline constexpr unsigned kOutOfMemory = kBase + 8;
inline constexpr unsigned kFileNotFound = kBase + 19;
inline constexpr unsigned kFileNotSaved = kBase + 30;
inline constexpr unsigned kInvalidFile = kBase + 40;
inline constexpr unsigned kWaveOutputsInUse = kBase + 64;
inline constexpr unsigned kWaveInputsInUse = kBase + 66;
inline constexpr unsigned kWaveOutputUnspecified = kBase + 68;
inline constexpr unsigned kWaveInputUnspecified = kBase + 69;
inline constexpr unsigned kWaveOutputsUnsuitable = kBase + 70;
inline constexpr unsigned kWaveInputsUnsuitable = kBase + 72;
inline constexpr unsigned kFileRead = kBase + 92;
inline constexpr unsigned kFileWrite = kBase + 93;
} // namespace mci

// Result codes of the system's wave input and output functions.
namespace mmsys {
inline constexpr unsigned kNoError = 0;
inline constexpr unsigned kBadDeviceId = 2;
inline constexpr unsigned kAllocated = 4;
inline constexpr unsigned kNoDriver = 6;
inline constexpr unsigned kNoMemory = 7;
inline constexpr unsigned kBadFormat = 32; // WAVERR_BADFORMAT
} // namespace mmsys

// What a refused start of a recording or playback comes down to.
enum class Refusal {
  NoDevice,        // there is no such input or output
  InUse,           // another program holds the input or output
  FormatRefused,   // the input or output does not take the take's format
  FileUnavailable, // the recording file could not be opened
  DeviceFailed,    // anything else: the driver failed, no memory
};
Refusal RefusalOf(unsigned code);

// The device error for a failed wave input or output call.
unsigned InputErrorCode(unsigned mmResult);
unsigned OutputErrorCode(unsigned mmResult);

inline constexpr const char *kNoDeviceOpenText = "No MCI device open";
inline constexpr const char *kUnknownErrorText = "Unknown error code";

// A device operation that failed with one of the codes above. When a call of
// the system's wave input or output failed, its own result code and text go
// with it: they say more than the device's code, which only sorts the failure.
class WaveDeviceFailure : public std::runtime_error {
public:
  explicit WaveDeviceFailure(unsigned code) : WaveDeviceFailure(code, {}) {}
  WaveDeviceFailure(unsigned code, DeviceFault system)
      : std::runtime_error("wave device error " + std::to_string(code)), code_(code),
        system_(std::move(system)) {}
  [[nodiscard]] unsigned Code() const noexcept { return code_; }
  // Code 0 and no text when no call of the system failed.
  [[nodiscard]] const DeviceFault &System() const noexcept { return system_; }

private:
  unsigned code_;
  DeviceFault system_;
};

} // namespace tarvello::wave
