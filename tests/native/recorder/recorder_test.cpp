/*
 * Runs the recorder, its button bar and the coordinator against fakes and checks the order of
 * their effects. Rig wires them together: a click goes through the coordinator to the device,
 * while window, canvas, dialogs, files and device write into one shared log that the tests compare
 * as a sequence. The device engine is the real one over a fake backend. Its notifications wait in
 * a queue until Pump delivers them, so a test can look at the state before and after. Time passes
 * through Tick calls, eight to the second, and bar heights come from the random source that Rig
 * reseeds.
 */
#include "core/recorder/coordinator.h"
#include "core/recorder/recorder.h"
#include "enum_names.h"
#include "recorder/fake_take_view.h"
#include "take/fake_take_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/recorder/random.h"
#include "core/wave/device_engine.h"
#include "core/wave/device_errors.h"
#include "core/wave/wave_file.h"

namespace tarvello {

// Sets the recorder's clock where only hours of ticks would bring it.
struct RecorderTestAccess {
  // Writes the two counters directly, so a test can start just before a roll-over or an overflow.
  // ticks counts within the current minute: 99 and 479 stand one tick short of minute 100.
  static void SetClock(Recorder &recorder, std::int32_t minutes, std::int32_t ticks) {
    recorder.minutes_ = minutes;
    recorder.tickCount_ = ticks;
  }
};

namespace {

const std::string kTemp = take::FakeTakeFiles::kPath;

using Log = std::vector<std::string>;

// Names just the colours the status label takes; anything else reads "other", so an unexpected
// colour shows up in a log comparison instead of passing.
std::string ColourName(Rgb c) {
  if (c == kBlack) {
    return "black";
  }
  if (c == kRed) {
    return "red";
  }
  if (c == kWhite) {
    return "white";
  }
  return "other";
}

std::string SetName(BarButtons set) {
  std::string text = "bar";
  if (set.play) {
    text += " Play";
  }
  if (set.stop) {
    text += " Stop";
  }
  if (set.record) {
    text += " Record";
  }
  return text;
}

// The sound system under the real device rules. A run goes on until the device
// finishes it or the test ends it by itself; a recording captures `recorded`
// bytes, a playback plays to the end of the take.
struct FakeSound {
  // Shared by the test and the device's FakeRun: the record stays in FakeSound::runs after the
  // device has dropped its run, so the end of it can still be inspected.
  struct Run {
    std::uint32_t bytes = 0;
    bool live = true; // not finished by the device yet
    RunEnd reason = RunEnd::None;
    wave::RunEnded ended;
  };
  bool openFails = false;
  // A tenth of a second in the layout that ReadLayout gives, which has 88200 bytes a second. Zero
  // makes a recording that captured nothing.
  std::uint32_t recorded = 8820;
  std::vector<std::shared_ptr<Run>> runs;
  // The system's inputs, and the one the captures are made from.
  std::vector<std::string> inputs;
  std::optional<unsigned> input;
};

class FakeRun final : public wave::WaveRun {
public:
  FakeRun(std::shared_ptr<FakeSound::Run> run, Log &log) : run_(std::move(run)), log_(log) {}
  // Dropping a run also ends it, so Running() turns false whether the device finishes a run first
  // or merely lets go of it.
  ~FakeRun() override { Finish(); }
  std::uint32_t Finish() noexcept override {
    run_->live = false;
    return run_->bytes;
  }
  [[nodiscard]] RunEnd EndReason() const noexcept override { return run_->reason; }
  // A pause leaves the run live, so Running() stays true and a stop while paused still has a run
  // to end.
  void Pause() noexcept override {}
  void Resume() noexcept override {}

private:
  std::shared_ptr<FakeSound::Run> run_;
  Log &log_;
};

class FakeBackend final : public wave::WaveBackend {
public:
  FakeBackend(FakeSound &sound, Log &log) : sound_(sound), log_(log) {}
  wave::WaveLayout ReadLayout(const std::string &) override {
    // A failing open is raised here, where the device engine reads the file's layout while
    // opening. The flag is looked up at the call, so a test can let the first open succeed and a
    // later one fail.
    if (sound_.openFails) {
      throw wave::WaveDeviceFailure(wave::mci::kFileRead);
    }
    return wave::OwnLayout({2, 22050, 88200, 4, 16}); // a fresh template: no sound yet
  }
  std::unique_ptr<wave::WaveRun> StartCapture(const std::string &, const wave::WaveLayout &, std::uint32_t,
                                              std::uint32_t, wave::RunEnded ended) override {
    // The full amount is set at the start rather than growing with time, so a stopped recording
    // has captured it however few ticks went by.
    return Start(sound_.recorded, std::move(ended));
  }
  std::unique_ptr<wave::WaveRun> StartPlayback(const std::string &, const wave::WaveLayout &,
                                               std::uint32_t startByte, std::uint32_t endByte,
                                               wave::RunEnded ended) override {
    return Start(endByte - startByte, std::move(ended));
  }
  std::string ErrorText(unsigned) override { return "The specified file cannot be opened"; }
  void SelectInput(std::optional<unsigned> input) override { sound_.input = input; }
  [[nodiscard]] std::vector<std::string> InputNames() const override { return sound_.inputs; }
  [[nodiscard]] bool HasInput() const override { return true; }
  [[nodiscard]] bool HasOutput() const override { return true; }

private:
  // Keeps the run's callback, so that the test can end the run later through EndsByItself; nothing
  // here ends a run on its own.
  std::unique_ptr<wave::WaveRun> Start(std::uint32_t bytes, wave::RunEnded ended) {
    auto run = std::make_shared<FakeSound::Run>();
    run->bytes = bytes;
    run->ended = std::move(ended);
    sound_.runs.push_back(run);
    return std::make_unique<FakeRun>(run, log_);
  }
  FakeSound &sound_;
  Log &log_;
};

std::string OutcomeName(NotifyOutcome outcome) {
  return NameOf(outcome, {{NotifyOutcome::Successful, "successful"},
                          {NotifyOutcome::Superseded, "superseded"},
                          {NotifyOutcome::Aborted, "aborted"},
                          {NotifyOutcome::Failure, "failure"}});
}

// The real device, noting each call in the shared log.
class LoggedDevice final : public wave::WaveDeviceEngine {
public:
  LoggedDevice(FakeSound &sound, Log &log, Notice notice)
      : WaveDeviceEngine(std::make_unique<FakeBackend>(sound, log), std::move(notice)), log_(log) {}

  // The overrides note the call first and then pass it on, so a call that raises is still in the
  // log. A failed open thus appears as the last entry of PrepareRecording.
  void Pause() noexcept override {
    log_.push_back("device Pause");
    WaveDeviceEngine::Pause();
  }
  void Resume() noexcept override {
    log_.push_back("device Resume");
    WaveDeviceEngine::Resume();
  }
  void Open(const std::string &path) override {
    log_.push_back("device Open " + path);
    WaveDeviceEngine::Open(path);
  }
  void Close() override {
    log_.push_back("device Close");
    WaveDeviceEngine::Close();
  }
  void StartRecording() override {
    log_.push_back("device StartRecording");
    WaveDeviceEngine::StartRecording();
  }
  void Stop() override {
    log_.push_back("device Stop");
    WaveDeviceEngine::Stop();
  }
  void Play() override {
    log_.push_back("device Play");
    WaveDeviceEngine::Play();
  }
  void Rewind() override {
    log_.push_back("device Rewind");
    WaveDeviceEngine::Rewind();
  }
  void SetNotify(bool notify) override {
    log_.push_back(notify ? "device Notify true" : "device Notify false");
    WaveDeviceEngine::SetNotify(notify);
  }

private:
  Log &log_;
};

struct Posted {
  NotifyOutcome outcome;
  unsigned deviceId;
};

// The stored settings as LoadSettings would find them.
struct StoredSettings {
  // As an aggregate, this struct lets a test name just what differs from the defaults, as in Rig
  // rig{{.minutes = 0, .seconds = 30}}.
  int quality = 4;
  int minutes = 10;
  int seconds = 0;
  bool showVolume = true;
  bool showRecord = false; // most rows press Record without the notice
  std::string path;
};

class FakeWindow final : public RecorderWindow {
public:
  explicit FakeWindow(Log &log) : log_(log) {}

  // Both pointers are null until Rig's constructor sets them, since the window is built before the
  // recorder and the bar. LoadSettings and ShowState go through them, so neither may run earlier.
  Recorder *recorder = nullptr;
  MediaPlayerBar *bar = nullptr;
  StoredSettings stored;
  bool loadFails = false;

