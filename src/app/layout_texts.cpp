/*
 * Collects label texts together with the boxes they must fit, so that a font can be measured
 * against them. Fixed texts come first; loops then add the texts taken from the presets, the
 * recorder's states, the two notices and the save results.
 */
#include "app/layout_texts.h"

#include "core/presets.h"
#include "core/recorder/notice.h"

#include <string>

namespace tarvello::app {

// The sizes repeat those given where the labels are created, so a change there must be made here
// too: "Tarvello" has the 117 by 20 box of the About box's ProductName. Fields left out keep the
// defaults of ui::LayoutText.
std::vector<ui::LayoutText> FixedLabelTexts() {
  std::vector<ui::LayoutText> texts = {
      // The main window's display panel.
      {.width = 69, .height = 13, .text = "Time elapsed: "},
      {.width = 87, .height = 13, .text = "Max. record  time: "},
      {.width = 73, .height = 13, .text = "Record quality:"},
      {.width = 18, .height = 13, .text = "00"},
      {.width = 18, .height = 13, .text = "59"},
      {.width = 3, .height = 13, .text = ":"},
      // The saving panel.
      {.pixelHeight = 13, .bold = true, .width = 257, .height = 16, .text = "SAVING WAVE FILE."},
      {.pixelHeight = 13, .bold = true, .width = 257, .height = 16, .text = "PLEASE WAIT."},
      {.bold = true,
       .width = 235,
       .height = 44,
       .wordWrap = true,
       .text =
           "The amount of time it takes to save this file depends on the length and record quality of the "
           "recorded wave file."},
      // The About box.
      {.pixelHeight = 16, .bold = true, .width = 117, .height = 20, .text = "Tarvello"},
      {.pixelHeight = 13, .bold = true, .width = 90, .height = 16, .text = "Version " TARVELLO_SHORT_VERSION},
      {.pixelHeight = 13, .width = 90, .height = 16, .text = "by Mia Ostvik"},
      {.width = 168, .height = 13, .text = "\u00A9 2003-2026 Quenlow Software"},
  };
  // One label shows whichever quality is chosen, so each preset's text is listed with the same 49
  // by 13 box.
  for (int quality = 0; quality < kPresetCount; ++quality) {
    texts.push_back({.width = 49, .height = 13, .text = std::string(QualityText(quality))});
  }
  for (const char *status : {"STOPPED", "RECORDING", "PLAYING"}) {
    texts.push_back({.pixelHeight = 13, .bold = true, .width = 114, .height = 16, .text = status});
  }
  // The boxes are those of the notice window's two labels, 377 by 41 for the warning and 377 by 25
  // for the question, both wrapped.
  for (const Notice &notice : {kRecordNotice, kVolumeNotice}) {
    texts.push_back({.width = 377, .height = 41, .wordWrap = true, .text = std::string(notice.warning)});
    texts.push_back({.width = 377, .height = 25, .wordWrap = true, .text = std::string(notice.question)});
  }
  // These share the 281 by 25 box of the save dialog's label.
  for (const char *result : {"Your wave file has now been saved.", "Your wave file could not been saved!",
                             "Your wave file could not be saved."}) {
    texts.push_back({.pixelHeight = 13, .bold = true, .width = 281, .height = 25, .text = result});
  }
  return texts;
}

} // namespace tarvello::app
