#pragma once
// The About box.

#include "ui/form.h"

namespace tarvello::app {

class TAboutBox final : public ui::Form {
public:
  TAboutBox();
};

} // namespace tarvello::app