  // The starting values are those of a recorder at rest with no take, and they match the button
  // set the bar starts with. ShowState compares against them, so starting up logs no drawing.
  std::string caption = "STOPPED";
  Rgb textColour = kRed;
  Rgb background = kBlack;
  bool save = false;
  bool properties = true;
  bool timer = false;
  bool opaque = false;
  int shown = 0; // states drawn
  int barWidth = 0;
  int barHeight = 0;
  std::map<DisplayLabel, std::string> labels{
      {DisplayLabel::ElapsedSeconds, "00"}, {DisplayLabel::ElapsedMinutes, "00"},
      {DisplayLabel::MaxMinutes, "00"},     {DisplayLabel::MaxSeconds, "00"},
      {DisplayLabel::Quality, "Medium"},    {DisplayLabel::Channels, "Stereo"},
  };

  void LoadSettings() override {
    log_.push_back("LoadSettings");
    if (loadFails) {
      throw ERegistryException("Invalid data type for 'Quality'");
    }
    recorder->SetQuality(stored.quality);
    recorder->SetMaxMinutes(stored.minutes);
    recorder->SetMaxSeconds(stored.seconds);
    recorder->SetShowVolumeNotice(stored.showVolume);
    recorder->SetShowRecordNotice(stored.showRecord);
    recorder->SetLastSavePath(stored.path);
    recorder->ShowRecordSettings();
  }
  // Notes each part that changed, in a fixed order.
  void ShowState(const RecorderLook &look) override {
    ++shown;
    // Each part is compared with what is shown now, so the log has an entry just for real changes.
    // That is why stopping a recorder twice logs its drawing once: the second look differs in
    // nothing.
    if (bar->Enabled() != look.bar) {
      bar->SetEnabled(look.bar);
      log_.push_back(SetName(look.bar));
    }
    if (save != look.save) {
      save = look.save;
      log_.push_back(save ? "btnsave on" : "btnsave off");
    }
    if (properties != look.properties) {
      properties = look.properties;
      log_.push_back(properties ? "btnprop on" : "btnprop off");
    }
    if (timer != look.ticking) {
      timer = look.ticking;
      log_.push_back(timer ? "tmEQ on" : "tmEQ off");
    }
    if (background != look.background) {
      background = look.background;
      log_.push_back("lbaction background " + ColourName(background));
    }
    if (textColour != look.textColour) {
      textColour = look.textColour;
      log_.push_back("lbaction colour " + ColourName(textColour));
    }
    if (caption != look.caption) {
      caption = look.caption;
      log_.push_back("lbaction " + caption);
    }
  }
  void SetBarSize(int width, int height) override {
    barWidth = width;
    barHeight = height;
    log_.push_back("bar size " + std::to_string(width) + "x" + std::to_string(height));
  }
  void SetLabel(DisplayLabel label, std::string_view text) override {
    labels[label] = text;
    log_.push_back(LabelName(label) + " " + std::string(text));
  }
  void RefreshLabel(DisplayLabel label) override { log_.push_back("refresh " + LabelName(label)); }
  void MakeBarImageOpaque() override {
    opaque = true;
    log_.push_back("imeq opaque");
  }
  void ShowProblem(std::string_view problemCaption, std::string_view) override {
    log_.push_back("problem " + std::string(problemCaption));
  }
  void ReportFailure(std::string_view text) override { log_.push_back("report " + std::string(text)); }

  static std::string LabelName(DisplayLabel label) {
    return NameOf(label, {{DisplayLabel::ElapsedSeconds, "lblss"},
                          {DisplayLabel::ElapsedMinutes, "lblmm"},
                          {DisplayLabel::MaxMinutes, "lblmmin"},
                          {DisplayLabel::MaxSeconds, "lblmsec"},
                          {DisplayLabel::Quality, "lblquality"},
                          {DisplayLabel::Channels, "lblstereo"}});
  }

private:
  Log &log_;
};

// One line drawn on the bar image.
struct Line {
  int x0, y0, x1, y1;
  Rgb colour;
  int width;
  bool operator==(const Line &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Line &l) {
  return out << "(" << l.x0 << "," << l.y0 << ")-(" << l.x1 << "," << l.y1 << ") colour " << int(l.colour.r)
             << "," << int(l.colour.g) << "," << int(l.colour.b) << " width " << l.width;
}

class FakeCanvas final : public BarCanvas {
public:
  explicit FakeCanvas(Log &log) : log_(log) {}

  std::vector<std::string> ops; // pen and refresh calls, in order, with "line" for each LineTo
  std::vector<Line> lines;

  void SetPenColour(Rgb colour) override {
    pen_ = colour;
    ops.push_back("colour");
  }
  void SetPenWidth(int width) override {
    width_ = width;
    ops.push_back("width " + std::to_string(width));
  }
  void MoveTo(int x, int y) override {
    x_ = x;
    y_ = y;
    ops.push_back("move");
  }
  // A line is stored with its start, colour and width as they stand at the call, and the position
  // then moves to its end. A later change of the pen therefore leaves the stored lines alone.
  void LineTo(int x, int y) override {
    lines.push_back({x_, y_, x, y, pen_, width_});
    x_ = x;
    y_ = y;
    ops.push_back("line");
  }
  // Goes into both records: ops for its place among the drawing calls, and the shared log for its
  // place after the device calls and the drawn state.
  void Refresh() override {
    ops.push_back("refresh");
    log_.push_back("imeq refresh");
  }
  void Clear() {
    ops.clear();
    lines.clear();
  }

private:
  Log &log_;
  Rgb pen_ = kBlack;
  int width_ = 1;
  int x_ = 0;
  int y_ = 0;
};

class FakeNotice final : public NoticeDialog {
public:
  explicit FakeNotice(Log &log) : log_(log) {}
  ModalResult answer = ModalResult::Yes;
  bool userTicks = false;

  void SetWarning(std::string_view) override {}
  void SetQuestion(std::string_view) override {}
  void SetCaption(std::string_view text) override { caption_ = text; }
  void SetDoNotShowAgain(bool ticked) override { box_ = ticked; }
  bool DoNotShowAgain() const override { return box_; }
  // Answers at once with what the test prepared. The box takes the user's tick whatever it was set
  // to before, and the answer stays the same for later showings until the test changes it.
  ModalResult ShowModal() override {
    log_.push_back("notice " + caption_);
    box_ = userTicks;
    return answer;
  }

private:
  Log &log_;
  std::string caption_;
  bool box_ = false;
};

// The recorder wired as in the main window: the device's notifications wait in
// a queue until the message loop (Pump) hands them over; each one posted is
// noted in the log where it arises.
struct Rig {
  // Declaration order matters: the device, window, canvas and the other fakes hold references to
  // the log or the sound, and the device's callback reaches the queue, so those three come first
  // and are destroyed last. The coordinator needs the fakes built before it, and the bar needs the
  // coordinator.
  Log log;
  FakeSound sound;
  std::deque<Posted> queue;
  // The callback captures this, and the window points at the recorder and the bar, so a Rig must
  // stay where it was built.
  LoggedDevice device{sound, log, [this](NotifyOutcome outcome, unsigned id) {
                        log.push_back("device posts " + OutcomeName(outcome));
                        queue.push_back({outcome, id});
                      }};
  FakeWindow window{log};
  FakeCanvas canvas{log};
  take::FakeTakeFiles files{take::FileState::Missing, &log};
  FakeNotice notice{log};
  FakeTakeView view{&log};
  Coordinator coordinator{device, window, canvas, notice, files, view};
  Recorder &recorder = coordinator.GetRecorder();
  MediaPlayerBar bar{device, coordinator};

  explicit Rig(const StoredSettings &stored = {}) {
    // The seed is global and outlives a test: without the reset, the heights expected of the first
    // bars would depend on which tests ran before.
    RandomSeed = 0; // a fresh program
    window.recorder = &recorder;
    window.bar = &bar;
    window.stored = stored;
  }

