#pragma once
// The input level as the sound passes: sample peaks per channel, and the clip
// (three full-scale samples in a row), measured in the buffers a recording or
// a playback already holds, on the run's own thread, and handed to the window's
// display tick through a few atomic values.
//
// Threads. A run's thread owns its LevelProbe (made before the thread starts,
// used by it alone) and publishes into the device's SharedPeaks; the window's
// thread switches the measuring on and off and takes what was published. The
// shared values are atomics: neither side ever waits for the other, and no
// sound is copied.

#include "core/wave/wave_file.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvello::meter {

// The presets have one or two channels.
inline constexpr int kMaxChannels = 2;
// A peak in 1/32768 of full scale, for both sample widths: 32768 is full scale.
inline constexpr std::uint32_t kFullScale = 32768;
// A channel clips when this many samples in a row reach full scale, counted
// across buffer edges: a single full-scale sample is still a true peak.
inline constexpr int kClipRun = 3;

// The highest peak of each channel since the last Take, and whether a clip came.
struct PeakReading {
  int channels = 0; // of the run that published last; 0 when none ever did
  std::array<std::uint32_t, kMaxChannels> peaks{};
  bool clipped = false;
};

class SharedPeaks {
public:
  // The window's thread: runs measure only while someone looks.
  void Watch(bool watched) noexcept { watched_.store(watched, std::memory_order_relaxed); }
  [[nodiscard]] bool Watched() const noexcept { return watched_.load(std::memory_order_relaxed); }

  // A run's thread: raises each channel's peak to at least the one given, and
  // notes a clip.
  void Publish(int channels, const std::array<std::uint32_t, kMaxChannels> &peaks, bool clipped) noexcept;

  // The window's thread: what was published since the last Take, which starts
  // the next count from nothing.
  PeakReading Take() noexcept;

private:
  std::atomic<bool> watched_{false};
  std::atomic<int> channels_{0};
  std::array<std::atomic<std::uint32_t>, kMaxChannels> peaks_{};
  std::atomic<bool> clipped_{false};
};

// The measuring of one run, on its thread: the sound's format and the runs of
// full-scale samples that reach into the next buffer. Formats other than 8-bit
// unsigned and 16-bit signed PCM of one or two channels are not measured.
class LevelProbe {
public:
  // A probe that measures nothing.
  LevelProbe() = default;
  LevelProbe(SharedPeaks *shared, const wave::PcmFormat &format);

  // The sound of one buffer, whole frames of it (a torn frame at the end is
  // left out). Publishes only while the shared peaks are watched; the clip
  // count goes on across the calls.
  void Measure(std::span<const std::byte> sound) noexcept;

private:
  template <typename Sample> void MeasureAs(std::span<const std::byte> sound) noexcept;

  SharedPeaks *shared_ = nullptr;
  int channels_ = 0;
  int bytesPerSample_ = 0;
  std::array<int, kMaxChannels> fullRun_{};
};

} // namespace tarvello::meter
