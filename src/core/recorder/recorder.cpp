#include "core/recorder/recorder.h"

#include <limits>
#include <utility>

#include "core/diag_log.h"
#include "core/errors.h"
#include "core/paths.h"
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

std::string RecordingFileProblemText(const std::string &folder, const std::string &cause) {
  return WithPathFitted("Tarvello cannot write its recording file in the folder ", folder,
                        "\n" + cause + "\nNothing can be recorded until this is put right.", kBoxTextLimit);
}

void NoteFileFailure(const take::FileResult &failure) {
  if (!failure.doing.empty()) {
    diag::Note(failure.doing, failure.code, failure.cause);
  }
}

void Recorder::Apply(RecorderEvent event) {
  state_ = Next(state_, event);
  window_.ShowState(Draw(state_));
}

void Recorder::SetUpDisplay() {
  barPhase_ = 1;
  window_.MakeBarImageOpaque();
  window_.SetBarSize(MediaPlayerBar::kWidth, MediaPlayerBar::kHeight);
  tickCount_ = 0;
  minutes_ = 0;
  window_.ShowState(Draw(state_));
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
    Tell(kNoInputCaption, kNoInputText);
    return;
  }
  UseChosenInput();
  take::FileResult written;
  try {
    written = PrepareRecording(OnTemplateFailure::LeaveClosed);
  } catch (...) {
    StopRecorder();
    throw;
  }
  if (written.Failed()) {
    // The press ends here with the real cause in its one report: nothing could
    // be recorded into what is there. A take no fresh template replaced is
    // still in the file, still to be saved.
    runBarAction = false;
    StopRecorder();
    NoteFileFailure(written);
    window_.ReportFailure(RecordingFileProblemText(FolderPart(take_.Path()), written.cause));
    return;
  }
  if (!device_.IsOpen()) {
    // Nothing could be recorded: never show "RECORDING" with no Stop to end it.
    StopRecorder();
    throw EMCIDeviceError(std::string(kNoDeviceOpen));
  }
  // The device is open, so it counts as ready.
  if (!StartRun(
          {"Starting the recording", RefusedRecording}, [this] { device_.StartRecording(); }, runBarAction)) {
    return;
  }
  Apply(RecorderEvent::RecordStarted);
  // The bar's own StartRecording follows and asks for the notification.
}

void Recorder::UseChosenInput() {
  const InputChoice::ForRecording use = input_.Resolve(device_.InputNames());
  device_.SetInput(use.input);
  if (use.missing) {
    // Told, and so noted in the log, once.
    Tell(kMissingInputCaption, MissingInputText(*use.missing));
  }
}

void Recorder::TogglePause() {
  if (!Recording()) {
    return;
  }
  if (state_.doing == RecorderActivity::Recording) {
    device_.Pause();
    Apply(RecorderEvent::PauseToggled);
    ClearBars();
    return;
  }
  // The input ran on while paused: an input that failed meanwhile has ended
  // the recording by itself, and its notification tells of it.
  device_.Resume();
  Apply(RecorderEvent::PauseToggled);
}

void Recorder::StopBranch(bool &runBarAction) {
  StopRecorder();
  if (!device_.IsOpen()) {
    // The bar's own Stop would only raise "No MCI device open".
    runBarAction = false;
  }
}

void Recorder::PlayBranch(bool &runBarAction) {
  if (deviceReady_ && !device_.HasOutput()) {
    runBarAction = false;
    Tell(kNoOutputCaption, kNoOutputText);
    return;
  }
  if (deviceReady_ && !ReopenIfClosed()) {
    // The recording file cannot be opened: nothing plays, and the bar offers
    // what can still be done.
    runBarAction = false;
    StopRecorder();
    // The log has the device's word on it already.
    window_.ShowProblem(kFileInUseCaption, kFileInUseText);
    return;
  }
  // The maximum time stays as loaded: the playback limit is applied by
  // UpdateElapsedTime while no recording runs.
  Apply(RecorderEvent::PlayStarted);
  if (deviceReady_) {
    StartRun(
        {"Starting the playback", RefusedPlayback},
        [this] {
          device_.Play();
          // The bar's own Play follows and asks for the notification.
          device_.SetNotify(true);
        },
        runBarAction);
  }
}

