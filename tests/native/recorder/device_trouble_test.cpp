// The recorder on the real device rules with a scripted sound backend: runs that
// the device ends by itself, missing inputs and outputs, inputs and outputs that
// refuse to start, a file that cannot be opened again, notifications of earlier
// runs, and a take left by a crash.
#include "caught_log.h"
#include "core/errors.h"
#include "core/recorder/coordinator.h"
#include "core/recorder/recorder.h"
#include "core/wave/device_engine.h"
#include "core/wave/device_errors.h"
#include "core/wave/wave_file.h"
#include "recorder/coordinator_rig.h"
#include "recorder/fake_take_view.h"
#include "take/fake_take_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvello {
namespace {

using rig::NoCanvas;
using rig::NoNotice;
using rig::Posted;
using wave::RunEnded;
using wave::WaveLayout;

// A run that records or plays `bytes` until the test ends it.
struct Run {
  // Set by the backend when the start succeeds: true for a recording, false for a playback.
  bool capture = false;
  // Zero when the run starts; the rig's Record fills it in afterwards. The device's side reads it
  // through the shared pointer when it calls Finish, so a change made while the run goes on still
  // counts.
  std::uint32_t bytes = 0;
  // What EndReason reports. It stays None for a run that the user stops; EndByItself sets it
  // before the run tells of its end.
  RunEnd reason = RunEnd::None;
  // The callback handed over at the start. The test calls it to play a device that ends the run by
  // itself.
  RunEnded ended;
};

// The device's handle on a scripted run. It shares the Run with Sound::runs, so the test can still
// set bytes and reason after the device has taken the handle, and the entry in the list outlives
// the handle.
class ScriptedRun final : public wave::WaveRun {
public:
  explicit ScriptedRun(std::shared_ptr<Run> run) : run_(std::move(run)) {}
  ~ScriptedRun() override { Finish(); }
  // Gives the same answer however often it is called, so the call from the destructor after an
  // earlier stop does no harm. Unlike the shared rig's run, it leaves the recording file's content
  // alone; Record sets that itself.
  std::uint32_t Finish() noexcept override { return run_->bytes; }
  [[nodiscard]] RunEnd EndReason() const noexcept override { return run_->reason; }
  void Pause() noexcept override {}
  void Resume() noexcept override {}

private:
  std::shared_ptr<Run> run_;
};

// The test's controls over the scripted device. The backend reads them at each call, so a change
// takes effect at the next opening or start without building a new rig.
struct Sound {
  bool fileHeld = false; // another program holds the recording file
  // How the input, or the output, refuses to start; nothing: it starts.
  std::optional<wave::WaveDeviceFailure> inputRefusal;
  // The output's counterpart of inputRefusal. It stays in force for each later playback until the
  // test clears it.
  std::optional<wave::WaveDeviceFailure> outputRefusal;
  bool hasInput = true;
  bool hasOutput = true;
  std::uint32_t fileSound = 0; // what the recording file holds when it is opened
  // One entry for each start that succeeded, in order. A refused start adds none, so back() is
  // then still the run before it, or the list is empty and back() must not be used.
  std::vector<std::shared_ptr<Run>> runs;
};

class ScriptedBackend final : public wave::WaveBackend {
public:
  explicit ScriptedBackend(Sound &sound) : sound_(sound) {}
  WaveLayout ReadLayout(const std::string &) override {
    // The refusal comes before any layout is made, so while the file is held its opening fails
    // whether or not there is sound in it.
    if (sound_.fileHeld) {
      throw wave::WaveDeviceFailure(wave::mci::kFileRead);
    }
    // Stereo, 22050 frames a second, 16 bits: a frame is 2 x 2 = 4 bytes and a second is 22050 x 4
    // = 88200 bytes. The byte counts in the tests can be read by this, so 44100 is half a second.
    WaveLayout layout = wave::OwnLayout({2, 22050, 88200, 4, 16});
    // The length is what the test last set or a written template reset to zero, not something
    // counted from the runs.
    layout.dataBytes = sound_.fileSound;
    return layout;
  }
  std::unique_ptr<wave::WaveRun> StartCapture(const std::string &, const WaveLayout &, std::uint32_t,
                                              std::uint32_t, RunEnded ended) override {
    return Start(true, sound_.inputRefusal, std::move(ended));
  }
  std::unique_ptr<wave::WaveRun> StartPlayback(const std::string &, const WaveLayout &, std::uint32_t,
                                               std::uint32_t, RunEnded ended) override {
    return Start(false, sound_.outputRefusal, std::move(ended));
  }
  std::string ErrorText(unsigned code) override { return "device error " + std::to_string(code); }
  void SelectInput(std::optional<unsigned>) override {}
  [[nodiscard]] std::vector<std::string> InputNames() const override { return {"Microphone"}; }
  [[nodiscard]] bool HasInput() const override { return sound_.hasInput; }
  [[nodiscard]] bool HasOutput() const override { return sound_.hasOutput; }

private:
  std::unique_ptr<wave::WaveRun> Start(bool capture, const std::optional<wave::WaveDeviceFailure> &refusal,
                                       RunEnded ended) {
    // Thrown before a Run exists, so a refused start leaves the list of runs as it was. The stored
    // failure is copied into the throw and remains set for the next attempt.
    if (refusal) {
      throw *refusal;
    }
    // The length starts at zero because the test can name it only after the click that leads here
    // has returned.
    auto run = std::make_shared<Run>(Run{capture, 0, RunEnd::None, std::move(ended)});
    // The list keeps a second owner of the run, since the handle returned below belongs to the
    // device and goes when the device drops it.
    sound_.runs.push_back(run);
    return std::make_unique<ScriptedRun>(run);
  }
  Sound &sound_;
};

// The device with the system's input and output as the test says.
class Device final : public wave::WaveDeviceEngine {
public:
  Device(Sound &sound, Notice notice)
      : WaveDeviceEngine(std::make_unique<ScriptedBackend>(sound), std::move(notice)) {}
};

class Window final : public RecorderWindow {
public:
  void LoadSettings() override {}
  // Keeps the latest look only, in separate fields, so a test sees the state the window ended in
  // and not the steps on the way.
  void ShowState(const RecorderLook &look) override {
    status = look.caption;
    bar = look.bar;
    save = look.save;
    timer = look.ticking;
  }
  void SetBarSize(int, int) override {}
  void SetLabel(DisplayLabel, std::string_view) override {}
  void RefreshLabel(DisplayLabel) override {}
  void MakeBarImageOpaque() override {}
  // Caption and text are joined as "caption: text", so one comparison checks both. The tests build
  // the expected string the same way.
  void ShowProblem(std::string_view caption, std::string_view text) override {
    problems.emplace_back(std::string(caption) + ": " + std::string(text));
  }
  void ReportFailure(std::string_view text) override { failures.emplace_back(text); }

