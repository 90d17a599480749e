#pragma once
// The system's save-file dialog, keeping its file name between uses.

#include <windows.h>

#include <string>

namespace tarvello::ui {

class SaveDialog {
public:
  struct Options {
    std::string fileName;         // offered at the first use
    std::string defaultExtension; // added to a name given without one ("wav")
    std::string filterName;       // "Wave file (.wav)"
    std::string filterPattern;    // "*.wav"
  };
  explicit SaveDialog(Options options) : options_(std::move(options)), fileName_(options_.fileName) {}

  void SetInitialDir(const std::string &folder) { initialDir_ = folder; }
  // Runs the dialog; true when the user confirmed a name (asked first when it exists).
  bool Execute(HWND owner);
  [[nodiscard]] const std::string &FileName() const { return fileName_; }

private:
  Options options_;
  std::string fileName_;
  std::string initialDir_;
};

} // namespace tarvello::ui