bool Recorder::StartRun(const RunStart &run, const std::function<void()> &start, bool &runBarAction) {
  try {
    device_.SetNotify(false);
    start();
  } catch (const EMCIDeviceError &error) {
    NoteDeviceError(run.doing, error);
  }
  if (device_.ErrorCode() == 0) {
    return true;
  }
  // The sound input or output refused to start: the log has the system's own
  // word on it, the user what it means to them. Both are read before the
  // stop below clears them.
  const DeviceFault fault = device_.LastFault();
  const ToldProblem told = run.refused(device_.ErrorCode());
  diag::Note(run.doing, fault.code, fault.text);
  runBarAction = false;
  StopRecorder();
  window_.ShowProblem(told.caption, told.text);
  return false;
}

void Recorder::Tell(std::string_view caption, std::string_view text) {
  diag::Note(caption, device_.ErrorCode(), text);
  window_.ShowProblem(caption, text);
}

void Recorder::CommandEnded(NotifyOutcome outcome, unsigned deviceId) {
  if (deviceId != device_.DeviceId()) {
    return; // an earlier run's: the current one goes on
  }
  // Stop and the automatic stop end the recording before the device hears of it;
  // a recording still going was ended by the device itself.
  const bool endedByDevice = Recording();
  StopRun();
  const bool keptSound = endedByDevice && device_.HoldsSound();
  Apply(endedByDevice && !keptSound ? RecorderEvent::EndedEmpty : StopEvent());
  ClearBars();
  if (endedByDevice) {
    Tell(kStoppedCaption, RunEndText(device_.LastRunEnd(), true, keptSound));
  } else if (outcome == NotifyOutcome::Failure) {
    Tell(kPlaybackStoppedCaption, RunEndText(device_.LastRunEnd(), false, false));
  }
}

void Recorder::ShowNoticesAgain() {
  showVolumeNotice_ = true;
  showRecordNotice_ = true;
}

bool Recorder::MayOpenVolumeControl() {
  return !Recording() || AskNotice(notices_, kVolumeNotice, showVolumeNotice_);
}

void Recorder::StopRun() {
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
  }
}

RecorderEvent Recorder::StopEvent() const {
  return device_.IsOpen() ? RecorderEvent::Stopped : RecorderEvent::StoppedDeviceClosed;
}

void Recorder::StopRecorder() {
  StopRun();
  // Whatever the device said, the window offers what can be done next.
  Apply(StopEvent());
  ClearBars();
}

take::FileResult Recorder::PrepareRecording(OnTemplateFailure onFailure) {
  if (take_.Refuses(take::TakeEvent::Preparing)) {
    return {.outcome = take::StepOutcome::Refused}; // a save reads the file: the device leaves it alone
  }
  take::FileResult written{.outcome = take::StepOutcome::NotAsked};
  try {
    device_.Close();
    if (const auto name = TemplateRequestName(quality_)) {
      written = take_.PrepareForRecording(*name);
      if (written.Done()) {
        Apply(RecorderEvent::FreshTemplate);
      } else if (written.Failed() && onFailure == OnTemplateFailure::LeaveClosed) {
        return written;
      }
    }
    OpenDevice();
  } catch (const EMCIDeviceError &error) {
    NoteDeviceError("Preparing the recording file", error);
  }
  return written;
}

bool Recorder::OpenRecordingFile() {
  try {
    device_.Close();
  } catch (const EMCIDeviceError &error) {
    NoteDeviceError("Closing the device", error);
    return false;
  }
  return OpenDeviceOnRecordingFile() && device_.HoldsSound();
}

bool Recorder::ReopenIfClosed() { return device_.IsOpen() || OpenDeviceOnRecordingFile(); }

void Recorder::CloseDevice() {
  if (!deviceReady_) {
    return;
  }
  try {
    device_.Close();
  } catch (const EMCIDeviceError &error) {
    NoteDeviceError("Closing the sound device", error);
  }
}

void Recorder::OpenDevice() {
  device_.Open(take_.Path());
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
  const std::int32_t maxMinutes = Recording() ? maxMinutes_ : kPlaybackMaxMinutes;
  const std::int32_t maxSeconds = Recording() ? maxSeconds_ : kPlaybackMaxSeconds;
  if (minutes_ >= maxMinutes && seconds >= maxSeconds) {
    window_.SetLabel(DisplayLabel::ElapsedSeconds, secondsText);
    window_.SetLabel(DisplayLabel::ElapsedMinutes, minutesText);
    window_.RefreshLabel(DisplayLabel::ElapsedSeconds);
    window_.RefreshLabel(DisplayLabel::ElapsedMinutes);
    bool runBarAction = false;
    PressButton(BarButton::Stop, runBarAction);
  }

  if (Look().ticking && seconds > 59) {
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
