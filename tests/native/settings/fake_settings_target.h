#pragma once
// The main window's fields and the properties dialog's controls as plain
// members, kept apart so that a test can tell which ones a save reads. Shared
// by the native settings tests and the Windows-side registry tests. With a log,
// every set is noted there ("set Quality=4", "ShowRecordSettings"), in order
// with what the store logs.

#include "core/settings/settings_store.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tarvello::settings {

// What a load leaves in the fields and the dialog, as one value to compare.
struct Loaded {
  std::int32_t quality = 4, itemIndex = 4;
  std::int32_t maxMinutes = 10, minutesPosition = 10;
  std::int32_t maxSeconds = 0, secondsPosition = 0;
  bool showVolumeNotice = true, showRecordNotice = true;
  std::string lastSavePath;
  int labelRefreshes = 1;
  bool operator==(const Loaded &) const = default;
};
// The defaults are what a Loaded holds unless told otherwise.
inline const Loaded kDefaultsLoaded{};
// A load whose dialog shows what the fields hold, after one refresh of the labels.
inline Loaded LoadedAs(std::int32_t quality, std::int32_t minutes, std::int32_t seconds, bool volumeNotice,
                       bool recordNotice, std::string path) {
  return {quality, quality,      minutes,      minutes,         seconds,
          seconds, volumeNotice, recordNotice, std::move(path), 1};
}

inline std::ostream &operator<<(std::ostream &out, const Loaded &l) {
  return out << "quality " << l.quality << "/" << l.itemIndex << ", max " << l.maxMinutes << "/"
             << l.minutesPosition << ":" << l.maxSeconds << "/" << l.secondsPosition << ", notices "
             << l.showVolumeNotice << l.showRecordNotice << ", path \"" << l.lastSavePath << "\", refreshes "
             << l.labelRefreshes;
}

class FakeSettingsTarget final : public SettingsTarget {
public:
  using Log = std::vector<std::string>;
  FakeSettingsTarget() = default;
  explicit FakeSettingsTarget(Log &log) : log_(&log) {}

  // -100 and "unset": never set.
  std::int32_t quality = -100, maxMinutes = -100, maxSeconds = -100;
  bool showVolumeNotice = false, showRecordNotice = false;
  std::string lastSavePath = "unset";
  std::int32_t itemIndex = -100;
  std::int16_t minutesPosition = -100, secondsPosition = -100;
  int labelRefreshes = 0;

  void SetQuality(std::int32_t v) override { Note("Quality", v), quality = v; }
  void SetMaxMinutes(std::int32_t v) override { Note("MaxMinutes", v), maxMinutes = v; }
  void SetMaxSeconds(std::int32_t v) override { Note("MaxSeconds", v), maxSeconds = v; }
  void SetShowVolumeNotice(bool v) override { Note("ShowVolumeNotice", v), showVolumeNotice = v; }
  void SetShowRecordNotice(bool v) override { Note("ShowRecordNotice", v), showRecordNotice = v; }
  void SetLastSavePath(const std::string &v) override {
    Add("set LastSavePath=" + v);
    lastSavePath = v;
  }
  bool ShowVolumeNotice() const override { return showVolumeNotice; }
  bool ShowRecordNotice() const override { return showRecordNotice; }
  std::string LastSavePath() const override { return lastSavePath; }

  void SetDialogQuality(std::int32_t v) override { Note("Rgproperties", v), itemIndex = v; }
  void SetDialogMaxMinutes(std::int16_t v) override { Note("Udmin", v), minutesPosition = v; }
  void SetDialogMaxSeconds(std::int16_t v) override { Note("Udsec", v), secondsPosition = v; }
  std::int32_t DialogQuality() const override { return itemIndex; }
  std::int16_t DialogMaxMinutes() const override { return minutesPosition; }
  std::int16_t DialogMaxSeconds() const override { return secondsPosition; }

  void ShowRecordSettings() override {
    Add("ShowRecordSettings");
    ++labelRefreshes;
  }

  [[nodiscard]] Loaded Values() const {
    return {quality,         itemIndex,        maxMinutes,       minutesPosition, maxSeconds,
            secondsPosition, showVolumeNotice, showRecordNotice, lastSavePath,    labelRefreshes};
  }

  // The dialog as a user left it, with the fields set apart from it.
  void SetDialog(std::int32_t item, std::int16_t minutes, std::int16_t seconds) {
    itemIndex = item;
    minutesPosition = minutes;
    secondsPosition = seconds;
  }

private:
  void Note(const char *what, std::int32_t v) { Add("set " + std::string(what) + "=" + std::to_string(v)); }
  void Add(const std::string &entry) {
    if (log_ != nullptr) {
      log_->push_back(entry);
    }
  }
  Log *log_ = nullptr;
};

} // namespace tarvello::settings
