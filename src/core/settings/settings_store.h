#pragma once
// The recorder's six settings: where they live, and how LoadSettings and
// SaveSettings move them between the store and the windows.

#include "core/errors.h"
#include "core/settings/text_forms.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvello::settings {

// Under the current user's root key.
inline constexpr std::string_view kSettingsKey = "Software\\Quenlow\\Tarvello";

inline constexpr std::string_view kRecordSection = "Record";
inline constexpr std::string_view kVolumeSection = "Volume";

inline constexpr std::string_view kQualityName = "Quality";
inline constexpr std::string_view kMinutesName = "Min";
inline constexpr std::string_view kSecondsName = "Sec";
inline constexpr std::string_view kShowName = "Show";
inline constexpr std::string_view kPathName = "Path";
// The sound input chosen to record from, by its name; no value: the default input.
inline constexpr std::string_view kInputName = "Device";
// Whether the display shows the input level while recording or playing: "1" or
// "0"; no value: off.
inline constexpr std::string_view kMeterName = "Meter";

// The maximum record time before (or without) a load, and for values out of range.
inline constexpr std::int32_t kDefaultMaxMinutes = 10;
inline constexpr std::int32_t kDefaultMaxSeconds = 0;

// What the properties dialog offers; stored values outside these ranges are
// loaded as the default instead.
inline constexpr std::int32_t kMinutesLimit = 60;
inline constexpr std::int32_t kSecondsLimit = 59;

// The maximum times the properties dialog offers: 0:30 to 60:00.
inline constexpr std::int32_t kShortestMaxSeconds = 30;
constexpr bool IsSelectableMaxTime(std::int32_t minutes, std::int32_t seconds) {
  const std::int32_t total = minutes * 60 + seconds;
  return total >= kShortestMaxSeconds && total <= kMinutesLimit * 60;
}

// "Failed to create key Record", "Failed to set data for 'Quality'".
ERegistryException CreateKeyError(std::string_view key);
ERegistryException SetDataError(std::string_view name);

// The settings key, open. Destroying it closes the key.
class SettingsKey {
public:
  virtual ~SettingsKey() = default;
  // A value of a section; nothing when the section (never created here) or the
  // value is missing.
  [[nodiscard]] virtual std::optional<StoredValue> Read(std::string_view section, std::string_view name) = 0;
  // Stores `text` as a string value, creating the section when it is missing.
  // Throws CreateKeyError(section) or SetDataError(name).
  virtual void Write(std::string_view section, std::string_view name, const std::string &text) = 0;
  // Removes a value; nothing when it is missing. A store that cannot remove
  // stores the empty text, which reads as no value where this is used.
  virtual void Remove(std::string_view section, std::string_view name) { Write(section, name, {}); }
};

class SettingsStore {
public:
  virtual ~SettingsStore() = default;
  // Opens the settings key, creating it when missing; nothing when it can be
  // neither opened nor created.
  [[nodiscard]] virtual std::unique_ptr<SettingsKey> Open() = 0;
};

// The main window's setting fields and the properties dialog's controls.
class SettingsTarget {
public:
  virtual ~SettingsTarget() = default;

  virtual void SetQuality(std::int32_t quality) = 0;
  virtual void SetMaxMinutes(std::int32_t minutes) = 0;
  virtual void SetMaxSeconds(std::int32_t seconds) = 0;
  virtual void SetShowVolumeNotice(bool show) = 0;
  virtual void SetShowRecordNotice(bool show) = 0;
  virtual void SetLastSavePath(const std::string &folder) = 0;
  [[nodiscard]] virtual bool ShowVolumeNotice() const = 0;
  [[nodiscard]] virtual bool ShowRecordNotice() const = 0;
  [[nodiscard]] virtual std::string LastSavePath() const = 0;

  // The properties dialog's quality item and maximum time. Setting the minutes
  // must not run the dialog's minutes rule.
  virtual void SetDialogQuality(std::int32_t index) = 0;
  virtual void SetDialogMaxMinutes(std::int16_t minutes) = 0;
  virtual void SetDialogMaxSeconds(std::int16_t seconds) = 0;
  [[nodiscard]] virtual std::int32_t DialogQuality() const = 0;
  [[nodiscard]] virtual std::int16_t DialogMaxMinutes() const = 0;
  [[nodiscard]] virtual std::int16_t DialogMaxSeconds() const = 0;

  // Refreshes the main window's labels from the fields.
  virtual void ShowRecordSettings() = 0;
};

// Reads every setting into the target and ends with ShowRecordSettings. Missing,
// unreadable and out-of-range values load as their defaults; a settings key that
// cannot be opened loads all defaults. Never throws for stored data.
void LoadSettings(SettingsStore &store, SettingsTarget &target);

// Writes the dialog's quality and maximum time, both switches and, when not
// empty, the last save folder. Throws ERegistryException, leaving the values
// written before the failure in place; CreateKeyError(kSettingsKey) when the
// settings key cannot be opened.
void SaveSettings(SettingsStore &store, const SettingsTarget &target);

// The sound input chosen to record from is stored on its own, the moment it is
// chosen, so that neither a save nor a cancelled properties dialog changes it.
// Load gives "" (the default input) when nothing usable is stored. Save of ""
// removes the value: a user who never chooses keeps the settings as they were.
// Save throws as SaveSettings does.
std::string LoadInputChoice(SettingsStore &store);
void SaveInputChoice(SettingsStore &store, const std::string &name);

// The input level meter's switch, stored on its own the moment it is turned,
// like the input. Load gives false unless a switch that is on is stored.
bool LoadMeterChoice(SettingsStore &store);
void SaveMeterChoice(SettingsStore &store, bool on);

} // namespace tarvello::settings
