/*
 * Builds the notice window, whose texts are filled in later by its setters, and runs it modally.
 * The answer is reduced to Yes, No or Cancel, so a caller need not handle other results.
 */
#include "app/dialogs/misc_messages.h"

namespace tarvello::app {

namespace {
ui::Label::Style Wrapped() { return {.wordWrap = true}; }
} // namespace

Tfmmessage::Tfmmessage()
    : Form({.className = "Tfmmessage",
            .name = "fmmessage",
            .caption = "fmmessage",
            .clientWidth = 407,
            .clientHeight = 128,
            .position = POINT{301, 232},
            .madeWhenIdle = true}),
      Lblmessage("Lblmessage", Wrapped()), lblmessage2("lblmessage2", Wrapped()), cbmessage("cbmessage"),
      btnyes("btnyes", ModalResult::Yes, ui::ButtonKind::Default),
      btnno("btnno", ModalResult::No, ui::ButtonKind::Cancel) {}

void Tfmmessage::OnCreate() {
  HWND form = Handle();
  // Created in tab order: the box first.
  cbmessage.Create(form, {15, 88, 185, 17}, "Do not show this message again!", Font());
  btnyes.Create(form, {223, 88, 75, 25}, "&Yes", Font());
  btnno.Create(form, {311, 88, 75, 25}, "&No", Font());
  // Both labels start empty; SetWarning fills this one and SetQuestion the one below. The fixed
  // boxes wrap longer texts.
  Lblmessage.Create(form, 15, 8, 377, 41, "");
  lblmessage2.Create(form, 15, 56, 377, 25, "");
}

ModalResult Tfmmessage::ShowModal() {
  // The keyboard starts on the check box, not on a button.
  SetFocus(cbmessage.Handle());
  const ModalResult result = Form::ShowModal();
  // Only its two buttons give another result than its close box.
  return result == ModalResult::Yes || result == ModalResult::No ? result : ModalResult::Cancel;
}

} // namespace tarvello::app
