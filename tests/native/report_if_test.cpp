/*
 * Checks that ReportIf treats a true condition as the fault, returns whether it reported, and
 * sends the report to the current fault handler or, with none set, to the log sink. Handler and
 * sink are global, so a test that changes them puts them back before it ends.
 */
#include "core/diag_log.h"
#include "core/report_if.h"
#include "fault_handler.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvello::diag {
namespace {

TEST(ReportIf, InATestProgramAFailedCheckFailsTheTestAtItsFileAndLine) {
  ::testing::TestPartResultArray results;
  bool reported = false;
  int line = 0;
  {
    // Catches the failure ReportIf raises. The block must end before the expectations, or their
    // own failures would land in the results too.
    const ::testing::ScopedFakeTestPartResultReporter intercept(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // Holds only while the ReportIf call stands on the very next line.
    line = __LINE__ + 1;
    reported = ReportIf(2 + 2 == 4);
  }
  EXPECT_TRUE(reported);
  ASSERT_EQ(results.size(), 1);
  const ::testing::TestPartResult &failure = results.GetTestPartResult(0);
  EXPECT_TRUE(failure.nonfatally_failed());
  EXPECT_STREQ(SourcePath(failure.file_name()), "tests/native/report_if_test.cpp");
  EXPECT_EQ(failure.line_number(), line);
  EXPECT_STREQ(failure.message(), "Failed\nReportIf(2 + 2 == 4)");
}

std::vector<std::string> g_noted;
// Joins the three parts with bars so that one string comparison checks them all.
void Collect(std::string_view doing, unsigned long code, std::string_view text) {
  g_noted.push_back(std::string(doing) + "|" + std::to_string(code) + "|" + std::string(text));
}

TEST(ReportIf, InTheProgramAFailedCheckIsOneLogLineAndTheProgramGoesOn) {
  g_noted.clear();
  // Returns the handler it replaces, which is restored below before anything is expected.
  const FaultHandler tests = SetFaultHandler(nullptr); // as the shipped program runs
  SetSink(&Collect);
  const int line = __LINE__ + 1;
  const bool reported = ReportIf(g_noted.empty());
  SetSink(nullptr);
  SetFaultHandler(tests);
  EXPECT_TRUE(reported);
  EXPECT_EQ(g_noted, (std::vector<std::string>{"A program fault at tests/native/report_if_test.cpp:" +
                                               std::to_string(line) + "|0|g_noted.empty()"}));
}

TEST(ReportIf, ACheckThatHoldsReportsNothingAndItsConditionIsReadOnce) {
  g_noted.clear();
  SetSink(&Collect);
  int reads = 0;
  // One reading gives 1 > 1, which is false; a second would give 2 > 1 and report.
  const bool reported = ReportIf(++reads > 1);
  SetSink(nullptr);
  EXPECT_FALSE(reported);
  EXPECT_EQ(reads, 1);
  EXPECT_TRUE(g_noted.empty()); // and no failure from the test programs' handler either
}

TEST(ReportIf, ATestThatBreaksACheckOnPurposeCollectsIt) {
  std::vector<std::string> conditions;
  {
    const testing::ExpectedFaults expected;
    EXPECT_TRUE(ReportIf(conditions.empty()));
    // Has to be read while the collector is still alive.
    conditions = expected.Conditions();
  }
  EXPECT_EQ(conditions, (std::vector<std::string>{"conditions.empty()"}));
  // Afterwards a failed check fails the test again.
  EXPECT_NONFATAL_FAILURE(static_cast<void>(ReportIf(sizeof(int) > 0)), "ReportIf(sizeof(int) > 0)");
}

TEST(ReportIf, TheLogNamesTheSourceFromItsFolderInTheTree) {
  // Both kinds of slash count, but only a whole folder name does: "srcs" is not "src", so that
  // path stays complete.
  const struct {
    const char *file;
    const char *shown;
  } cases[] = {
      {"/work/tree/src/core/take/take_owner.cpp", "src/core/take/take_owner.cpp"},
      {"C:\\build\\tree\\src\\ui\\form.cpp", "src\\ui\\form.cpp"},
      {"/work/tree/tests/native/report_if_test.cpp", "tests/native/report_if_test.cpp"},
      {"src/core/paths.cpp", "src/core/paths.cpp"},
      {"/home/srcs/a.cpp", "/home/srcs/a.cpp"},
      {"a.cpp", "a.cpp"},
  };
  for (const auto &c : cases) {
    EXPECT_STREQ(SourcePath(c.file), c.shown) << c.file;
  }
}

} // namespace
} // namespace tarvello::diag
