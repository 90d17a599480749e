#pragma once
// The notice window: a warning, a question and "Do not show this message again!".

#include "core/recorder/notice.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/std_controls.h"

namespace tarvello::app {

class Tfmmessage final : public ui::Form, public NoticeDialog {
public:
  Tfmmessage();

  void SetWarning(std::string_view text) override {
    EnsureMade();
    Lblmessage.SetCaption(std::string(text));
  }
  void SetQuestion(std::string_view text) override {
    EnsureMade();
    lblmessage2.SetCaption(std::string(text));
  }
  void SetCaption(std::string_view text) override { Form::SetCaption(std::string(text)); }
  void SetDoNotShowAgain(bool ticked) override {
    EnsureMade();
    cbmessage.SetChecked(ticked);
  }
  // Unticked until the box exists.
  [[nodiscard]] bool DoNotShowAgain() const override {
    return cbmessage.Handle() != nullptr && cbmessage.Checked();
  }
  ModalResult ShowModal() override;

protected:
  void OnCreate() override;

private:
  ui::Label Lblmessage;
  ui::Label lblmessage2;
  ui::CheckBox cbmessage;
  ui::Button btnyes;
  ui::Button btnno;
};

} // namespace tarvello::app
