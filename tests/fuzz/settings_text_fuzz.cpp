// The settings as they come from the registry: any type and any data in the
// quality, minutes, seconds, switch and path values, and their text forms.
#include "core/presets.h"
#include "core/settings/settings_store.h"
#include "core/settings/text_forms.h"
#include "fuzz_rule.h"
#include "settings/fake_settings_target.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace tarvello::settings;
using tarvello::fuzz::Require;

using Values = std::map<std::pair<std::string, std::string>, StoredValue>;

class MapKey final : public SettingsKey {
public:
  // The key keeps a reference to the store's map, so the store must outlive each key it opens.
  explicit MapKey(Values &values) : values_(values) {}
  std::optional<StoredValue> Read(std::string_view section, std::string_view name) override {
    const auto found = values_.find({std::string(section), std::string(name)});
    return found == values_.end() ? std::nullopt : std::optional(found->second);
  }
  void Write(std::string_view section, std::string_view name, const std::string &text) override {
    // A write replaces the type along with the data, so a value first stored with a random type is
    // a string once it has been saved.
    values_[{std::string(section), std::string(name)}] = {kTypeString, text};
  }

private:
  Values &values_;
};

class MapStore final : public SettingsStore {
public:
  // Each key works on the same map, so what SaveSettings writes through one key is there for the
  // next LoadSettings to read.
  std::unique_ptr<SettingsKey> Open() override { return std::make_unique<MapKey>(values); }
  Values values;
};

// One sign at most is taken off and at least one digit must follow: "-12" passes, while "-", "+-1"
// and "1 " do not. The size of the number is not looked at.
bool IsIntegerForm(std::string_view text) {
  if (text.starts_with('+') || text.starts_with('-')) {
    text.remove_prefix(1);
  }
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

void CheckTextForms(const std::string &text, std::int32_t number) {
  if (const auto parsed = ParseInteger(text)) {
    // The check runs one way: text in this form may still fail to parse, but text that parses must
    // have this form.
    Require(IsIntegerForm(text), "only a sign and decimal digits read as a number");
    Require(ParseInteger(IntegerText(*parsed)) == parsed, "a number read reads the same once written");
  }
  Require(ParseInteger(IntegerText(number)) == number, "every number written reads back");
  // The fallback is the opposite of the switch written, so a text that SwitchOr cannot read gives
  // the wrong answer and is caught. For number 5 the switch is on, the fallback is off, and the
  // result must be on.
  Require(SwitchOr(SwitchText(number != 0), number == 0) == (number != 0), "a switch written reads back");
  const auto value = ValueText({kTypeString, text});
  // The value must be a prefix of the stored text without a NUL: for "ab", NUL, "cd" the result
  // "ab" passes, and the whole text does not.
  Require(value && value->find('\0') == std::string::npos && text.starts_with(*value),
          "a string value's text ends at its first NUL");
}

void CheckLoaded(const FakeSettingsTarget &loaded) {
  Require(tarvello::IsPresetIndex(loaded.quality) && loaded.itemIndex == loaded.quality,
          "the quality loaded is a preset");
  Require(IsSelectableMaxTime(loaded.maxMinutes, loaded.maxSeconds) && loaded.maxSeconds >= 0 &&
              loaded.maxSeconds <= kSecondsLimit,
          "the maximum time loaded is one the dialog offers");
  Require(loaded.minutesPosition == loaded.maxMinutes && loaded.secondsPosition == loaded.maxSeconds,
          "the dialog shows the maximum time loaded");
  Require(loaded.lastSavePath.find('\0') == std::string::npos, "the folder loaded has no NUL");
  // The count must be exactly one, so a target can be loaded and checked a single time. The second
  // load below therefore gets a target of its own.
  Require(loaded.labelRefreshes == 1, "the labels show what was loaded");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  MapStore store;
  // The section is part of the key, so the two values named kShowName are kept apart.
  const std::pair<std::string_view, std::string_view> names[] = {
      {kRecordSection, kQualityName}, {kRecordSection, kMinutesName}, {kRecordSection, kSecondsName},
      {kVolumeSection, kShowName},    {kRecordSection, kShowName},    {kRecordSection, kPathName}};
  for (const auto &[section, name] : names) {
    // A value left out here stays missing from the store, so loading also has to cope with any mix
    // of absent values.
    if (input.ConsumeBool()) {
      // The type is chosen without regard to the data, so a numeric type may come with text of any
      // length up to 64 bytes. The other branch keeps plain strings frequent.
      const std::uint32_t type = input.ConsumeBool() ? input.ConsumeIntegral<std::uint32_t>() : kTypeString;
      store.values[{std::string(section), std::string(name)}] = {type, input.ConsumeRandomLengthString(64)};
    }
  }
  const auto number = input.ConsumeIntegral<std::int32_t>();
  for (const auto &[key, value] : store.values) {
    // The data is tried as text whatever type it was stored with.
    CheckTextForms(value.data, number);
  }

  FakeSettingsTarget loaded;
  LoadSettings(store, loaded);
  CheckLoaded(loaded);

  // Saved and loaded again, the settings come back as they were.
  SaveSettings(store, loaded);
  FakeSettingsTarget again;
  LoadSettings(store, again);
  CheckLoaded(again);
  // The comparison is with the first load and not with the raw values, since those may be out of
  // range or of the wrong type and need not survive loading.
  Require(again.quality == loaded.quality && again.maxMinutes == loaded.maxMinutes &&
              again.maxSeconds == loaded.maxSeconds && again.showVolumeNotice == loaded.showVolumeNotice &&
              again.showRecordNotice == loaded.showRecordNotice && again.lastSavePath == loaded.lastSavePath,
          "settings saved read back as they were");
  return 0;
}
