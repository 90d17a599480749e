#include "app/dialogs/properties.h"

#include "core/presets.h"

#include <vector>

namespace tarvello::app {

Tfmproperties::Tfmproperties()
    : Form({.className = "Tfmproperties",
            .name = "fmproperties",
            .caption = "Recording properties",
            .clientWidth = 386,
            .clientHeight = 223,
            .position = POINT{294, 225}}),
      gbmax("gbmax"), edmin("edmin", true), Udmin("Udmin"), lblmin("lblmin", {.autoSize = true}),
      edsec("edsec", true), Udsec("Udsec"), lblsec("lblsec", {.autoSize = true}),
      Rgproperties("Rgproperties"), btnCancel("btnCancel", ModalResult::Cancel, ui::ButtonKind::Cancel),
      btnOK("btnOK", ModalResult::Ok, ui::ButtonKind::Default), cbdefault("cbdefault") {}

void Tfmproperties::OnCreate() {
  HWND form = Handle();
  // Created in tab order: the maximum time, the quality, Cancel, OK, the box.
  gbmax.Create(form, {232, 8, 145, 121}, "Max. record time", Font());
  edmin.Create(form, {232 + 16, 8 + 32, 41, 21}, "10", Font());
  Udmin.Create(form, {232 + 57, 8 + 32, 15, 21}, "", Font());
  Udmin.Attach(edmin, 0, 60, 10);
  edsec.Create(form, {232 + 16, 8 + 80, 41, 21}, "0", Font());
  Udsec.Create(form, {232 + 57, 8 + 80, 15, 21}, "", Font());
  Udsec.Attach(edsec, 0, 59, 0);
  lblmin.Create(form, 232 + 80, 8 + 40, 0, 0, "min.");
  lblsec.Create(form, 232 + 80, 8 + 88, 0, 0, "sec.");

  Rgproperties.Create(form, {11, 8, 206, 209}, "Recording quality", Font());
  std::vector<std::string> items;
  for (const auto &preset : kPresets) {
    items.emplace_back(preset.dialogItem);
  }
  Rgproperties.CreateItems(items, Font());
  Rgproperties.SetItemIndex(3);

  btnCancel.Create(form, {312, 192, 65, 25}, "Cancel", Font());
  btnOK.Create(form, {232, 192, 65, 25}, "OK", Font());
  cbdefault.Create(form, {232, 152, 145, 17}, "Reset default messages.", Font());

  Udmin.OnClick = [this] { UdminClick(); };
}

void Tfmproperties::SetMinutesPosition(std::int16_t minutes) {
  Udmin.SetPosition(minutes);
  SetSecondsRangeFor(Udmin.Position());
}

void Tfmproperties::SetSecondsRangeFor(int minutes) {
  // Widened first, so that the up-down never clamps the seconds in between.
  Udsec.SetMin(0);
  Udsec.SetMax(59);
  if (minutes == 0) {
    Udsec.SetMin(30);
  } else if (minutes == 60) {
    Udsec.SetMax(0);
  }
}

void Tfmproperties::UdminClick() {
  // The position first, then the range.
  const int minutes = Udmin.Position();
  if (minutes == 0 && Udsec.Position() < 30) {
    Udsec.SetPosition(30);
  } else if (minutes == 60) {
    Udsec.SetPosition(0);
  }
  SetSecondsRangeFor(minutes);
}

} // namespace tarvello::app
