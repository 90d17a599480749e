/*
 * Holds the user guide and the window that shows it. The constructor describes the form and names
 * its two controls; OnCreate then makes them, copying the guide into the memo.
 */
#include "app/dialogs/instructions.h"

#include <string>

namespace tarvello::app {

// The literals join into one string, so a piece that continues a sentence must end with its own
// space. A paragraph ends with one CR LF, and a second makes the empty line. The header's extern
// declaration gives this const external linkage; without it the name would be local to this
// source.
const std::string_view kInstructionsText =
    "Tarvello is an easy to use sound recorder. What you can record depends on your sound card and on "
    "how your system is set up: Tarvello records from a microphone, from the line input, or a wave or "
    "MIDI file that another program is playing.\r\n"
    "\r\n"
    "Click the properties button to set the record quality and the maximum record time. The higher the "
    "quality, the more disk space a recording takes.\r\n"
    "\r\n"
    "Before you record, set the volume controls: the volume button opens them. Choose the recording "
    "input and its level in the volume control's properties, under Recording. Then close the volume "
    "control and press Record.\r\n"
    "\r\n"
    "Press the Stop button to end a recording. You can then play it, and save it with the save button. "
    "Remember, a recording is not saved until you save it. If you press Record again before saving, the "
    "previous recording is lost.\r\n"
    "\r\n"
    "While Tarvello records or plays, a visualisation and the elapsed time are shown. Only the current "
    "recording can be played: Tarvello cannot load files, and a recording cannot be edited.\r\n"
    "\r\n"
    "Some notices pop up with a box that stops them from showing again. To turn them on again, tick "
    "\"Reset default messages.\" in the properties and click OK.";

Tfminstructions::Tfminstructions()
    : Form({.className = "Tfminstructions",
            .name = "fminstructions",
            .caption = "Instructions",
            .clientWidth = 522,
            .clientHeight = 464,
            .border = ui::BorderStyle::ToolWindow,
            .madeWhenIdle = true}),
      Memo1("Memo1"), btnclose("btnclose") {}

void Tfminstructions::OnCreate() {
  HWND form = Handle();
  // Created in tab order: the text first.
  Memo1.Create(form, {15, 16, 492, 401}, std::string(kInstructionsText), Font());
  // Centred: 223 to the left and 522 - 223 - 75 = 224 to the right. The button has no modal
  // result, so its handler closes the form.
  btnclose.Create(form, {223, 432, 75, 25}, "&Close", Font());
  btnclose.OnClick = [this] { Close(); };
}

} // namespace tarvello::app
