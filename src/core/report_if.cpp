#include "core/report_if.h"

#include "core/diag_log.h"

#include <atomic>
#include <string>
#include <string_view>

namespace tarvello::diag {

namespace {

std::atomic<FaultHandler> g_handler{nullptr};

void NoteFault(const char *condition, const char *file, int line) noexcept {
  try {
    Note(std::string("A program fault at ") + SourcePath(file) + ":" + std::to_string(line), 0, condition);
  } catch (...) {
    // No memory left even for the line: the check itself never raises.
  }
}

} // namespace

FaultHandler SetFaultHandler(FaultHandler handler) noexcept { return g_handler.exchange(handler); }

bool ReportFault(bool failed, const char *condition, const char *file, int line) noexcept {
  if (failed) {
    const FaultHandler handler = g_handler.load();
    (handler != nullptr ? handler : &NoteFault)(condition, file, line);
  }
  return failed;
}

const char *SourcePath(const char *file) noexcept {
  // The last folder named src or tests along the path starts it.
  const std::string_view path(file);
  std::size_t start = 0;
  for (std::size_t at = 0; at < path.size(); ++at) {
    if (path[at] != '/' && path[at] != '\\') {
      continue;
    }
    const std::string_view rest = path.substr(at + 1);
    for (const std::string_view folder : {"src/", "src\\", "tests/", "tests\\"}) {
      if (rest.starts_with(folder)) {
        start = at + 1;
      }
    }
  }
  return file + start;
}

} // namespace tarvello::diag
