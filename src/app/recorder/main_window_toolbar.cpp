#include "app/recorder/main_window.h"

#include "app/dialogs/about.h"
#include "app/dialogs/properties.h"
#include "core/diag_log.h"
#include "win32/app_paths.h"
#include "win32/message_boxes.h"

// The main window's settings and the dialogs its toolbar opens.

namespace tarvello::app {

// --- Settings and the toolbar's dialogs ---

void TForm1::LoadSettings() { settings::LoadSettings(settingsStore_, *this); }

void TForm1::SaveSettings() { settings::SaveSettings(settingsStore_, *this); }

void TForm1::btnpropClick() {
  if (fmproperties_.ShowModal() == ModalResult::Ok) {
    if (fmproperties_.ResetDefaultMessages()) {
      recorder_.ShowNoticesAgain();
    }
    SaveSettings();
  }
  LoadSettings();
  fmproperties_.ClearResetDefaultMessages();
}

void TForm1::SpeedButton2Click() {
  if (!recorder_.MayOpenVolumeControl()) {
    return;
  }
  // The volume control of older systems first, then that of the later ones.
  const std::string &systemDir = win32::Paths().systemDir;
  for (const char *program : {"sndvol32.exe", "sndvol.exe"}) {
    if (win32::ShellOpen(systemDir + program, "", systemDir)) {
      return;
    }
  }
  // The system tells the user nothing either way; a missing volume control is
  // the system's matter, so it goes into the log only.
  diag::Note("Opening the volume control", 0,
             "neither sndvol32.exe nor sndvol.exe could be opened in the system folder " + systemDir);
}

void TForm1::SpeedButton1Click() { aboutBox_.ShowModal(); }

void TForm1::SetDialogQuality(std::int32_t index) { fmproperties_.SetQualityIndex(index); }
void TForm1::SetDialogMaxMinutes(std::int16_t minutes) { fmproperties_.SetMinutesPosition(minutes); }
void TForm1::SetDialogMaxSeconds(std::int16_t seconds) { fmproperties_.SetSecondsPosition(seconds); }
std::int32_t TForm1::DialogQuality() const { return fmproperties_.QualityIndex(); }
std::int16_t TForm1::DialogMaxMinutes() const { return fmproperties_.MinutesPosition(); }
std::int16_t TForm1::DialogMaxSeconds() const { return fmproperties_.SecondsPosition(); }

} // namespace tarvello::app
