// The recorder's one state: its transitions, and the window drawn from it.
#include "core/recorder/recorder_state.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace tarvello {
namespace {

using Doing = RecorderActivity;
using Take = TakeStanding;
using E = RecorderEvent;

// Written out by hand, since an enum cannot be looped over: a value added to either enum is drawn
// by the test of all states only once it is listed here too. Now 4 activities by 6 takes give 24
// states.
constexpr std::array kDoings{Doing::AtRest, Doing::Recording, Doing::Paused, Doing::Playing};
constexpr std::array kTakes{Take::None, Take::Empty, Take::NotSaved, Take::Saved, Take::Saving, Take::Held};

// Next is given a state and an event and returns the new state, so a row is the whole setup. Rows
// where from and to are equal pin that an event which does not fit is ignored and raises nothing:
// Record while playing, a pause at rest, or the end of a save when none runs.
TEST(RecorderStateTable, EachEventLeadsWhereTheRecorderAndTheTakeGo) {
  // In `from`, `event` leads to `to`.
  struct Row {
    const char *what;
    RecorderState from, to;
    E event;
  };
  // The same event leads to different takes depending on what went before. Stopped turns Recording
  // with None into NotSaved, leaves a Saved take alone after playing, and makes Empty out of None
  // at rest. StoppedDeviceClosed drops a Saved take to None but keeps NotSaved.
  const Row rows[] = {
      {"Record over a take not saved",
       {Doing::AtRest, Take::NotSaved},
       {Doing::Recording, Take::None},
       E::RecordStarted},
      {"Record while playing does nothing",
       {Doing::Playing, Take::Saved},
       {Doing::Playing, Take::Saved},
       E::RecordStarted},
      {"Play keeps the take as it stands",
       {Doing::AtRest, Take::NotSaved},
       {Doing::Playing, Take::NotSaved},
       E::PlayStarted},
      {"pause", {Doing::Recording, Take::None}, {Doing::Paused, Take::None}, E::PauseToggled},
      {"resume", {Doing::Paused, Take::None}, {Doing::Recording, Take::None}, E::PauseToggled},
      {"pause at rest does nothing",
       {Doing::AtRest, Take::Saved},
       {Doing::AtRest, Take::Saved},
       E::PauseToggled},
      {"a recording stopped is a take to save",
       {Doing::Recording, Take::None},
       {Doing::AtRest, Take::NotSaved},
       E::Stopped},
      {"a paused recording stopped too",
       {Doing::Paused, Take::None},
       {Doing::AtRest, Take::NotSaved},
       E::Stopped},
      {"a playback stopped leaves the take",
       {Doing::Playing, Take::Saved},
       {Doing::AtRest, Take::Saved},
       E::Stopped},
      {"a stop with the device open plays what is there",
       {Doing::AtRest, Take::None},
       {Doing::AtRest, Take::Empty},
       E::Stopped},
      {"a held file stays held", {Doing::AtRest, Take::Held}, {Doing::AtRest, Take::Held}, E::Stopped},
      {"a closed device plays only a take to save",
       {Doing::Playing, Take::Saved},
       {Doing::AtRest, Take::None},
       E::StoppedDeviceClosed},
      {"a closed device, a take to save",
       {Doing::AtRest, Take::NotSaved},
       {Doing::AtRest, Take::NotSaved},
       E::StoppedDeviceClosed},
      {"the device ends a recording with nothing",
       {Doing::Recording, Take::None},
       {Doing::AtRest, Take::Empty},
       E::EndedEmpty},
      {"a fresh template", {Doing::AtRest, Take::NotSaved}, {Doing::AtRest, Take::None}, E::FreshTemplate},
      {"an earlier take kept", {Doing::AtRest, Take::None}, {Doing::AtRest, Take::NotSaved}, E::TakeFound},
      {"another program holds the file",
       {Doing::AtRest, Take::None},
       {Doing::AtRest, Take::Held},
       E::TakeHeld},
      {"a save begins at rest", {Doing::AtRest, Take::NotSaved}, {Doing::AtRest, Take::Saving}, E::SaveBegun},
      {"no save while recording",
       {Doing::Recording, Take::None},
       {Doing::Recording, Take::None},
       E::SaveBegun},
      {"saved", {Doing::AtRest, Take::Saving}, {Doing::AtRest, Take::Saved}, E::Saved},
      {"a save failed", {Doing::AtRest, Take::Saving}, {Doing::AtRest, Take::NotSaved}, E::SaveFailed},
      {"a save's end with no save running",
       {Doing::AtRest, Take::Empty},
       {Doing::AtRest, Take::Empty},
       E::Saved},
      {"the file gone at closing", {Doing::AtRest, Take::Saved}, {Doing::AtRest, Take::None}, E::FileGone},
  };
  for (const Row &row : rows) {
    // Names the failing row, as the two states alone would not tell which one it was.
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Next(row.from, row.event), row.to);
  }
}

