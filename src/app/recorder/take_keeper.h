#pragma once
// The main window's side of the take: it asks the take's owner what becomes of
// the recording file at start, on saving and on closing, and has the window
// show what it says. The questions, the save dialog and the result dialog are
// the window's; the file is the owner's alone.

#include "core/recorder/recorder.h"
#include "core/take/take_owner.h"
#include "win32/take_files.h"

#include <optional>
#include <string>

namespace tarvello::app {

// What the keeper needs of the main window.
class TakeView {
public:
  virtual ~TakeView() = default;
  // The save dialog, in the folder of the last save when asked; nothing when cancelled.
  virtual std::optional<std::string> AskSaveName(bool fromLastFolder) = 0;
  // The saving panel over the display, the window disabled and the busy cursor;
  // false puts the window back.
  virtual void ShowSaving(bool saving) = 0;
  // The save-result dialog, shown modally.
  virtual void ReportSave(const std::string &caption, const std::string &message, bool saved) = 0;
  virtual void SetBar(BarButtons buttons) = 0;
  virtual void SetSaveEnabled(bool enabled) = 0;
  [[nodiscard]] virtual bool SaveEnabled() const = 0;
  // Looks again, now and then, at a take that could not be read (LookAgain).
  virtual void WatchUnreadableTake(bool watch) = 0;
};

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
inline constexpr std::string_view kTemplateCaption = "Recording file";

class TakeKeeper final {
public:
  // All three must outlive it; the recorder is only used once the window shows.
  TakeKeeper(TakeView &view, Recorder &recorder, WaveDevice &device);

  // The take's owner, which the recorder asks for the recording file.
  [[nodiscard]] take::TakeOwner &Owner() { return owner_; }

  // At start, before the first template: the leftover check. True when the
  // file stays as it is (the recorder then prepares nothing).
  bool OfferEarlierTake();
  // Start-up has ended: a template that cannot be written is reported as the
  // error of the press that asked for it from now on.
  void StartedUp() { atStart_ = false; }
  // The timer of a take that could not be read.
  void LookAgain();

  // The toolbar's Save: stops the recorder, asks for a name and saves.
  void SaveFromToolbar();
  // Saves the take into `target` with the saving panel showing; the copy runs
  // off the window thread, which goes on answering. True when it was saved.
  bool Save(const std::string &target);
  [[nodiscard]] bool Saving() const { return owner_.Saving(); }

  // The close query: refuses while recording or saving, offers to save a take
  // not yet saved, and lets the owner deal with the file once closing is agreed.
  bool CloseQuery();

  // The recorder's fresh template could not be written: noted, and at start told.
  void TemplateNotWritten(const take::FileResult &failure);

private:
  // Shows what the owner decided; true when the file stays as it is.
  bool Follow(const take::Decision &decision);
  void Show(const take::Decision &decision);
  take::SaveResult SaveOffWindowThread(const std::string &target);

  TakeView &view_;
  Recorder &recorder_;
  WaveDevice &device_;
  win32::Win32TakeFiles files_;
  take::TakeOwner owner_;
  bool atStart_ = true;
};

} // namespace tarvello::app