  // Starts up and then empties both records, so a test's log begins with its own first action. The
  // queue is not emptied.
  void Show() {
    coordinator.StartUp();
    log.clear();
    canvas.Clear();
  }
  void Click(BarButton button) {
    bar.MouseDown(button);
    bar.MouseUp(button);
  }
  // Shown, and recording at the press of Record.
  void ShowAndRecord() {
    Show();
    Click(BarButton::Record);
  }
  // Records a take and stops it, the stop's notification delivered: at rest,
  // with a take to play or save.
  void RecordATake() {
    Click(BarButton::Record);
    Click(BarButton::Stop);
    // The stop posts an aborted notification, whose handling stops the recorder once more. Left
    // waiting, it would put those steps into the log of a later Pump.
    Pump();
  }
  // Saves the take from the toolbar, under a name chosen in the dialog.
  void SaveTheTake() {
    // One name for the one dialog this save opens; without it the scripted view would answer as
    // cancelled.
    view.names.emplace_back("C:\\Music\\take.wav");
    coordinator.SaveFromToolbar();
    ASSERT_EQ(recorder.State().take, TakeStanding::Saved);
  }
  // Delivers the waiting notifications, as the message loop does after a handler.
  void Pump() {
    while (!queue.empty()) {
      // Copied and taken off the queue before it is handled, because the handler stops the device
      // again and may thereby post a further notification at the end of the queue.
      const Posted next = queue.front();
      queue.pop_front();
      coordinator.CommandEnded(next.outcome, next.deviceId);
    }
  }
  std::vector<NotifyOutcome> Queued() const {
    std::vector<NotifyOutcome> outcomes;
    for (const Posted &p : queue) {
      outcomes.push_back(p.outcome);
    }
    return outcomes;
  }
  // The take has played to its end, or the device ended a recording itself.
  void EndsByItself(NotifyOutcome outcome, RunEnd reason) {
    ASSERT_FALSE(sound.runs.empty());
    // The reason goes in before the callback, so that it can already be read when the notification
    // is handled and the message for the user is chosen.
    sound.runs.back()->reason = reason;
    sound.runs.back()->ended(outcome);
  }
  // A run goes on; a run going has moved off the start.
  bool Running() const { return !sound.runs.empty() && sound.runs.back()->live; }
  // With no run live, a position other than zero means that the device was stopped but not
  // rewound.
  bool AtStart() const { return !Running() && device.PositionBytes() == 0; }
  // A timer tick; the timer only ticks while it is enabled.
  void Tick() {
    ASSERT_TRUE(window.timer);
    canvas.Clear();
    recorder.ShowTick();
  }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      Tick();
    }
  }
  // Ticks until the timer goes off, at most `limit` times; returns the count.
  int TicksUntilStopped(int limit) {
    // Clears the log before every tick, so afterwards it holds the last tick alone, together with
    // the stop that tick led to. A result equal to limit may mean that the timer still runs.
    int ticks = 0;
    while (window.timer && ticks < limit) {
      log.clear();
      canvas.Clear();
      recorder.ShowTick();
      ++ticks;
    }
    return ticks;
  }
  Log TakeLog() {
    Log taken;
    taken.swap(log);
    return taken;
  }
  // Everything a user or the next step can see of the recorder.
  std::string State() const {
    // One line of text for the whole state: a failed comparison shows all of it, and bools print
    // as 0 or 1. open, running and atStart come from the device side, the rest from window, bar
    // and recorder.
    std::ostringstream out;
    out << window.caption << " " << ColourName(window.textColour) << "/" << ColourName(window.background)
        << " " << SetName(bar.Enabled()) << " save=" << window.save << " prop=" << window.properties
        << " timer=" << window.timer << " Recording=" << recorder.Recording()
        << " DeviceReady=" << recorder.DeviceReady() << " TickCount=" << recorder.TickCount()
        << " Minutes=" << recorder.Minutes() << " open=" << device.IsOpen() << " running=" << Running()
        << " atStart=" << AtStart();
    return out.str();
  }
};

bool Contains(const Log &log, const std::string &entry) {
  return std::find(log.begin(), log.end(), entry) != log.end();
}
bool AnyDeviceCommand(const Log &log) {
  return std::any_of(log.begin(), log.end(), [](const std::string &e) { return e.rfind("device ", 0) == 0; });
}

// The device is closed before the template is written and opened after it, so it does not have the
// file open while the file is replaced. temp4 is the default preset, so this list fits tests that
// leave the quality alone. It reads kTemp, which must be defined above it, as globals of one file
// are set up in order.
const Log kPrepare{"device Close", "template temp4", "device Open " + kTemp, "device Notify false"};

Log Concat(std::initializer_list<Log> parts) {
  Log all;
  for (const auto &p : parts) {
    all.insert(all.end(), p.begin(), p.end());
  }
  return all;
}

// Every stop: first the device stopped and rewound, then the state drawn, and
// the bars blanked last.
const Log kStopDevice{"device Notify false", "device Stop", "device Rewind"};
// The same, where Stop ends a run that owes a notification: it is posted then.
Log StopDevicePosting(const std::string &outcome) {
  // Puts the posting right behind the Stop that causes it: aborted gives Notify false, Stop, posts
  // aborted, Rewind. Notify false does not silence it, because it goes with the next command and
  // not with the run already going.
  Log steps = kStopDevice;
  steps.insert(std::find(steps.begin(), steps.end(), "device Stop") + 1, "device posts " + outcome);
  return steps;
}
// A recording stopped, as drawn: the take offered to play and to save.
const Log kDrawnAfterRecording{
    "bar Play Record",           "btnsave on",          "btnprop on",      "tmEQ off",
    "lbaction background black", "lbaction colour red", "lbaction STOPPED"};
// A playback stopped: the save button stays as it was.
const Log kDrawnAfterPlaying{"bar Play Record", "btnprop on", "tmEQ off", "lbaction colour red",
                             "lbaction STOPPED"};

// ---------------------------------------------------------------- show step

TEST(StartUp, LoadsPreparesAndSetsTheDisplayUp) {
  // Settings must be loaded before the template is prepared: the stored quality 7 is what makes it
  // temp7. The look at an earlier recording file also comes before the template, which would write
  // over it.
  Rig rig;
  rig.window.stored.quality = 7;
  rig.window.stored.minutes = 3;
  rig.window.stored.seconds = 5;
  rig.coordinator.StartUp();
  const Log expected{"LoadSettings",   "lblmsec 05",     "lblmmin 03",           "lblstereo Mono",
                     "lblquality Low",
                     "clean", // the take's owner looks at the recording file first
                     "device Close",   "template temp7", "device Open " + kTemp, "device Notify false",
                     "imeq opaque",    "bar size 277x25"};
  EXPECT_EQ(rig.log, expected);
  EXPECT_TRUE(rig.recorder.DeviceReady());
  EXPECT_FALSE(rig.recorder.Recording());
  EXPECT_EQ(rig.recorder.BarPhase(), 1);
  EXPECT_EQ(rig.recorder.TickCount(), 0);
  EXPECT_EQ(rig.recorder.Minutes(), 0);
  EXPECT_EQ(rig.State(), "STOPPED red/black bar Record save=0 prop=1 timer=0 Recording=0 DeviceReady=1 "
                         "TickCount=0 Minutes=0 open=1 running=0 atStart=1");
  // The Notify false left pending goes with the next command: a recording
  // started now is told of to nobody.
  rig.device.StartRecording();
  rig.device.Stop();
  EXPECT_TRUE(rig.queue.empty());
}

TEST(StartUp, OtherErrorsPassToTheCaller) {
  // The device is untouched when the settings cannot be read, because loading comes first; a
  // failing template leaves the device closed, because opening comes after it.
  Rig loadFails;
  loadFails.window.loadFails = true;
  EXPECT_THROW(loadFails.coordinator.StartUp(), ERegistryException);
  EXPECT_FALSE(AnyDeviceCommand(loadFails.log));

  Rig templateFails;
  templateFails.files.throws = true;
  EXPECT_THROW(templateFails.coordinator.StartUp(), Error);
  EXPECT_FALSE(templateFails.device.IsOpen());
}

// -------------------------------------------------------- PrepareRecording

TEST(PrepareRecording, WritesTemplatesOnlyForTheTenPresets) {
  struct Case {
    int quality;
    const char *written; // nullptr: no template
  };
  // Qualities 0 to 9 have a template. Outside that range, as with 10 and -1, none is written, but
  // the device is still opened on the file as it is.
  const Case cases[] = {{0, "temp0"}, {4, "temp4"}, {9, "temp9"}, {10, nullptr}, {-1, nullptr}};
  for (const auto &c : cases) {
    Rig rig;
    rig.recorder.SetQuality(c.quality);
    rig.recorder.PrepareRecording();
    Log expected{"device Close"};
    if (c.written) {
      expected.push_back(std::string("template ") + c.written);
    }
    expected.insert(expected.end(), {"device Open " + kTemp, "device Notify false"});
    EXPECT_EQ(rig.log, expected) << c.quality;
    EXPECT_TRUE(rig.recorder.DeviceReady()) << c.quality;
  }
}

TEST(PrepareRecording, FailedOpenIsSilentAndKeepsDeviceReady) {
  // DeviceReady tells that an open has succeeded at some time, not that the device is open now:
  // after a good open and then a failing one it stays true while IsOpen is false.
  Rig never;
  never.sound.openFails = true;
  EXPECT_NO_THROW(never.recorder.PrepareRecording());
  EXPECT_FALSE(never.recorder.DeviceReady());
  EXPECT_EQ(never.log.back(), "device Open " + kTemp); // no Notify after a failed open

  Rig before;
  before.recorder.PrepareRecording();
  before.sound.openFails = true;
  EXPECT_NO_THROW(before.recorder.PrepareRecording());
  EXPECT_TRUE(before.recorder.DeviceReady());
  EXPECT_FALSE(before.device.IsOpen());
}

// ---------------------------------------------------------- the state table

// Whether the record notice is shown, how the user answers it, and whether it
// is to be shown the next time.
struct RecordNoticeCase {
  const char *how;
  bool showNotice;
  ModalResult answer;
  bool ticked;
  bool showAfter;
};

// Shown with the record notice on or off and the user's answer to it ready,
// then Record pressed; returns the state the press found.
std::string PressRecord(Rig &rig, const RecordNoticeCase &c) {
  rig.window.stored.showRecord = c.showNotice;
  rig.Show();
  rig.notice.answer = c.answer;
  rig.notice.userTicks = c.ticked;
  std::string before = rig.State();
  rig.Click(BarButton::Record);
  return before;
}

TEST(StateTable, RecordWithNoticeDeclinedChangesNothingButTheSwitch) {
  // Cancel differs from No in one way: the tick on the box is not kept, so the notice will be
  // shown the next time.
  const RecordNoticeCase cases[] = {
      {"No", true, ModalResult::No, false, true},
      {"No, box ticked", true, ModalResult::No, true, false},
      {"Esc, box ticked", true, ModalResult::No, true, false},
      {"close box, box ticked", true, ModalResult::Cancel, true, true},
  };
  for (const auto &c : cases) {
    Rig rig;
    const std::string before = PressRecord(rig, c);
    rig.Pump();
    EXPECT_EQ(rig.log, Log{"notice Record Notice:"}) << c.how; // no device command, no bar action
    EXPECT_EQ(rig.State(), before) << c.how;
    EXPECT_EQ(rig.recorder.ShowRecordNotice(), c.showAfter) << c.how;
  }
}

// What must hold of the steps after Record is pressed, whatever their order
// otherwise: the notice, when asked, comes before anything else; a fresh
// template of the current preset is written and opened before the device
// starts recording; and it does start.
void ExpectRecordSteps(const Log &log, bool noticeAsked) {
  // Gives the place of the first such entry, or the log's size when there is none. A step that was
  // left out therefore fails the comparison with start instead of being passed over.
  const auto at = [&](const std::string &entry) {
    return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
  };
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front() == "notice Record Notice:", noticeAsked);
  EXPECT_EQ(std::count(log.begin(), log.end(), "notice Record Notice:"), noticeAsked ? 1 : 0);
  const std::size_t start = at("device StartRecording");
  ASSERT_LT(start, log.size()) << "the device never started recording";
  for (const std::string &step : kPrepare) {
    EXPECT_LT(at(step), start) << step << " after the start of the recording";
  }
  EXPECT_LT(at("template temp4"), at("device Open " + kTemp));
}

