#include "app/dialogs/instructions.h"

namespace tarvello::app {

Tfminstructions::Tfminstructions()
    : Form({.className = "Tfminstructions",
            .name = "fminstructions",
            .caption = "Instructions",
            .clientWidth = 522,
            .clientHeight = 464,
            .border = ui::BorderStyle::ToolWindow}) {}

} // namespace tarvello::app
