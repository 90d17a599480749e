/*
 * Drives WaveDeviceEngine with the sound system replaced by fakes, so that a test decides how far
 * a recording or playback gets and how it ends. FakeBackend notes what the engine asks for and
 * hands out FakeRuns; the RunState behind a run is shared with the test and can be read after the
 * engine has dropped the run. A test sets `bytes` for the progress, then has the engine stop the
 * run or calls EndByItself, which goes back through the engine's callback. What the engine reports
 * outwards is collected in `told` with the device id. Most tests then compare those notices, the
 * number of runs and the position.
 */
#include "core/errors.h"
#include "core/presets.h"
#include "core/wave/device_engine.h"
#include "core/wave/device_errors.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvello::wave {
namespace {

// A run the test ends: `bytes` is what it has recorded or played so far.
struct RunState {
  bool capture = false;
  std::uint32_t start = 0;
  std::uint32_t limit = 0; // capacity, or end byte of playback
  std::uint32_t bytes = 0;
  bool finished = false;
  RunEnded ended;
  int pauses = 0;
  int resumes = 0;

  void EndByItself(NotifyOutcome outcome) {
    // A playback that ends by itself has played up to its limit: from 400 to 1000 that makes 600
    // bytes. A capture keeps the count the test gave it. The count is set before the callback, so
    // that the engine finds the final number if it asks for it from there.
    bytes = capture ? bytes : limit - start;
    ended(outcome);
  }
};

class FakeRun : public WaveRun {
public:
  explicit FakeRun(std::shared_ptr<RunState> state) : state_(std::move(state)) {}
  // A run that is simply dropped counts as finished too. Finish may therefore run twice, which is
  // harmless here because it sets a flag and returns the same count.
  ~FakeRun() override { Finish(); }
  std::uint32_t Finish() noexcept override {
    state_->finished = true;
    return state_->bytes;
  }
  [[nodiscard]] RunEnd EndReason() const noexcept override { return RunEnd::None; }
  void Pause() noexcept override { ++state_->pauses; }
  void Resume() noexcept override { ++state_->resumes; }

private:
  std::shared_ptr<RunState> state_;
};

struct Backend {
  WaveLayout layout = OwnLayout({2, 22050, 88200, 4, 16});
  unsigned openFailure = 0;
  std::optional<WaveDeviceFailure> startFailure;
  std::vector<std::string> readPaths;
  std::vector<std::shared_ptr<RunState>> runs;
  std::vector<std::optional<unsigned>> inputs;
};

class FakeBackend : public WaveBackend {
public:
  // The Backend belongs to the fixture and is held by reference, so its lists are still there to
  // check once the engine and this object are gone.
  explicit FakeBackend(Backend &b) : b_(b) {}
  WaveLayout ReadLayout(const std::string &path) override {
    b_.readPaths.push_back(path);
    if (b_.openFailure != 0) {
      throw WaveDeviceFailure(b_.openFailure);
    }
    return b_.layout;
  }
  std::unique_ptr<WaveRun> StartCapture(const std::string &, const WaveLayout &, std::uint32_t start,
                                        std::uint32_t capacity, RunEnded ended) override {
    return Start(true, start, capacity, std::move(ended));
  }
  std::unique_ptr<WaveRun> StartPlayback(const std::string &, const WaveLayout &, std::uint32_t start,
                                         std::uint32_t end, RunEnded ended) override {
    return Start(false, start, end, std::move(ended));
  }
  std::string ErrorText(unsigned code) override { return "text of " + std::to_string(code); }
  void SelectInput(std::optional<unsigned> input) override { b_.inputs.push_back(input); }
  [[nodiscard]] std::vector<std::string> InputNames() const override { return {"First", "Second"}; }
  [[nodiscard]] bool HasInput() const override { return true; }
  [[nodiscard]] bool HasOutput() const override { return false; }

private:
  std::unique_ptr<WaveRun> Start(bool capture, std::uint32_t start, std::uint32_t limit, RunEnded ended) {
    // Thrown before the run is listed, so a start that failed leaves no trace in `runs`.
    if (b_.startFailure) {
      throw *b_.startFailure;
    }
    auto state = std::make_shared<RunState>(RunState{capture, start, limit, 0, false, std::move(ended)});
    b_.runs.push_back(state);
    return std::make_unique<FakeRun>(state);
  }
  Backend &b_;
};

struct Notice {
  NotifyOutcome outcome;
  unsigned deviceId;
  bool operator==(const Notice &) const = default;
};

class DeviceTest : public ::testing::Test {
protected:
  Backend backend;
  std::vector<Notice> told;
  // Declared after `backend` and `told`, and so destroyed before them. That order matters: an
  // engine that is destroyed while recording still finishes its run and sends a notice, which
  // needs both.
  std::unique_ptr<WaveDeviceEngine> device = std::make_unique<WaveDeviceEngine>(
      std::make_unique<FakeBackend>(backend), [this](NotifyOutcome outcome, unsigned id) {
        told.push_back({outcome, id});
      });