TEST(StateTable, RecordStartsARecordingFromAFreshTemplate) {
  const RecordNoticeCase cases[] = {
      {"notice off", false, ModalResult::Yes, false, false},
      {"notice answered Yes", true, ModalResult::Yes, false, true},
      {"notice answered Yes, box ticked", true, ModalResult::Yes, true, false},
  };
  for (const auto &c : cases) {
    Rig rig;
    PressRecord(rig, c);
    SCOPED_TRACE(c.how);
    ExpectRecordSteps(rig.log, c.showNotice);
    EXPECT_EQ(rig.State(), "RECORDING white/red bar Stop save=0 prop=0 timer=1 Recording=1 DeviceReady=1 "
                           "TickCount=0 Minutes=0 open=1 running=1 atStart=0")
        << c.how;
    EXPECT_EQ(rig.recorder.ShowRecordNotice(), c.showAfter) << c.how;
    EXPECT_TRUE(rig.queue.empty()) << c.how; // the first StartRecording asked for nothing
  }
}

TEST(StateTable, NoticeSwitchedOffIsNotAskedAgain) {
  Rig rig;
  rig.window.stored.showRecord = true;
  rig.Show();
  // The first press, in RecordATake, shows the notice, is answered Yes with the box ticked, and so
  // turns the switch off; the second press must then start without asking.
  rig.notice.userTicks = true;
  rig.RecordATake();
  rig.log.clear();
  rig.Click(BarButton::Record);
  ExpectRecordSteps(rig.log, false);
  EXPECT_TRUE(rig.recorder.Recording());
}

TEST(StateTable, VolumeNoticeAsksOnlyWhileRecording) {
  struct Case {
    const char *how;
    bool recording;
    bool showNotice;
    ModalResult answer;
    bool ticked;
    bool mayOpen;
    bool asked;
    bool showAfter;
  };
  // Stopped, the answer No is prepared but not asked for, so opening is allowed. While recording,
  // the switch decides whether to ask, and the answer whether to open.
  const Case cases[] = {
      {"stopped", false, true, ModalResult::No, false, true, false, true},
      {"recording, notice off", true, false, ModalResult::No, false, true, false, false},
      {"recording, Yes", true, true, ModalResult::Yes, false, true, true, true},
      {"recording, Yes, box ticked", true, true, ModalResult::Yes, true, true, true, false},
      {"recording, No", true, true, ModalResult::No, false, false, true, true},
      {"recording, close box, box ticked", true, true, ModalResult::Cancel, true, false, true, true},
  };
  for (const auto &c : cases) {
    Rig rig;
    rig.window.stored.showRecord = false;
    rig.window.stored.showVolume = c.showNotice;
    rig.Show();
    if (c.recording) {
      rig.Click(BarButton::Record);
    }
    rig.log.clear();
    rig.notice.answer = c.answer;
    rig.notice.userTicks = c.ticked;
    EXPECT_EQ(rig.recorder.MayOpenVolumeControl(), c.mayOpen) << c.how;
    EXPECT_EQ(rig.log, c.asked ? Log{"notice Volume Notice:"} : Log{}) << c.how;
    EXPECT_EQ(rig.recorder.ShowVolumeNotice(), c.showAfter) << c.how;
    EXPECT_EQ(rig.recorder.Recording(), c.recording) << c.how;
  }
}

TEST(StateTable, NoticesAskAgainAfterTheReset) {
  Rig rig;
  rig.window.stored.showRecord = false;
  rig.window.stored.showVolume = false;
  rig.Show();
  rig.recorder.ShowNoticesAgain();
  EXPECT_TRUE(rig.recorder.ShowRecordNotice());
  EXPECT_TRUE(rig.recorder.ShowVolumeNotice());
  rig.notice.answer = ModalResult::No;
  rig.Click(BarButton::Record);
  EXPECT_EQ(rig.log, Log{"notice Record Notice:"});
}

TEST(StateTable, StopEndsARecordingAndEnablesSave) {
  Rig rig;
  rig.ShowAndRecord();
  rig.log.clear();
  // Two stops reach the device: the recorder's own, which ends the run, posts and rewinds, and
  // then the bar's, which finds no run and posts nothing more.
  rig.Click(BarButton::Stop);
  EXPECT_EQ(rig.TakeLog(),
            Concat({StopDevicePosting("aborted"), kDrawnAfterRecording, {"imeq refresh", "device Stop"}}));
  // The stopped recording command notifies; StopRecorder runs once more, and
  // the state it draws is the same.
  ASSERT_EQ(rig.Queued(), std::vector<NotifyOutcome>{NotifyOutcome::Aborted});
  rig.Pump();
  EXPECT_EQ(rig.log, Concat({kStopDevice, {"imeq refresh"}}));
  EXPECT_EQ(rig.State(), "STOPPED red/black bar Play Record save=1 prop=1 timer=0 Recording=0 DeviceReady=1 "
                         "TickCount=0 Minutes=0 open=1 running=0 atStart=1");
}

