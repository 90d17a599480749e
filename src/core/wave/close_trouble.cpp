#include "core/wave/close_trouble.h"

#include "core/diag_log.h"

namespace tarvello::wave {

void CloseTrouble::Met(std::string_view doing, unsigned code, std::string_view text) noexcept {
  if (first_) {
    return;
  }
  try {
    first_ = Failure{std::string(doing) + std::string(stream_), code, std::string(text)};
  } catch (...) {
    // No memory for the line: closing goes on all the same.
  }
}

void CloseTrouble::Note() noexcept {
  if (first_ && !deviceFailed_) {
    diag::Note(first_->doing, first_->code, first_->text);
  }
  first_.reset();
}

} // namespace tarvello::wave
