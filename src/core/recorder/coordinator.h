#pragma once
// The main window's model: it owns the recorder and the take's owner and is
// the one place where the user's commands, the device's notices and the take's
// questions meet. Calls go one way, down to the recorder and the owner and out
// to the views; neither calls back. Every question to the user and every
// report goes through the TakeView, so the whole flow of a take (an earlier
// take at start, saving, closing) is a plain function of the answers.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/recorder/button_bar.h"
#include "core/recorder/recorder.h"
#include "core/recorder/recorder_state.h"
#include "core/take/take_owner.h"

namespace tarvello {

// How a question box was answered; None when it closed without an answer
// (Esc, its close box).
enum class QuestionAnswer { Yes, No, None };

// The questions, dialogs and reports of the take, as the main window shows them.
class TakeView {
public:
  virtual ~TakeView() = default;
  // A question box with Yes and No.
  virtual QuestionAnswer Ask(std::string_view caption, std::string_view text) = 0;
  // A warning box.
  virtual void Warn(std::string_view caption, std::string_view text) = 0;
  // The save dialog for the format's files, opening in `folder` (empty: where
  // it opened last, or the system's choice); nothing when cancelled.
  virtual std::optional<std::string> AskSaveName(const std::string &folder, take::SaveFormat format) = 0;
  // The saving panel over the display, naming the format, the window disabled
  // and the busy cursor; false puts the window back (whatever the format), and
  // is safe when it was never shown.
  virtual void ShowSaving(bool saving, take::SaveFormat format) = 0;
  // Runs `save`, off the window thread where it can, the window going on
  // answering the system meanwhile; passes on what `save` raises.
  virtual take::SaveResult RunSave(const std::function<take::SaveResult()> &save) = 0;
  // The save-result dialog, shown modally.
  virtual void ReportSave(std::string_view caption, std::string_view message, bool saved) = 0;
  // Looks again, now and then, at a take that could not be read (LookAgain).
  virtual void WatchUnreadableTake(bool watch) = 0;
};

inline constexpr std::string_view kFoundCaption = "Recording found";
inline constexpr std::string_view kFoundText =
    "A recording from an earlier run was found.\nDo you want to save it?";
inline constexpr std::string_view kSaveFileCaption = "Save file";
inline constexpr std::string_view kSaveFileText =
    "This wave file has not been saved. Do you want to save it\nbefore closing the Tarvello?";
inline constexpr std::string_view kStillRecordingCaption = "Recording";
inline constexpr std::string_view kStillRecordingText =
    "The Tarvello is still recording and can not close! Please\nstop the recorder first and then close the "
    "program.";
// The box that tells of an earlier take another program holds.
inline constexpr std::string_view kTakeInUseCaption = "Recording in use";
inline constexpr std::string_view kTakeInUseText =
    "A recording from an earlier run was found, but another program is using it. Tarvello keeps it and "
    "offers to save it as soon as it can be read.";
// The box that refuses a save onto the recording file.
inline constexpr std::string_view kOntoItselfCaption = "Choose another file";
inline constexpr std::string_view kOntoItselfText =
    "This is the file Tarvello records into, so the recording cannot be saved onto it. Please choose "
    "another name or folder.";

class Coordinator final : public BarPressHandler {
public:
  // Everything passed in must outlive it.
  Coordinator(WaveDevice &device, RecorderWindow &window, BarCanvas &canvas, NoticeDialog &notices,
              take::TakeFiles &files, TakeView &view);

  [[nodiscard]] Recorder &GetRecorder() { return recorder_; }
  [[nodiscard]] const Recorder &GetRecorder() const { return recorder_; }
  [[nodiscard]] RecorderLook Look() const { return recorder_.Look(); }

  // The window's first showing: the settings, a take an earlier run left
  // (offered, kept or given up), a fresh recording file, the display.
  void StartUp();
  // The timer of a take that could not be read: looks again.
  void LookAgain();

  // The user's commands: the bar's buttons, pause, the toolbar's Save (and
  // Save as FLAC), and the close query (true: the window may close).
  void PressButton(BarButton button, bool &runBarAction) override;
  void TogglePause() { recorder_.TogglePause(); }
  void SaveFromToolbar(take::SaveFormat format = take::SaveFormat::Wave);
  bool CloseQuery();
  // The device's notice that a command has ended.
  void CommandEnded(NotifyOutcome outcome, unsigned deviceId) { recorder_.CommandEnded(outcome, deviceId); }

  // Saves the take into `target` with the saving panel showing. True when the
  // window may go on (saved, or there was nothing to save, or the device failed).
  bool Save(const std::string &target, take::SaveFormat format = take::SaveFormat::Wave);

private:
  // What the owner decided about the file at start or once it can be read;
  // true when the file stays as it is (no fresh template).
  bool Follow(const take::Decision &decision);
  // A fresh template at start: a failure to write it is told only when the
  // file was made but not filled (a full disk).
  void PrepareAtStart();
  // A warning box, written into the log first.
  void Tell(std::string_view caption, std::string_view text);

  TakeView &view_;
  take::TakeOwner owner_;
  Recorder recorder_;
};

} // namespace tarvello