  // These values stand until the first ShowState call replaces them.
  std::string status = "STOPPED";
  BarButtons bar = kInitialButtons;
  bool save = false;
  bool timer = false;
  std::vector<std::string> problems;
  std::vector<std::string> failures; // the standard error report
};

// The take's owner over an in-memory file: a template written replaces the take.
struct Take {
  explicit Take(Sound &sound) {
    // Clears the sound at the moment a template is written, so the next opening finds an empty
    // file. The callback holds a reference to the sound, which therefore has to outlive the files.
    files.written = [&sound] { sound.fileSound = 0; };
  }
  // Counts the log lines that begin with "template". The files are also written while a test
  // prepares its take, so compare a count from before the step with one from after it instead of
  // expecting zero.
  [[nodiscard]] long Written() const {
    return std::ranges::count_if(files.log,
                                 [](const std::string &line) { return line.starts_with("template"); });
  }
  take::FakeTakeFiles files;
};

// The recorder wired as in the main window: notifications wait in a queue until
// the message loop (Pump) hands them over, and the bar's own action follows a click.
class Rig {
public:
  // Runs once all members are built. The record notice is switched off before the start-up so that
  // a click on Record goes straight to the recording.
  Rig() {
    recorder.SetShowRecordNotice(false);
    coordinator.StartUp();
  }
  void Click(BarButton button) { bar.Press(button); }
  void Pump() { rig::Deliver(queue, coordinator); }
  // Records `bytes`; the run goes on.
  void Record(std::uint32_t bytes) {
    // The click must come first on two counts: it creates the run that back() then finds, and the
    // template it writes sets fileSound to zero, which would wipe a length set earlier. Use this
    // only where the input starts; with a refusal set, back() would be an older run or none.
    Click(BarButton::Record);
    sound.runs.back()->bytes = bytes;
    sound.fileSound = bytes;
  }
  // Records `bytes` and stops: a take, kept unsaved.
  void RecordTake(std::uint32_t bytes) {
    // Pumping at the end empties the queue, so a test begins its own steps with no notification
    // left over from preparing the take.
    Record(bytes);
    Click(BarButton::Stop);
    Pump();
  }
  // The reason is set before the callback, so it is already there for whoever asks the run from
  // inside that call. The recorder hears of the end only at the next Pump. At least one run must
  // have started.
  void EndByItself(RunEnd reason, NotifyOutcome outcome = NotifyOutcome::Failure) {
    sound.runs.back()->reason = reason;
    sound.runs.back()->ended(outcome);
  }

