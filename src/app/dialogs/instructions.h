#pragma once
// The instructions window: a short user guide.

#include "ui/form.h"

namespace tarvello::app {

class Tfminstructions final : public ui::Form {
public:
  Tfminstructions();
};

} // namespace tarvello::app
