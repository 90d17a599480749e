#include "app/pictures/toolbar_pictures.h"

namespace tarvello::app::pictures {

const ui::Picture &Save() {
  static const ui::Picture picture{
#include "app/pictures/art/save.inc"
  };
  return picture;
}

const ui::Picture &Properties() {
  static const ui::Picture picture{
#include "app/pictures/art/properties.inc"
  };
  return picture;
}

const ui::Picture &Volume() {
  static const ui::Picture picture{
#include "app/pictures/art/volume.inc"
  };
  return picture;
}

const ui::Picture &About() {
  static const ui::Picture picture{
#include "app/pictures/art/about.inc"
  };
  return picture;
}

const ui::Picture &Close() {
  static const ui::Picture picture{
#include "app/pictures/art/close.inc"
  };
  return picture;
}

} // namespace tarvello::app::pictures
