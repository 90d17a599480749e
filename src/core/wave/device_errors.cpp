/*
 * Translates the result codes of the system's wave calls into MCI error numbers, and sorts such
 * numbers into the few refusals told apart. Input and output share one switch, each passing in its
 * own three codes.
 */
#include "core/wave/device_errors.h"

namespace tarvello::wave {

namespace {

struct Codes {
  unsigned inUse;
  unsigned unsuitable;
  unsigned unspecified;
};

unsigned DeviceErrorCode(unsigned mmResult, const Codes &codes) {
  switch (mmResult) {
  case mmsys::kAllocated:
    return codes.inUse;
  case mmsys::kBadFormat:
    return codes.unsuitable;
  // A bad id and a missing driver share one code, so RefusalOf turns both into NoDevice.
  case mmsys::kBadDeviceId:
  case mmsys::kNoDriver:
    return codes.unspecified;
  case mmsys::kNoMemory:
    return mci::kOutOfMemory;
  // kNoError would land here too: call this only after a failure.
  default:
    return mci::kHardware;
  }
}

} // namespace

unsigned InputErrorCode(unsigned mmResult) {
  return DeviceErrorCode(mmResult,
                         {mci::kWaveInputsInUse, mci::kWaveInputsUnsuitable, mci::kWaveInputUnspecified});
}

unsigned OutputErrorCode(unsigned mmResult) {
  return DeviceErrorCode(mmResult,
                         {mci::kWaveOutputsInUse, mci::kWaveOutputsUnsuitable, mci::kWaveOutputUnspecified});
}

Refusal RefusalOf(unsigned code) {
  switch (code) {
  case mci::kWaveInputUnspecified:
  case mci::kWaveOutputUnspecified:
    return Refusal::NoDevice;
  case mci::kWaveInputsInUse:
  case mci::kWaveOutputsInUse:
    return Refusal::InUse;
  case mci::kWaveInputsUnsuitable:
  case mci::kWaveOutputsUnsuitable:
    return Refusal::FormatRefused;
  case mci::kFileNotFound:
  case mci::kFileRead:
  case mci::kFileWrite:
  case mci::kInvalidFile:
    return Refusal::FileUnavailable;
  // Takes in kHardware, kOutOfMemory, kFileNotSaved and any unlisted code.
  default:
    return Refusal::DeviceFailed;
  }
}

} // namespace tarvello::wave
