// The note of the save under way is a file on disk: only full paths of our own
// temporary files come out of it, whatever else it holds.
#include "core/take/unfinished_saves.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvello::take {
namespace {

using namespace std::string_literals;

TEST(UnfinishedSaves, ANameWeMakeIsNotedAndFoundAgain) {
  const std::string made = TemporarySaveName("C:\\Takes\\", {0x1F4u, 0xFFFFu, 1u});
  EXPECT_EQ(made, "C:\\Takes\\~tv1f4ffff1.tmp");
  EXPECT_TRUE(IsOwnTemporaryName(made));
  EXPECT_EQ(NotedTemporaryFiles(UnfinishedSavesNoteText(made)), std::vector<std::string>{made});
}

TEST(UnfinishedSaves, OnlyFullPathsOfOurTemporaryFilesAreTaken) {
  struct Case {
    const char *what;
    std::string note;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"lines of either end, blank lines, a network path",
       "C:\\a\\~tv1.tmp\n\r\n\\\\srv\\s\\~tvAB.TMP\r\n",
       {"C:\\a\\~tv1.tmp", "\\\\srv\\s\\~tvAB.TMP"}},
      {"no final line end", "d:\\~tv0.tmp", {"d:\\~tv0.tmp"}},
      {"other files' names",
       "C:\\a\\~tv.tmp\nC:\\a\\~tvx1.tmp\nC:\\a\\tv1.tmp\nC:\\a\\~tv1.tmpx\nC:\\a\\~tv1",
       {}},
      {"names not given in full", "~tv1.tmp\nC:~tv1.tmp\n..\\~tv1.tmp\n\\~tv1.tmp", {}},
      // The system reads a name up to its NUL: the folder before it would be removed.
      {"a NUL inside", "C:\\Windows\\win.ini\0\\~tv1.tmp\n"s, {}},
      {"other control characters", "C:\\a\t\\~tv1.tmp\nC:\\a\\~tv1.tmp\r\r\n", {}},
      {"a slash before the name", "C:\\a\\~tv1/..\\..\\x.tmp\nC:\\a/b\\~tv2.tmp", {"C:\\a/b\\~tv2.tmp"}},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(NotedTemporaryFiles(c.note), c.expected) << c.what;
  }
}

} // namespace
} // namespace tarvello::take
