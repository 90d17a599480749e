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

constexpr std::array kDoings{Doing::AtRest, Doing::Recording, Doing::Paused, Doing::Playing};
constexpr std::array kTakes{Take::None, Take::Empty, Take::NotSaved, Take::Saved, Take::Saving, Take::Held};

TEST(RecorderStateTable, EachEventLeadsWhereTheRecorderAndTheTakeGo) {
  struct Row {
    const char *what;
    RecorderState from;
    E event;
    RecorderState to;
  };
  const Row rows[] = {
      {"Record over a take not saved",
       {Doing::AtRest, Take::NotSaved},
       E::RecordStarted,
       {Doing::Recording, Take::None}},
      {"Record while playing does nothing",
       {Doing::Playing, Take::Saved},
       E::RecordStarted,
       {Doing::Playing, Take::Saved}},
      {"Play keeps the take as it stands",
       {Doing::AtRest, Take::NotSaved},
       E::PlayStarted,
       {Doing::Playing, Take::NotSaved}},
      {"pause", {Doing::Recording, Take::None}, E::PauseToggled, {Doing::Paused, Take::None}},
      {"resume", {Doing::Paused, Take::None}, E::PauseToggled, {Doing::Recording, Take::None}},
      {"pause at rest does nothing",
       {Doing::AtRest, Take::Saved},
       E::PauseToggled,
       {Doing::AtRest, Take::Saved}},
      {"a recording stopped is a take to save",
       {Doing::Recording, Take::None},
       E::Stopped,
       {Doing::AtRest, Take::NotSaved}},
      {"a paused recording stopped too",
       {Doing::Paused, Take::None},
       E::Stopped,
       {Doing::AtRest, Take::NotSaved}},
      {"a playback stopped leaves the take",
       {Doing::Playing, Take::Saved},
       E::Stopped,
       {Doing::AtRest, Take::Saved}},
      {"a stop with the device open plays what is there",
       {Doing::AtRest, Take::None},
       E::Stopped,
       {Doing::AtRest, Take::Empty}},
      {"a held file stays held", {Doing::AtRest, Take::Held}, E::Stopped, {Doing::AtRest, Take::Held}},
      {"a closed device plays only a take to save",
       {Doing::Playing, Take::Saved},
       E::StoppedDeviceClosed,
       {Doing::AtRest, Take::None}},
      {"a closed device, a take to save",
       {Doing::AtRest, Take::NotSaved},
       E::StoppedDeviceClosed,
       {Doing::AtRest, Take::NotSaved}},
      {"the device ends a recording with nothing",
       {Doing::Recording, Take::None},
       E::EndedEmpty,
       {Doing::AtRest, Take::Empty}},
      {"a fresh template", {Doing::AtRest, Take::NotSaved}, E::FreshTemplate, {Doing::AtRest, Take::None}},
      {"an earlier take kept", {Doing::AtRest, Take::None}, E::TakeFound, {Doing::AtRest, Take::NotSaved}},
      {"another program holds the file",
       {Doing::AtRest, Take::None},
       E::TakeHeld,
       {Doing::AtRest, Take::Held}},
      {"a save begins at rest", {Doing::AtRest, Take::NotSaved}, E::SaveBegun, {Doing::AtRest, Take::Saving}},
      {"no save while recording",
       {Doing::Recording, Take::None},
       E::SaveBegun,
       {Doing::Recording, Take::None}},
      {"saved", {Doing::AtRest, Take::Saving}, E::Saved, {Doing::AtRest, Take::Saved}},
      {"a save failed", {Doing::AtRest, Take::Saving}, E::SaveFailed, {Doing::AtRest, Take::NotSaved}},
      {"a save's end with no save running",
       {Doing::AtRest, Take::Empty},
       E::Saved,
       {Doing::AtRest, Take::Empty}},
      {"the file gone at closing", {Doing::AtRest, Take::Saved}, E::FileGone, {Doing::AtRest, Take::None}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(Next(row.from, row.event), row.to);
  }
}

// What must hold of every state's drawing, whatever the table says.
TEST(RecorderLook, EveryStateIsDrawnByTheSameRules) {
  for (const Doing doing : kDoings) {
    for (const Take take : kTakes) {
      const RecorderState state{doing, take};
      SCOPED_TRACE(std::to_string(static_cast<int>(doing)) + "/" + std::to_string(static_cast<int>(take)));
      const RecorderLook look = Draw(state);
      const bool atRest = doing == Doing::AtRest;
      EXPECT_EQ(look.bar == kBusyButtons, !atRest) << "Stop alone is offered exactly while a run goes";
      EXPECT_EQ(look.bar.record, atRest && take != Take::Held);
      EXPECT_EQ(look.bar.play, atRest && take != Take::Held && take != Take::None);
      EXPECT_EQ(look.save, take == Take::NotSaved && !IsRecording(doing));
      EXPECT_EQ(look.properties, atRest);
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
    const RecorderLook look = Draw({row.doing, Take::NotSaved});
    EXPECT_EQ(look.caption, row.caption);
    EXPECT_EQ(look.textColour, row.text) << row.caption;
    EXPECT_EQ(look.background, row.background) << row.caption;
  }
}

} // namespace
} // namespace tarvello
