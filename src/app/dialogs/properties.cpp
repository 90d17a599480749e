/*
 * Lets the user choose a quality preset and a maximum record time, and keeps minutes and seconds
 * consistent. Values live in held_ until the controls exist; OnCreate copies them over, and from
 * then on the getters and setters use the controls instead. SetSecondsRangeFor serves both states,
 * while UdminClick applies the stricter rule for a user's click, which may also move the seconds.
 */
#include "app/dialogs/properties.h"

#include "core/presets.h"

#include <iterator>
#include <vector>

namespace tarvello::app {

Tfmproperties::Tfmproperties()
    : Form({.className = "Tfmproperties",
            .name = "fmproperties",
            .caption = "Recording properties",
            .clientWidth = 386,
            .clientHeight = 223,
            .position = POINT{294, 225},
            .madeWhenIdle = true}),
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
  // ControlsMade() is true from Udmin's creation on, although later controls do not exist yet. The
  // rest of this method therefore reads held_ directly and not through the getters.
  Udmin.Attach(edmin, 0, 60, held_.minutes.StoredPosition());
  edsec.Create(form, {232 + 16, 8 + 80, 41, 21}, "0", Font());
  Udsec.Create(form, {232 + 57, 8 + 80, 15, 21}, "", Font());
  // The seconds take the held position inside the widest range first, then the
  // held range: the edit then shows what it would show had the control existed.
  Udsec.Attach(edsec, 0, 59, held_.seconds.StoredPosition());
  Udsec.SetMin(held_.seconds.Min());
  Udsec.SetMax(held_.seconds.Max());
  lblmin.Create(form, 232 + 80, 8 + 40, 0, 0, "min.");
  lblsec.Create(form, 232 + 80, 8 + 88, 0, 0, "sec.");

  Rgproperties.Create(form, {11, 8, 206, 209}, "Recording quality", Font());
  std::vector<std::string> items;
  items.reserve(kPresets.size());
  // Items are added in preset order, so an item's index is also its index in kPresets.
  for (const auto &preset : kPresets) {
    items.emplace_back(preset.dialogItem);
  }
  Rgproperties.CreateItems(items, Font());
  Rgproperties.SetItemIndex(held_.qualityIndex);

  btnCancel.Create(form, {312, 192, 65, 25}, "Cancel", Font());
  btnOK.Create(form, {232, 192, 65, 25}, "OK", Font());
  cbdefault.Create(form, {232, 152, 145, 17}, "Reset default messages.", Font());
  cbdefault.SetChecked(held_.resetDefaultMessages);

  // Connected last, so that setting the initial positions above cannot run the minutes rule.
  Udmin.OnClick = [this] { UdminClick(); };
}

std::int32_t Tfmproperties::QualityIndex() const {
  return ControlsMade() ? Rgproperties.ItemIndex() : held_.qualityIndex;
}

void Tfmproperties::SetQualityIndex(std::int32_t index) {
  if (ControlsMade()) {
    // The held branch below does its own range check: -1, or an index equal to the number of
    // presets, is stored as -1.
    Rgproperties.SetItemIndex(index);
  } else {
    // An index outside the items checks none of them.
    held_.qualityIndex = index >= 0 && static_cast<std::size_t>(index) < std::size(kPresets) ? index : -1;
  }
}

std::int16_t Tfmproperties::MinutesPosition() const {
  return static_cast<std::int16_t>(ControlsMade() ? Udmin.Position() : held_.minutes.Position());
}

void Tfmproperties::SetMinutesPosition(std::int16_t minutes) {
  if (ControlsMade()) {
    Udmin.SetPosition(minutes);
    // The position is read back instead of using the argument, so the seconds range follows the
    // value the control really took.
    SetSecondsRangeFor(Udmin.Position());
  } else {
    held_.minutes.SetPosition(minutes);
    SetSecondsRangeFor(held_.minutes.Position());
  }
}

std::int16_t Tfmproperties::SecondsPosition() const {
  return static_cast<std::int16_t>(ControlsMade() ? Udsec.Position() : held_.seconds.Position());
}

void Tfmproperties::SetSecondsPosition(std::int16_t seconds) {
  if (ControlsMade()) {
    Udsec.SetPosition(seconds);
  } else {
    held_.seconds.SetPosition(seconds);
  }
}

bool Tfmproperties::ResetDefaultMessages() const {
  return ControlsMade() ? cbdefault.Checked() : held_.resetDefaultMessages;
}

void Tfmproperties::ClearResetDefaultMessages() {
  if (ControlsMade()) {
    cbdefault.SetChecked(false);
  } else {
    held_.resetDefaultMessages = false;
  }
}

void Tfmproperties::SetSecondsRangeFor(int minutes) {
  // Widened first, so that the up-down never clamps the seconds in between.
  const auto setRange = [&](int minimum, int maximum) {
    if (ControlsMade()) {
      Udsec.SetMin(minimum);
      Udsec.SetMax(maximum);
    } else {
      held_.seconds.SetMin(minimum);
      held_.seconds.SetMax(maximum);
    }
  };
  // Going from 60 minutes to 0 changes the range from 0..0 to 0..59 and then to 30..59. Setting 30
  // directly would put the minimum above the old maximum of 0. For 1 to 59 minutes this wide range
  // stays.
  setRange(0, 59);
  if (minutes == 0) {
    setRange(30, 59);
  } else if (minutes == 60) {
    setRange(0, 0);
  }
}

void Tfmproperties::UdminClick() {
  // The position first, then the range.
  const int minutes = Udmin.Position();
  // With 0 minutes, 10 seconds become 30 while 45 stay. With 60 minutes the seconds become 0.
  // Otherwise they are left alone.
  if (minutes == 0 && Udsec.Position() < 30) {
    Udsec.SetPosition(30);
  } else if (minutes == 60) {
    Udsec.SetPosition(0);
  }
  SetSecondsRangeFor(minutes);
}

} // namespace tarvello::app
