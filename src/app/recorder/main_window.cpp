#include "app/recorder/main_window.h"

#include "app/pictures/toolbar_pictures.h"

namespace tarvello::app {

namespace {

using ui::Alignment;
using ui::Bevel;
using ui::kAqua;
using ui::kBlack;
using ui::kLime;
using ui::kRed;
using ui::kWhite;
using ui::kYellow;

ui::Panel::Style DisplayPanelStyle() {
  return {.colour = kBlack, .outer = Bevel::Raised, .inner = Bevel::Lowered};
}

// A label on the black display panel.
ui::Label::Style OnDisplay(COLORREF colour, Alignment alignment = Alignment::Left, bool autoSize = false) {
  return {
      .textColour = colour, .background = kBlack, .font = {}, .alignment = alignment, .autoSize = autoSize};
}

ui::Label::Style Bold(COLORREF colour, int pixelHeight, bool wordWrap = false) {
  return {.textColour = colour,
          .background = kBlack,
          .font = {.pixelHeight = pixelHeight, .bold = true},
          .alignment = Alignment::Centre,
          .wordWrap = wordWrap};
}

ui::Label::Style CaptionStyle() { return {.autoSize = true}; }

} // namespace

TForm1::TForm1()
    : Form(ui::FormSpec{.className = "TForm1",
                        .name = "Form1",
                        .caption = "Tarvello",
                        .clientWidth = 299,
                        .clientHeight = 206,
                        .border = ui::BorderStyle::Single,
                        .minimizeBox = true,
                        .position = std::nullopt,
                        .fontHeight = 11}),
      Panel2("Panel2", {}), btnsave("btnsave", pictures::Save(), "Save current sound to file"),
      btnprop("btnprop", pictures::Properties(), "Set recorder properties"),
      SpeedButton2("SpeedButton2", pictures::Volume(), "Show volume control"),
      SpeedButton1("SpeedButton1", pictures::About(), "About Tarvello"),
      btnclose("btnclose", pictures::Close(), "Close"), panEQ("panEQ", DisplayPanelStyle()),
      Panel1("Panel1", {.colour = kBlack, .outer = Bevel::Lowered, .inner = Bevel::Raised}), imeq("imeq"),
      Label1("Label1", OnDisplay(kYellow)), lblmm("lblmm", OnDisplay(kWhite, Alignment::Right)),
      Label4("Label4", OnDisplay(kWhite)), lblss("lblss", OnDisplay(kWhite)),
      Label8("Label8", OnDisplay(kLime)), lblmmin("lblmmin", OnDisplay(kWhite, Alignment::Right)),
      Label9("Label9", OnDisplay(kWhite)), lblmsec("lblmsec", OnDisplay(kWhite)),
      Label7("Label7", OnDisplay(kLime)), lblquality("lblquality", OnDisplay(kWhite)),
      Label13("Label13", OnDisplay(kLime, Alignment::Left, true)),
      lblstereo("lblstereo", OnDisplay(kWhite, Alignment::Left, true)), lbaction("lbaction", Bold(kRed, 13)),
      pansave("pansave", DisplayPanelStyle()), Label10("Label10", Bold(kAqua, 13)),
      Label6("Label6", Bold(kWhite, 11, true)), Label11("Label11", Bold(kRed, 13)), mpRecorder("mpRecorder"),
      Label2("Label2", CaptionStyle()), Label3("Label3", CaptionStyle()), Label5("Label5", CaptionStyle()) {}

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

  panEQ.Create(form, {10, 43, 279, 109});
  HWND display = panEQ.Handle();
  Panel1.Create(display, {10, 5, 258, 54});
  imeq.Create(Panel1.Handle(), {4, 4, 250, 46});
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
  lbaction.Create(display, 6, 85, 114, 16, "STOPPED");

  pansave.Create(form, {10, 43, 279, 109});
  Label10.Create(pansave.Handle(), 16, 11, 257, 16, "SAVING WAVE FILE.");
  Label6.Create(
      pansave.Handle(), 22, 34, 235, 44,
      "The amount of time it takes to save this file depends on the length and record quality of the "
      "recorded wave file.");
  Label11.Create(pansave.Handle(), 16, 82, 257, 16, "PLEASE WAIT.");
  pansave.SetVisible(false);

  mpRecorder.Create(form, {11, 159, 277, 25});
  Label2.Create(form, 40, 184, 0, 0, "PLAY");
  Label3.Create(form, 136, 184, 0, 0, "STOP");
  Label5.Create(form, 216, 184, 0, 0, "RECORD");

  tmEQ.SetInterval(125);
}

void TForm1::FormCreate() {}

void TForm1::FormShow() {}

} // namespace tarvello::app