  // The order of these members matters: each is built after those it refers to and destroyed
  // before them. The device's backend and the take refer to the sound, the device's callback to
  // the queue, the coordinator to the device, window, files and view, and the bar to the
  // coordinator. Moving one up would hand out a reference to something not yet built.
  Sound sound;
  std::deque<Posted> queue;
  Device device{sound, [this](NotifyOutcome outcome, unsigned id) { queue.push_back({outcome, id}); }};
  Window window;
  NoCanvas canvas;
  Take take{sound};
  NoNotice notices;
  FakeTakeView view;
  Coordinator coordinator{device, window, canvas, notices, take.files, view};
  Recorder &recorder = coordinator.GetRecorder();
  MediaPlayerBar bar{device, coordinator};
};

// Each reason gets its own rig with a second of sound recorded. The file at its largest size ends
// with a Successful outcome and is still told to the user, so the reason has to be looked at and
// not just the outcome.
TEST(DeviceTrouble, ARecordingTheDeviceEndsIsAKeptTakeAndTheUserIsToldWhy) {
  const struct {
    RunEnd reason;
    NotifyOutcome outcome;
    const char *why;
  } cases[] = {
      {RunEnd::DiskFull, NotifyOutcome::Failure, "the disk is full"},
      {RunEnd::WriteFailed, NotifyOutcome::Failure, "could not be written"},
      {RunEnd::FileFull, NotifyOutcome::Successful, "largest size"},
      {RunEnd::InputStopped, NotifyOutcome::Failure, "stopped delivering sound"},
      {RunEnd::DeviceFailed, NotifyOutcome::Failure, "the sound input failed"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.why);
    Rig rig;
    rig.Record(88200);
    rig.EndByItself(c.reason, c.outcome);
    rig.Pump();
    EXPECT_FALSE(rig.recorder.Recording());
    EXPECT_EQ(rig.window.status, "STOPPED");
    EXPECT_TRUE(rig.window.save) << "the take must be savable, and closing must ask about it";
    EXPECT_EQ(rig.window.bar, kIdleButtons) << "the take must be playable";
    ASSERT_EQ(rig.window.problems.size(), 1u);
    EXPECT_NE(rig.window.problems[0].find("Recording stopped: "), std::string::npos);
    EXPECT_NE(rig.window.problems[0].find(c.why), std::string::npos) << rig.window.problems[0];
    // The run's own count and the file's content were both set to 88200, so nothing may be lost
    // between the device ending the run and the take being kept.
    EXPECT_EQ(rig.device.LengthBytes(), 88200u);
  }
}

// The first playback's notification is still in the queue when the second playback starts. Pump
// then hands over an end that belongs to a finished run, and the recorder must not take it for the
// end of the present one.
TEST(DeviceTrouble, StopFollowedAtOnceByPlayLeavesThePlaybackGoing) {
  Rig rig;
  rig.RecordTake(8000);
  rig.Click(BarButton::Play);
  rig.Click(BarButton::Stop);
  rig.Click(BarButton::Play); // before the stopped playback's notification is handled
  // Without a waiting notification the Pump below would have nothing to deliver and the test would
  // pass without trying the case.
  ASSERT_FALSE(rig.queue.empty());
  rig.Pump();
  EXPECT_EQ(rig.window.status, "PLAYING");
  EXPECT_EQ(rig.window.bar, kBusyButtons);
  EXPECT_TRUE(rig.window.timer);
  // Its own end still stops it.
  rig.EndByItself(RunEnd::Completed, NotifyOutcome::Successful);
  rig.Pump();
  EXPECT_EQ(rig.window.status, "STOPPED");
  EXPECT_EQ(rig.window.bar, kIdleButtons);
  EXPECT_TRUE(rig.window.problems.empty());
}

// Two ways to have no recording that differ in when they show. A missing input is found before the
// file is touched, so the take survives; a refusal comes after the fresh template is written, so
// the sound is gone and Save must go off.
TEST(DeviceTrouble, NoInputOrAnInputThatWillNotStartIsToldAndTheEarlierTakeStays) {
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "no input at all" : "input refuses to start");
    Rig rig;
    rig.RecordTake(8000);
    // Taken after RecordTake, whose own recording has already written to the files.
    const long templates = rig.take.Written();
    // In the refusing case the input is still reported as present, so the click gets past that
    // check and reaches StartCapture, which throws.
    rig.sound.hasInput = !missing;
    if (!missing) {
      rig.sound.inputRefusal.emplace(wave::mci::kWaveInputsInUse,
                                     DeviceFault{wave::mmsys::kAllocated, "In use"});
    }
    rig.Click(BarButton::Record); // the bar's own action would raise: none must follow
    rig.Pump();
    EXPECT_FALSE(rig.recorder.Recording());
    EXPECT_EQ(rig.window.status, "STOPPED");
    EXPECT_FALSE(rig.window.timer);
    ASSERT_EQ(rig.window.problems.size(), 1u);
    const ToldProblem told = missing ? ToldProblem{kNoInputCaption, kNoInputText} : kInputInUse;
    EXPECT_EQ(rig.window.problems[0], std::string(told.caption) + ": " + std::string(told.text));
    // Record stays enabled so that the user can try again once an input is there.
    EXPECT_TRUE(rig.window.bar.record);
    if (missing) {
      // Nothing was touched: the take is still there to play and to save.
      EXPECT_EQ(rig.take.Written(), templates);
      EXPECT_TRUE(rig.window.save);
      EXPECT_EQ(rig.window.bar, kIdleButtons);
    } else {
      // The fresh template has replaced it: nothing to save; at rest Play is
      // offered all the same, and plays nothing.
      EXPECT_FALSE(rig.window.save);
      EXPECT_EQ(rig.window.bar, kIdleButtons);
    }
  }
}

