#include "app/dialogs/about.h"

namespace tarvello::app {

TAboutBox::TAboutBox()
    : Form({.className = "TAboutBox",
            .name = "AboutBox",
            .caption = "About Tarvello",
            .clientWidth = 289,
            .clientHeight = 226,
            .border = ui::BorderStyle::Dialog}) {}

} // namespace tarvello::app
