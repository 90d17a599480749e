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
  case mmsys::kBadDeviceId:
  case mmsys::kNoDriver:
    return codes.unspecified;
  case mmsys::kNoMemory:
    return mci::kOutOfMemory;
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

} // namespace tarvello::wave
