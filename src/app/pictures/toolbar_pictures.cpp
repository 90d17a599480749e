#include "app/pictures/toolbar_pictures.h"

namespace tarvello::app::pictures {

const ui::Picture &Save() {
  static const ui::Picture picture{
      "kkkkkkk.........", "kwwwwwkk........", "kwwwkwwwk.......", "kwwwkkwwk..rr...",
      "kwwwkwkwk..rr...", "kwwwkwwwk..rr...", "kwkkkwwwk..rr...", "kwkkkwwwkrrrrrr.",
      "kwwwwwwwk.rrrr..", "kkkkkkkkk..rr...", "....BBBBBBBBBBBB", "....BwwwwwwwwwwB",
      "....BwwwwwwwwwwB", "....BBBBBBBBBBBB", "....BBBllllkBBBB", "....BBBllllkBBBB",
  };
  return picture;
}

const ui::Picture &Properties() {
  static const ui::Picture picture{
      "kkkkkkkkkkkkkkk.", "kdddddddddddddk.", "kdrrrddddddbddk.", "kdrrrdddddbbbdk.",
      "kdrrrddddbbbbbk.", "kdddddddddddddk.", "kddddyyddkkdddk.", "kdddyyyydkwkddk.",
      "kddddyydkwwkkkk.", "kdddddddkwwwwwwk", "kdddddkkwwwwwwwk", "kddddkwwwwwwwwwk",
      "kkkkkkkwwwwwwwk.", "......kwwwwwwk..", ".......kkkkkk...", "................",
  };
  return picture;
}

const ui::Picture &Volume() {
  static const ui::Picture picture{
      "................", ".......k....r...", "......kk..r..r..", ".....kek...r..r.",
      "kkkkkeek.r..r.r.", "keeeeeek..r.r..r", "keeeeeek..r.r..r", "keeeeeek..r.r..r",
      "keeeeeek..r.r..r", "kkkkkeek.r..r.r.", ".....kek...r..r.", "......kk..r..r..",
      ".......k....r...", "................", "................", "................",
  };
  return picture;
}

const ui::Picture &About() {
  static const ui::Picture picture{
      "................", "................", "..kkkk....kkkk..", ".kwwwwk..kwwwwk.",
      ".kwkkwwkkwwkkwk.", ".kwwwwwkkwwwwwk.", ".kwkkkwkkwkkkwk.", ".kwwwwwkkwwwwwk.",
      ".kwkkwwkkwwkkwk.", ".kwwwwwkkwwwwwk.", "bkkkkkkkkkkkkkkb", "bbbbbbbbbbbbbbbb",
      ".bbbbbbbbbbbbbb.", "................", "................", "................",
  };
  return picture;
}

const ui::Picture &Close() {
  static const ui::Picture picture{
      "......kkkkk.......", ".....kGGGGGk......", "......kkkkk.......", "..BBBBBBBBBBBBB...",
      "..BkkkkkkkkkkkB...", "..Bknn.......kB...", "..Bknnn......kB...", "..Bknnnn.....kB...",
      "..Bknnnn.....kB...", "..Bknnynn....kB...", "..Bknnnn.....kB...", "..Bknnnn.....kB...",
      "..Bknnnn.....kB...", "..Bknnn......kB...", "..Bknn.......kB...", "..BkkkkkkkkkkkB...",
      "..BBBBBBBBBBBBB...", "..................",
  };
  return picture;
}

} // namespace tarvello::app::pictures
