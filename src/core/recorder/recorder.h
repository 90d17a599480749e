#pragma once
// The main window's recorder: Record, Stop and Play from the button bar, the
// recorder's state, the activity display (bars and elapsed clock) and the
// automatic stop. It reaches the window, the bar image and the notice window
// only through the interfaces below; the recording file through its owner.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/colours.h"
#include "core/errors.h"
#include "core/presets.h"
#include "core/recorder/button_bar.h"
#include "core/recorder/input_choice.h"
#include "core/recorder/notice.h"
#include "core/recorder/recorder_state.h"
#include "core/recorder/refused_start.h"
#include "core/recorder/toolbar_commands.h"
#include "core/settings/settings_store.h"
#include "core/take/take_owner.h"
#include "core/wave/wave_device.h"

namespace tarvello {

// The bar colours, by the index that PickBarColour draws.
inline constexpr Rgb kBarColours[8] = {
    {248, 159, 39},                  // orange
    kYellow,        {124, 148, 243}, // light blue
    {255, 32, 216},                  // pink
    kAqua,          kLime,           kRed, kWhite,
};

// The texts of the display that the recorder writes: the elapsed clock, the
// maximum record time, and the quality and channels of the preset.
enum class DisplayLabel { ElapsedSeconds, ElapsedMinutes, MaxMinutes, MaxSeconds, Quality, Channels };

// The main window's controls as the recorder drives them.
class RecorderWindow {
public:
  virtual ~RecorderWindow() = default;

  // Reads the stored settings into the recorder's settings (quality, maximum
  // time, the two notice switches, the folder of the last save) and into the
  // properties dialog, then calls Recorder::ShowRecordSettings as its last step.
  virtual void LoadSettings() = 0;

  // Shows the recorder's state as drawn from it: the bar's enabled buttons, the
  // save and properties buttons, the display's ticking (every 125 ms a tick
  // calls Recorder::ShowTick), the status label and the system menu's items.
  virtual void ShowState(const RecorderLook &look) = 0;
  // The bar's size: MediaPlayerBar::kWidth x kHeight.
  virtual void SetBarSize(int width, int height) = 0;

  virtual void SetLabel(DisplayLabel label, std::string_view text) = 0;
  // Repaints the label now, not at the next paint.
  virtual void RefreshLabel(DisplayLabel label) = 0;

  // The bar image repaints without painting its background first.
  virtual void MakeBarImageOpaque() = 0;

  // Tells the user what went wrong with the sound device or the recording
  // file; the recorder has noted it in the log.
  virtual void ShowProblem(std::string_view caption, std::string_view text) = 0;
  // The application's standard error report, for a failure that ends what the
  // user asked for; the program goes on.
  virtual void ReportFailure(std::string_view text) = 0;
};

// The canvas of the bar image: a 250 x 46 bitmap, black at start, drawn with
// a solid pen. Lines of width 5 have rounded ends.
class BarCanvas {
public:
  virtual ~BarCanvas() = default;
  virtual void SetPenColour(Rgb colour) = 0;
  virtual void SetPenWidth(int width) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  // Releases the canvas's drawing objects; changes nothing visible.
  virtual void Refresh() = 0;
};

// A playback stops by itself only at this time.
inline constexpr int kPlaybackMaxMinutes = 60;
inline constexpr int kPlaybackMaxSeconds = 59;

// The text the device gives when no device is open.
inline constexpr std::string_view kNoDeviceOpen = "No MCI device open";

// What the user is told when a run stops by itself.
inline constexpr std::string_view kStoppedCaption = "Recording stopped";
inline constexpr std::string_view kPlaybackStoppedCaption = "Playback stopped";
// Why a recording or playback that the device ended by itself stopped, and,
// for a recording, whether anything of it was kept.
std::string RunEndText(RunEnd end, bool recording, bool keptSound);

// The caption of the box that tells why the recording file cannot be written.
inline constexpr std::string_view kTemplateCaption = "Recording file";
// Why the recording file cannot be written in `folder`, for `cause`: a long
// folder is shortened in its middle, so that the cause always shows in a box.
std::string RecordingFileProblemText(const std::string &folder, const std::string &cause);
// Notes a failed step on the recording file in the log; one with no step of its
// own was noted where it was found.
void NoteFileFailure(const take::FileResult &failure);

// What PrepareRecording does when the fresh template cannot be written.
enum class OnTemplateFailure {
  OpenAnyway, // the device is opened on what is there: the open decides
  LeaveClosed // the device stays closed: nothing is recorded into what is there
};

class Recorder final : public BarPressHandler {
public:
  // Everything passed in must outlive the recorder. The device records into
  // the file of the take's owner, at the path the owner resolved.
  Recorder(WaveDevice &device, RecorderWindow &window, BarCanvas &canvas, take::TakeOwner &take,
           NoticeDialog &notices);

