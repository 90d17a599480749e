#pragma once
// The recording file on the real file system, for the take's owner: its path
// resolved once (the program folder or the user's VirtualStore copy), what it
// holds, the template, the save through a temporary file beside the target,
// (the take's WAVE file, or its sound encoded as FLAC), and the deletion.
// Failures come back as values and are noted in the log.

#include "core/take/take_owner.h"

#include <mutex>
#include <string>

namespace tarvello::win32 {

class Win32TakeFiles final : public take::TakeFiles {
public:
  // The file in this run's program folder (Paths() must be set).
  Win32TakeFiles();
  // The file at `original`, or in the user's copy of its folder.
  explicit Win32TakeFiles(std::string original);

  void RemoveUnfinishedSaves() override;
  take::FileState LookAt() override;
  [[nodiscard]] take::FileResult WhyUnreadable() const override { return unreadable_; }
  [[nodiscard]] std::string Path() const override;
  take::FileResult WriteTemplate(const std::string &resourceName) override;
  take::FileResult Delete() override;
  bool IsRecordingFile(const std::string &target) override;
  take::SaveResult SaveTo(const std::string &target, take::SaveFormat format) override;

  // The program is being removed: the file goes from the program folder and
  // from the running user's copy of it, whatever it holds.
  void RemoveForUninstall();

private:
  void SetPath(std::string path);

  std::string original_; // in the program folder
  std::string copy_;     // the user's VirtualStore copy of it; "" when there is none
  mutable std::mutex pathGuard_;
  std::string path_;            // where it is kept now
  take::FileResult unreadable_; // why the last look could not read it
};

// The file that notes the temporary file of the save under way, so that a
// killed run's leftover is found again: %LOCALAPPDATA%\Tarvello\Unfinished saves.txt.
std::string UnfinishedSavesNote();

} // namespace tarvello::win32