// Playback writes no template, so here, unlike with the input, the take stays savable in both
// cases.
TEST(DeviceTrouble, NoOutputOrAnOutputThatWillNotStartIsToldAndPlaybackStaysStopped) {
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "no output at all" : "output refuses to start");
    Rig rig;
    rig.RecordTake(8000);
    rig.sound.hasOutput = !missing;
    if (!missing) {
      rig.sound.outputRefusal.emplace(wave::mci::kWaveOutputsInUse,
                                      DeviceFault{wave::mmsys::kAllocated, "In use"});
    }
    rig.Click(BarButton::Play);
    rig.Pump();
    EXPECT_EQ(rig.window.status, "STOPPED");
    EXPECT_FALSE(rig.window.timer);
    EXPECT_EQ(rig.window.bar, kIdleButtons);
    EXPECT_TRUE(rig.window.save);
    ASSERT_EQ(rig.window.problems.size(), 1u);
    const ToldProblem told = missing ? ToldProblem{kNoOutputCaption, kNoOutputText} : kOutputInUse;
    EXPECT_EQ(rig.window.problems[0], std::string(told.caption) + ": " + std::string(told.text));
  }
}

// A start the device refuses is told as what the device said, and the one log
// line for it holds the system's own code and text: the wave input's or
// output's result when one of its calls failed, else the device's code.
TEST(DeviceTrouble, ARefusedStartIsToldAsTheDeviceSaidAndLoggedInItsOwnWords) {
  using wave::WaveDeviceFailure;
  namespace mci = wave::mci;
  namespace mmsys = wave::mmsys;
  const std::string bad = "The specified device identifier is out of range.";
  const std::string allocated =
      "The specified device is already in use. Wait until it is free, and then try again.";
  const std::string format = "The specified format is not supported or cannot be translated.";
  const std::string error = "Unspecified error.";
  const std::string noInput = std::string(kNoInputCaption) + ": " + std::string(kNoInputText);
  const std::string noOutput = std::string(kNoOutputCaption) + ": " + std::string(kNoOutputText);
  const std::string fileInUse = std::string(kFileInUseCaption) + ": " + std::string(kFileInUseText);
  // Builds the same "caption: text" string that the window's ShowProblem stores.
  const auto shown = [](const ToldProblem &told) {
    return std::string(told.caption) + ": " + std::string(told.text);
  };
  const struct {
    const char *what;
    bool record;
    // Also decides whether the device is reported as present: with a value it is there and
    // refuses, without one it is missing.
    std::optional<WaveDeviceFailure> refusal; // nothing: the system has no such device at all
    std::string shown;
    // Written as context|code|text. A failure carrying the wave call's own result logs that, as 4
    // with its text for a busy input; one without it, as for the unwritable file, logs the
    // device's code and the backend's ErrorText. A missing device has no code and logs 0.
    std::string logged;
  } cases[] = {
      {"no input at all", true, std::nullopt, noInput,
       std::string(kNoInputCaption) + "|0|" + std::string(kNoInputText)},
      {"input gone", true, WaveDeviceFailure(mci::kWaveInputUnspecified, {mmsys::kBadDeviceId, bad}), noInput,
       "Starting the recording|2|" + bad},
      {"input busy", true, WaveDeviceFailure(mci::kWaveInputsInUse, {mmsys::kAllocated, allocated}),
       shown(kInputInUse), "Starting the recording|4|" + allocated},
      {"input refuses the format", true,
       WaveDeviceFailure(mci::kWaveInputsUnsuitable, {mmsys::kBadFormat, format}),
       shown(kInputRefusesQuality), "Starting the recording|32|" + format},
      {"input fails", true, WaveDeviceFailure(mci::kHardware, {1, error}), shown(kInputFailed),
       "Starting the recording|1|" + error},
      {"recording file not writable", true, WaveDeviceFailure(mci::kFileWrite), fileInUse,
       "Starting the recording|" + std::to_string(mci::kFileWrite) + "|device error " +
           std::to_string(mci::kFileWrite)},
      {"no output at all", false, std::nullopt, noOutput,
       std::string(kNoOutputCaption) + "|0|" + std::string(kNoOutputText)},
      {"output gone", false, WaveDeviceFailure(mci::kWaveOutputUnspecified, {mmsys::kNoDriver, bad}),
       noOutput, "Starting the playback|6|" + bad},
      {"output busy", false, WaveDeviceFailure(mci::kWaveOutputsInUse, {mmsys::kAllocated, allocated}),
       shown(kOutputInUse), "Starting the playback|4|" + allocated},
      {"output refuses the format", false,
       WaveDeviceFailure(mci::kWaveOutputsUnsuitable, {mmsys::kBadFormat, format}),
       shown(kOutputRefusesQuality), "Starting the playback|32|" + format},
      {"output fails", false, WaveDeviceFailure(mci::kOutOfMemory, {mmsys::kNoMemory, error}),
       shown(kOutputFailed), "Starting the playback|7|" + error},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    // The take is recorded before the trouble is set up, because it needs a working input itself
    // and the playback cases need something to play.
    rig.RecordTake(8000);
    (c.record ? rig.sound.hasInput : rig.sound.hasOutput) = c.refusal.has_value();
    (c.record ? rig.sound.inputRefusal : rig.sound.outputRefusal) = c.refusal;
    const CaughtLog log;
    rig.Click(c.record ? BarButton::Record : BarButton::Play);
    rig.Pump();
    // Comparing whole lists also proves that nothing was told twice.
    EXPECT_EQ(rig.window.problems, std::vector<std::string>{c.shown});
    EXPECT_EQ(CaughtLog::Lines(), std::vector<std::string>{c.logged}) << "one line, in the system's words";
    EXPECT_EQ(rig.window.status, "STOPPED");
    EXPECT_EQ(rig.window.bar, kIdleButtons);
  }
}

