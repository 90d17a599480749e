// The device's rules with runs that go on on threads of their own (ThreadRun),
// racing the commands of the test's thread, which stands for the UI thread.

#include "core/wave/device_engine.h"
#include "core/wave/thread_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tarvello::wave {
namespace {

constexpr std::uint32_t kNever = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kStep = 40; // bytes a fake run takes at a time: ten frames
constexpr const char *kTake = "take.temp";

// What the fake runs do, set by the test.
struct Sound {
  std::mutex mutex;
  std::condition_variable_any changed;
  std::uint32_t holdAt = kNever;         // a run waits there until it is stopped
  std::uint32_t captureFailsAt = kNever; // a recording ends by itself there: the disk is full
  std::uint32_t reached = 0;             // how far the latest run has got

  void Set(std::uint32_t hold, std::uint32_t fails = kNever) {
    const std::lock_guard lock(mutex);
    holdAt = hold;
    captureFailsAt = fails;
  }
  // Waits for the fact that the latest run has got to `bytes`, or further.
  bool WaitUntilReached(std::uint32_t bytes) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return reached >= bytes; });
  }
};

// The work of a fake run, on the run's thread: takes sound a step at a time
// until its end, a hold or a stop request.
class FakeSoundWork {
public:
  FakeSoundWork(Sound &sound, bool capture, std::uint32_t bytes)
      : sound_(sound), capture_(capture), bytes_(bytes) {
    const std::lock_guard lock(sound_.mutex);
    sound_.reached = 0; // before the thread starts, so that no wait sees an earlier run's
  }

  // On the owner's thread, after the stop request: the lock orders it with the
  // wait's check of the request, so that the notification is not lost.
  void Wake() const noexcept {
    { const std::lock_guard lock(sound_.mutex); }
    sound_.changed.notify_all();
  }

  RunResult operator()(const std::stop_token &stop) {
    std::unique_lock lock(sound_.mutex);
    const std::uint32_t end = capture_ ? std::min(bytes_, sound_.captureFailsAt) : bytes_;
    std::uint32_t done = 0;
    while (done < end) {
      if (done == sound_.holdAt) {
        sound_.changed.wait(lock, [&] { return stop.stop_requested(); });
      }
      if (stop.stop_requested()) {
        return {.bytes = done};
      }
      done = std::min({end, done + kStep, std::max(done, sound_.holdAt)});
      sound_.reached = done;
      sound_.changed.notify_all();
      lock.unlock();
      std::this_thread::yield(); // lets a command meet the run half-way
      lock.lock();
    }
    if (!capture_) {
      return {.bytes = done, .end = RunEnd::Completed, .endedByItself = NotifyOutcome::Successful};
    }
    if (end < bytes_) {
      return {.bytes = done, .end = RunEnd::DiskFull, .endedByItself = NotifyOutcome::Failure};
    }
    return {.bytes = done, .end = RunEnd::FileFull, .endedByItself = NotifyOutcome::Successful};
  }

private:
  Sound &sound_;
  bool capture_;
  std::uint32_t bytes_;
};

class ThreadedBackend final : public WaveBackend {
public:
  explicit ThreadedBackend(Sound &sound) : sound_(sound) {}
  WaveLayout ReadLayout(const std::string &) override { return OwnLayout({2, 22050, 88200, 4, 16}); }
  std::unique_ptr<WaveRun> StartCapture(const std::string &, const WaveLayout &, std::uint32_t,
                                        std::uint32_t capacity, RunEnded ended) override {
    return std::make_unique<ThreadRun<FakeSoundWork>>(std::move(ended), sound_, true, capacity);
  }
  std::unique_ptr<WaveRun> StartPlayback(const std::string &, const WaveLayout &, std::uint32_t start,
                                         std::uint32_t end, RunEnded ended) override {
    return std::make_unique<ThreadRun<FakeSoundWork>>(std::move(ended), sound_, false, end - start);
  }
  std::string ErrorText(unsigned) override { return {}; }
  void SelectInput(std::optional<unsigned>) override {}
  [[nodiscard]] std::vector<std::string> InputNames() const override { return {}; }
  [[nodiscard]] bool HasInput() const override { return true; }
  [[nodiscard]] bool HasOutput() const override { return true; }

private:
  Sound &sound_;
};

