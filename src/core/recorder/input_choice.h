#pragma once
// The sound input a recording is made from, as the user chose it: by the name
// the system gives it, since the system numbers its inputs afresh whenever one
// comes or goes. No name is the system's default input.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello {

inline constexpr std::string_view kMissingInputCaption = "Recording device not found";
// "The recording device "Headset" was not found. Tarvello records from the
// default device instead."
std::string MissingInputText(std::string_view name);

class InputChoice {
public:
  [[nodiscard]] const std::string &Chosen() const { return chosen_; }
  // "" chooses the default input.
  void Choose(std::string name);

  struct ForRecording {
    // The input's place among the system's inputs; nothing: the default.
    std::optional<unsigned> input;
    // The chosen input, missing, when the user is still to be told.
    std::optional<std::string> missing;
  };
  // The input a recording that starts now uses, among the system's `inputs`. A
  // chosen input that is missing records from the default, and is told once:
  // again only once it has been found in between, or chosen afresh.
  ForRecording Resolve(const std::vector<std::string> &inputs);

private:
  std::string chosen_;
  bool missingTold_ = false;
};

} // namespace tarvello
