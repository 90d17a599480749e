#pragma once
// Every text that a fixed-size label of the six windows can show, with its box:
// what the stand-in for "MS Sans Serif" must fit.

#include "ui/form.h"

#include <vector>

namespace tarvello::app {

std::vector<ui::LayoutText> FixedLabelTexts();

} // namespace tarvello::app
