/*
 * Checks the error texts shown to the user: when a closing full stop is added, and how the kind of
 * exception is named above the message.
 */
#include "core/errors.h"

#include <gtest/gtest.h>

namespace tarvello {
namespace {

TEST(StandardErrorReport, AddsFullStopOnlyAfterCharactersSortingAfterIt) {
  struct Case {
    const char *message;
    const char *shown;
  };
  // The last character decides by its code: '/' (0x2F) is above '.' (0x2E) and gets a stop, '-'
  // (0x2D) does not. An empty message stays empty.
  const Case cases[] = {
      {"No MCI device open", "No MCI device open."},
      {"Version 2", "Version 2."},
      {"Done.", "Done."},
      {"Really?", "Really?."}, // '?' sorts after '.'
      {"Stop!", "Stop!"},      // '!' sorts before '.'
      {"a-", "a-"},
      {"a/", "a/."},
      {"", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(WithFullStop(c.message), c.shown) << c.message;
  }
}

TEST(StandardErrorReport, BytesAboveAsciiCountAsSortingAfterFullStop) {
  // 0xA9 is negative in a signed char, so the comparison must be unsigned.
  EXPECT_EQ(WithFullStop("caf\xC3\xA9"), "caf\xC3\xA9.");
}

TEST(ApplicationErrorReport, NamesTheKindAndGivesTheText) {
  EXPECT_EQ(ApplicationErrorText(EMCIDeviceError("No MCI device open")),
            "Exception EMCIDeviceError in module Tarvello.exe.\nNo MCI device open.");
  EXPECT_EQ(ApplicationErrorText(std::runtime_error("boom")),
            "Exception Exception in module Tarvello.exe.\nboom.");
}

} // namespace
} // namespace tarvello
