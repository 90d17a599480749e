// Taking a product out of the maker's shared product list when it is removed
// from the machine: its own lines go, every other product's stay byte for byte.
#include "core/product_list.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvello {
namespace {

// Another product's entries, written the way other programs (and people) leave
// them: spaces around names, a comment, a key without a value, no final line end.
const std::string kOther = "[Software]\r\n"
                           "Zemrant=\r\n"
                           "[AllSoftware]\r\n"
                           " Zemrant =\r\n"
                           "[Software.Zemrant]\r\n"
                           "; written by Zemrant 2.0\r\n"
                           "FilePath=C:\\Zemrant\\\r\n"
                           "Hint = Tarvello=not this\r\n"
                           "Tarvello\r\n"
                           "Version=2.0";

TEST(ProductListRemoval, TakesOutTheKeysAndTheSectionOfTheProductOnly) {
  struct Case {
    const char *what;
    std::string list;
    std::string expected;
  };
  const std::string tarvelloSection = "[Software.Tarvello]\r\nVersion=1.2.3\r\nFilePath=C:\\T\\\r\n\r\n";
  const Case cases[] = {
      {"in the listing sections and its own section, between the others' lines",
       "[Software]\r\nZemrant=\r\nTarvello=\r\n" + tarvelloSection +
           "[AllSoftware]\r\nTarvello=\r\n Zemrant =\r\n[Software.Zemrant]\r\n; written by Zemrant 2.0\r\n"
           "FilePath=C:\\Zemrant\\\r\nHint = Tarvello=not this\r\nTarvello\r\nVersion=2.0",
       kOther},
      {"names in another case of letters and with spaces, line ends without returns",
       "[software]\nZemrant=\n  tarvello  =\n[ SOFTWARE.TARVELLO ]\nVersion=1\n[AllSoftware]\nTARVELLO=\n",
       "[software]\nZemrant=\n"},
      {"a listing section it was alone in goes whole, with its blank lines",
       "[Software.Zemrant]\r\nVersion=2.0\r\n[HiddenSoftware]\r\nTarvello=\r\n\r\n[Software]\r\nZemrant=\r\n",
       "[Software.Zemrant]\r\nVersion=2.0\r\n[Software]\r\nZemrant=\r\n"},
      {"sections whose names only begin or end like its own stay",
       "[Software.Tarvello2]\r\nTarvello=\r\n[My.Software.Tarvello]\r\nA=1\r\n[Other]\r\nTarvello=x\r\n",
       "[Software.Tarvello2]\r\nTarvello=\r\n[My.Software.Tarvello]\r\nA=1\r\n[Other]\r\nTarvello=x\r\n"},
      {"a longer or shorter name is another product", "[Software]\r\nTarvellos=\r\nTarvell=\r\nTarvello=\r\n",
       "[Software]\r\nTarvellos=\r\nTarvell=\r\n"},
      {"its own section last, without a final line end", kOther + "\r\n[Software.Tarvello]\r\nVersion=1.2.3",
       kOther + "\r\n"},
      {"a UTF-8 byte-order mark stays in front", "\xEF\xBB\xBF[Software]\r\nTarvello=\r\nZemrant=\r\n",
       "\xEF\xBB\xBF[Software]\r\nZemrant=\r\n"},
      {"without the product: unchanged", kOther, kOther},
      {"an empty file", "", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(WithoutProduct(c.list, "Tarvello"), c.expected) << c.what;
  }
}

// UTF-16LE text as the file holds it: its mark, then each character's two bytes.
std::string Utf16File(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(ProductListRemoval, AUtf16ListKeepsEveryUnitOfTheOtherLines) {
  // Characters of one, two and three UTF-8 bytes, a pair and an unpaired
  // surrogate, a byte-order mark inside: all stay as they were.
  const std::u16string others = u"[Software]\r\nZ\u00e9mrant\u4e2d\U0001F600=\r\nBad\xD800=\xDC00\uFEFF\r\n";
  const std::u16string own =
      u"[Software.Tarvello]\r\nFilePath=C:\\T\u00e9\\\r\n[AllSoftware]\r\nTarvello=\r\n";
  EXPECT_EQ(ListWithoutProduct(Utf16File(others + own), "Tarvello"), Utf16File(others));
  EXPECT_EQ(ListWithoutProduct(Utf16File(own + others) + "\x01", "Tarvello"), Utf16File(others) + "\x01")
      << "an odd last byte stays";
  EXPECT_EQ(ListWithoutProduct("[Software]\r\nTarvello=\r\nZ\xE9=\r\n", "Tarvello"),
            "[Software]\r\nZ\xE9=\r\n")
      << "ANSI text";
}

TEST(ProductListRemoval, AListThatHeldOnlyTheProductIsLeftBlank) {
  const std::string list = "[Software]\r\nTarvello=\r\n[Software.Tarvello]\r\nVersion=1.2.3\r\nHint=h\r\n"
                           "[AllSoftware]\r\nTarvello=\r\n";
  const std::string rest = WithoutProduct(list, "Tarvello");
  EXPECT_EQ(rest, "");
  EXPECT_TRUE(IsBlankList(rest));
  EXPECT_TRUE(IsBlankList("\xEF\xBB\xBF\r\n \t\n"));
  EXPECT_TRUE(IsBlankList(std::string("\xFF\xFE\r\0\n\0", 6)));
  EXPECT_FALSE(IsBlankList(std::string("\xFF\xFE[\0", 4)));
  EXPECT_FALSE(IsBlankList(kOther));
  EXPECT_FALSE(IsBlankList("[Software]\r\n"));
}

} // namespace
} // namespace tarvello
