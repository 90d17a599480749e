#pragma once
// In the test programs a failed ReportIf fails the running test at the check's
// file and line (fault_handler.cpp sets that before the first test). A test
// that breaks a precondition on purpose collects the faults instead.

#include <string>
#include <vector>

namespace tarvello::testing {

// While one lives, failed checks are collected here instead of failing the test.
class ExpectedFaults {
public:
  ExpectedFaults();
  ExpectedFaults(const ExpectedFaults &) = delete;
  ExpectedFaults &operator=(const ExpectedFaults &) = delete;
  ~ExpectedFaults();

  // The conditions of the checks that failed since, as written.
  [[nodiscard]] std::vector<std::string> Conditions() const;
};

} // namespace tarvello::testing