struct Notice {
  NotifyOutcome outcome;
  unsigned deviceId;
  bool operator==(const Notice &) const = default;
};

// The notices as posted, from whichever thread.
class Told {
public:
  void Post(NotifyOutcome outcome, unsigned deviceId) {
    if (posting_.exchange(true)) {
      overlapped_ = true;
    }
    {
      const std::lock_guard lock(mutex_);
      notices_.push_back({outcome, deviceId});
    }
    changed_.notify_all();
    posting_ = false;
  }
  // Waits for the fact that `count` notices have come.
  std::vector<Notice> WaitFor(std::size_t count) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(20), [&] { return notices_.size() >= count; });
    return notices_;
  }
  std::vector<Notice> Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(notices_, {});
  }
  [[nodiscard]] bool Overlapped() const { return overlapped_; }

private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Notice> notices_;
  std::atomic<bool> posting_ = false;
  std::atomic<bool> overlapped_ = false;
};

class DeviceThreadsTest : public ::testing::Test {
protected:
  void TearDown() override {
    device.reset();
    EXPECT_FALSE(told.Overlapped()) << "two notices were posted at once";
  }

  // Records `bytes` on the run's thread and stops.
  void RecordTake(std::uint32_t bytes) {
    sound.Set(bytes);
    device->StartRecording();
    ASSERT_TRUE(sound.WaitUntilReached(bytes));
    device->Stop();
    told.Take();
  }

  Sound sound;
  Told told;
  std::unique_ptr<WaveDeviceEngine> device = std::make_unique<WaveDeviceEngine>(
      std::make_unique<ThreadedBackend>(sound),
      [this](NotifyOutcome outcome, unsigned id) { told.Post(outcome, id); });
};

TEST_F(DeviceThreadsTest, ARunEndingOnItsOwnThreadIsToldOnceWithItsIdAndLeavesWhatItDid) {
  device->Open(kTake);
  RecordTake(4000);
  EXPECT_EQ(device->LengthBytes(), 4000u);

  sound.Set(kNever);
  device->Play(); // from the start: the position is at the end
  const unsigned id = device->DeviceId();
  EXPECT_EQ(told.WaitFor(1), (std::vector<Notice>{{NotifyOutcome::Successful, id}}));
  device->Stop();
  EXPECT_EQ(device->LastRunEnd(), RunEnd::Completed);
  EXPECT_EQ(device->PositionBytes(), 4000u);
  EXPECT_EQ(told.Take(), (std::vector<Notice>{{NotifyOutcome::Successful, id}})) << "told once";

  sound.Set(kNever, 2000); // the disk fills up half-way through the next recording
  device->Rewind();
  device->StartRecording();
  const unsigned recordingId = device->DeviceId();
  EXPECT_EQ(told.WaitFor(1), (std::vector<Notice>{{NotifyOutcome::Failure, recordingId}}));
  device->Stop();
  EXPECT_EQ(device->LastRunEnd(), RunEnd::DiskFull);
  EXPECT_EQ(device->PositionBytes(), 2000u);
  EXPECT_EQ(device->LengthBytes(), 4000u);
}

