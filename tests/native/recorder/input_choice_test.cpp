/*
 * Checks how a chosen recording input, kept by name, is turned into an index in the system's
 * current list. Choose stores the name; Resolve looks it up afresh and gives its index in input
 * or, when the name is not found, the name in missing. InputChoice keeps memory between Resolve
 * calls, so the order of the calls within a test is part of what is tested.
 */
#include "core/recorder/input_choice.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

const std::vector<std::string> kInputs{"PulseAudio", "Monitor of Null Output", "Monitor of Second"};

TEST(InputChoice, TheChosenNameFindsItsPlaceWhereverTheSystemPutsIt) {
  InputChoice choice;
  EXPECT_EQ(choice.Resolve(kInputs).input, std::nullopt) << "nothing chosen: the default";
  choice.Choose("Monitor of Second");
  auto found = choice.Resolve(kInputs);
  EXPECT_EQ(found.input, 2u);
  EXPECT_EQ(found.missing, std::nullopt);
  found = choice.Resolve({"Monitor of Second", "PulseAudio"});
  EXPECT_EQ(found.input, 0u);
  choice.Choose("");
  EXPECT_EQ(choice.Resolve(kInputs).input, std::nullopt);
}

TEST(InputChoice, AMissingInputRecordsFromTheDefaultAndIsToldOnceUntilItIsBack) {
  InputChoice choice;
  choice.Choose("Monitor of Second");
  const std::vector<std::string> without{"PulseAudio", "Monitor of Null Output"};
  auto first = choice.Resolve(without);
  EXPECT_EQ(first.input, std::nullopt);
  EXPECT_EQ(first.missing, "Monitor of Second");
  auto second = choice.Resolve(without);
  EXPECT_EQ(second.input, std::nullopt);
  EXPECT_EQ(second.missing, std::nullopt) << "told twice";
  EXPECT_EQ(choice.Chosen(), "Monitor of Second") << "the choice is kept for when it comes back";

  // Finding the input again re-arms the message: the next Resolve without it reports it missing
  // once more.
  EXPECT_EQ(choice.Resolve(kInputs).input, 2u);
  EXPECT_EQ(choice.Resolve(without).missing, "Monitor of Second") << "gone again: told again";

  choice.Choose("Monitor of Second"); // the same choice again changes nothing
  EXPECT_EQ(choice.Resolve(without).missing, std::nullopt);
  // A different name is reported although the earlier one had been told already.
  choice.Choose("Headset");
  EXPECT_EQ(choice.Resolve(without).missing, "Headset");
}

TEST(InputChoice, TheBoxNamesTheMissingInput) {
  EXPECT_EQ(
      MissingInputText("Headset"),
      "The recording device \"Headset\" was not found. Tarvello records from the default device instead.");
}

} // namespace
} // namespace tarvello
