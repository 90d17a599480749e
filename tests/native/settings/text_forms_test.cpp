/*
 * Checks the conversions between stored text and the values that settings use: integers, on/off
 * switches and typed stored values. Tables of cases pair an input with its expected result, and a
 * mismatch prints the input that caused it. Parsing is strict, so text that does not convert as a
 * whole gives nullopt from ParseInteger and the caller's fallback from IntegerOr and SwitchOr. The
 * tests share no state.
 */
#include "core/settings/text_forms.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarvello::settings {
namespace {

using namespace std::string_literals;

TEST(ParseInteger, AcceptsAnOptionalSignAndDecimalDigitsOnly) {
  struct Case {
    // A std::string rather than a char pointer, so that the case with a NUL inside keeps all three
    // of its characters.
    std::string text;
    std::optional<std::int32_t> number;
  };
  // The last "2" stands in a literal of its own because \02 would be read as one octal escape.
  // Both limits of int32 convert, while one step past either, 2147483648 or -2147483649, gives
  // nullopt instead of wrapping.
  const Case cases[] = {
      {"0", 0},
      {"4", 4},
      {"-12", -12},
      {"+7", 7},
      {"007", 7},
      {"-0", 0},
      {"2147483647", std::numeric_limits<std::int32_t>::max()},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"x", std::nullopt},
      {"4x", std::nullopt},
      {" 4", std::nullopt},
      {"4 ", std::nullopt},
      {"0x10", std::nullopt},
      {"$10", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"\xEF\xBC\x91", std::nullopt}, // a full-width digit one
      {"1\0"s
       "2",
       std::nullopt},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.number) << '"' << c.text << '"';
  }
}

TEST(IntegerText, IsTheSignedDecimalWithoutLeadingZeros) {
  struct Case {
    std::int32_t number;
    const char *text;
  };
  const Case cases[] = {
      {4, "4"},
      {10, "10"},
      {0, "0"},
      {-12, "-12"},
      {std::numeric_limits<std::int32_t>::max(), "2147483647"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(IntegerText(c.number), c.text);
    // The way back covers the minimum too: its magnitude, 2147483648, does not fit a positive
    // int32, so parsing the digits first and negating them afterwards in 32 bits would fail here.
    EXPECT_EQ(ParseInteger(IntegerText(c.number)), c.number);
  }
}

TEST(IntegerOr, GivesTheFallbackForTextThatDoesNotConvert) {
  EXPECT_EQ(IntegerOr("25", 10), 25);
  EXPECT_EQ(IntegerOr("", 10), 10);
  EXPECT_EQ(IntegerOr("ten", 10), 10);
  EXPECT_EQ(IntegerOr("-3", 10), -3);
}

TEST(Switches, AreWrittenOneAndZeroAndReadAsIntegers) {
  EXPECT_EQ(SwitchText(true), "1");
  EXPECT_EQ(SwitchText(false), "0");
  struct Case {
    const char *text;
    bool fallback;
    bool on;
  };
  // Text that converts wins over the fallback: "-1" is on although its fallback is off, and "00"
  // is off although its fallback is on. The space in "0 " stops the conversion, so there the
  // fallback decides.
  const Case cases[] = {
      {"1", true, true},   {"0", true, false},   {"5", true, true},  {"-1", false, true},
      {"00", true, false}, {"", true, true},     {"x", true, true},  {"", false, false},
      {"x", false, false}, {"1x", false, false}, {"0 ", true, true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(SwitchOr(c.text, c.fallback), c.on) << '"' << c.text << "\" fallback " << c.fallback;
  }
}

TEST(ValueText, AcceptsOnlyStringTypesAndEndsAtTheFirstNul) {
  constexpr std::uint32_t kBinary = 3, kDword = 4, kMultiString = 7;
  struct Case {
    StoredValue value;
    std::optional<std::string> text;
  };
  // The NUL and the "5" are separate literals because \05 would be one octal escape. That text
  // ends before its first character, which gives the empty text and not nullopt.
  const Case cases[] = {
      {{kTypeString, "12"}, "12"},
      {{kTypeExpandString, "12"}, "12"},
      {{kTypeString, ""}, ""},
      {{kTypeString, "7\0 9"s}, "7"},
      {{kTypeString, "\0"s
                     "5"},
       ""},
      {{kTypeString, "C:\\Records\\"}, "C:\\Records\\"},
      {{kDword, "\x05\0\0\0"s}, std::nullopt},
      {{kBinary, "4"}, std::nullopt},
      {{kMultiString, "4\0\0"s}, std::nullopt},
      // A value without data is the empty text whatever its type.
      {{kDword, ""}, ""},
      {{kBinary, ""}, ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ValueText(c.value), c.text) << "type " << c.value.type << " size " << c.value.data.size();
  }
}

} // namespace
} // namespace tarvello::settings
