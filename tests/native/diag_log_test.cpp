/*
 * Checks how a log line is put together, when a full log is moved aside, and that notes reach the
 * sink that is set, if there is one.
 */
#include "core/diag_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvello::diag {
namespace {

TEST(DiagLog, OneEventIsOneLineWithTimeWhatCodeAndText) {
  const LocalDateTime time{2026, 3, 7, 9, 5, 2};
  EXPECT_EQ(LogLine(time, "Saving the take", 112, "There is not enough space on the disk.\r\n"),
            "2026-03-07 09:05:02  Saving the take: error 112: There is not enough space on the disk.\r\n");
  // Each line-break character inside a field becomes one space, so "\r\n" leaves two between a and
  // b, and an event cannot spill onto a second line.
  EXPECT_EQ(LogLine(time, "Closing\nthe input", 0, "a\r\nb"),
            "2026-03-07 09:05:02  Closing the input: error 0: a  b\r\n");
}

TEST(DiagLog, TheLogIsMovedAsideOnlyWhenTheLineWouldPassTheCap) {
  EXPECT_FALSE(MustRotate(0, kLogCapBytes + 10)); // an empty log takes any line
  EXPECT_FALSE(MustRotate(kLogCapBytes - 10, 10));
  EXPECT_TRUE(MustRotate(kLogCapBytes - 10, 11));
}

std::vector<std::string> g_noted;
void Collect(std::string_view doing, unsigned long code, std::string_view text) {
  g_noted.push_back(std::string(doing) + "|" + std::to_string(code) + "|" + std::string(text));
}

TEST(DiagLog, NotesGoToTheSinkOnceOneIsSet) {
  g_noted.clear();
  // The sink outlives a test, so it is set to none first and last.
  SetSink(nullptr);
  Note("before", 1, "dropped");
  SetSink(&Collect);
  Note("Closing the sound input", 11, "Invalid parameter");
  SetSink(nullptr);
  EXPECT_EQ(g_noted, (std::vector<std::string>{"Closing the sound input|11|Invalid parameter"}));
}

} // namespace
} // namespace tarvello::diag
