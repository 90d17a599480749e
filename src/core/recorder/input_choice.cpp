/*
 * Turns the remembered name into a current index at each Resolve; Choose and Resolve share the
 * flag that limits missing-input reports.
 */
#include "core/recorder/input_choice.h"

#include <algorithm>

namespace tarvello {

std::string MissingInputText(std::string_view name) {
  return "The recording device \"" + std::string(name) +
         "\" was not found. Tarvello records from the default device instead.";
}

void InputChoice::Choose(std::string name) {
  // Choosing the same name again keeps the flag, so it brings no second report.
  if (name != chosen_) {
    chosen_ = std::move(name);
    missingTold_ = false;
  }
}

InputChoice::ForRecording InputChoice::Resolve(const std::vector<std::string> &inputs) {
  if (chosen_.empty()) {
    return {};
  }
  // Of two inputs with equal names, the first is used.
  const auto found = std::find(inputs.begin(), inputs.end(), chosen_);
  if (found != inputs.end()) {
    missingTold_ = false;
    return {.input = static_cast<unsigned>(found - inputs.begin())};
  }
  if (missingTold_) {
    return {};
  }
  missingTold_ = true;
  return {.missing = chosen_};
}

} // namespace tarvello
