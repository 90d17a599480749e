/*
 * Builds the recorder's window and connects it both ways: clicks, timer ticks and device
 * notifications go to the coordinator or the recorder, which drive the controls back through the
 * interfaces the window implements. Creation makes the controls first and registers the program
 * afterwards; showing the window applies the stored input and meter choices, then starts the
 * coordinator. State arrives as one look, compared with the last one drawn. The bar image has two
 * users, the recorder's random bars and the level meter, and the bars' drawing calls are dropped
 * while the meter shows.
 */
#include "app/recorder/main_window.h"

#include "app/dialogs/about.h"
#include "app/dialogs/misc_messages.h"
#include "app/dialogs/properties.h"
#include "app/dialogs/saved.h"
#include "app/pictures/toolbar_pictures.h"
#include "core/errors.h"
#include "core/paths.h"
#include "ui/application.h"
#include "win32/acl.h"
#include "win32/app_paths.h"
#include "win32/error_report.h"
#include "win32/message_boxes.h"
#include "win32/product_list.h"

namespace tarvello::app {

namespace {

using ui::Alignment;
using ui::Bevel;
using ui::ToColorref;

// Shared by the display panel and the saving panel, so that the one covers the other with the same
// frame and ground.
ui::Panel::Style DisplayPanelStyle() {
  return {.colour = ToColorref(kBlack), .outer = Bevel::Raised, .inner = Bevel::Lowered};
}

// A label on the black display panel.
ui::Label::Style OnDisplay(Rgb colour, Alignment alignment = Alignment::Left, bool autoSize = false) {
  // With autoSize the label is created 0 by 0 and takes its size from its text; the others need
  // the fixed bounds passed to Create.
  return {.textColour = ToColorref(colour),
          .background = ToColorref(kBlack),
          .font = {},
          .alignment = alignment,
          .autoSize = autoSize};
}

// Centred within the bounds the label is created with, so a text of another length stays in the
// middle. Only the saving panel's long explanation wraps, over a box 44 pixels high.
ui::Label::Style Bold(Rgb colour, int pixelHeight, bool wordWrap = false) {
  return {.textColour = ToColorref(colour),
          .background = ToColorref(kBlack),
          .font = {.pixelHeight = pixelHeight, .bold = true},
          .alignment = Alignment::Centre,
          .wordWrap = wordWrap};
}

ui::Label::Style CaptionStyle() { return {.autoSize = true}; }

} // namespace

// The button list given to keyboard_ must follow the order of ToolbarCommand, since a command is
// used as an index into it. recorder_ is a reference into coordinator_, so coordinator_ has to be
// declared, and so constructed, before it. The functions given to levels_ read the recorder when
// they are called, not here, so the meter sees the quality and state of that moment.
TForm1::TForm1(Tfmproperties &fmproperties, NoticeDialog &fmmessage, TAboutBox &aboutBox, Tfmsaved &fmsaved)
    : Form(ui::FormSpec{.className = "TForm1",
                        .name = "Form1",
                        .caption = "Tarvello",
                        .clientWidth = 299,
                        .clientHeight = 206,
                        .border = ui::BorderStyle::Single,
                        .minimizeBox = true,
                        .position = std::nullopt,
                        .fontHeight = 11}),
      fmproperties_(fmproperties), fmmessage_(fmmessage), aboutBox_(aboutBox), fmsaved_(fmsaved),
      Panel2("Panel2", {}), btnsave("btnsave", pictures::Save(), "Save current sound to file"),
      btnprop("btnprop", pictures::Properties(), "Set recorder properties"),
      SpeedButton2("SpeedButton2", pictures::Volume(), "Show volume control"),
      SpeedButton1("SpeedButton1", pictures::About(), "About Tarvello"),
      btnclose("btnclose", pictures::Close(), "Close"),
      keyboard_({&btnsave, &btnprop, &SpeedButton2, &SpeedButton1, &btnclose}, *this),
      panEQ("panEQ", DisplayPanelStyle()),
      Panel1("Panel1", {.colour = ToColorref(kBlack), .outer = Bevel::Lowered, .inner = Bevel::Raised}),
      imeq("imeq"), Label1("Label1", OnDisplay(kYellow)), lblmm("lblmm", OnDisplay(kWhite, Alignment::Right)),
      Label4("Label4", OnDisplay(kWhite)), lblss("lblss", OnDisplay(kWhite)),
      Label8("Label8", OnDisplay(kLime)), lblmmin("lblmmin", OnDisplay(kWhite, Alignment::Right)),
      Label9("Label9", OnDisplay(kWhite)), lblmsec("lblmsec", OnDisplay(kWhite)),
      Label7("Label7", OnDisplay(kLime)), lblquality("lblquality", OnDisplay(kWhite)),
      Label13("Label13", OnDisplay(kLime, Alignment::Left, true)),
      lblstereo("lblstereo", OnDisplay(kWhite, Alignment::Left, true)), lbaction("lbaction", Bold(kRed, 13)),
      pansave("pansave", DisplayPanelStyle()), Label10("Label10", Bold(kAqua, 13)),
      Label6("Label6", Bold(kWhite, 11, true)), Label11("Label11", Bold(kRed, 13)), mpRecorder("mpRecorder"),
      Label2("Label2", CaptionStyle()), Label3("Label3", CaptionStyle()), Label5("Label5", CaptionStyle()),
      sdrecorder(
          {.fileName = "New recording",
           .type = {.defaultExtension = "wav", .filterName = "Wave file (.wav)", .filterPattern = "*.wav"},
           .tooLongCaption = "File name too long",
           .tooLongMessage = "The folder and file name together are too long. Please choose a shorter "
                             "name or a folder with a shorter path."}),
      coordinator_(device_, *this, *this, fmmessage_, takeFiles_, *this),
      recorder_(coordinator_.GetRecorder()), bar_(device_, coordinator_),
      levels_(
          imeq, device_.Levels(), [this] { return recorder_.State().doing; },
          [this] {
            // A quality that is no preset index counts as one channel rather than making at()
            // throw. It is only the meter's starting point: a tick whose reading has another
            // channel count redraws the scale for that count.
            return IsPresetIndex(recorder_.Quality())
                       ? kPresets.at(static_cast<std::size_t>(recorder_.Quality())).channels
                       : 1;
          },
          [this] { return recorder_.Look().ticking; }) {}

// Needs the form's window, which is the parent of the controls. The registration in FormCreate
// touches none of them, and a failure there is reported with the window already built.
void TForm1::OnCreate() {
  CreateControls();
  FormCreate();
}

void TForm1::CreateControls() {
  HWND form = Handle();

  Panel2.Create(form, {0, 0, 299, 33});
  btnsave.Create(Panel2.Handle(), 8, 4, false);
  btnprop.Create(Panel2.Handle(), 40, 4, true);
  SpeedButton2.Create(Panel2.Handle(), 72, 4, true);
  SpeedButton1.Create(Panel2.Handle(), 104, 4, true);
  btnclose.Create(Panel2.Handle(), 136, 4, true);

  // Positions are relative to the parent, so the image lies at 10 + 10 + 4 = 24 across and 43 + 5
  // + 4 = 52 down in the form, borders aside.
  panEQ.Create(form, {10, 43, 279, 109});
  HWND display = panEQ.Handle();
  Panel1.Create(display, {10, 5, 258, 54});
  imeq.Create(Panel1.Handle(), {4, 4, 250, 46});
  imeq.SetAccessibleName("Activity display");
  levels_.Attach();
  Label1.Create(display, 8, 61, 69, 13, "Time elapsed: ");
  lblmm.Create(display, 78, 61, 18, 13, "00");
  Label4.Create(display, 98, 60, 3, 13, ":");
  lblss.Create(display, 102, 61, 18, 13, "00");
  Label8.Create(display, 136, 61, 87, 13, "Max. record  time: ");
  lblmmin.Create(display, 224, 61, 18, 13, "00");
  Label9.Create(display, 244, 60, 3, 13, ":");
  lblmsec.Create(display, 248, 61, 18, 13, "00");
  Label7.Create(display, 136, 76, 73, 13, "Record quality:");
  lblquality.Create(display, 216, 76, 49, 13, "Medium");
  Label13.Create(display, 136, 90, 0, 0, "Stereo/Mono:");
  lblstereo.Create(display, 208, 90, 0, 0, "Stereo");
  lbaction.SetAnnounced(true); // the recorder's state, which screen readers hear change
  lbaction.Create(display, 6, 85, 114, 16, "STOPPED");

  // Shown only while saving: made once the window is up.
  ui::Application::Instance().WhenIdle(this, [this] { EnsureSavingPanel(); });

  mpRecorder.Create(form, {11, 159, 277, 25});
  Label2.Create(form, 40, 184, 0, 0, "PLAY");
  Label3.Create(form, 136, 184, 0, 0, "STOP");
  Label5.Create(form, 216, 184, 0, 0, "RECORD");

  // Eight ticks a second, the same interval as the meter's own timer, which stands in while this
  // one is off.
  tmEQ.SetInterval(125);
  tmEQ.OnTimer = [this] {
    // The meter's tick stays outside this drawing step, as it makes its own when something
    // changed. While the meter shows, the line calls ShowTick makes through this window do
    // nothing.
    imeq.DrawAndShow([this] { recorder_.ShowTick(); });
    levels_.Tick();
  };

  mpRecorder.SetBar(&bar_);
  // The device posts to the bar's window, so this has to come after mpRecorder.Create.
  device_.SetOwner(mpRecorder.Handle());
  mpRecorder.OnDeviceNotify = [this](WPARAM outcome, LPARAM deviceId) {
    coordinator_.CommandEnded(static_cast<NotifyOutcome>(outcome), static_cast<unsigned>(deviceId));
  };
  SetActiveControl(mpRecorder);

  btnsave.OnClick = [this] { btnsaveClick(); };
  btnprop.OnClick = [this] { btnpropClick(); };
  SpeedButton2.OnClick = [this] { SpeedButton2Click(); };
  SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
  btnclose.OnClick = [this] { btncloseClick(); };

  // Sets the pace only, one look a second; WatchUnreadableTake switches the timer on and off.
  tmTake.SetInterval(1000);
  tmTake.OnTimer = [this] { coordinator_.LookAgain(); };
  keyboard_.Attach(*this);
}

// Called when the window first falls idle, and by a save that comes before that. Whichever is
// first makes the panel; the handle check turns a later call into a no-op. The bounds equal those
// of panEQ, so the panel covers the display exactly: change both together.
void TForm1::EnsureSavingPanel() {
  if (pansave.Handle() != nullptr) {
    return;
  }
  pansave.CreateHidden(Handle(), {10, 43, 279, 109});
  Label10.Create(pansave.Handle(), 16, 11, 257, 16, "SAVING WAVE FILE.");
  Label6.Create(
      pansave.Handle(), 22, 34, 235, 44,
      "The amount of time it takes to save this file depends on the length and record quality of the "
      "recorded wave file.");
  Label11.Create(pansave.Handle(), 16, 82, 257, 16, "PLEASE WAIT.");
}

void TForm1::FormCreate() {
  // The shared routines note their own failures in the install marker; what
  // escapes (the marker itself cannot be written) is reported and start-up goes on.
  win32::RunHandler([] {
    // Both steps share one handler: an exception here also skips the access check below.
    win32::RegisterProduct("Tarvello", TARVELLO_SHORT_VERSION, "Records sound from mic, line, or Internal",
                           false, false, false, true);
    if (win32::NeedsAccessFixup()) {
      win32::FixupProgramAccess(win32::Paths().exeFileName);
    }
  });
}

// The stored input and meter choice are in place before StartUp, so whatever it begins already
// finds them. They are applied directly, not through ChooseInput and ShowLevel, which would write
// back to the store what was just read from it.
void TForm1::FormShow() {
  recorder_.Input().Choose(settings::LoadInputChoice(settingsStore_));
  levels_.SetOn(settings::LoadMeterChoice(settingsStore_));
  coordinator_.StartUp();
}

void TForm1::btnsaveClick() { coordinator_.SaveFromToolbar(); }

void TForm1::btncloseClick() { Close(); }

void TForm1::FormCloseQuery(bool &canClose) { canClose = coordinator_.CloseQuery(); }

void TForm1::FormClose() {
  // By now the take has been dealt with and the recording file is gone: a
  // failed save is reported once and the window closes all the same.
  win32::RunHandler([this] { SaveSettings(); });
}

// --- The controls as the recorder drives them ---

// In use at once, and stored at once, like the input.
void TForm1::ShowLevel(bool on) {
  levels_.SetOn(on);
  settings::SaveMeterChoice(settingsStore_, on);
}

// In use at once, and stored at once: a failed store is reported, the choice stays for this run.
void TForm1::ChooseInput(const std::string &name) {
  recorder_.Input().Choose(name);
  settings::SaveInputChoice(settingsStore_, name);
}

// Only what changed is touched: the timer keeps its rhythm, and nothing
// repaints for a state drawn again the same.
void TForm1::ShowState(const RecorderLook &look) {
  // Before the first look has been drawn shown_ is empty, so every part counts as changed and
  // every control is set once. Later, a look that differs only in its caption reaches just
  // lbaction's caption. The comparison is with the last look, not with the controls: a control
  // changed elsewhere is not put right until that part of the look changes.
  const auto changed = [&](auto RecorderLook::*part) { return !shown_ || (*shown_).*part != look.*part; };
  if (changed(&RecorderLook::bar)) {
    bar_.SetEnabled(look.bar);
    // The bar's buttons are painted by mpRecorder, which has to be told to repaint when bar_
    // changes.
    mpRecorder.Invalidate();
  }
  if (changed(&RecorderLook::save)) {
    btnsave.SetEnabled(look.save);
  }
  if (changed(&RecorderLook::properties)) {
    btnprop.SetEnabled(look.properties);
  }
  if (changed(&RecorderLook::ticking)) {
    tmEQ.SetEnabled(look.ticking);
  }
  if (changed(&RecorderLook::background)) {
    lbaction.SetBackground(ToColorref(look.background));
  }
  if (changed(&RecorderLook::textColour)) {
    lbaction.SetTextColour(ToColorref(look.textColour));
  }
  if (changed(&RecorderLook::caption)) {
    lbaction.SetCaption(std::string(look.caption));
  }
  // Stored after the last comparison; any earlier, the look would be compared with itself and the
  // remaining changes would be missed.
  shown_ = look;
  // The level meter follows what the recorder does.
  levels_.FollowActivity();
}

void TForm1::ReportFailure(std::string_view text) {
  win32::ShowStandardErrorReport(Error(std::string(text)));
}

void TForm1::ShowProblem(std::string_view caption, std::string_view text) {
  win32::WarningBox(std::string(caption), std::string(text));
}

// Only the size varies. The corner at 11, 159 repeats the one in CreateControls, so moving the bar
// means changing both.
void TForm1::SetBarSize(int width, int height) { mpRecorder.SetBounds({11, 159, width, height}); }

// Channels leaves the switch for the return at the end, which gives every path a label. A new
// DisplayLabel without its own case would also end up in lblstereo.
ui::Label &TForm1::DisplayLabelControl(DisplayLabel label) {
  switch (label) {
  case DisplayLabel::ElapsedSeconds:
    return lblss;
  case DisplayLabel::ElapsedMinutes:
    return lblmm;
  case DisplayLabel::MaxMinutes:
    return lblmmin;
  case DisplayLabel::MaxSeconds:
    return lblmsec;
  case DisplayLabel::Quality:
    return lblquality;
  case DisplayLabel::Channels:
    break;
  }
  return lblstereo;
}

void TForm1::SetLabel(DisplayLabel label, std::string_view text) {
  DisplayLabelControl(label).SetCaption(std::string(text));
}

// Shows the label's new text at once; a label whose text stayed the same is not repainted.
void TForm1::RefreshLabel(DisplayLabel label) { DisplayLabelControl(label).Update(); }

// This and the three calls below are how the random bars are drawn. Each asks anew whether the
// meter has the image and if so does nothing, so the bars cannot paint over the meter and the
// caller need not know of it. Colour, width and position given meanwhile are dropped, not kept for
// later.
void TForm1::SetPenColour(Rgb colour) {
  if (!levels_.Showing()) {
    imeq.GetCanvas().SetPenColour(ToColorref(colour));
  }
}

void TForm1::SetPenWidth(int width) {
  if (!levels_.Showing()) {
    imeq.GetCanvas().SetPenWidth(width);
  }
}

void TForm1::MoveTo(int x, int y) {
  if (!levels_.Showing()) {
    imeq.GetCanvas().MoveTo(x, y);
  }
}

void TForm1::LineTo(int x, int y) {
  if (!levels_.Showing()) {
    imeq.GetCanvas().LineTo(x, y);
    // The image shows the new drawing when it is next painted.
    imeq.MarkChanged();
  }
}

// Passed on whether or not the meter has the image, unlike the pen and line calls above.
void TForm1::Refresh() { imeq.GetCanvas().Refresh(); }

} // namespace tarvello::app
