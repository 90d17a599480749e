#pragma once
// The lines the diagnostic log is given while a CaughtLog lives, as
// "doing|code|text", for the test's own thread.

#include "core/diag_log.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvello {

class CaughtLog {
public:
  CaughtLog() {
    Lines().clear();
    diag::SetSink(&Catch);
  }
  ~CaughtLog() { diag::SetSink(nullptr); }
  CaughtLog(const CaughtLog &) = delete;
  CaughtLog &operator=(const CaughtLog &) = delete;

  [[nodiscard]] static std::vector<std::string> &Lines() {
    static std::vector<std::string> lines;
    return lines;
  }

private:
  static void Catch(std::string_view doing, unsigned long code, std::string_view text) {
    Lines().push_back(std::string(doing) + "|" + std::to_string(code) + "|" + std::string(text));
  }
};

} // namespace tarvello
