/*
 * Turns WAVE files into numbers that a test can compare. ReadTake parses a finished file and gives
 * its first channel on a 16-bit scale, which Tail, Loudness and DominantFrequency then measure.
 * CapturedSeconds works from the file's size instead, so it can follow a recording while it is
 * still being written.
 */
#include "support/sound.h"

#include "support/program.h"

#include <windows.h>

#include <cmath>
#include <numbers>

namespace tarvello::testing {

std::optional<Take> ReadTake(const std::wstring &path) {
  const auto bytes = ReadFileBytes(path);
  if (!bytes) {
    return std::nullopt;
  }
  const std::vector<std::uint8_t> file(bytes->begin(), bytes->end());
  const auto reading = wave::ReadWaveHeader(file);
  if (reading.problem != wave::WaveHeaderProblem::None) {
    return std::nullopt;
  }
  const auto &layout = reading.layout;
  const auto &f = layout.format;
  Take take;
  take.format = f;
  take.seconds = static_cast<double>(layout.dataBytes) / f.averageBytesPerSecond;
  // Steps by whole frames and reads the first sample of each; an incomplete frame at the end is
  // left out.
  for (std::uint64_t at = layout.dataOffset; at + f.blockAlign <= layout.dataOffset + layout.dataBytes;
       at += f.blockAlign) {
    // 8-bit samples are unsigned around 128: 128 becomes 0 and 255 becomes 32512.
    if (f.bitsPerSample == 8) {
      take.firstChannel.push_back((file[at] - 128.0) * 256.0);
    } else {
      // Low byte first; the cast restores the sign, so the bytes 00 80 give -32768.
      take.firstChannel.push_back(static_cast<std::int16_t>(file[at] | (file[at + 1] << 8)));
    }
  }
  return take;
}

double CapturedSeconds(const std::wstring &path, const wave::PcmFormat &format) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    return 0;
  }
  const auto size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  const std::uint64_t header = wave::MakeWaveHeader(format, 0).size();
  return size <= header ? 0 : static_cast<double>(size - header) / format.averageBytesPerSecond;
}

double DominantFrequency(const std::vector<double> &samples, double rate) {
  // The power at each frequency by Goertzel's recurrence: the same as the
  // Fourier sum at that frequency, but with one multiplication per sample where
  // the sum needs a sine and a cosine (a third of a second per check under Wine).
  double best = 0;
  // Below any real power, so silence still gives a result: 100, the first frequency tried.
  double bestPower = -1;
  for (double f = 100; f <= 2000; f += 5) {
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * f / rate);
    double previous = 0;
    double beforePrevious = 0;
    for (double sample : samples) {
      const double current = sample + coefficient * previous - beforePrevious;
      beforePrevious = previous;
      previous = current;
    }
    const double power =
        previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    if (power > bestPower) {
      bestPower = power;
      best = f;
    }
  }
  return best;
}

double Loudness(const std::vector<double> &samples) {
  double energy = 0;
  for (double s : samples) {
    energy += s * s;
  }
  // Without samples the division would be 0 by 0.
  return samples.empty() ? 0 : std::sqrt(energy / static_cast<double>(samples.size()));
}

std::vector<double> Tail(const std::vector<double> &samples, double rate, double seconds) {
  // At a rate of 44100, half a second is 22050 samples.
  const auto count = static_cast<std::size_t>(rate * seconds);
  if (samples.size() <= count) {
    return samples;
  }
  return {samples.end() - static_cast<std::ptrdiff_t>(count), samples.end()};
}

} // namespace tarvello::testing