TEST(StateTable, RecordingEndedByTheDeviceKeepsWhatItRecorded) {
  for (const std::uint32_t recorded : {0u, 8820u}) {
    Rig rig;
    rig.sound.recorded = recorded;
    rig.ShowAndRecord();
    rig.log.clear();
    // Here the notification is posted by the run's own end and not by a stop, so the stop steps
    // that the handler runs show no posting.
    rig.EndsByItself(NotifyOutcome::Failure, RunEnd::DeviceFailed);
    EXPECT_EQ(rig.TakeLog(), Log{"device posts failure"}) << recorded; // the bar's StartRecording asked
    rig.Pump();
    // A take with sound is savable; an empty one is not. Both are offered to play.
    Log drawn = kDrawnAfterRecording;
    if (recorded == 0) {
      drawn.erase(std::find(drawn.begin(), drawn.end(), "btnsave on"));
    }
    const Log expected = Concat({kStopDevice, drawn, {"imeq refresh", "problem Recording stopped"}});
    EXPECT_EQ(rig.log, expected) << recorded;
    EXPECT_EQ(rig.State(),
              std::string("STOPPED red/black bar Play Record save=") + (recorded == 0 ? "0" : "1") +
                  " prop=1 timer=0 Recording=0 DeviceReady=1 TickCount=0 Minutes=0 open=1 running=0 "
                  "atStart=1")
        << recorded;
  }
}

TEST(StateTable, PlayingATakeOfNothingEndsAtOnceWithItsNotification) {
  Rig rig;
  // A recording stopped by the user counts as a take to save even with no bytes in it, hence
  // save=1 below. When the device ends an empty recording itself, save stays 0.
  rig.sound.recorded = 0;
  rig.Show();
  rig.RecordATake();
  ASSERT_NE(rig.State().find("bar Play Record"), std::string::npos) << "Play is offered at rest";
  rig.log.clear();
  rig.Click(BarButton::Play);
  // Nothing to play: the bar's own Play is told at once that it has ended.
  ASSERT_EQ(rig.Queued(), std::vector<NotifyOutcome>{NotifyOutcome::Successful});
  rig.Pump();
  EXPECT_EQ(rig.State(), "STOPPED red/black bar Play Record save=1 prop=1 timer=0 Recording=0 DeviceReady=1 "
                         "TickCount=0 Minutes=0 open=1 running=0 atStart=1");
  EXPECT_TRUE(std::none_of(rig.log.begin(), rig.log.end(),
                           [](const std::string &line) { return line.starts_with("problem"); }));
}

TEST(StateTable, PlayStartsPlaybackAndLeavesSaveAlone) {
  for (const bool saved : {false, true}) {
    Rig rig;
    rig.Show();
    rig.RecordATake();
    if (saved) {
      rig.SaveTheTake();
    }
    rig.log.clear();
    rig.Click(BarButton::Play);
    // Drawn playing before the device starts; the bar's own Play follows.
    const Log expected{"bar Stop",         "btnprop off",         "tmEQ on",     "lbaction colour white",
                       "lbaction PLAYING", "device Notify false", "device Play", "device Notify true",
                       "device Play"};
    // Two Plays reach the device: the recorder's asks for no notification, the bar's then asks for
    // one. The first, replaced by the second, posts nothing, so one notification is left to come.
    EXPECT_EQ(rig.log, expected);
    EXPECT_EQ(rig.State(), std::string("PLAYING white/black bar Stop save=") + (saved ? "0" : "1") +
                               " prop=0 timer=1 Recording=0 DeviceReady=1 TickCount=0 Minutes=0 open=1 "
                               "running=1 atStart=0");
    EXPECT_TRUE(rig.queue.empty());
    // The bar's own Play asked to be told of the end, and nothing waited for it.
    rig.EndsByItself(NotifyOutcome::Successful, RunEnd::Completed);
    EXPECT_EQ(rig.Queued(), std::vector<NotifyOutcome>{NotifyOutcome::Successful});
  }
}

TEST(StateTable, PlaybackEndsByStopByItsEndOrAutomatically) {
  enum class End { StopPressed, PlayedToTheEnd, AutomaticStop };
  // The three ends must lead to the same state, apart from the save button, which playing leaves
  // as it was.
  for (const End end : {End::StopPressed, End::PlayedToTheEnd, End::AutomaticStop}) {
    for (const bool saveOn : {false, true}) {
      Rig rig;
      rig.Show();
      rig.RecordATake();
      if (!saveOn) {
        rig.SaveTheTake();
      }
      rig.Click(BarButton::Play);
      switch (end) {
      case End::StopPressed:
        rig.Click(BarButton::Stop);
        break;
      case End::PlayedToTheEnd:
        rig.EndsByItself(NotifyOutcome::Successful, RunEnd::Completed);
        break;
      case End::AutomaticStop:
        // Playback does not follow the maximum recording time, here the default 10 minutes, but
        // runs up to 60:59: 60 minutes of 480 ticks and 59 seconds of 8 make 29272 ticks. The
        // limit of 40000 lies above that.
        EXPECT_EQ(rig.TicksUntilStopped(40000), 60 * 480 + 59 * 8);
        EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedMinutes], "60");
        EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedSeconds], "59");
        break;
      }
      rig.Pump();
      EXPECT_EQ(rig.State(), std::string("STOPPED red/black bar Play Record save=") + (saveOn ? "1" : "0") +
                                 " prop=1 timer=0 Recording=0 DeviceReady=1 TickCount=0 Minutes=0 open=1 "
                                 "running=0 atStart=1")
          << static_cast<int>(end) << " " << saveOn;
    }
  }
}

TEST(StateTable, StopRecorderFromPlayingOrStoppedReachesStopped) {
  Rig playing;
  playing.Show();
  playing.RecordATake();
  playing.Click(BarButton::Play);
  playing.log.clear();
  playing.recorder.StopRecorder(); // the save button or the close query
  // The bar's Play asked to be told.
  EXPECT_EQ(playing.TakeLog(), Concat({StopDevicePosting("aborted"), kDrawnAfterPlaying, {"imeq refresh"}}));
  playing.Pump();
  EXPECT_EQ(playing.State(), "STOPPED red/black bar Play Record save=1 prop=1 timer=0 Recording=0 "
                             "DeviceReady=1 TickCount=0 Minutes=0 open=1 running=0 atStart=1");
}

TEST(StateTable, StopRecorderTwiceIsOnceAndLateNotificationsChangeNothing) {
  Rig rig;
  rig.ShowAndRecord();
  rig.Ticks(5);
  rig.recorder.StopRecorder();
  const std::string once = rig.State();
  // The labels are kept aside because State() does not contain them: a late notification must not
  // reset the time shown.
  const auto labels = rig.window.labels;
  rig.recorder.StopRecorder();
  EXPECT_EQ(rig.State(), once);
  // The recording's own notification, posted by the first Stop, comes late.
  ASSERT_EQ(rig.Queued(), std::vector<NotifyOutcome>{NotifyOutcome::Aborted});
  rig.Pump();
  EXPECT_EQ(rig.State(), once);
  EXPECT_EQ(rig.window.labels, labels);
  EXPECT_TRUE(rig.canvas.lines.back().colour == kBlack);
}

TEST(StateTable, StopRecorderBeforeTheDeviceWasEverOpenedSendsNothing) {
  Rig rig;
  rig.sound.openFails = true;
  rig.Show();
  // With DeviceReady false the stop sends the device nothing and just blanks the bars.
  rig.recorder.StopRecorder();
  EXPECT_EQ(rig.log, Log{"imeq refresh"}); // already at rest: nothing to draw anew
  EXPECT_EQ(rig.bar.Enabled(), kInitialButtons);
}

TEST(StateTable, EveryRecordPreparesAFreshTemplateOfTheCurrentPreset) {
  Rig rig;
  rig.Show(); // prepared temp4 already
  // The change comes after start-up has prepared temp4, so the press of Record must write the
  // template anew instead of using the one lying ready.
  rig.recorder.SetQuality(9);
  rig.Click(BarButton::Record);
  EXPECT_TRUE(Contains(rig.log, "template temp9"));
  rig.Click(BarButton::Stop);
  rig.Pump();
  rig.log.clear();
  rig.Click(BarButton::Record);
  EXPECT_TRUE(Contains(rig.log, "template temp9"));
  EXPECT_EQ(rig.window.caption, "RECORDING");
}

