#pragma once
// Reading a WAVE file the way a listener would judge it: its format, how long
// it plays, and which tone it holds.

#include "core/wave/wave_file.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvello::testing {

struct Take {
  wave::PcmFormat format;
  double seconds = 0;
  std::vector<double> firstChannel; // centred on zero, 16-bit scale
};

// The take in a WAVE file; nothing when the file is missing or not a valid WAVE file.
std::optional<Take> ReadTake(const std::wstring &path);

// How much sound, in seconds of `format`, a recording file being written holds
// so far: what the device has really captured. 0 while there is no file.
double CapturedSeconds(const std::wstring &path, const wave::PcmFormat &format);

// The strongest frequency between 100 and 2000 Hz, in 5 Hz steps.
double DominantFrequency(const std::vector<double> &samples, double rate);

// Root mean square of the samples.
double Loudness(const std::vector<double> &samples);

// The last `seconds` of a channel (all of it when shorter).
std::vector<double> Tail(const std::vector<double> &samples, double rate, double seconds);

} // namespace tarvello::testing
