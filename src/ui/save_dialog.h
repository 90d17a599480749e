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
    std::string tooLongCaption;   // the box shown for a name the dialog cannot take
    std::string tooLongMessage;
  };
  explicit SaveDialog(Options options) : options_(std::move(options)), fileName_(options_.fileName) {}

  // A folder that the dialog cannot open in is left out: it then opens where the system chooses.
  void SetInitialDir(const std::string &folder) { initialDir_ = folder; }
  // Runs the dialog; true when the user confirmed a name (asked first when it exists).
  // A name too long for the dialog is refused with a box, and the dialog stays open.
  bool Execute(HWND owner);
  [[nodiscard]] const std::string &FileName() const { return fileName_; }

private:
  static UINT_PTR CALLBACK Hook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK Guard(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                DWORD_PTR self);
  [[nodiscard]] bool ConfirmedNameFits(HWND dialog) const;

  Options options_;
  std::string fileName_;
  std::string initialDir_;
};

} // namespace tarvello::ui