  // The settings, set by RecorderWindow::LoadSettings; the notices answered and
  // the folder of the last save change them too.
  [[nodiscard]] int Quality() const { return quality_; }
  [[nodiscard]] int MaxMinutes() const { return maxMinutes_; }
  [[nodiscard]] int MaxSeconds() const { return maxSeconds_; }
  [[nodiscard]] bool ShowVolumeNotice() const { return showVolumeNotice_; }
  [[nodiscard]] bool ShowRecordNotice() const { return showRecordNotice_; }
  [[nodiscard]] const std::string &LastSavePath() const { return lastSavePath_; }
  void SetQuality(int quality) { quality_ = quality; }
  void SetMaxMinutes(int minutes) { maxMinutes_ = minutes; }
  void SetMaxSeconds(int seconds) { maxSeconds_ = seconds; }
  void SetShowVolumeNotice(bool show) { showVolumeNotice_ = show; }
  void SetShowRecordNotice(bool show) { showRecordNotice_ = show; }
  // The folder the next save starts in.
  void SetLastSavePath(std::string folder) { lastSavePath_ = std::move(folder); }
  // Both notices are asked again, ticked "Do not show this message again!" or not.
  void ShowNoticesAgain();

  // The recorder's one state, and the window as drawn from it.
  [[nodiscard]] const RecorderState &State() const { return state_; }
  [[nodiscard]] RecorderLook Look() const { return Draw(state_); }
  // Moves the state on by the table and shows the new state.
  void Apply(RecorderEvent event);

  // Recording is true exactly while a recording runs, paused or not;
  // DeviceReady once the device has been opened on the recording file.
  [[nodiscard]] bool Recording() const { return IsRecording(state_.doing); }
  [[nodiscard]] bool DeviceReady() const { return deviceReady_; }

  // The input recordings are made from, chosen by name; the next Record uses it.
  [[nodiscard]] InputChoice &Input() { return input_; }

  // Pauses a recording, or resumes a paused one in the same take; nothing at
  // rest or while playing. While paused the display and its clock stand still,
  // so the clock and the maximum time count recorded time only.
  void TogglePause();
  // Activity display: which set of columns gets bars (1 or 2), ticks in the
  // current minute, whole minutes. Signed 32-bit; an overflow raises EIntOverflow.
  [[nodiscard]] std::int32_t BarPhase() const { return barPhase_; }
  [[nodiscard]] std::int32_t TickCount() const { return tickCount_; }
  [[nodiscard]] std::int32_t Minutes() const { return minutes_; }

  // The first steps of the window's first showing: the stored settings, then,
  // once the recording file has been dealt with, the display set up.
  void LoadSettings() { window_.LoadSettings(); }
  void SetUpDisplay();

  // A press of a bar button (also run by the automatic stop with Stop and
  // runBarAction false). Record asks the record notice first and clears
  // runBarAction when it is declined. Errors other than the device's pass to the
  // caller, and so does EMCIDeviceError "No MCI device open" when Record finds no
  // open device; in both cases the recorder is stopped first.
  void PressButton(BarButton button, bool &runBarAction) override;

