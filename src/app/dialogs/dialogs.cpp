/*
 * Describes five secondary windows to the Form base class: class name, object name, caption,
 * client size and, for some, position, border or font height. The constructors do nothing else, so
 * no child controls are made here.
 */
#include "app/dialogs/dialogs.h"

namespace tarvello::app {

// The designated initialisers must follow the declaration order of the fields; a field left out,
// such as the border here, takes its default.
Tfmproperties::Tfmproperties()
    : Form({.className = "Tfmproperties",
            .name = "fmproperties",
            .caption = "Recording properties",
            .clientWidth = 386,
            .clientHeight = 223,
            .position = POINT{294, 225}}) {}

Tfmmessage::Tfmmessage()
    : Form({.className = "Tfmmessage",
            .name = "fmmessage",
            .caption = "fmmessage",
            .clientWidth = 407,
            .clientHeight = 128,
            .position = POINT{301, 232}}) {}

TAboutBox::TAboutBox()
    : Form({.className = "TAboutBox",
            .name = "AboutBox",
            .caption = "About Tarvello",
            .clientWidth = 289,
            .clientHeight = 226,
            .border = ui::BorderStyle::Dialog}) {}

Tfminstructions::Tfminstructions()
    : Form({.className = "Tfminstructions",
            .name = "fminstructions",
            .caption = "Instructions",
            .clientWidth = 522,
            .clientHeight = 464,
            .border = ui::BorderStyle::ToolWindow}) {}

Tfmsaved::Tfmsaved()
    : Form({.className = "Tfmsaved",
            .name = "fmsaved",
            .caption = "fmsaved",
            .clientWidth = 361,
            .clientHeight = 93,
            .fontHeight = 13}) {}

} // namespace tarvello::app