// Record fails at writing the file and goes to the standard error report, while Play fails at
// opening it and is told as a problem. The two lists are therefore checked apart.
TEST(DeviceTrouble, AFileHeldByAnotherProgramNeverLeavesOnlyStopAndKeepsTheTakeToSave) {
  Rig rig;
  rig.RecordTake(8000);
  rig.sound.fileHeld = true;
  rig.take.files.writable = false; // the held file cannot be written either
  // The press ends with the standard error report, which says why.
  EXPECT_NO_THROW(rig.Click(BarButton::Record));
  rig.Pump();
  ASSERT_EQ(rig.window.failures.size(), 1u);
  EXPECT_TRUE(
      rig.window.failures[0].starts_with("Tarvello cannot write its recording file in the folder C:\\P\\"))
      << rig.window.failures[0];
  EXPECT_NE(rig.window.failures[0].find("disk full"), std::string::npos) << rig.window.failures[0];
  EXPECT_TRUE(rig.window.save) << "the earlier take is still in the file";
  EXPECT_EQ(rig.window.bar, kIdleButtons);
  EXPECT_FALSE(rig.recorder.Recording());
  // Stop and Play raise nothing and never leave only Stop enabled; Play says why
  // it cannot play.
  for (const BarButton button : {BarButton::Stop, BarButton::Play}) {
    EXPECT_NO_THROW(rig.Click(button));
    rig.Pump();
    EXPECT_EQ(rig.window.status, "STOPPED");
    EXPECT_EQ(rig.window.bar, kIdleButtons);
  }
  // The single entry comes from Play. Stop at rest and the failed Record press must add nothing
  // here.
  EXPECT_EQ(rig.window.problems,
            std::vector<std::string>{std::string(kFileInUseCaption) + ": " + std::string(kFileInUseText)});
  // Once the file is free again, the take plays.
  rig.sound.fileHeld = false;
  // The file is still not writable at this point, which playback does not need. No Pump is called
  // either: the click alone has to bring the window to PLAYING.
  rig.Click(BarButton::Play);
  EXPECT_EQ(rig.window.status, "PLAYING");
  EXPECT_EQ(rig.window.bar, kBusyButtons);
  EXPECT_TRUE(rig.window.save);
}

