#pragma once
// What the user is told when there is no sound input or output, when one
// refuses to start, or when the recording file cannot be opened: each text
// says what happened and what the user can do about it.

#include <string_view>

namespace tarvello {

struct ToldProblem {
  std::string_view caption;
  std::string_view text;
  bool operator==(const ToldProblem &) const = default;
};

inline constexpr std::string_view kNoInputCaption = "No sound input";
inline constexpr std::string_view kNoInputText =
    "No sound input was found. Tarvello cannot record without a recording device or input.";
inline constexpr std::string_view kNoOutputCaption = "No sound output";
inline constexpr std::string_view kNoOutputText =
    "No sound output was found. Tarvello cannot play the recording without a playback device.";
inline constexpr std::string_view kFileInUseCaption = "Recording file in use";
inline constexpr std::string_view kFileInUseText =
    "The recording file could not be opened. Another program may be using it. Close that program and "
    "try again.";

inline constexpr ToldProblem kInputInUse = {
    "Sound input in use",
    "The sound input is being used by another program. Close that program and try again."};
inline constexpr ToldProblem kInputRefusesQuality = {
    "Quality not supported", "The sound input cannot record in this quality. Choose another quality in the "
                             "recording properties and try again."};
inline constexpr ToldProblem kInputFailed = {
    "Sound input failed",
    "The sound input could not be started. Check that it is connected and working, then try again."};
inline constexpr ToldProblem kOutputInUse = {
    "Sound output in use",
    "The sound output is being used by another program. Close that program and try again."};
inline constexpr ToldProblem kOutputRefusesQuality = {
    "Quality not supported",
    "The sound output cannot play sound of this quality. The recording can still be saved."};
inline constexpr ToldProblem kOutputFailed = {
    "Sound output failed",
    "The sound output could not be started. Check that it is connected and working, then try again."};

// What the user is told when the device refuses to start a recording, or a
// playback, by the device's error code.
ToldProblem RefusedRecording(unsigned errorCode);
ToldProblem RefusedPlayback(unsigned errorCode);

} // namespace tarvello
