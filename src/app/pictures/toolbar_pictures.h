#pragma once
// The pictures of the main window's toolbar buttons, drawn in art/NAME.txt.

#include "ui/picture.h"

namespace tarvello::app::pictures {

// A page with a musical note and a red arrow down into a diskette.
const ui::Picture &Save();
// A dark board with a red square, a yellow dot and a blue triangle, and a white pointing hand.
const ui::Picture &Properties();
// A loudspeaker with red sound waves.
const ui::Picture &Volume();
// An open book with a blue cover.
const ui::Picture &About();
// An open door in a dark-blue frame under a green light (18 x 18).
const ui::Picture &Close();

} // namespace tarvello::app::pictures