  void OpenOn(const std::string &name = "C:\\rec\\take.temp") { device->Open(name); }
  // Needs at least one started run, as back() on an empty vector is undefined.
  RunState &LastRun() { return *backend.runs.back(); }
  std::vector<NotifyOutcome> Outcomes() const {
    std::vector<NotifyOutcome> outcomes;
    for (const Notice &n : told) {
      outcomes.push_back(n.outcome);
    }
    return outcomes;
  }
  // Records `bytes` and stops; what that tells is not looked at.
  void RecordTake(std::uint32_t bytes) {
    device->StartRecording();
    // The count has to be in place before Stop, because that is when the engine takes it over as
    // the length of the take.
    LastRun().bytes = bytes;
    device->Stop();
    told.clear();
  }
};

TEST_F(DeviceTest, CommandsWithoutAnOpenDeviceRaiseNoMciDeviceOpenAndLeaveTheOneShotsPending) {
  const std::pair<const char *, std::function<void()>> commands[] = {
      {"StartRecording", [&] { device->StartRecording(); }},
      {"Stop", [&] { device->Stop(); }},
      {"Play", [&] { device->Play(); }},
      {"Rewind", [&] { device->Rewind(); }},
  };
  // Notify is a one-shot: it holds for the next command that reads it. The commands below fail
  // before they get that far, and Close without an open device does not use it up either, so it is
  // the later Open that reports.
  device->SetNotify(true);
  for (const auto &[name, command] : commands) {
    try {
      command();
      // ADD_FAILURE rather than FAIL, which would return from the test and leave the other
      // commands untried.
      ADD_FAILURE() << name << " raised nothing";
    } catch (const EMCIDeviceError &error) {
      EXPECT_STREQ(error.what(), "No MCI device open") << name;
    }
  }
  EXPECT_NO_THROW(device->Close());
  EXPECT_TRUE(backend.runs.empty());

  OpenOn(); // the Notify true set before is still pending
  EXPECT_EQ(told, (std::vector<Notice>{{NotifyOutcome::Successful, device->DeviceId()}}));
}

TEST_F(DeviceTest, ARefusedOpenRaisesTheSystemsTextKeepsTheCodeAndLeavesTheDeviceClosed) {
  OpenOn();
  device->StartRecording();
  // Set while a recording runs, so the second Open has to close the first device before it fails.
  // The one notice is the Aborted of that recording; the refused Open raises and sends none of its
  // own.
  backend.openFailure = mci::kInvalidFile;
  try {
    device->Open("C:\\rec\\other.temp");
    FAIL() << "Open raised nothing";
  } catch (const EMCIDeviceError &error) {
    EXPECT_EQ(std::string(error.what()), "text of " + std::to_string(mci::kInvalidFile));
  }
  EXPECT_FALSE(device->IsOpen());
  EXPECT_EQ(device->ErrorCode(), mci::kInvalidFile);
  EXPECT_EQ(device->LastFault(),
            (DeviceFault{mci::kInvalidFile, "text of " + std::to_string(mci::kInvalidFile)}));
  EXPECT_TRUE(LastRun().finished) << "the open device was not closed first";
  EXPECT_EQ(Outcomes(), std::vector{NotifyOutcome::Aborted});
  EXPECT_THROW(device->Stop(), EMCIDeviceError);
}

TEST_F(DeviceTest, OpenTakesTheFileNameAndEachOpenGetsANewDeviceId) {
  OpenOn("first");
  const unsigned first = device->DeviceId();
  EXPECT_TRUE(device->IsOpen());
  EXPECT_EQ(device->ErrorCode(), 0u);
  OpenOn("second");
  EXPECT_EQ(backend.readPaths, (std::vector<std::string>{"first", "second"}));
  EXPECT_NE(first, 0u);
  EXPECT_NE(device->DeviceId(), first);
}

// A recording leaves the position at its end, so the take is rewound first. The playback is the
// second run, after the recording made by RecordTake.
TEST_F(DeviceTest, PlayToTheEndTellsSuccessfulWithTheDeviceId) {
  OpenOn();
  RecordTake(8000);
  device->Rewind();
  device->Play();
  ASSERT_EQ(backend.runs.size(), 2u);
  EXPECT_FALSE(LastRun().capture);
  LastRun().EndByItself(NotifyOutcome::Successful);
  EXPECT_EQ(told, (std::vector<Notice>{{NotifyOutcome::Successful, device->DeviceId()}}));
}

TEST_F(DeviceTest, StopAndCloseAbortARunThatAskedForANotificationAndTellNothingOfTheirOwn) {
  for (bool close : {false, true}) {
    told.clear();
    OpenOn();
    device->StartRecording();
    // Taken before the device is closed, since the notice has to carry the id under which the
    // recording was started.
    const unsigned id = device->DeviceId();
    if (close) {
      device->Close();
    } else {
      device->Stop();
    }
    EXPECT_TRUE(LastRun().finished);
    EXPECT_EQ(told, (std::vector<Notice>{{NotifyOutcome::Aborted, id}})) << (close ? "Close" : "Stop");
  }
}

// The first start is told not to notify. The second finds the recording running, keeps the run
// and, with no Notify set, asks for the notification as a start does by default. Stop is silenced
// for its own end, but still aborts the pending request, so there is one notice in all.
TEST_F(DeviceTest, TheRecordersRecordAndStopTellsOnceAboutTheSecondStart) {
  OpenOn();
  device->SetNotify(false);
  device->StartRecording();
  device->StartRecording(); // the bar's own action
  EXPECT_EQ(backend.runs.size(), 1u) << "the second start must not restart the recording";
  device->SetNotify(false);
  device->Stop();
  device->Rewind();
  EXPECT_EQ(Outcomes(), std::vector{NotifyOutcome::Aborted});
}

// Two ways for a pending notification to be cut short: a new command that asks for one itself
// takes over and the old is told Superseded, while a command that does not ask but ends the run
// makes it Aborted.
TEST_F(DeviceTest, ALaterNotifyingCommandSupersedesThePendingOne) {
  OpenOn();
  RecordTake(8000);
  device->Rewind();
  device->Play();
  device->Play(); // still playing: goes on, takes over the notification
  EXPECT_EQ(backend.runs.size(), 2u);
  EXPECT_EQ(Outcomes(), std::vector{NotifyOutcome::Superseded});
  device->StartRecording(); // ends the playback, takes over again
  EXPECT_EQ(Outcomes(), (std::vector{NotifyOutcome::Superseded, NotifyOutcome::Superseded}));
  device->SetNotify(false);
  device->Play(); // ends the recording without asking: the pending one is aborted
  EXPECT_EQ(Outcomes(),
            (std::vector{NotifyOutcome::Superseded, NotifyOutcome::Superseded, NotifyOutcome::Aborted}));
}

TEST_F(DeviceTest, ARunThatFailsTellsFailure) {
  OpenOn();
  device->StartRecording();
  LastRun().EndByItself(NotifyOutcome::Failure);
  // The failure has already used up the pending notification, so this Stop must not add an Aborted
  // to it.
  device->Stop();
  EXPECT_EQ(Outcomes(), std::vector{NotifyOutcome::Failure});
}

// The code sorts the failure; the fault keeps the system's own word on it: the
// result of its wave input or output call, or else its text for the code.
TEST_F(DeviceTest, ARunThatCannotStartKeepsTheCodeAndTheSystemsWordTellsFailureAndRaisesNothing) {
  const struct {
    const char *what;
    WaveDeviceFailure failure;
    DeviceFault fault;
  } cases[] = {
      {"the input's own result",
       WaveDeviceFailure(mci::kWaveInputsUnsuitable, {mmsys::kBadFormat, "Unsupported wave format"}),
       {mmsys::kBadFormat, "Unsupported wave format"}},
      {"a result without a text",
       WaveDeviceFailure(mci::kWaveInputsInUse, {mmsys::kAllocated, ""}),
       {mci::kWaveInputsInUse, "text of " + std::to_string(mci::kWaveInputsInUse)}},
      {"no call of the system failed",
       WaveDeviceFailure(mci::kFileWrite),
       {mci::kFileWrite, "text of " + std::to_string(mci::kFileWrite)}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    told.clear();
    OpenOn();
    backend.startFailure = c.failure;
    // Unlike a refused Open, a start that fails does not raise: the caller learns of it from the
    // notice and from ErrorCode. The code is the sorted one, while the fault may hold another
    // number, as in the first case, where it is the result of the input's own call.
    EXPECT_NO_THROW(device->StartRecording());
    EXPECT_EQ(device->ErrorCode(), c.failure.Code());
    EXPECT_EQ(device->LastFault(), c.fault);
    EXPECT_EQ(Outcomes(), std::vector{NotifyOutcome::Failure});
    backend.startFailure.reset();
    // A command that succeeds wipes both the code and the fault of the one before.
    device->Stop();
    EXPECT_EQ(device->ErrorCode(), 0u);
    EXPECT_EQ(device->LastFault(), DeviceFault{});
  }
}

// Without SetNotify, Play reports its end and Stop does not, and SetNotify overrides that for a
// single command. So the first Stop tells because of the true set before Rewind, the second is
// silent again, and the false silences one Play but not the next.
TEST_F(DeviceTest, TheOneShotsRuleWhichCommandsTellAndRewindLeavesThemAlone) {
  OpenOn();
  RecordTake(800);
  device->SetNotify(true);
  device->Rewind(); // neither reads nor clears
  device->Stop();   // reads it: tells of its own end
  device->Stop();   // cleared: tells nothing
  EXPECT_EQ(Outcomes(), std::vector{NotifyOutcome::Successful});

  told.clear();
  device->SetNotify(false);
  device->Play();
  LastRun().EndByItself(NotifyOutcome::Successful);
  EXPECT_TRUE(told.empty());
  device->Play();
  LastRun().EndByItself(NotifyOutcome::Successful);
  EXPECT_EQ(Outcomes(), std::vector{NotifyOutcome::Successful});
}

TEST_F(DeviceTest, PositionAndLengthFollowRecordingPlaybackAndRewind) {
  OpenOn();
  device->StartRecording();
  EXPECT_EQ(LastRun().start, 0u);
  // A frame of this layout has 4 bytes, so 1003 is cut down to 1000 and the last 3 bytes are
  // dropped.
  LastRun().bytes = 1003; // a partial frame is not part of the take
  device->Stop();
  EXPECT_EQ(device->PositionBytes(), 1000u);
  EXPECT_EQ(device->LengthBytes(), 1000u);

  device->Rewind();
  EXPECT_EQ(device->PositionBytes(), 0u);
  device->Play();
  EXPECT_EQ(LastRun().start, 0u);
  EXPECT_EQ(LastRun().limit, 1000u);
  LastRun().bytes = 400;
  device->Stop();
  EXPECT_EQ(device->PositionBytes(), 400u);

  device->Play(); // goes on from where it stopped
  EXPECT_EQ(LastRun().start, 400u);
  // The run began at 400 and its limit is 1000, so it adds 600 bytes and the position comes to
  // 1000.
  LastRun().EndByItself(NotifyOutcome::Successful);
  device->Stop();
  EXPECT_EQ(device->PositionBytes(), 1000u);

  device->Play(); // at the end: from the start again
  EXPECT_EQ(LastRun().start, 0u);
  EXPECT_EQ(device->LengthBytes(), 1000u);
}

// No Rewind here: the position is at 2000, the end of the take, and Play treats the end as a
// reason to begin at 0.
TEST_F(DeviceTest, PlayAfterARecordingStoppedAtItsEndPlaysTheWholeTake) {
  OpenOn();
  RecordTake(2000);
  device->Play();
  EXPECT_EQ(LastRun().start, 0u);
  EXPECT_EQ(LastRun().limit, 2000u);
}

// The playback stops at 1000 and the new 2000 bytes run from there to 3000. The length stays at
// 4000 because the recording ended inside the old take; the bytes past 3000 still belong to it.
// runs[2] is that recording, after the first one and the playback.
TEST_F(DeviceTest, RecordingAgainInsideTheTakeOverwritesFromThePositionAndKeepsTheLength) {
  OpenOn();
  RecordTake(4000);
  device->Rewind();
  device->Play();
  LastRun().bytes = 1000;
  device->Stop();
  RecordTake(2000);
  EXPECT_EQ(backend.runs[2]->start, 1000u);
  EXPECT_EQ(device->PositionBytes(), 3000u);
  EXPECT_EQ(device->LengthBytes(), 4000u);
}

// With nothing to play no run is started, yet the notification still comes, so a caller that waits
// for the end is not left waiting.
TEST_F(DeviceTest, AnEmptyTakePlaysAtOnce) {
  OpenOn();
  device->Play();
  EXPECT_TRUE(backend.runs.empty());
  EXPECT_EQ(told, (std::vector<Notice>{{NotifyOutcome::Successful, device->DeviceId()}}));
}

TEST_F(DeviceTest, ARecordingIsGivenOnlyWhatTheFileCanHold) {
  OpenOn();
  device->StartRecording();
  EXPECT_EQ(LastRun().limit, MaxDataBytes(backend.layout));
  LastRun().bytes = 4000;
  device->Stop();
  device->StartRecording();
  // The capacity is counted from the position, not from the start of the file: 4000 bytes are
  // taken, so that much less is on offer.
  EXPECT_EQ(LastRun().limit, MaxDataBytes(backend.layout) - 4000);
}

// The first notice is the full run ending by itself. The second start finds that run over and no
// room left, so it reports success at once without a second run.
TEST_F(DeviceTest, AFullFileEndsTheNextRecordingAtOnce) {
  OpenOn();
  device->StartRecording();
  LastRun().bytes = LastRun().limit;
  LastRun().EndByItself(NotifyOutcome::Successful);
  device->StartRecording(); // the bar's second start meets the ended run
  EXPECT_EQ(backend.runs.size(), 1u);
  EXPECT_EQ(Outcomes(), (std::vector{NotifyOutcome::Successful, NotifyOutcome::Successful}));
  EXPECT_EQ(device->LengthBytes(), MaxDataBytes(backend.layout));
}

TEST_F(DeviceTest, ADestroyedDeviceClosesItself) {
  OpenOn();
  device->StartRecording();
  const std::shared_ptr<RunState> run = backend.runs.back();
  const unsigned id = device->DeviceId();
  device.reset();
  EXPECT_TRUE(run->finished);
  EXPECT_EQ(told, (std::vector<Notice>{{NotifyOutcome::Aborted, id}}));
}

// Close is silent about itself by default, as the stop and close test shows; here the one-shot
// makes it report its own success.
TEST_F(DeviceTest, CloseWithNotifyTellsOfItsOwnEnd) {
  OpenOn();
  device->SetNotify(true);
  device->Close();
  EXPECT_FALSE(device->IsOpen());
  EXPECT_EQ(Outcomes(), std::vector{NotifyOutcome::Successful});
}

// A paused recording is the same run, its notification still pending: the
// take goes on where the pause left it, and Stop ends it as any recording.
TEST_F(DeviceTest, PauseAndResumeKeepTheRecordingsRunAndItsNotification) {
  OpenOn();
  device->SetNotify(false);
  device->StartRecording();
  device->StartRecording(); // the bar's own action, which asks for the notification
  const unsigned id = device->DeviceId();
  device->Pause();
  device->Pause(); // a second pause is the same pause
  EXPECT_TRUE(device->Paused());
  // The second Pause stops at the engine and does not reach the run, so the count is 1; Resume
  // below behaves the same way.
  EXPECT_EQ(LastRun().pauses, 1);
  EXPECT_FALSE(LastRun().finished);
  device->Resume();
  device->Resume();
  EXPECT_FALSE(device->Paused());
  EXPECT_EQ(LastRun().resumes, 1);
  EXPECT_EQ(backend.runs.size(), 1u) << "a resume must not start another run";
  EXPECT_EQ(told, std::vector<Notice>{}) << "pausing ended the recording";
  device->Pause();
  LastRun().bytes = 4000;
  device->SetNotify(false);
  device->Stop();
  EXPECT_FALSE(device->Paused());
  EXPECT_EQ(device->LengthBytes(), 4000u);
  EXPECT_EQ(told, (std::vector<Notice>{{NotifyOutcome::Aborted, id}}));
}

// Pause and Resume without a device are quiet, where Stop or Play would raise. During playback
// they do not reach the run at all, and they leave no error code behind.
TEST_F(DeviceTest, PauseAndResumeDoNothingWithoutARecording) {
  device->Pause(); // no device open
  EXPECT_FALSE(device->Paused());
  device->Resume();
  OpenOn();
  device->Pause();
  EXPECT_FALSE(device->Paused()) << "at rest";
  RecordTake(8000);
  device->Rewind();
  device->Play();
  device->Pause();
  EXPECT_FALSE(device->Paused()) << "while playing";
  device->Resume();
  EXPECT_EQ(LastRun().pauses, 0);
  EXPECT_EQ(LastRun().resumes, 0);
  EXPECT_EQ(device->ErrorCode(), 0u);
}

// An input that fails while paused ends the recording by itself, as at any
// other time: the notification tells of it, and a resume after it revives nothing.
TEST_F(DeviceTest, ARecordingWhoseInputFailsWhilePausedEndsByItself) {
  OpenOn();
  device->StartRecording();
  const unsigned id = device->DeviceId();
  device->Pause();
  LastRun().bytes = 4000;
  LastRun().EndByItself(NotifyOutcome::Failure);
  EXPECT_EQ(told, (std::vector<Notice>{{NotifyOutcome::Failure, id}}));
  // The run is already over, so Resume has nothing to act on and Stop sends no second notice. The
  // 4000 bytes recorded before the failure are kept as the take.
  device->Resume();
  device->Stop();
  EXPECT_FALSE(device->Paused());
  EXPECT_EQ(backend.runs.size(), 1u);
  EXPECT_EQ(device->LengthBytes(), 4000u);
  EXPECT_EQ(told.size(), 1u);
}

// The engine passes these calls on to the backend in the order they come. An empty input is passed
// on as well, so a choice made earlier can be taken back.
TEST_F(DeviceTest, TheInputsAndOutputsAreTheSystemsSide) {
  device->SetInput(2u);
  device->SetInput(std::nullopt);
  EXPECT_EQ(backend.inputs, (std::vector<std::optional<unsigned>>{2u, std::nullopt}));
  EXPECT_EQ(device->InputNames(), (std::vector<std::string>{"First", "Second"}));
  EXPECT_TRUE(device->HasInput());
  EXPECT_FALSE(device->HasOutput());
}

} // namespace
} // namespace tarvello::wave