// What must hold of every state's drawing, whatever the table says.
TEST(RecorderLook, EveryStateIsDrawnByTheSameRules) {
  // Walks the full product of both lists, so the rules are also held to pairs that no row above
  // contains, such as Playing with Held.
  for (const Doing doing : kDoings) {
    for (const Take take : kTakes) {
      const RecorderState state{doing, take};
      // The numbers are the two enum values, the activity first and then the take.
      SCOPED_TRACE(std::to_string(static_cast<int>(doing)) + "/" + std::to_string(static_cast<int>(take)));
      const RecorderLook look = Draw(state);
      const bool atRest = doing == Doing::AtRest;
      EXPECT_EQ(look.bar == kBusyButtons, !atRest) << "Stop alone is offered exactly while a run goes";
      // A held file blocks both Record and Play; with no take, Record alone is left. AtRest with
      // None thus gives record true and play false, while Empty already allows Play.
      EXPECT_EQ(look.bar.record, atRest && take != Take::Held);
      EXPECT_EQ(look.bar.play, atRest && take != Take::Held && take != Take::None);
      // A take not saved may be saved while it plays as well as at rest: Playing with NotSaved
      // gives save true.
      EXPECT_EQ(look.save, take == Take::NotSaved && !IsRecording(doing));
      EXPECT_EQ(look.properties, atRest);
      // Paused is left out, which is what halts the clock and the bars during a pause.
      EXPECT_EQ(look.ticking, doing == Doing::Recording || doing == Doing::Playing);
      EXPECT_EQ(look.pause, IsRecording(doing));
      EXPECT_EQ(look.resume, doing == Doing::Paused);
      EXPECT_EQ(look.recordFrom, !IsRecording(doing));
      EXPECT_EQ(CanRun(look, ToolbarCommand::Save), look.save);
      EXPECT_EQ(CanRun(look, ToolbarCommand::Properties), look.properties);
      EXPECT_TRUE(CanRun(look, ToolbarCommand::Close)) << "closing is always asked; the query decides";
    }
  }
}

TEST(RecorderLook, TheStatusLabelReadsWhatTheRecorderDoesInItsColours) {
  struct Row {
    Doing doing;
    std::string caption;
    Rgb text;
    Rgb background;
  };
  const Row rows[] = {
      {Doing::AtRest, "STOPPED", kRed, kBlack},
      {Doing::Recording, "RECORDING", kWhite, kRed},
      {Doing::Paused, "PAUSED", kRed, kBlack},
      {Doing::Playing, "PLAYING", kWhite, kBlack},
  };
  for (const Row &row : rows) {
    // One take serves for all four rows, because caption and colours are looked up here by the
    // activity alone.
    const RecorderLook look = Draw({row.doing, Take::NotSaved});
    EXPECT_EQ(look.caption, row.caption);
    EXPECT_EQ(look.textColour, row.text) << row.caption;
    EXPECT_EQ(look.background, row.background) << row.caption;
  }
}

} // namespace
} // namespace tarvello
