#pragma once
// The recorder's one state: what it is doing and where the take stands, with
// its transitions as one table. The main window is drawn from it and from
// nothing else: the bar's buttons, the save and properties buttons, the
// display's ticking, the status label and the system menu's items. No widget
// holds any of it.

#include <string_view>

#include "core/colours.h"
#include "core/recorder/button_bar.h"
#include "core/recorder/toolbar_commands.h"

namespace tarvello {

// Where the take in the recording file stands.
enum class TakeStanding {
  None,     // no take: a fresh template or no file; nothing to play
  Empty,    // a run has ended but left nothing to save; it plays (to its end at once)
  NotSaved, // a take not yet saved: saving offered, and closing asks about it
  Saved,    // saved, or given up: it plays, and nothing asks about it
  Saving,   // a save reads it
  Held,     // another program holds the file: nothing can be done with it
};

struct RecorderState {
  RecorderActivity doing = RecorderActivity::AtRest;
  TakeStanding take = TakeStanding::None;
  bool operator==(const RecorderState &) const = default;
};

// What happened to the recorder or to its take.
enum class RecorderEvent {
  RecordStarted, // a recording runs: what the file held is being recorded over
  PlayStarted,
  PauseToggled,        // a recording pauses, or a paused one goes on
  Stopped,             // a run ends or is stopped, the device open: a recording is a take
  StoppedDeviceClosed, // the same, with the device closed: only a take to save still plays
  EndedEmpty,          // the device ended a recording that took no sound
  FreshTemplate,       // the file holds a fresh template
  TakeFound,           // a take an earlier run left in the file is kept, not yet saved
  TakeHeld,            // another program holds the file
  SaveBegun,
  Saved,
  SaveFailed, // failed, refused, or not finished: the take is still to save
  FileGone,   // closing deleted the file (or there was none)
};

// The table: the state after `event`. An event that does not apply to the
// state leaves it as it is.
RecorderState Next(RecorderState state, RecorderEvent event);

[[nodiscard]] inline bool IsRecording(RecorderActivity doing) {
  return doing == RecorderActivity::Recording || doing == RecorderActivity::Paused;
}

// What the main window shows of a state.
struct RecorderLook {
  BarButtons bar;
  bool save = false;       // btnsave, and its system menu item
  bool properties = false; // btnprop, and its system menu item
  bool ticking = false;    // the display's timer: the bars and the clock move
  std::string_view caption;
  Rgb textColour;
  Rgb background;
  bool pause = false;      // "Pause recording" can act
  bool resume = false;     // the item reads "Resume recording"
  bool recordFrom = false; // "Record from" can act
  bool operator==(const RecorderLook &) const = default;
};

RecorderLook Draw(RecorderState state);

// Whether the toolbar command can act in that look; its button and its menu
// item are greyed otherwise.
bool CanRun(const RecorderLook &look, ToolbarCommand command);

} // namespace tarvello
