/*
 * Tests three small parts of the wave device with no sound device behind them: the one-shot notify
 * flag, the record of which notification a run still owes, and the mapping of wave results to
 * device errors. The notification tests drive Begin, Join and End and compare what was posted into
 * a local recorder. One of them calls End from a second thread, so its outcome depends on which
 * call gets in first.
 */
#include "core/wave/device_errors.h"
#include "core/wave/one_shot.h"
#include "core/wave/run_notifications.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace tarvello::wave {
namespace {

TEST(OneShotNotify, WithNothingPendingOnlyRunsNotify) {
  const struct {
    DeviceCommand command;
    bool notify;
  } cases[] = {
      {DeviceCommand::Play, true},   {DeviceCommand::StartRecording, true}, {DeviceCommand::Open, false},
      {DeviceCommand::Close, false}, {DeviceCommand::Stop, false},
  };
  for (const auto &c : cases) {
    // A fresh object for each command, so that no earlier Take can affect the case.
    OneShotNotify notify;
    EXPECT_EQ(notify.Take(c.command), c.notify) << static_cast<int>(c.command);
  }
}

TEST(OneShotNotify, ASetValueAppliesToTheNextCommandOnly) {
  OneShotNotify notify;
  // Both values are the opposite of the command's default, so the first Take shows the set value
  // and the second the default again: false then true for Play, true then false for Stop.
  notify.Set(false);
  EXPECT_FALSE(notify.Take(DeviceCommand::Play));
  EXPECT_TRUE(notify.Take(DeviceCommand::Play));

  notify.Set(true);
  EXPECT_TRUE(notify.Take(DeviceCommand::Stop));
  EXPECT_FALSE(notify.Take(DeviceCommand::Stop));
}

TEST(OneShotNotify, TheLastValueSetBeforeACommandCounts) {
  OneShotNotify notify;
  notify.Set(true);
  notify.Set(false);
  EXPECT_FALSE(notify.Take(DeviceCommand::Play));
}

// The callback keeps a pointer to this object, so it must outlive the notifications; the tests
// declare it first. The vectors have no lock, so they are read only after a posting thread has
// been joined.
struct Told {
  std::vector<NotifyOutcome> outcomes;
  std::vector<unsigned> deviceIds;
  RunNotifications::Post Post() {
    return [this](NotifyOutcome o, unsigned deviceId) {
      outcomes.push_back(o);
      deviceIds.push_back(deviceId);
    };
  }
};

TEST(RunNotifications, ARunToldOfItsEndOnceWhateverEndsIt) {
  const NotifyOutcome ends[] = {NotifyOutcome::Successful, NotifyOutcome::Aborted, NotifyOutcome::Failure,
                                NotifyOutcome::Superseded};
  for (NotifyOutcome end : ends) {
    Told told;
    RunNotifications n(told.Post());
    n.Begin(true, 7);
    n.End(end);
    n.End(NotifyOutcome::Aborted); // a stop after the run had ended by itself
    // Comparing the whole list also catches a second post when both ends are Aborted.
    EXPECT_EQ(told.outcomes, std::vector<NotifyOutcome>{end});
    EXPECT_FALSE(n.RunActive());
  }
}

TEST(RunNotifications, ARunThatAskedForNoneTellsNothing) {
  Told told;
  RunNotifications n(told.Post());
  n.Begin(false, 7);
  n.End(NotifyOutcome::Successful);
  EXPECT_TRUE(told.outcomes.empty());
}

TEST(RunNotifications, ALaterNotifyingCommandSupersedesThePendingOneAndTakesItsPlace) {
  Told told;
  RunNotifications n(told.Post());
  n.Begin(true, 7);
  EXPECT_TRUE(n.Join(false)); // asks for none: the pending one stays
  EXPECT_TRUE(told.outcomes.empty());
  EXPECT_TRUE(n.Join(true));
  n.End(NotifyOutcome::Successful);
  EXPECT_EQ(told.outcomes, (std::vector{NotifyOutcome::Superseded, NotifyOutcome::Successful}));
}

TEST(RunNotifications, JoiningARunThatHasEndedChangesNothing) {
  Told told;
  RunNotifications n(told.Post());
  n.Begin(false, 7);
  n.End(NotifyOutcome::Successful);
  // False tells the caller that no run took the request, and nothing stays pending for a later
  // run.
  EXPECT_FALSE(n.Join(true));
  EXPECT_FALSE(n.Pending());
  EXPECT_TRUE(told.outcomes.empty());
}

// The run ends on its own thread while the caller joins it: every notifying
// command is told exactly once, in either order.
TEST(RunNotifications, ARaceBetweenTheRunsEndAndAJoinTellsEachCommandOnce) {
  for (int i = 0; i < 300; ++i) {
    Told told;
    RunNotifications n(told.Post());
    n.Begin(true, 7);
    std::thread run([&n] { n.End(NotifyOutcome::Successful); });
    // If Join wins, it supersedes the first command and End tells the second: two posts. If End
    // wins, Join returns false and there is one.
    const bool joined = n.Join(true);
    run.join();
    n.End(NotifyOutcome::Aborted);
    if (joined) {
      ASSERT_EQ(told.outcomes, (std::vector{NotifyOutcome::Superseded, NotifyOutcome::Successful}));
    } else {
      ASSERT_EQ(told.outcomes, std::vector{NotifyOutcome::Successful});
    }
    ASSERT_EQ(told.deviceIds, std::vector<unsigned>(told.outcomes.size(), 7)) << "each with the run's id";
  }
}

// Bad device id and no driver share one code per direction; out of memory and hardware are the
// same for both directions.
TEST(DeviceErrors, WaveInputAndOutputResultsBecomeTheirDeviceErrors) {
  const struct {
    unsigned result;
    unsigned input;
    unsigned output;
  } cases[] = {
      {mmsys::kAllocated, mci::kWaveInputsInUse, mci::kWaveOutputsInUse},
      {mmsys::kBadFormat, mci::kWaveInputsUnsuitable, mci::kWaveOutputsUnsuitable},
      {mmsys::kBadDeviceId, mci::kWaveInputUnspecified, mci::kWaveOutputUnspecified},
      {mmsys::kNoDriver, mci::kWaveInputUnspecified, mci::kWaveOutputUnspecified},
      {mmsys::kNoMemory, mci::kOutOfMemory, mci::kOutOfMemory},
      {1, mci::kHardware, mci::kHardware},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(InputErrorCode(c.result), c.input) << c.result;
    EXPECT_EQ(OutputErrorCode(c.result), c.output) << c.result;
  }
}

} // namespace
} // namespace tarvello::wave