TEST(StateTable, ATakeCanBePlayedAndStillSaved) {
  Rig rig;
  rig.Show();
  rig.RecordATake();
  rig.Click(BarButton::Play);
  rig.EndsByItself(NotifyOutcome::Successful, RunEnd::Completed);
  rig.Pump();
  EXPECT_TRUE(rig.window.save);
  EXPECT_EQ(rig.bar.Enabled(), kIdleButtons);
}

// ---------------------------------------------------------- mended faults

TEST(MendedFaults, RecordingAfterPlaybackStopsAtTheMaximumTheLabelsShow) {
  Rig rig{{.minutes = 0, .seconds = 30}};
  rig.Show();
  rig.RecordATake();
  rig.Click(BarButton::Play);
  EXPECT_EQ(rig.recorder.MaxMinutes(), 0);
  EXPECT_EQ(rig.recorder.MaxSeconds(), 30);
  // Playback has its own limit of 60:59 and must not put it into the stored maximum; otherwise the
  // recording after it would run past 240 ticks, which are 30 seconds of 8.
  EXPECT_EQ(rig.TicksUntilStopped(40000), 60 * 480 + 59 * 8); // playback runs to 60:59
  rig.Pump();
  rig.Click(BarButton::Record);
  EXPECT_EQ(rig.TicksUntilStopped(40000), 240);
  EXPECT_EQ(rig.window.labels[DisplayLabel::MaxMinutes], "00");
  EXPECT_EQ(rig.window.labels[DisplayLabel::MaxSeconds], "30");
  EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedSeconds], "30");
  EXPECT_TRUE(rig.window.save);
}

TEST(MendedFaults, RecordWithTheDeviceNeverOpenedReportsAndStaysStopped) {
  Rig rig;
  rig.sound.openFails = true;
  rig.Show();
  try {
    // Preparing swallows the failed open, so the error comes afterwards but before a
    // StartRecording is sent: the log ends with the failed open and the blanking of the bars.
    rig.Click(BarButton::Record);
    FAIL() << "no error reached the caller";
  } catch (const EMCIDeviceError &error) {
    EXPECT_STREQ(error.what(), "No MCI device open");
  }
  const Log expected{"device Close", "template temp4", "device Open " + kTemp, "imeq refresh"};
  EXPECT_EQ(rig.log, expected); // never "RECORDING", no timer, no recording command
  EXPECT_EQ(rig.State(), "STOPPED red/black bar Record save=0 prop=1 timer=0 Recording=0 DeviceReady=0 "
                         "TickCount=0 Minutes=0 open=0 running=0 atStart=1");
}

TEST(MendedFaults, RecordWhenTheDeviceCannotBeReopenedReportsAndStaysStopped) {
  Rig rig;
  rig.Show();
  rig.RecordATake();
  rig.sound.openFails = true;
  rig.log.clear();
  // DeviceReady stays 1 from the earlier open, so it alone does not show that the device is closed
  // now; the failure has to be noticed on this press.
  EXPECT_THROW(rig.Click(BarButton::Record), EMCIDeviceError);
  EXPECT_FALSE(Contains(rig.log, "lbaction RECORDING"));
  EXPECT_FALSE(Contains(rig.log, "tmEQ on"));
  // The fresh template replaced the take, so there is nothing left to save, and
  // with the device closed nothing to play: Record is what can be done next.
  EXPECT_EQ(rig.State(), "STOPPED red/black bar Record save=0 prop=1 timer=0 Recording=0 DeviceReady=1 "
                         "TickCount=0 Minutes=0 open=0 running=0 atStart=1");
}

TEST(MendedFaults, OtherErrorPreparingARecordingStopsTheRecorderFirst) {
  Rig rig;
  rig.Show();
  // Set after Show, so start-up succeeds and the template fails on the press. DeviceReady is then
  // true, so the recorder does send a stop; that stop fails on the closed device, which is why no
  // Rewind follows it.
  rig.files.throws = true;
  EXPECT_THROW(rig.Click(BarButton::Record), Error);
  const Log expected{"device Close", "template temp4", "device Notify false",
                     "device Stop", // the device is closed: absorbed
                     "imeq refresh"};
  EXPECT_EQ(rig.log, expected); // and no bar action after the error
  EXPECT_FALSE(rig.recorder.Recording());
  EXPECT_TRUE(rig.window.properties);
  EXPECT_FALSE(rig.window.timer);
  EXPECT_EQ(rig.bar.Enabled(), kInitialButtons); // the bar still offers what can be done next
}

// ------------------------------------------------------------- the display

struct Bar {
  int x;
  int colour; // index into kBarColours
  int top;
};

int ColourIndex(Rgb c) {
  // A colour outside the table gives -1, which the tests turn into a failure. Were a colour listed
  // twice, the lower index would be returned.
  for (int i = 0; i < 8; ++i) {
    if (kBarColours[i] == c) {
      return i;
    }
  }
  return -1;
}

// Splits one tick's lines into bars and blanks and checks their shape.
std::vector<Bar> BarsOf(const std::vector<Line> &lines, std::vector<int> &blanks) {
  std::vector<Bar> bars;
  for (const auto &l : lines) {
    EXPECT_EQ(l.width, 5) << l;
    EXPECT_EQ(l.x0, l.x1) << l;
    // Black tells blanks from bars, so no bar colour may be black. Blanks run the full height from
    // 0 down to 45; bars start at the bottom, 45, and end between 4 and 35, where a smaller number
    // is a taller bar.
    if (l.colour == kBlack) {
      EXPECT_EQ(l.y0, 0) << l;
      EXPECT_EQ(l.y1, 45) << l;
      blanks.push_back(l.x0);
    } else {
      EXPECT_EQ(l.y0, 45) << l;
      EXPECT_GE(l.y1, 4) << l;
      EXPECT_LE(l.y1, 35) << l;
      bars.push_back({l.x0, ColourIndex(l.colour), l.y1});
    }
  }
  return bars;
}

std::vector<int> Columns(int from, int to) {
  // The end is included: 4 to 244 in steps of 20 gives 13 columns, and 14 to 234 gives 12.
  std::vector<int> xs;
  for (int x = from; x <= to; x += 20) {
    xs.push_back(x);
  }
  return xs;
}

TEST(Display, FirstTickAfterStartDrawsPhaseTwo) {
  Rig rig;
  rig.ShowAndRecord();
  rig.Tick();
  EXPECT_EQ(rig.recorder.BarPhase(), 2);
  EXPECT_EQ(rig.canvas.ops.front(), "width 5");
  // blank 4, bar 14, blank 24, ... bar 234, blank 244
  std::vector<int> xs;
  for (const auto &l : rig.canvas.lines) {
    xs.push_back(l.x0);
  }
  std::vector<int> expectedXs;
  for (int x = 4; x <= 244; x += 10) {
    expectedXs.push_back(x);
  }
  EXPECT_EQ(xs, expectedXs);
  std::vector<int> blanks;
  const auto bars = BarsOf(rig.canvas.lines, blanks);
  // Phase two puts 12 bars at 14 to 234 and 13 blanks at 4 to 244. A blank stands left of each
  // bar, with one more at 244 after the last.
  std::vector<int> expectedBlanks = Columns(4, 224);
  expectedBlanks.push_back(244);
  EXPECT_EQ(blanks, expectedBlanks);
  ASSERT_EQ(bars.size(), 12u);
  // These follow from the seed of 0: a bar draws its colour below 8 and then its height below 32,
  // and its top is 35 minus the height. The first draws, 0 and 1, give colour 0 and top 34; the
  // next, 6 and 6, give colour 6 and top 29.
  const Bar firstFive[] = {{14, 0, 34}, {34, 6, 29}, {54, 2, 14}, {74, 2, 30}, {94, 2, 22}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(bars[i].x, firstFive[i].x) << i;
    EXPECT_EQ(bars[i].colour, firstFive[i].colour) << i;
    EXPECT_EQ(bars[i].top, firstFive[i].top) << i;
  }
}

