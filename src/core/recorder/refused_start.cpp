/*
 * Turns a device's error code into the caption and text the user is told: wave::RefusalOf sorts
 * the code into a kind of refusal, and the caller's side, input or output, supplies the wording
 * for that kind.
 */
#include "core/recorder/refused_start.h"

#include "core/wave/device_errors.h"

namespace tarvello {

namespace {

// The texts of one side, the input's or the output's.
struct SideTexts {
  ToldProblem missing;
  ToldProblem inUse;
  ToldProblem refusesQuality;
  ToldProblem failed;
};

ToldProblem Refused(unsigned errorCode, const SideTexts &side) {
  switch (wave::RefusalOf(errorCode)) {
  case wave::Refusal::NoDevice:
    return side.missing;
  case wave::Refusal::InUse:
    return side.inUse;
  case wave::Refusal::FormatRefused:
    return side.refusesQuality;
  // A file that cannot be opened is told alike for both sides, so SideTexts has no field for it.
  case wave::Refusal::FileUnavailable:
    return {kFileInUseCaption, kFileInUseText};
  case wave::Refusal::DeviceFailed:
    break;
  }
  return side.failed;
}

} // namespace

ToldProblem RefusedRecording(unsigned errorCode) {
  // The texts are matched to SideTexts by position and share one type, so two swapped ones would
  // still compile.
  return Refused(errorCode,
                 {{kNoInputCaption, kNoInputText}, kInputInUse, kInputRefusesQuality, kInputFailed});
}

ToldProblem RefusedPlayback(unsigned errorCode) {
  return Refused(errorCode,
                 {{kNoOutputCaption, kNoOutputText}, kOutputInUse, kOutputRefusesQuality, kOutputFailed});
}

} // namespace tarvello