  // The device's notice that a command which asked for one has ended, however,
  // with the outcome and the device id that came with it. Only the notice of
  // the device's current run counts: one of an earlier run (Stop followed at
  // once by Play) must not end the next. A recording that the device ended by
  // itself is a take, and the user is told why it stopped.
  void CommandEnded(NotifyOutcome outcome, unsigned deviceId);

  // Before the volume control opens: during a recording the volume notice asks
  // first. True when the volume control may open.
  bool MayOpenVolumeControl();

  // Brings the recorder to rest; safe in every state, and running it twice is
  // the same as once. A recording stopped is a take not yet saved.
  void StopRecorder();

  // Closes the device, has the owner write a fresh template of the current
  // Quality into the recording file and opens the device on it. Device errors
  // end it silently. What became of the template: Refused while the owner
  // saves the take (nothing is done then), NotAsked for a quality outside the table.
  take::FileResult PrepareRecording(OnTemplateFailure onFailure = OnTemplateFailure::OpenAnyway);

  // Opens the device on the recording file as it stands, keeping the take in
  // it. False when it cannot be opened or holds no sound.
  bool OpenRecordingFile();
  // Before the take in the file is used: the device opened again when an earlier
  // open failed (the file was held by another program). True when it is open.
  bool ReopenIfClosed();
  // Closing: the device lets the recording file go; a device error is noted.
  void CloseDevice();

  // One tick of the display's timer: redraws the bars and advances the clock.
  void ShowTick();
  // Sets the pen to one of the bar colours, at random.
  void PickBarColour();
  // Shows the elapsed time; stops the run at its maximum time; rolls the minute.
  void UpdateElapsedTime();
  // Blanks every bar column of the image.
  void ClearBars();
  // Shows the maximum time, quality and channel texts of the current settings.
  void ShowRecordSettings();

private:
  // Sets the clock where only hours of ticks would bring it.
  friend struct RecorderTestAccess;

  // Opens the device on the owner's path; raises what the device raises.
  void OpenDevice();
  // Opens the device on the recording file; false when the device refuses.
  bool OpenDeviceOnRecordingFile();
  void NoteDeviceError(std::string_view doing, const EMCIDeviceError &error) const;
  void RecordBranch(bool &runBarAction);
  void StopBranch(bool &runBarAction);
  // Points the device at the chosen input; tells once of one that is missing.
  void UseChosenInput();
  void PlayBranch(bool &runBarAction);
  // Stops the device and the clock: the part of every stop before the state moves.
  void StopRun();
  // The stop's event: a closed device plays only a take still to save.
  [[nodiscard]] RecorderEvent StopEvent() const;
  // What a run is, and what the user is told when the device refuses to start
  // it, by the device's error code.
  struct RunStart {
    std::string_view doing;
    ToldProblem (*refused)(unsigned errorCode);
  };
  // Notes the problem in the log as the user is told it, and tells it.
  void Tell(std::string_view caption, std::string_view text);
  // Starts a run through `start`. When the device refuses, the recorder is
  // stopped and the user is told: false.
  bool StartRun(const RunStart &run, const std::function<void()> &start, bool &runBarAction);
  void DrawBar(int x);
  void DrawBlank(int x);

  WaveDevice &device_;
  RecorderWindow &window_;
  BarCanvas &canvas_;
  take::TakeOwner &take_;
  NoticeDialog &notices_;

  int quality_ = kDefaultQuality;
  int maxMinutes_ = settings::kDefaultMaxMinutes;
  int maxSeconds_ = settings::kDefaultMaxSeconds;
  bool showVolumeNotice_ = true;
  bool showRecordNotice_ = true;
  std::string lastSavePath_;

  RecorderState state_;
  bool deviceReady_ = false;
  InputChoice input_;
  std::int32_t barPhase_ = 0;
  std::int32_t tickCount_ = 0;
  std::int32_t minutes_ = 0;
};

} // namespace tarvello
