#pragma once
// The save-result dialog: what became of a save, with a picture for it.

#include "ui/form.h"
#include "ui/label.h"
#include "ui/paint_box.h"
#include "ui/std_controls.h"

namespace tarvello::app {

class Tfmsaved final : public ui::Form {
public:
  Tfmsaved();

  // Sets caption, message and picture, then shows the dialog modally.
  void Report(const std::string &caption, const std::string &message, bool saved);

protected:
  void OnCreate() override;

private:
  ui::Label lblsaved;
  ui::PaintBox Imok;
  ui::PaintBox Imerror;
  ui::Button BitBtn1;
};

} // namespace tarvello::app
