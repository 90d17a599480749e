// The peaks a run's thread publishes while the window's thread takes them:
// nothing is lost between the two and no lock is held (run under ThreadSanitizer).

#include "core/meter/levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

namespace tarvello::meter {
namespace {

TEST(SharedPeaks, EveryPublishedPeakAndClipReachesTheTakerOnce) {
  SharedPeaks shared;
  shared.Watch(true);
  constexpr std::uint32_t kLast = 20000;
  std::atomic<bool> done{false};
  std::thread run([&] {
    for (std::uint32_t peak = 1; peak <= kLast; ++peak) {
      // A clip on every thousandth buffer; the other channel at half the first.
      shared.Publish(2, {peak, peak / 2}, peak % 1000 == 0);
    }
    done = true;
  });
  std::uint32_t highest = 0;
  std::uint32_t highestSecond = 0;
  int clips = 0;
  bool finished = false;
  while (!finished) {
    finished = done.load(); // then one more take: everything published is in it
    const PeakReading reading = shared.Take();
    if (reading.peaks[0] != 0) {
      EXPECT_EQ(reading.channels, 2) << "a peak comes with its channels";
      EXPECT_GE(reading.peaks[0], highest) << "a later take holds a later peak";
    }
    // The channels are taken one after the other, not as one snapshot: a
    // peak of the second published after the first was taken waits for the next take.
    highest = std::max(highest, reading.peaks[0]);
    highestSecond = std::max(highestSecond, reading.peaks[1]);
    clips += reading.clipped ? 1 : 0;
  }
  run.join();
  EXPECT_EQ(highest, kLast);
  EXPECT_EQ(highestSecond, kLast / 2);
  EXPECT_GE(clips, 1);
  EXPECT_LE(clips, static_cast<int>(kLast / 1000)) << "a clip is taken once";
}

} // namespace
} // namespace tarvello::meter
