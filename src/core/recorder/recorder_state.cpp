#include "core/recorder/recorder_state.h"

#include <array>
#include <optional>

namespace tarvello {

namespace {

using Doing = RecorderActivity;
using Take = TakeStanding;
using E = RecorderEvent;

// One rule: in a state that matches (an empty field matches anything), the
// event leads to the state given (an empty field stays as it was).
struct Rule {
  E event;
  std::optional<Doing> doing;
  std::optional<Take> take;
  std::optional<Doing> toDoing;
  std::optional<Take> toTake;
};

// Recording and Paused both stand for "a recording": the rules for one are
// written for each. The first rule that matches decides.
constexpr std::array kRules{
    Rule{E::RecordStarted, Doing::AtRest, {}, Doing::Recording, Take::None},
    Rule{E::PlayStarted, Doing::AtRest, {}, Doing::Playing, {}},
    Rule{E::PauseToggled, Doing::Recording, {}, Doing::Paused, {}},
    Rule{E::PauseToggled, Doing::Paused, {}, Doing::Recording, {}},
    // A recording stopped is a take to save; at rest, an open device plays
    // whatever the file holds.
    Rule{E::Stopped, Doing::Recording, {}, Doing::AtRest, Take::NotSaved},
    Rule{E::Stopped, Doing::Paused, {}, Doing::AtRest, Take::NotSaved},
    Rule{E::Stopped, {}, Take::None, Doing::AtRest, Take::Empty},
    Rule{E::Stopped, {}, {}, Doing::AtRest, {}},
    // A device that could not be opened again plays only a take still to save:
    // Play tries the file again.
    Rule{E::StoppedDeviceClosed, Doing::Recording, {}, Doing::AtRest, Take::NotSaved},
    Rule{E::StoppedDeviceClosed, Doing::Paused, {}, Doing::AtRest, Take::NotSaved},
    Rule{E::StoppedDeviceClosed, {}, Take::Empty, Doing::AtRest, Take::None},
    Rule{E::StoppedDeviceClosed, {}, Take::Saved, Doing::AtRest, Take::None},
    Rule{E::StoppedDeviceClosed, {}, {}, Doing::AtRest, {}},
    Rule{E::EndedEmpty, {}, {}, Doing::AtRest, Take::Empty},
    Rule{E::FreshTemplate, {}, {}, {}, Take::None},
    Rule{E::TakeFound, {}, {}, {}, Take::NotSaved},
    Rule{E::TakeHeld, {}, {}, {}, Take::Held},
    Rule{E::SaveBegun, Doing::AtRest, {}, {}, Take::Saving},
    Rule{E::Saved, {}, Take::Saving, {}, Take::Saved},
    Rule{E::SaveFailed, {}, Take::Saving, {}, Take::NotSaved},
    Rule{E::FileGone, Doing::AtRest, {}, {}, Take::None},
};

} // namespace

RecorderState Next(RecorderState state, RecorderEvent event) {
  for (const Rule &rule : kRules) {
    if (rule.event != event || (rule.doing && *rule.doing != state.doing) ||
        (rule.take && *rule.take != state.take)) {
      continue;
    }
    return {.doing = rule.toDoing.value_or(state.doing), .take = rule.toTake.value_or(state.take)};
  }
  return state;
}

namespace {

struct Status {
  std::string_view caption;
  Rgb textColour;
  Rgb background;
};

// The status label: paused reads in the stopped state's colours.
Status StatusOf(Doing doing) {
  switch (doing) {
  case Doing::Recording:
    return {"RECORDING", kWhite, kRed};
  case Doing::Paused:
    return {"PAUSED", kRed, kBlack};
  case Doing::Playing:
    return {"PLAYING", kWhite, kBlack};
  case Doing::AtRest:
    break;
  }
  return {"STOPPED", kRed, kBlack};
}

} // namespace

RecorderLook Draw(RecorderState state) {
  RecorderLook look;
  const Status status = StatusOf(state.doing);
  look.caption = status.caption;
  look.textColour = status.textColour;
  look.background = status.background;
  if (state.doing != Doing::AtRest) {
    look.bar = kBusyButtons;
  } else if (state.take != Take::Held) {
    look.bar = {.play = state.take != Take::None, .record = true};
  }
  look.save = !IsRecording(state.doing) && state.take == Take::NotSaved;
  look.properties = state.doing == Doing::AtRest;
  look.ticking = state.doing == Doing::Recording || state.doing == Doing::Playing;
  look.pause = CanAct(RecorderCommand::Pause, state.doing);
  look.resume = state.doing == Doing::Paused;
  look.recordFrom = CanAct(RecorderCommand::RecordFrom, state.doing);
  return look;
}

bool CanRun(const RecorderLook &look, ToolbarCommand command) {
  switch (command) {
  case ToolbarCommand::Save:
    return look.save;
  case ToolbarCommand::Properties:
    return look.properties;
  case ToolbarCommand::Volume:
  case ToolbarCommand::About:
  case ToolbarCommand::Close:
    break;
  }
  return true;
}

} // namespace tarvello
