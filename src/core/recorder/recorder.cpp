#include "core/recorder/recorder.h"

#include <limits>
#include <utility>

#include "core/diag_log.h"
#include "core/errors.h"
#include "core/recorder/random.h"

namespace tarvello {

namespace {

// Bar image geometry: columns at x = 4, 14, ... 244, drawn from the bottom row 45.
constexpr int kFirstColumn = 4;
constexpr int kLastColumn = 244;
constexpr int kColumnStep = 10;
constexpr int kBottomRow = 45;
constexpr int kBarPenWidth = 5;
constexpr int kTicksPerSecond = 8;

std::int32_t Incremented(std::int32_t value) {
  if (value == std::numeric_limits<std::int32_t>::max()) {
    throw EIntOverflow("Integer overflow");
  }
  return value + 1;
}

// Time texts have two digits at least: "7" shows as "07", "100" stays "100".
std::string TwoDigits(std::int32_t value) {
  std::string text = std::to_string(value);
  if (text.size() == 1) {
    text.insert(0, 1, '0');
  }
  return text;
}

} // namespace

void Recorder::NoteDeviceError(std::string_view doing, const EMCIDeviceError &error) const {
  // Absorbed on purpose: the recorder goes on to a state the user can act from.
  diag::Note(doing, device_.ErrorCode(), error.what());
}

Recorder::Recorder(WaveDevice &device, RecorderWindow &window, BarCanvas &canvas, take::TakeOwner &take,
                   NoticeDialog &notices)
    : device_(device), window_(window), canvas_(canvas), take_(take), notices_(notices) {}

std::string RunEndText(RunEnd end, bool recording, bool keptSound) {
  if (!recording) {
    return end == RunEnd::ReadFailed ? "The playback stopped because the recording file could not be read."
                                     : "The playback stopped because the sound output failed.";
  }
  std::string_view cause = "the sound input failed";
  switch (end) {
  case RunEnd::FileFull:
    cause = "the recording file has reached the largest size a wave file can have";
    break;
  case RunEnd::DiskFull:
    cause = "the disk is full";
    break;
  case RunEnd::WriteFailed:
  case RunEnd::ReadFailed:
    cause = "the recording file could not be written";
    break;
  case RunEnd::InputStopped:
    cause = "the sound input stopped delivering sound";
    break;
  case RunEnd::None:
  case RunEnd::Completed:
  case RunEnd::DeviceFailed:
    break;
  }
  // Only what is really there is promised.
  return "The recording stopped because " + std::string(cause) + "." +
         (keptSound ? " What was recorded up to then is kept and can be played and saved."
                    : " Nothing was recorded.");
}

void Recorder::StartUp() {
  window_.LoadSettings();
  if (!window_.OfferEarlierTake()) {
    PrepareRecording();
  }
  barPhase_ = 1;
  window_.MakeBarImageOpaque();
  window_.SetBarSize(MediaPlayerBar::kWidth, MediaPlayerBar::kHeight);
  tickCount_ = 0;
  minutes_ = 0;
  recording_ = false;
}

void Recorder::PressButton(BarButton button, bool &runBarAction) {
  switch (button) {
  case BarButton::Record:
    RecordBranch(runBarAction);
    break;
  case BarButton::Stop:
    StopBranch(runBarAction);
    break;
  case BarButton::Play:
    PlayBranch(runBarAction);
    break;
  }
}

void Recorder::RecordBranch(bool &runBarAction) {
  if (take_.Refuses(take::TakeEvent::Preparing)) {
    // A save reads the file: nothing is recorded into it meanwhile.
    runBarAction = false;
    return;
  }
  if (!AskNotice(notices_, kRecordNotice, showRecordNotice_)) {
    runBarAction = false;
    return;
  }
  if (!device_.HasInput()) {
    // Nothing could be recorded: the take in the file stays as it is.
    runBarAction = false;
    window_.ShowProblem(kNoInputCaption, kNoInputText);
    return;
  }
  UseChosenInput();
  const bool unsavedTake = window_.SaveEnabled();
  window_.SetSaveEnabled(false);
  recording_ = true;
  window_.SetPropertiesEnabled(false);
  // Leaves a state that can be stopped and closed; a take that no fresh
  // template replaced is still in the file and still to be saved.
  const auto failed = [&] {
    if (unsavedTake && !templateWritten_) {
      window_.SetSaveEnabled(true);
    }
    StopRecorder();
  };
  try {
    PrepareRecording();
  } catch (...) {
    failed();
    throw;
  }
  if (!device_.IsOpen()) {
    // Nothing could be recorded: never show "RECORDING" with no Stop to end it.
    failed();
    throw EMCIDeviceError(std::string(kNoDeviceOpen));
  }
  // The device is open, so it counts as ready.
  if (!StartRun(
          {"Starting the recording", kNoInputCaption, kNoInputText}, [this] { device_.StartRecording(); },
          failed, runBarAction)) {
    return;
  }
  ShowRecording();
  // The bar's own StartRecording follows and asks for the notification.
}

void Recorder::ShowRecording() {
  window_.SetDisplayTicking(true);
  window_.SetActionBackground(kRed);
  window_.SetActionTextColour(kWhite);
  window_.SetActionCaption("RECORDING");
}

void Recorder::UseChosenInput() {
  const InputChoice::ForRecording use = input_.Resolve(device_.InputNames());
  device_.SetInput(use.input);
  if (use.missing) {
    // Told, and so noted in the log, once.
    window_.ShowProblem(kMissingInputCaption, MissingInputText(*use.missing));
  }
}

RecorderActivity Recorder::Activity() const {
  if (recording_) {
    return paused_ ? RecorderActivity::Paused : RecorderActivity::Recording;
  }
  return window_.DisplayTicking() ? RecorderActivity::Playing : RecorderActivity::AtRest;
}

void Recorder::TogglePause() {
  if (!recording_) {
    return;
  }
  if (!paused_) {
    try {
      device_.Pause();
    } catch (const EMCIDeviceError &error) {
      NoteDeviceError("Pausing the recording", error);
    }
    paused_ = true;
    window_.SetDisplayTicking(false);
    window_.SetActionBackground(kBlack);
    window_.SetActionTextColour(kRed);
    window_.SetActionCaption("PAUSED");
    ClearBars();
    return;
  }
  try {
    device_.Resume();
  } catch (const EMCIDeviceError &error) {
    NoteDeviceError("Resuming the recording", error);
  }
  if (device_.ErrorCode() != 0 || device_.Paused()) {
    // The input did not start again: the take so far is kept, as at any stop.
    bool runBarAction = false;
    StopBranch(runBarAction);
    window_.ShowProblem(kStoppedCaption, RunEndText(RunEnd::DeviceFailed, true, device_.HoldsSound()));
    return;
  }
  paused_ = false;
  ShowRecording();
}

void Recorder::StopBranch(bool &runBarAction) {
  if (recording_) {
    window_.SetSaveEnabled(true);
  }
  StopRecorder();
  if (!device_.IsOpen()) {
    // The bar's own Stop would only raise "No MCI device open".
    runBarAction = false;
  }
}

void Recorder::PlayBranch(bool &runBarAction) {
  if (deviceReady_ && !device_.HasOutput()) {
    runBarAction = false;
    window_.ShowProblem(kNoOutputCaption, kNoOutputText);
    return;
  }
  if (deviceReady_ && !ReopenIfClosed()) {
    // The recording file cannot be opened: nothing plays, and the bar offers
    // what can still be done.
    runBarAction = false;
    StopRecorder();
    window_.ShowProblem(kFileInUseCaption, kFileInUseText);
    return;
  }
  window_.SetPropertiesEnabled(false);
  // The maximum time stays as loaded: the playback limit is applied by
  // UpdateElapsedTime while no recording runs.
  window_.SetActionTextColour(kWhite);
  window_.SetActionCaption("PLAYING");
  window_.SetDisplayTicking(true);
  if (deviceReady_) {
    StartRun(
        {"Starting the playback", kNoOutputCaption, kNoOutputText},
        [this] {
          device_.Play();
          // The bar's own Play follows and asks for the notification.
          device_.SetNotify(true);
        },
        [this] { StopRecorder(); }, runBarAction);
  }
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): every caller passes both as lambdas in this order
bool Recorder::StartRun(const RunStart &run, const std::function<void()> &start,
                        const std::function<void()> &failed, bool &runBarAction) {
  try {
    device_.SetNotify(false);
    window_.SetBarEnabled(kBusyButtons);
    start();
  } catch (const EMCIDeviceError &error) {
    NoteDeviceError(run.doing, error);
  }
  if (device_.ErrorCode() == 0) {
    return true;
  }
  // The sound input or output refused to start.
  runBarAction = false;
  failed();
  window_.ShowProblem(run.caption, run.text);
  return false;
}

void Recorder::CommandEnded(NotifyOutcome outcome, unsigned deviceId) {
  if (deviceId != device_.DeviceId()) {
    return; // an earlier run's: the current one goes on
  }
  // Stop and the automatic stop end the recording before the device hears of it;
  // a recording still going was ended by the device itself.
  const bool endedByDevice = recording_;
  StopRecorder();
  if (endedByDevice) {
    if (device_.HoldsSound()) {
      window_.SetSaveEnabled(true);
    }
    window_.ShowProblem(kStoppedCaption, RunEndText(device_.LastRunEnd(), true, device_.HoldsSound()));
  } else if (outcome == NotifyOutcome::Failure) {
    window_.ShowProblem(kPlaybackStoppedCaption, RunEndText(device_.LastRunEnd(), false, false));
  }
}

void Recorder::ShowNoticesAgain() {
  showVolumeNotice_ = true;
  showRecordNotice_ = true;
}

bool Recorder::MayOpenVolumeControl() {
  return !recording_ || AskNotice(notices_, kVolumeNotice, showVolumeNotice_);
}

BarButtons Recorder::IdleButtons() const {
  // At rest an open device offers Play and Record, whatever the file holds: a
  // take of nothing plays to its end at once. A device that could not be
  // opened again offers Play only for an unsaved take still in its file: Play
  // tries the file again.
  const bool play = device_.IsOpen() || window_.SaveEnabled();
  return {.play = play, .record = true};
}

void Recorder::StopRecorder() {
  recording_ = false;
  paused_ = false;
  window_.SetPropertiesEnabled(true);
  window_.SetDisplayTicking(false);
  tickCount_ = 0;
  minutes_ = 0;
  if (deviceReady_) {
    try {
      device_.SetNotify(false);
      device_.Stop();
      device_.Rewind();
    } catch (const EMCIDeviceError &error) {
      NoteDeviceError("Stopping the device", error);
    }
    // Whatever the device said, the bar offers what can be done next.
    window_.SetBarEnabled(IdleButtons());
  }
  window_.SetActionBackground(kBlack);
  window_.SetActionTextColour(kRed);
  window_.SetActionCaption("STOPPED");
  ClearBars();
}

bool Recorder::PrepareRecording() {
  templateWritten_ = false;
  if (take_.Refuses(take::TakeEvent::Preparing)) {
    return false; // a save reads the file: the device leaves it alone
  }
  try {
    device_.Close();
    if (const auto name = TemplateRequestName(quality_)) {
      // A template that could not be written is not looked at: the open below
      // decides whether a recording can start.
      const take::FileResult written = take_.PrepareForRecording(*name);
      templateWritten_ = written.Done();
      if (written.Failed()) {
        window_.TemplateNotWritten(written);
      }
    }
    OpenDevice();
  } catch (const EMCIDeviceError &error) {
    NoteDeviceError("Preparing the recording file", error);
  }
  return true;
}

bool Recorder::OpenRecordingFile() {
  try {
    device_.Close();
  } catch (const EMCIDeviceError &error) {
    NoteDeviceError("Closing the device", error);
    return false;
  }
  if (!OpenDeviceOnRecordingFile()) {
    return false;
  }
  const bool sound = device_.HoldsSound();
  window_.SetBarEnabled(sound ? kIdleButtons : kInitialButtons);
  window_.SetSaveEnabled(sound);
  return sound;
}

bool Recorder::ReopenIfClosed() { return device_.IsOpen() || OpenDeviceOnRecordingFile(); }

void Recorder::OpenDevice() {
  device_.SetFileName(take_.Path());
  device_.Open();
  deviceReady_ = true;
  device_.SetNotify(false);
}

bool Recorder::OpenDeviceOnRecordingFile() {
  try {
    OpenDevice();
  } catch (const EMCIDeviceError &error) {
    NoteDeviceError("Opening the device on the recording file", error);
    return false;
  }
  return true;
}

void Recorder::ShowTick() {
  tickCount_ = Incremented(tickCount_);
  barPhase_ = barPhase_ == 1 ? 2 : 1;
  canvas_.SetPenWidth(kBarPenWidth);
  // Each tick blanks the previous tick's bars and draws new ones in between.
  if (barPhase_ == 1) {
    DrawBar(kFirstColumn);
    for (int j = 0; j < 12; ++j) {
      DrawBlank(14 + 20 * j);
      DrawBar(24 + 20 * j);
    }
  } else {
    for (int j = 0; j < 12; ++j) {
      DrawBlank(4 + 20 * j);
      DrawBar(14 + 20 * j);
    }
    DrawBlank(kLastColumn);
  }
  UpdateElapsedTime();
}

void Recorder::DrawBar(int x) {
  PickBarColour();
  canvas_.MoveTo(x, kBottomRow);
  const int r = RandomBelow(32);
  canvas_.LineTo(x, 35 - r);
}

void Recorder::DrawBlank(int x) {
  canvas_.SetPenColour(kBlack);
  canvas_.MoveTo(x, 0);
  canvas_.LineTo(x, kBottomRow);
}

void Recorder::PickBarColour() {
  const int i = RandomBelow(8);
  canvas_.SetPenColour(kBarColours[i]);
}

void Recorder::UpdateElapsedTime() {
  const std::int32_t seconds = tickCount_ / kTicksPerSecond;
  const std::string secondsText = TwoDigits(seconds);
  const std::string minutesText = TwoDigits(minutes_);
  // The 480th tick of a minute reaches 60 seconds: the clock holds "59" until
  // the roll-over shows the new minute.
  if (secondsText != "60") {
    window_.SetLabel(DisplayLabel::ElapsedSeconds, secondsText);
  }
  window_.SetLabel(DisplayLabel::ElapsedMinutes, minutesText);
  window_.RefreshLabel(DisplayLabel::ElapsedSeconds);
  window_.RefreshLabel(DisplayLabel::ElapsedMinutes);

  // A playback runs to its own limit; a recording to the maximum time the
  // labels show. Each part is compared on its own.
  const std::int32_t maxMinutes = recording_ ? maxMinutes_ : kPlaybackMaxMinutes;
  const std::int32_t maxSeconds = recording_ ? maxSeconds_ : kPlaybackMaxSeconds;
  if (minutes_ >= maxMinutes && seconds >= maxSeconds) {
    window_.SetDisplayTicking(false);
    window_.SetLabel(DisplayLabel::ElapsedSeconds, secondsText);
    window_.SetLabel(DisplayLabel::ElapsedMinutes, minutesText);
    window_.RefreshLabel(DisplayLabel::ElapsedSeconds);
    window_.RefreshLabel(DisplayLabel::ElapsedMinutes);
    bool runBarAction = false;
    PressButton(BarButton::Stop, runBarAction);
  }

  if (window_.DisplayTicking() && seconds > 59) {
    minutes_ = Incremented(minutes_);
    tickCount_ = 0;
  }
}

void Recorder::ClearBars() {
  // The pen width is whatever the last tick left; before any tick the image is
  // still all black.
  canvas_.SetPenColour(kBlack);
  for (int x = kFirstColumn; x <= kLastColumn; x += kColumnStep) {
    canvas_.MoveTo(x, kBottomRow);
    canvas_.LineTo(x, 0);
  }
  canvas_.Refresh();
}

void Recorder::ShowRecordSettings() {
  window_.SetLabel(DisplayLabel::MaxSeconds, TwoDigits(maxSeconds_));
  window_.SetLabel(DisplayLabel::MaxMinutes, TwoDigits(maxMinutes_));
  window_.SetLabel(DisplayLabel::Channels, ChannelText(quality_));
  window_.SetLabel(DisplayLabel::Quality, QualityText(quality_));
}

} // namespace tarvello
