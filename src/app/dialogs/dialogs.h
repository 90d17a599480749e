#pragma once
// The five secondary windows, each created hidden at start and shown modally.

#include "ui/form.h"

namespace tarvello::app {

class Tfmproperties final : public ui::Form {
public:
  Tfmproperties();
};

class Tfmmessage final : public ui::Form {
public:
  Tfmmessage();
};

class TAboutBox final : public ui::Form {
public:
  TAboutBox();
};

class Tfminstructions final : public ui::Form {
public:
  Tfminstructions();
};

class Tfmsaved final : public ui::Form {
public:
  Tfmsaved();
};

} // namespace tarvello::app
