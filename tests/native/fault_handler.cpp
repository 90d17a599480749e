/*
 * Installs a handler before main that turns failed checks into test failures, and lets an
 * ExpectedFaults swap in one that collects them.
 */
#include "fault_handler.h"

#include "core/report_if.h"

#include <gtest/gtest.h>

#include <mutex>

namespace tarvello::testing {

namespace {

void FailTheTest(const char *condition, const char *file, int line) {
  ADD_FAILURE_AT(file, line) << "ReportIf(" << condition << ")";
}

// Set before main: every test of the program runs with it.
const bool g_failing = (diag::SetFaultHandler(&FailTheTest), true);

std::mutex g_mutex;
std::vector<std::string> g_collected;

void Collect(const char *condition, const char * /*file*/, int /*line*/) {
  const std::lock_guard lock(g_mutex);
  g_collected.emplace_back(condition);
}

} // namespace

ExpectedFaults::ExpectedFaults() {
  const std::lock_guard lock(g_mutex);
  // The list is shared by all instances, so a second one alive would empty the first one's.
  g_collected.clear();
  diag::SetFaultHandler(&Collect);
}

// This sets FailTheTest, not whichever handler was there before.
ExpectedFaults::~ExpectedFaults() { diag::SetFaultHandler(&FailTheTest); }

std::vector<std::string> ExpectedFaults::Conditions() const {
  const std::lock_guard lock(g_mutex);
  return g_collected;
}

} // namespace tarvello::testing
