/*
 * Turns the rows of art included at build time into the toolbar's pictures and gives access to
 * them by reference.
 */
#include "app/pictures/toolbar_pictures.h"

#include <string_view>

namespace tarvello::app::pictures {

namespace {

// Each picture's rows, as the build drew them from art/NAME.txt.
constexpr std::string_view kSave[] = {
#include "app/pictures/art/save.inc"
};
constexpr std::string_view kProperties[] = {
#include "app/pictures/art/properties.inc"
};
constexpr std::string_view kVolume[] = {
#include "app/pictures/art/volume.inc"
};
constexpr std::string_view kAbout[] = {
#include "app/pictures/art/about.inc"
};
constexpr std::string_view kClose[] = {
#include "app/pictures/art/close.inc"
};

} // namespace

// The row array is itself the template argument, so each picture has its own instance of
// ui::Drawn. That needs arrays with static storage, as the constants above are.
const ui::Picture &Save() { return ui::Drawn<kSave>(); }
const ui::Picture &Properties() { return ui::Drawn<kProperties>(); }
const ui::Picture &Volume() { return ui::Drawn<kVolume>(); }
const ui::Picture &About() { return ui::Drawn<kAbout>(); }
const ui::Picture &Close() { return ui::Drawn<kClose>(); }

} // namespace tarvello::app::pictures
