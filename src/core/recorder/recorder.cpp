#include "core/recorder/recorder.h"

#include <limits>
#include <utility>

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

Recorder::Recorder(WaveDevice &device, RecorderWindow &window, BarCanvas &canvas, TemplateWriter &templates,
                   NoticeDialog &notices, std::string tempRecordingFile)
    : device_(device), window_(window), canvas_(canvas), templates_(templates), notices_(notices),
      tempRecordingFile_(std::move(tempRecordingFile)) {}

void Recorder::FormShow() {
  window_.LoadSettings();
  PrepareRecording();
  BarPhase = 1;
  window_.MakeBarImageOpaque();
  window_.SetBarSize(MediaPlayerBar::kWidth, MediaPlayerBar::kHeight);
  TickCount = 0;
  Minutes = 0;
  Recording = false;
}

void Recorder::mpRecorderClick(BarButton Button, bool &DoDefault) {
  switch (Button) {
  case BarButton::Record:
    RecordBranch(DoDefault);
    break;
  case BarButton::Stop:
    StopBranch();
    break;
  case BarButton::Play:
    PlayBranch();
    break;
  }
}

void Recorder::RecordBranch(bool &DoDefault) {
  if (!AskNotice(notices_, kRecordNotice, ShowRecordNotice)) {
    DoDefault = false;
    return;
  }
  window_.SetSaveEnabled(false);
  Recording = true;
  window_.SetPropertiesEnabled(false);
  try {
    PrepareRecording();
  } catch (...) {
    // Leave a state that can be stopped and closed, then report.
    StopRecorder();
    throw;
  }
  if (!device_.IsOpen()) {
    // Nothing could be recorded: never show "RECORDING" with no Stop to end it.
    StopRecorder();
    throw EMCIDeviceError(std::string(kNoDeviceOpen));
  }
  // The device is open, so DeviceReady holds.
  try {
    device_.SetNotify(false);
    device_.StartRecording();
    window_.SetBarEnabled(kBusyButtons);
  } catch (const EMCIDeviceError &) {
  }
  window_.SetTimerEnabled(true);
  window_.SetActionBackground(kRed);
  window_.SetActionTextColour(kWhite);
  window_.SetActionCaption("RECORDING");
  // The bar's own StartRecording follows and asks for the notification.
}

void Recorder::StopBranch() {
  if (Recording) {
    window_.SetSaveEnabled(true);
  }
  StopRecorder();
}

void Recorder::PlayBranch() {
  window_.SetPropertiesEnabled(false);
  // MaxMinutes and MaxSeconds stay as loaded: the playback limit is applied by
  // UpdateElapsedTime while no recording runs.
  window_.SetActionTextColour(kWhite);
  window_.SetActionCaption("PLAYING");
  window_.SetTimerEnabled(true);
  if (DeviceReady) {
    try {
      device_.SetNotify(false);
      window_.SetBarEnabled(kBusyButtons);
      device_.Play();
      // The bar's own Play follows and asks for the notification.
      device_.SetNotify(true);
    } catch (const EMCIDeviceError &) {
    }
  }
}

void Recorder::mpRecorderNotify() { StopRecorder(); }

void Recorder::StopRecorder() {
  Recording = false;
  window_.SetPropertiesEnabled(true);
  window_.SetTimerEnabled(false);
  TickCount = 0;
  Minutes = 0;
  if (DeviceReady) {
    try {
      device_.SetNotify(false);
      device_.Stop();
      device_.Rewind();
      window_.SetBarEnabled(kIdleButtons);
    } catch (const EMCIDeviceError &) {
    }
  }
  window_.SetActionBackground(kBlack);
  window_.SetActionTextColour(kRed);
  window_.SetActionCaption("STOPPED");
  ClearBars();
}

void Recorder::PrepareRecording() {
  try {
    device_.Close();
    if (const auto name = TemplateRequestName(Quality)) {
      // A template that could not be written is not looked at: the open below
      // decides whether a recording can start.
      templates_.ExtractResourceToFile(*name, "music", tempRecordingFile_);
    }
    device_.SetFileName(tempRecordingFile_);
    device_.Open();
    DeviceReady = true;
    device_.SetNotify(false);
  } catch (const EMCIDeviceError &) {
  }
}

void Recorder::tmEQTimer() {
  TickCount = Incremented(TickCount);
  BarPhase = BarPhase == 1 ? 2 : 1;
  canvas_.SetPenWidth(kBarPenWidth);
  // Each tick blanks the previous tick's bars and draws new ones in between.
  if (BarPhase == 1) {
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
  const std::int32_t seconds = TickCount / kTicksPerSecond;
  const std::string secondsText = TwoDigits(seconds);
  const std::string minutesText = TwoDigits(Minutes);
  // The 480th tick of a minute reaches 60 seconds: the clock holds "59" until
  // the roll-over shows the new minute.
  if (secondsText != "60") {
    window_.SetLabel(DisplayLabel::lblss, secondsText);
  }
  window_.SetLabel(DisplayLabel::lblmm, minutesText);
  window_.RefreshLabel(DisplayLabel::lblss);
  window_.RefreshLabel(DisplayLabel::lblmm);

  // A playback runs to its own limit; a recording to the maximum time the
  // labels show. Each part is compared on its own.
  const std::int32_t maxMinutes = Recording ? MaxMinutes : kPlaybackMaxMinutes;
  const std::int32_t maxSeconds = Recording ? MaxSeconds : kPlaybackMaxSeconds;
  if (Minutes >= maxMinutes && seconds >= maxSeconds) {
    window_.SetTimerEnabled(false);
    window_.SetLabel(DisplayLabel::lblss, secondsText);
    window_.SetLabel(DisplayLabel::lblmm, minutesText);
    window_.RefreshLabel(DisplayLabel::lblss);
    window_.RefreshLabel(DisplayLabel::lblmm);
    bool DoDefault = false;
    mpRecorderClick(BarButton::Stop, DoDefault);
  }

  if (window_.TimerEnabled() && seconds > 59) {
    Minutes = Incremented(Minutes);
    TickCount = 0;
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
  window_.SetLabel(DisplayLabel::lblmsec, TwoDigits(MaxSeconds));
  window_.SetLabel(DisplayLabel::lblmmin, TwoDigits(MaxMinutes));
  window_.SetLabel(DisplayLabel::lblstereo, ChannelText(Quality));
  window_.SetLabel(DisplayLabel::lblquality, QualityText(Quality));
}

} // namespace tarvello