// The values themselves are pinned by the test above; here, the columns of each
// phase and the ranges of colour and height, over many ticks.
TEST(Display, TicksAlternateTheColumnSetsWithColoursAndHeightsInRange) {
  Rig rig;
  rig.ShowAndRecord();
  std::set<int> coloursSeen;
  std::set<int> topsSeen;
  for (int tick = 0; tick < 40; ++tick) {
    // The recorder starts in phase 1 and the phase flips before the drawing, so the first tick
    // draws phase 2.
    const int phase = tick % 2 == 0 ? 2 : 1;
    rig.Tick();
    EXPECT_EQ(rig.recorder.BarPhase(), phase);
    std::vector<int> blanks;
    const auto bars = BarsOf(rig.canvas.lines, blanks);
    std::vector<int> xs;
    for (const Bar &bar : bars) {
      xs.push_back(bar.x);
      EXPECT_GE(bar.colour, 0);
      EXPECT_LT(bar.colour, 8);
      EXPECT_GE(bar.top, 4);
      EXPECT_LE(bar.top, 35);
      coloursSeen.insert(bar.colour);
      topsSeen.insert(bar.top);
    }
    EXPECT_EQ(xs, phase == 2 ? Columns(14, 234) : Columns(4, 244)) << "tick " << tick;
  }
  // Random over the range, not one fixed bar.
  EXPECT_EQ(coloursSeen.size(), 8u);
  // Forty ticks draw 20 times 12 and 20 times 13 bars, 500 in all, which is plenty to meet the 8
  // colours and more than half of the 32 possible heights.
  EXPECT_GT(topsSeen.size(), 16u);
}

TEST(Display, APhaseOneTickDrawsEachBarColourMoveLine) {
  Rig rig;
  rig.ShowAndRecord();
  rig.Tick();
  rig.Tick();
  // Phase one begins with the bar at 4 and then repeats blank and bar 12 times, so 25 lines are
  // drawn. The width is set once for the tick, and no refresh is asked for.
  std::vector<std::string> expected{"width 5", "colour", "move", "line"};
  for (int j = 0; j < 12; ++j) {
    expected.insert(expected.end(), {"colour", "move", "line", "colour", "move", "line"});
  }
  EXPECT_EQ(rig.canvas.ops, expected);
}

TEST(Display, TheNextRunGoesOnWithTheNextPhase) {
  Rig rig;
  rig.ShowAndRecord();
  rig.Tick(); // phase 2
  rig.Click(BarButton::Stop);
  rig.Pump();
  rig.Click(BarButton::Play);
  // Stopping and starting do not reset the phase: the one tick before left it at 2, so the first
  // tick of the playback draws phase 1.
  rig.Tick();
  EXPECT_EQ(rig.recorder.BarPhase(), 1);
}

TEST(Display, ClockShowsEachTickAndRefreshesAtOnce) {
  Rig rig;
  rig.ShowAndRecord();
  // Seconds are the tick count divided by 8 and rounded down, so 7 ticks still read 00.
  rig.Ticks(7);
  rig.log.clear();
  rig.Tick(); // the 8th tick: one second
  EXPECT_EQ(rig.log, (Log{"lblss 01", "lblmm 00", "refresh lblss", "refresh lblmm"}));
}

TEST(Display, AMinuteIs480Ticks) {
  Rig rig;
  rig.ShowAndRecord();
  // 479 divided by 8 is 59 and a remainder. The 480th tick would read 60, so the seconds are left
  // as they are while the minute goes up and the count returns to 0; the new minute is shown by
  // the tick after.
  rig.Ticks(479);
  EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedSeconds], "59");
  rig.log.clear();
  rig.Tick(); // 480th: "60" seconds is not shown
  EXPECT_EQ(rig.log, (Log{"lblmm 00", "refresh lblss", "refresh lblmm"}));
  EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedSeconds], "59");
  EXPECT_EQ(rig.recorder.Minutes(), 1);
  EXPECT_EQ(rig.recorder.TickCount(), 0);
  rig.Tick();
  EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedMinutes], "01");
  EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedSeconds], "00");
}

TEST(Display, AutomaticStopAtTheMaximumTime) {
  struct Case {
    int minutes, seconds;
    int ticks;
    const char *mm;
    const char *ss;
  };
  // The stop is tested against the time just reached, before a minute rolls over. 1:59 ends after
  // 480 ticks and 59 times 8 more, 952 in all; 10:00 needs one tick within minute 10, as tick 4800
  // still belongs to minute 9. 2:60 is met at tick 1440, and then the 60 is shown.
  const Case cases[] = {
      {0, 30, 240, "00", "30"},           {10, 0, 10 * 480 + 1, "10", "00"}, // the first tick of minute 10
      {1, 59, 480 + 59 * 8, "01", "59"},  {0, 0, 1, "00", "00"},
      {2, 60, 2 * 480 + 480, "02", "60"}, // the seconds test meets 60 on the minute's last tick
  };
  for (const auto &c : cases) {
    Rig rig{{.minutes = c.minutes, .seconds = c.seconds}};
    rig.ShowAndRecord();
    EXPECT_EQ(rig.TicksUntilStopped(100000), c.ticks) << c.minutes << ":" << c.seconds;
    EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedMinutes], c.mm) << c.minutes << ":" << c.seconds;
    EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedSeconds], c.ss) << c.minutes << ":" << c.seconds;
    // Stopped as by Stop, without the bar's own action; no roll-over follows.
    const Log lastTick = rig.TakeLog();
    const Log stopSteps = Concat(
        {{std::string("lblss ") + c.ss, std::string("lblmm ") + c.mm, "refresh lblss", "refresh lblmm"},
         StopDevicePosting("aborted"),
         kDrawnAfterRecording,
         {"imeq refresh"}});
    ASSERT_GE(lastTick.size(), stopSteps.size());
    EXPECT_EQ(Log(lastTick.end() - static_cast<long>(stopSteps.size()), lastTick.end()), stopSteps);
    EXPECT_EQ(rig.recorder.Minutes(), 0);
    EXPECT_EQ(rig.recorder.TickCount(), 0);
    EXPECT_EQ(rig.State(), "STOPPED red/black bar Play Record save=1 prop=1 timer=0 Recording=0 "
                           "DeviceReady=1 TickCount=0 Minutes=0 open=1 running=0 atStart=1");
  }
}

TEST(Display, SecondsAbove60NeverStopTheRun) {
  Rig rig{{.minutes = 0, .seconds = 61}};
  rig.ShowAndRecord();
  // The stop wants the seconds to equal the maximum, and they reach 60 at most, so 61 is not met.
  // Three minutes of ticks pass and the result equals the limit.
  EXPECT_EQ(rig.TicksUntilStopped(3 * 480), 3 * 480);
  EXPECT_TRUE(rig.window.timer);
  EXPECT_EQ(rig.recorder.Minutes(), 3);
}

TEST(Display, ThreeDigitMinutesShowWithoutLeadingZero) {
  Rig rig{{.minutes = 200}};
  rig.ShowAndRecord();
  // One tick short of minute 100: the first tick rolls the minute over, the second shows it. Two
  // digits are a minimum width, not a fixed one.
  RecorderTestAccess::SetClock(rig.recorder, 99, 479);
  rig.Ticks(2);
  EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedMinutes], "100");
  EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedSeconds], "00");
}

TEST(Display, ClockKeepsTheLastTimeUntilTheNextRunTicks) {
  Rig rig;
  rig.ShowAndRecord();
  // 20 ticks are 2 whole seconds. Neither the stop nor the next Record writes the labels, so 02
  // stands until a tick replaces it.
  rig.Ticks(20);
  rig.Click(BarButton::Stop);
  rig.Pump();
  rig.Click(BarButton::Record);
  EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedSeconds], "02");
  rig.Tick();
  EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedSeconds], "00");
  EXPECT_EQ(rig.window.labels[DisplayLabel::ElapsedMinutes], "00");
}

TEST(Display, CounterOverflowRaisesAndSkipsTheRestOfTheTick) {
  Rig ticks;
  ticks.ShowAndRecord();
  // The count is raised before the phase, the bars and the labels are touched, so the overflow
  // leaves them as they were and the count at its largest value.
  RecorderTestAccess::SetClock(ticks.recorder, 0, INT32_MAX);
  ticks.log.clear();
  EXPECT_THROW(ticks.Tick(), EIntOverflow);
  EXPECT_EQ(ticks.recorder.TickCount(), INT32_MAX);
  EXPECT_EQ(ticks.recorder.BarPhase(), 1);
  EXPECT_TRUE(ticks.canvas.ops.empty());
  EXPECT_TRUE(ticks.log.empty());

  Rig minutes{{.seconds = 61}}; // never stops by itself
  minutes.ShowAndRecord();
  // Here the count goes from 479 to 480 without trouble, and the minute overflows after it. The
  // error leaves the count at 480, not back at 0, and the timer running.
  RecorderTestAccess::SetClock(minutes.recorder, INT32_MAX, 479);
  EXPECT_THROW(minutes.Tick(), EIntOverflow);
  EXPECT_EQ(minutes.recorder.Minutes(), INT32_MAX);
  EXPECT_EQ(minutes.recorder.TickCount(), 480);
  EXPECT_TRUE(minutes.window.timer);
}