// An empty file is not a failure: the call returns false to say there is no sound, yet the device
// is ready in both cases.
TEST(DeviceTrouble, OpeningTheRecordingFileAsItStandsFindsSoundOnlyWhereThereIsSome) {
  for (const std::uint32_t bytes : {0u, 44100u}) {
    SCOPED_TRACE(bytes);
    Rig rig;
    rig.sound.fileSound = bytes;
    EXPECT_EQ(rig.recorder.OpenRecordingFile(), bytes > 0);
    EXPECT_TRUE(rig.recorder.DeviceReady());
  }
}

// ---- The sound that a file cut short holds ----

std::vector<std::uint8_t> FileWith(std::uint32_t declared, std::size_t soundBytes) {
  // The header is made for no sound at all, and then just its last four bytes, the size of the
  // sound data, are replaced. Declared and real length can so be set apart from each other.
  const auto header = wave::MakeWaveHeader({2, 22050, 88200, 4, 16}, 0);
  std::vector<std::uint8_t> file(header.begin(), header.end());
  // Lowest byte first, as wave files store numbers: 40000 is 0x9C40 and becomes 40 9C 00 00.
  const std::uint8_t size[4] = {static_cast<std::uint8_t>(declared), static_cast<std::uint8_t>(declared >> 8),
                                static_cast<std::uint8_t>(declared >> 16),
                                static_cast<std::uint8_t>(declared >> 24)};
  std::memcpy(file.data() + wave::kOwnHeaderSize - 4, size, 4);
  // Grows the file behind the header; the header's bytes stay as they are.
  file.resize(file.size() + soundBytes, 0x11);
  return file;
}

