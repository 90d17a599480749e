#pragma once
// The About box: product, version, author and maker, with the way to the
// maker's web site, to the update check and to the instructions.

#include "ui/custom_control.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/std_controls.h"
#include "win32/handles.h"

#include <string_view>

namespace tarvello::app {

// The maker's home page, shown by the link label and opened by it.
inline constexpr std::string_view kHomePage = "http://www.quenlow.example";
// The page that tells whether a newer version exists: software and version.
inline constexpr std::string_view kUpdatePage =
    "http://www.quenlow.example/update.php?sw=recorder&ver=" TARVELLO_UPDATE_VERSION;

// A picture enlarged by a whole factor and centred in the control.
class PictureView final : public ui::CustomControl {
public:
  PictureView(std::string name, const ui::Picture &picture, int scale)
      : CustomControl(std::move(name), L"TImage"), picture_(picture), scale_(scale) {}

protected:
  void Paint(HDC dc, const RECT &client) override;

private:
  const ui::Picture &picture_;
  int scale_;
};

class Tfminstructions;

class TAboutBox final : public ui::Form {
public:
  // The instructions window it opens must outlive it.
  explicit TAboutBox(Tfminstructions &fminstructions);

protected:
  void OnCreate() override;

private:
  void Label8Click();
  void BitBtn3Click();
  void BitBtn1Click();

  Tfminstructions &fminstructions_;

  // Borrowed by the buttons and the window: declared first, so they outlive them.
  win32::UniqueIcon bigIcon_;
  win32::UniqueIcon smallIcon_;

  ui::Panel Panel1;
  PictureView ProgramIcon;
  ui::Label ProductName;
  ui::Label Version;
  ui::Label Credit;
  ui::Label Copyright;
  ui::Label Label8;
  ui::Button BitBtn3;
  ui::Button OKButton;
  ui::Button BitBtn1;
};

} // namespace tarvello::app