TEST(Display, ClearBarsBlanksEveryColumn) {
  Rig rig;
  // Called without a tick before it, so the pen still has its first width of 1. Blanking draws
  // upward, from 45 to 0, over the columns of both phases and refreshes the image at the end.
  rig.recorder.ClearBars();
  std::vector<std::string> ops{"colour"};
  std::vector<Line> lines;
  for (int x = 4; x <= 244; x += 10) {
    ops.insert(ops.end(), {"move", "line"});
    lines.push_back({x, 45, x, 0, kBlack, 1}); // no width of its own
  }
  ops.push_back("refresh");
  EXPECT_EQ(rig.canvas.ops, ops);
  EXPECT_EQ(rig.canvas.lines, lines);
}

TEST(Display, ShowRecordSettingsWritesTheFourLabels) {
  struct Case {
    int minutes, seconds, quality;
    const char *mmin, *msec, *quality_text, *stereo;
  };
  // Numbers take two digits at least and more when needed: 7 becomes 07 and 100 stays. Qualities
  // outside 0 to 9 read Lowest and Mono, like 9. The maximum is shown as stored, even seconds of
  // 61.
  const Case cases[] = {
      {10, 0, 4, "10", "00", "Medium", "Stereo"},   {5, 7, 9, "05", "07", "Lowest", "Mono"},
      {60, 59, 0, "60", "59", "Highest", "Stereo"}, {100, 61, 10, "100", "61", "Lowest", "Mono"},
      {0, 0, -1, "00", "00", "Lowest", "Mono"},
  };
  for (const auto &c : cases) {
    Rig rig;
    rig.recorder.SetMaxMinutes(c.minutes);
    rig.recorder.SetMaxSeconds(c.seconds);
    rig.recorder.SetQuality(c.quality);
    rig.recorder.ShowRecordSettings();
    const Log expected{std::string("lblmsec ") + c.msec, std::string("lblmmin ") + c.mmin,
                       std::string("lblstereo ") + c.stereo, std::string("lblquality ") + c.quality_text};
    EXPECT_EQ(rig.log, expected);
  }
}

// ---------------------------------------------------------------- pause

// Paused, the take, its run and its notification stay; the clock and the bars
// stand still, so the maximum time counts recorded time only.
TEST(Pause, HoldsTheClockAndResumesTheSameTakeUpToTheMaximumRecordedTime) {
  Rig rig{{.minutes = 0, .seconds = 30}};
  rig.ShowAndRecord();
  rig.Ticks(100);
  rig.log.clear();
  // Pausing draws the stopped colours and turns the timer off, but leaves the run and the bar's
  // buttons alone. Nothing is posted, since the recording has not ended.
  rig.recorder.TogglePause();
  EXPECT_EQ(rig.TakeLog(), (Log{"device Pause", "tmEQ off", "lbaction background black",
                                "lbaction colour red", "lbaction PAUSED", "imeq refresh"}));
  EXPECT_EQ(rig.State(), "PAUSED red/black bar Stop save=0 prop=0 timer=0 Recording=1 DeviceReady=1 "
                         "TickCount=100 Minutes=0 open=1 running=1 atStart=0");
  EXPECT_EQ(rig.recorder.State().doing, RecorderActivity::Paused);
  EXPECT_TRUE(rig.Queued().empty()) << "pausing ended the recording";

  rig.recorder.TogglePause();
  EXPECT_EQ(rig.TakeLog(), (Log{"device Resume", "tmEQ on", "lbaction background red",
                                "lbaction colour white", "lbaction RECORDING"}));
  EXPECT_EQ(rig.recorder.State().doing, RecorderActivity::Recording);
  EXPECT_EQ(rig.sound.runs.size(), 1u) << "resuming started another run";
  // 100 ticks before the pause and 140 after it make the 240 of 0:30; the pause itself adds
  // nothing.
  EXPECT_EQ(rig.TicksUntilStopped(1000), 140) << "0:30 is 240 ticks of recording";
  EXPECT_EQ(rig.State(), "STOPPED red/black bar Play Record save=1 prop=1 timer=0 Recording=0 "
                         "DeviceReady=1 TickCount=0 Minutes=0 open=1 running=0 atStart=1");
}

TEST(Pause, StopWhilePausedEndsTheTakeAsAnyStop) {
  Rig rig;
  rig.ShowAndRecord();
  rig.recorder.TogglePause();
  rig.log.clear();
  rig.Click(BarButton::Stop);
  // Paused, the status is already in the stopped state's colours, the timer off.
  EXPECT_EQ(rig.TakeLog(), Concat({StopDevicePosting("aborted"),
                                   {"bar Play Record", "btnsave on", "btnprop on", "lbaction STOPPED",
                                    "imeq refresh", "device Stop"}}));
  rig.Pump();
  EXPECT_EQ(rig.recorder.State().doing, RecorderActivity::AtRest);
  EXPECT_EQ(rig.State(), "STOPPED red/black bar Play Record save=1 prop=1 timer=0 Recording=0 DeviceReady=1 "
                         "TickCount=0 Minutes=0 open=1 running=0 atStart=1");
  // The next recording starts unpaused.
  rig.Click(BarButton::Record);
  EXPECT_EQ(rig.recorder.State().doing, RecorderActivity::Recording);
}

TEST(Pause, DoesNothingAtRestOrWhilePlaying) {
  Rig rig;
  rig.Show();
  EXPECT_EQ(rig.recorder.State().doing, RecorderActivity::AtRest);
  // With neither a recording nor a pause to toggle, not even the device is told.
  rig.recorder.TogglePause();
  EXPECT_EQ(rig.TakeLog(), Log{});
  rig.RecordATake();
  rig.Click(BarButton::Play);
  EXPECT_EQ(rig.recorder.State().doing, RecorderActivity::Playing);
  const std::string playing = rig.State();
  rig.log.clear();
  rig.recorder.TogglePause();
  EXPECT_EQ(rig.TakeLog(), Log{});
  EXPECT_EQ(rig.State(), playing);
}

// ---------------------------------------------------------------- the input

TEST(ChosenInput, RecordsFromTheNamedInputOrTellsOnceAndRecordsFromTheDefault) {
  Rig rig;
  rig.Show();
  rig.sound.inputs = {"PulseAudio", "Monitor of Null Output", "Monitor of Second"};
  rig.recorder.Input().Choose("Monitor of Second");
  rig.Click(BarButton::Record);
  EXPECT_EQ(rig.sound.input, 2u);
  rig.Click(BarButton::Stop);
  rig.Pump();

  // With the input gone the capture falls back to the default, shown by nullopt, and still starts.
  // The first such recording brings the message box; the second is silent, because the recorder
  // remembers that it was told.
  rig.sound.inputs.pop_back();
  for (const bool first : {true, false}) {
    rig.log.clear();
    rig.Click(BarButton::Record);
    EXPECT_EQ(rig.sound.input, std::nullopt);
    EXPECT_EQ(Contains(rig.log, "problem Recording device not found"), first);
    EXPECT_EQ(rig.window.caption, "RECORDING");
    rig.Click(BarButton::Stop);
    rig.Pump();
  }
}

} // namespace
} // namespace tarvello

namespace tarvello {
namespace {

TEST(RunEndText, ARecordingStoppedByTheDevicePromisesOnlyWhatWasKept) {
  // The three arguments are the reason, whether it was a recording, and whether something of it
  // was kept. The last one chooses between the promise that it can be played and saved and the
  // plain word that nothing was recorded.
  const std::string kept = RunEndText(RunEnd::DiskFull, true, true);
  EXPECT_EQ(kept, "The recording stopped because the disk is full. What was recorded up to then is kept and "
                  "can be played and saved.");
  EXPECT_EQ(RunEndText(RunEnd::DiskFull, true, false),
            "The recording stopped because the disk is full. Nothing was recorded.");
  EXPECT_EQ(RunEndText(RunEnd::ReadFailed, false, false),
            "The playback stopped because the recording file could not be read.");
}

} // namespace
} // namespace tarvello
