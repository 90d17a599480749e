#pragma once
// The recording properties dialog: quality preset and maximum record time.

#include "ui/form.h"
#include "ui/label.h"
#include "ui/std_controls.h"

#include <cstdint>

namespace tarvello::app {

class Tfmproperties final : public ui::Form {
public:
  Tfmproperties();

  // What the settings store reads and writes. Setting the minutes here does not
  // run the minutes rule (the seconds keep their position), but the seconds
  // range follows the minutes, so that the seconds set next are taken as they are.
  [[nodiscard]] std::int32_t QualityIndex() const { return Rgproperties.ItemIndex(); }
  void SetQualityIndex(std::int32_t index) { Rgproperties.SetItemIndex(index); }
  [[nodiscard]] std::int16_t MinutesPosition() const { return static_cast<std::int16_t>(Udmin.Position()); }
  void SetMinutesPosition(std::int16_t minutes);
  [[nodiscard]] std::int16_t SecondsPosition() const { return static_cast<std::int16_t>(Udsec.Position()); }
  void SetSecondsPosition(std::int16_t seconds) { Udsec.SetPosition(seconds); }
  // "Reset default messages."
  [[nodiscard]] bool ResetDefaultMessages() const { return cbdefault.Checked(); }
  void ClearResetDefaultMessages() { cbdefault.SetChecked(false); }

protected:
  void OnCreate() override;

private:
  void UdminClick();
  // The seconds the minutes allow: 30..59 at 0, only 0 at 60, else 0..59.
  void SetSecondsRangeFor(int minutes);

  ui::GroupBox gbmax;
  ui::Edit edmin;
  ui::UpDown Udmin;
  ui::Label lblmin;
  ui::Edit edsec;
  ui::UpDown Udsec;
  ui::Label lblsec;
  ui::RadioGroup Rgproperties;
  ui::Button btnCancel;
  ui::Button btnOK;
  ui::CheckBox cbdefault;
};

} // namespace tarvello::app
