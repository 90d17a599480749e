#pragma once
// The system's save-file dialog, keeping its file name between uses.

#include <windows.h>

#include <string>

namespace tarvello::ui {

class SaveDialog {
public:
  // The kind of file asked for: its one filter, and the extension added to a
  // name given without one.
  struct FileType {
    std::string defaultExtension; // "wav"
    std::string filterName;       // "Wave file (.wav)"
    std::string filterPattern;    // "*.wav"
  };
  struct Options {
    std::string fileName;       // offered at the first use
    FileType type;              // the type asked for unless a use names another
    std::string tooLongCaption; // the box shown for a name the dialog cannot take
    std::string tooLongMessage;
  };
  explicit SaveDialog(Options options)
      : options_(std::move(options)), fileName_(options_.fileName),
        lastExtension_(options_.type.defaultExtension) {}

  // A folder that the dialog cannot open in is left out: it then opens where the system chooses.
  void SetInitialDir(const std::string &folder) { initialDir_ = folder; }
  // Runs the dialog; true when the user confirmed a name (asked first when it exists).
  // A name too long for the dialog is refused with a box, and the dialog stays open.
  // It offers the name confirmed last, with the extension of the type asked for
  // when it had the extension of the type it was confirmed for.
  bool Execute(HWND owner) { return Execute(owner, options_.type); }
  bool Execute(HWND owner, const FileType &type);
  [[nodiscard]] const std::string &FileName() const { return fileName_; }

private:
  static UINT_PTR CALLBACK Hook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK Guard(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                DWORD_PTR self);
  [[nodiscard]] bool ConfirmedNameFits(HWND dialog) const;

  Options options_;
  std::string fileName_;
  std::string lastExtension_; // of the type fileName_ was given for
  std::string extension_;     // of the type the running dialog asks for
  std::string initialDir_;
};

} // namespace tarvello::ui
