/*
 * Moves the recorder's settings between a store and the windows, as text values under one key.
 * Loading runs each value through ReadText and then a check that swaps in a default, so a null key
 * behaves like a key without values. Saving takes quality and time from the dialog's controls but
 * the switches and path from the window's fields, and throws on a null key. The input and meter
 * choices have their own load and save pairs, which touch no other value.
 */
#include "core/settings/settings_store.h"

#include "core/presets.h"

namespace tarvello::settings {

ERegistryException CreateKeyError(std::string_view key) {
  return ERegistryException("Failed to create key " + std::string(key));
}

ERegistryException SetDataError(std::string_view name) {
  return ERegistryException("Failed to set data for '" + std::string(name) + "'");
}

namespace {

// The stored text of a value, or nothing when it is missing or not text. A
// null key (not openable) has no values.
std::optional<std::string> ReadText(SettingsKey *key, std::string_view section, std::string_view name) {
  if (key == nullptr) {
    return std::nullopt;
  }
  const auto value = key->Read(section, name);
  // A value without data comes back as "" rather than nothing; ParseInteger rejects that, so
  // numbers and switches still fall to their defaults.
  return value ? ValueText(*value) : std::nullopt;
}

// An integer in [low, high]; anything else gives the default. The ranges keep
// the quality a preset index and the time within the up-downs' 16-bit positions.
std::int32_t ReadInteger(SettingsKey *key, std::string_view name, std::int32_t fallback, std::int32_t low,
                         std::int32_t high) {
  const auto text = ReadText(key, kRecordSection, name);
  const std::int32_t value = text ? IntegerOr(*text, fallback) : fallback;
  // Out of range means the fallback, not the nearest limit: seconds stored as "75" load as 0, not
  // 59. The fallback itself is returned unchecked, so callers must pass one within the range.
  return value >= low && value <= high ? value : fallback;
}

bool ReadSwitch(SettingsKey *key, std::string_view section) {
  const auto text = ReadText(key, section, kShowName);
  // Only a stored number equal to 0 hides a notice; missing or malformed text leaves it shown.
  return text ? SwitchOr(*text, true) : true;
}

} // namespace

void LoadSettings(SettingsStore &store, SettingsTarget &target) {
  const std::unique_ptr<SettingsKey> key = store.Open();

  const std::int32_t quality = ReadInteger(key.get(), kQualityName, kDefaultQuality, 0, kPresetCount - 1);
  target.SetQuality(quality);
  target.SetDialogQuality(quality);

  std::int32_t minutes = ReadInteger(key.get(), kMinutesName, kDefaultMaxMinutes, 0, kMinutesLimit);
  std::int32_t seconds = ReadInteger(key.get(), kSecondsName, kDefaultMaxSeconds, 0, kSecondsLimit);
  // Each part can be in range while the pair is not: 60 and 30 total 3630 seconds, over the limit
  // of 3600. Both parts are then replaced together, giving 10:00.
  if (!IsSelectableMaxTime(minutes, seconds)) {
    // A time the dialog cannot offer: below 0:30 a recording would stop at once.
    minutes = kDefaultMaxMinutes;
    seconds = kDefaultMaxSeconds;
  }
  target.SetMaxMinutes(minutes);
  target.SetDialogMaxMinutes(static_cast<std::int16_t>(minutes));
  target.SetMaxSeconds(seconds);
  target.SetDialogMaxSeconds(static_cast<std::int16_t>(seconds));

  target.SetShowVolumeNotice(ReadSwitch(key.get(), kVolumeSection));
  target.SetShowRecordNotice(ReadSwitch(key.get(), kRecordSection));
  target.SetLastSavePath(ReadText(key.get(), kRecordSection, kPathName).value_or(std::string()));

  // Comes last because the labels are drawn from the fields set above.
  target.ShowRecordSettings();
}

void SaveSettings(SettingsStore &store, const SettingsTarget &target) {
  const std::unique_ptr<SettingsKey> key = store.Open();
  if (!key) {
    throw CreateKeyError(kSettingsKey);
  }
  key->Write(kRecordSection, kQualityName, IntegerText(target.DialogQuality()));
  key->Write(kRecordSection, kMinutesName, IntegerText(target.DialogMaxMinutes()));
  key->Write(kRecordSection, kSecondsName, IntegerText(target.DialogMaxSeconds()));
  key->Write(kVolumeSection, kShowName, SwitchText(target.ShowVolumeNotice()));
  key->Write(kRecordSection, kShowName, SwitchText(target.ShowRecordNotice()));
  const std::string path = target.LastSavePath();
  // An empty path is skipped, not written, so a folder stored earlier stays in place.
  if (!path.empty()) {
    key->Write(kRecordSection, kPathName, path);
  }
}

std::string LoadInputChoice(SettingsStore &store) {
  const std::unique_ptr<SettingsKey> key = store.Open();
  return ReadText(key.get(), kRecordSection, kInputName).value_or(std::string());
}

void SaveInputChoice(SettingsStore &store, const std::string &name) {
  const std::unique_ptr<SettingsKey> key = store.Open();
  if (!key) {
    throw CreateKeyError(kSettingsKey);
  }
  // Where Remove falls back to storing an empty text, LoadInputChoice still returns "", the same
  // as for a missing value.
  if (name.empty()) {
    key->Remove(kRecordSection, kInputName);
  } else {
    key->Write(kRecordSection, kInputName, name);
  }
}

bool LoadMeterChoice(SettingsStore &store) {
  const std::unique_ptr<SettingsKey> key = store.Open();
  const auto text = ReadText(key.get(), kRecordSection, kMeterName);
  // Unlike the notices, malformed text counts as off here.
  return text ? SwitchOr(*text, false) : false;
}

void SaveMeterChoice(SettingsStore &store, bool on) {
  const std::unique_ptr<SettingsKey> key = store.Open();
  if (!key) {
    throw CreateKeyError(kSettingsKey);
  }
  key->Write(kRecordSection, kMeterName, SwitchText(on));
}

} // namespace tarvello::settings