// Reads from `bytes` as from a file of that content.
wave::ReadAt ReaderOf(const std::vector<std::uint8_t> &bytes) {
  // Keeps a reference to the bytes and no copy, so the vector must live as long as the reader is
  // used. A temporary passed in would leave it dangling.
  return [&bytes](std::uint64_t offset, std::span<std::uint8_t> into) -> std::size_t {
    // Reading at or past the end gives nothing. The check also keeps the unsigned subtraction
    // below from wrapping round to a huge count.
    if (offset >= bytes.size()) {
      return 0;
    }
    // A read across the end is cut short: from 200 bytes, asking for 64 at offset 180 gives 20.
    const std::size_t count = std::min<std::size_t>(into.size(), bytes.size() - offset);
    std::memcpy(into.data(), bytes.data() + offset, count);
    return count;
  };
}

// The length comes from the bytes really present, rounded down to whole frames of 4. With 44102
// present that is 11025 frames, so 44100 bytes, and the 2 left over are dropped, though the header
// declares 40000. With 3 present no frame is complete and the result is 0.
TEST(SoundInFile, AllWholeFramesAfterTheHeaderCountWhateverItsSizesSay) {
  const struct {
    std::uint32_t declared;
    std::size_t present;
    std::uint32_t expected;
    const char *what;
  } cases[] = {
      {0, 0, 0, "a template: no sound"},
      {0, 3, 0, "less than a frame"},
      {0, 44100, 44100, "killed before the sizes were first written"},
      {40000, 44102, 44100, "sizes a little behind, a torn frame at the end"},
      {44100, 44100, 44100, "a finished take"},
      {88200, 44100, 44100, "sizes ahead of a file cut short"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const auto file = FileWith(c.declared, c.present);
    const auto layout = wave::SoundInFile(ReaderOf(file), file.size());
    // No layout counts as zero here, so the cases without sound pass whether the function returns
    // nothing or a layout of length 0.
    EXPECT_EQ(layout ? layout->dataBytes : 0u, c.expected);
    if (layout) {
      EXPECT_EQ(layout->dataOffset, wave::kOwnHeaderSize);
      EXPECT_EQ(layout->format.blockAlign, 4);
    }
  }
  // Long enough to hold a header but without one, so it must be turned down for its content and
  // not for its size.
  const std::vector<std::uint8_t> noWave(200, 0x41);
  EXPECT_FALSE(wave::SoundInFile(ReaderOf(noWave), noWave.size()));
}

} // namespace
} // namespace tarvello
