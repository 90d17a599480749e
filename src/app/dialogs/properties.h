#pragma once
// The recording properties dialog: quality preset and maximum record time.

#include "core/up_down_value.h"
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
  // Until the controls exist, the values are held under the controls' rules.
  [[nodiscard]] std::int32_t QualityIndex() const;
  void SetQualityIndex(std::int32_t index);
  [[nodiscard]] std::int16_t MinutesPosition() const;
  void SetMinutesPosition(std::int16_t minutes);
  [[nodiscard]] std::int16_t SecondsPosition() const;
  void SetSecondsPosition(std::int16_t seconds);
  // "Reset default messages."
  [[nodiscard]] bool ResetDefaultMessages() const;
  void ClearResetDefaultMessages();

protected:
  void OnCreate() override;

private:
  // The controls are made once the program is idle; until then, the values live here.
  struct Held {
    std::int32_t qualityIndex = 3;
    UpDownValue minutes{0, 60, 10};
    UpDownValue seconds{0, 59, 0};
    bool resetDefaultMessages = false;
  };
  [[nodiscard]] bool ControlsMade() const { return Udmin.Handle() != nullptr; }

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
  Held held_;
};

} // namespace tarvello::app