// A command that ends the run meets it going or just ended by itself: each
// notifying command is told of exactly once, with its run's id.
TEST_F(DeviceThreadsTest, EveryCommandThatEndsARunRacesItsOwnEndAndTellsOnce) {
  const struct {
    const char *name;
    std::function<void(WaveDevice &)> command;
    NotifyOutcome told; // when the run was still going
  } ways[] = {
      {"Stop", [](WaveDevice &d) { d.Stop(); }, NotifyOutcome::Aborted},
      {"Close", [](WaveDevice &d) { d.Close(); }, NotifyOutcome::Aborted},
      {"Rewind", [](WaveDevice &d) { d.Rewind(); }, NotifyOutcome::Aborted},
      {"Open", [](WaveDevice &d) { d.Open(kTake); }, NotifyOutcome::Aborted},
      {"StartRecording", [](WaveDevice &d) { d.StartRecording(); }, NotifyOutcome::Superseded},
  };
  for (const auto &way : ways) {
    for (int i = 0; i < 60; ++i) {
      device->Open(kTake);
      RecordTake(800);
      sound.Set(kNever);
      device->Play();
      const unsigned id = device->DeviceId();
      if (i % 2 == 1) {
        ASSERT_TRUE(sound.WaitUntilReached(800 - kStep)); // the command meets the last step
      }
      way.command(*device);
      const unsigned started = device->DeviceId();
      const RunEnd end = device->LastRunEnd();
      const std::uint32_t position = device->PositionBytes();
      if (device->IsOpen()) {
        device->SetNotify(false);
        device->Stop(); // ends the recording that StartRecording started
      }
      const std::vector<Notice> notices = told.Take();
      const bool startedRun = std::string_view(way.name) == "StartRecording";
      ASSERT_EQ(notices.size(), startedRun ? 2u : 1u) << way.name;
      EXPECT_EQ(notices[0].deviceId, id) << way.name;
      if (startedRun) {
        EXPECT_EQ(notices[1], (Notice{NotifyOutcome::Aborted, started})) << way.name;
      }
      if (notices[0].outcome == NotifyOutcome::Successful) {
        // It had played to its end; a new recording starts where it ended.
        if (startedRun) {
          EXPECT_EQ(position, 800u) << way.name;
        } else {
          EXPECT_EQ(end, RunEnd::Completed) << way.name;
        }
      } else {
        ASSERT_EQ(notices[0].outcome, way.told) << way.name;
      }
    }
  }
}

// A second notifying start meets the run going (and takes over its notification)
// or just ended by itself (and starts a new one).
TEST_F(DeviceThreadsTest, ASecondStartRacesTheRunsEndAndEachStartIsToldOnce) {
  const struct {
    const char *name;
    bool recording;
  } starts[] = {{"Play", false}, {"StartRecording", true}};
  for (const auto &start : starts) {
    for (int i = 0; i < 100; ++i) {
      device->Open(kTake);
      RecordTake(800);
      sound.Set(kNever, start.recording ? 800 : kNever);
      const auto begin = [&] { start.recording ? device->StartRecording() : device->Play(); };
      begin();
      const unsigned first = device->DeviceId();
      if (i % 2 == 1) {
        ASSERT_TRUE(sound.WaitUntilReached(800 - kStep)); // the second start meets the last step
      }
      begin();
      const unsigned second = device->DeviceId();
      device->SetNotify(false);
      device->Stop();
      const std::vector<Notice> notices = told.Take();
      ASSERT_EQ(notices.size(), 2u) << start.name;
      const NotifyOutcome selfEnd = start.recording ? NotifyOutcome::Failure : NotifyOutcome::Successful;
      if (second == first) {
        // Joined: "superseded" comes before the end of the run that took over.
        EXPECT_EQ(notices[0], (Notice{NotifyOutcome::Superseded, first})) << start.name;
        EXPECT_EQ(notices[1].deviceId, first) << start.name;
        EXPECT_TRUE(notices[1].outcome == selfEnd || notices[1].outcome == NotifyOutcome::Aborted)
            << start.name;
      } else {
        EXPECT_EQ(notices[0], (Notice{selfEnd, first})) << start.name;
        EXPECT_EQ(notices[1].deviceId, second) << start.name;
      }
    }
  }
}

TEST_F(DeviceThreadsTest, ADestroyedDeviceStopsTheRunOnItsThreadAndTellsAborted) {
  device->Open(kTake);
  sound.Set(400);
  device->StartRecording();
  const unsigned id = device->DeviceId();
  ASSERT_TRUE(sound.WaitUntilReached(400));
  device.reset(); // the run's thread is held at 400 bytes: only the stop request ends it
  EXPECT_EQ(told.Take(), (std::vector<Notice>{{NotifyOutcome::Aborted, id}}));
}

// The notifications post with their lock released: a post may ask them again.
TEST(RunNotificationsThreads, APostIsMadeWithTheLockReleased) {
  std::vector<bool> activeWhenPosted;
  std::unique_ptr<RunNotifications> notifications;
  notifications = std::make_unique<RunNotifications>(
      [&](NotifyOutcome, unsigned) { activeWhenPosted.push_back(notifications->RunActive()); });
  notifications->Begin(true, 3);
  EXPECT_TRUE(notifications->Join(true)); // "superseded", while the run goes
  notifications->End(NotifyOutcome::Successful);
  EXPECT_EQ(activeWhenPosted, (std::vector{true, false}));
}

} // namespace
} // namespace tarvello::wave
