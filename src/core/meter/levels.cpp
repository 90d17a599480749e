#include "core/meter/levels.h"

#include <algorithm>
#include <cstring>

namespace tarvello::meter {

namespace {

// A sample as a magnitude in 1/32768 of full scale, and whether it is at full
// scale. 8-bit samples are unsigned around 128: 0 and 255 are full scale.
struct Unsigned8 {
  static constexpr int kBytes = 1;
  static std::uint32_t Magnitude(const std::byte *at, bool &full) noexcept {
    const int value = std::to_integer<int>(*at);
    full = value == 0 || value == 255;
    return static_cast<std::uint32_t>(value >= 128 ? value - 128 : 128 - value) * 256;
  }
};

// 16-bit samples are signed, little-endian: -32768 and 32767 are full scale.
struct Signed16 {
  static constexpr int kBytes = 2;
  static std::uint32_t Magnitude(const std::byte *at, bool &full) noexcept {
    const auto bits = static_cast<std::uint16_t>(std::to_integer<unsigned>(at[0]) |
                                                 (std::to_integer<unsigned>(at[1]) << 8U));
    const int value = bits >= 0x8000U ? static_cast<int>(bits) - 0x10000 : static_cast<int>(bits);
    full = value == -32768 || value == 32767;
    return static_cast<std::uint32_t>(value < 0 ? -value : value);
  }
};

void RaiseTo(std::atomic<std::uint32_t> &slot, std::uint32_t value) noexcept {
  std::uint32_t seen = slot.load(std::memory_order_relaxed);
  while (seen < value &&
         !slot.compare_exchange_weak(seen, value, std::memory_order_release, std::memory_order_relaxed)) {
  }
}

} // namespace

void SharedPeaks::Publish(int channels, const std::array<std::uint32_t, kMaxChannels> &peaks,
                          bool clipped) noexcept {
  // The channels first: a taker that sees a peak sees the channels it belongs to.
  channels_.store(channels, std::memory_order_relaxed);
  for (int c = 0; c < channels && c < kMaxChannels; ++c) {
    RaiseTo(peaks_[static_cast<std::size_t>(c)], peaks[static_cast<std::size_t>(c)]);
  }
  if (clipped) {
    clipped_.store(true, std::memory_order_release);
  }
}

PeakReading SharedPeaks::Take() noexcept {
  PeakReading reading;
  for (std::size_t c = 0; c < peaks_.size(); ++c) {
    reading.peaks[c] = peaks_[c].exchange(0, std::memory_order_acquire);
  }
  reading.clipped = clipped_.exchange(false, std::memory_order_acquire);
  reading.channels = channels_.load(std::memory_order_relaxed);
  return reading;
}

LevelProbe::LevelProbe(SharedPeaks *shared, const wave::PcmFormat &format) {
  const int bytes = format.bitsPerSample == 8 ? 1 : format.bitsPerSample == 16 ? 2 : 0;
  if (shared == nullptr || bytes == 0 || format.channels < 1 || format.channels > kMaxChannels ||
      format.blockAlign != format.channels * bytes) {
    return; // not a format of ours: nothing is measured
  }
  shared_ = shared;
  channels_ = format.channels;
  bytesPerSample_ = bytes;
}

void LevelProbe::Measure(std::span<const std::byte> sound) noexcept {
  if (shared_ == nullptr || !shared_->Watched()) {
    // Unwatched, a run of full-scale samples is broken off: what is not seen
    // does not light the clip later.
    fullRun_ = {};
    return;
  }
  if (bytesPerSample_ == 1) {
    MeasureAs<Unsigned8>(sound);
  } else {
    MeasureAs<Signed16>(sound);
  }
}

template <typename Sample> void LevelProbe::MeasureAs(std::span<const std::byte> sound) noexcept {
  const std::size_t frameBytes = static_cast<std::size_t>(channels_) * Sample::kBytes;
  const std::size_t frames = sound.size() / frameBytes;
  std::array<std::uint32_t, kMaxChannels> peaks{};
  bool clipped = false;
  const std::byte *at = sound.data();
  for (std::size_t f = 0; f < frames; ++f) {
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels_); ++c, at += Sample::kBytes) {
      bool full = false;
      peaks[c] = std::max(peaks[c], Sample::Magnitude(at, full));
      int &run = fullRun_[c];
      run = full ? std::min(run + 1, kClipRun) : 0;
      clipped = clipped || run == kClipRun;
    }
  }
  shared_->Publish(channels_, peaks, clipped);
}

} // namespace tarvello::meter
