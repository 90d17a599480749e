#pragma once
// The main window: the recorder.

#include "ui/form.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/media_player.h"
#include "ui/panel.h"
#include "ui/speed_button.h"
#include "ui/timer.h"

namespace tarvello::app {

class TForm1 final : public ui::Form {
public:
  TForm1();

protected:
  void OnCreate() override;
  void OnShow() override { FormShow(); }

private:
  void CreateControls();
  void FormCreate();
  void FormShow();

  // The toolbar.
  ui::Panel Panel2;
  ui::SpeedButton btnsave;
  ui::SpeedButton btnprop;
  ui::SpeedButton SpeedButton2;
  ui::SpeedButton SpeedButton1;
  ui::SpeedButton btnclose;

  // The display panel.
  ui::Panel panEQ;
  ui::Panel Panel1;
  ui::Image imeq;
  ui::Label Label1;
  ui::Label lblmm;
  ui::Label Label4;
  ui::Label lblss;
  ui::Label Label8;
  ui::Label lblmmin;
  ui::Label Label9;
  ui::Label lblmsec;
  ui::Label Label7;
  ui::Label lblquality;
  ui::Label Label13;
  ui::Label lblstereo;
  ui::Label lbaction;

  // The saving panel, over the display panel while a take is saved.
  ui::Panel pansave;
  ui::Label Label10;
  ui::Label Label6;
  ui::Label Label11;

  // The button bar and its captions.
  ui::MediaPlayer mpRecorder;
  ui::Label Label2;
  ui::Label Label3;
  ui::Label Label5;

  ui::Timer tmEQ;
};

} // namespace tarvello::app
