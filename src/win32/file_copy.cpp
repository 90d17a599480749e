#include "win32/file_copy.h"

#include "core/paths.h"
#include "win32/unicode.h"

#include <windows.h>

#include <array>

namespace tarvello::win32 {

namespace {

// A file that goes again unless it is kept.
class TemporaryFile {
public:
  explicit TemporaryFile(const wchar_t *path) : path_(path) {}
  TemporaryFile(const TemporaryFile &) = delete;
  TemporaryFile &operator=(const TemporaryFile &) = delete;
  ~TemporaryFile() {
    if (!kept_) {
      DeleteFileW(path_.c_str());
    }
  }
  [[nodiscard]] const wchar_t *Path() const { return path_.c_str(); }
  void Keep() { kept_ = true; }

private:
  std::wstring path_;
  bool kept_ = false;
};

} // namespace

bool CopyReplacing(const std::string &source, const std::string &target) {
  const std::string folder = FolderPart(target);
  std::array<wchar_t, MAX_PATH> name{};
  // In the target's folder, so that taking the target's name is a rename on one disk.
  if (!GetTempFileNameW(folder.empty() ? L"." : Widen(folder).c_str(), L"~tv", 0, name.data())) {
    return false;
  }
  TemporaryFile temporary(name.data());
  if (!CopyFileW(Widen(source).c_str(), temporary.Path(), FALSE) ||
      !MoveFileExW(temporary.Path(), Widen(target).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return false;
  }
  temporary.Keep();
  return true;
}

} // namespace tarvello::win32
