#pragma once
// The main window: the recorder.

#include "ui/form.h"

namespace tarvello::app {

class TForm1 final : public ui::Form {
public:
  TForm1();

protected:
  void OnCreate() override { FormCreate(); }
  void OnShow() override { FormShow(); }

private:
  void FormCreate();
  void FormShow();
};

} // namespace tarvello::app
