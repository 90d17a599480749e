#pragma once
// The instructions window: a short user guide.

#include "ui/form.h"
#include "ui/std_controls.h"

#include <string_view>

namespace tarvello::app {

// The guide, paragraphs separated by empty lines; lines end with CR LF as the
// edit control wants them.
extern const std::string_view kInstructionsText;

class Tfminstructions final : public ui::Form {
public:
  Tfminstructions();

protected:
  void OnCreate() override;

private:
  ui::Memo Memo1;
  ui::Button btnclose;
};

} // namespace tarvello::app
