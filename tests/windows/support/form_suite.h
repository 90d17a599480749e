#pragma once
// A window of the widget layer made in the test program itself, for the suites
// that try controls in this process rather than through the real program.
#include "ui/application.h"
#include "ui/form.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

namespace tarvello::testing {

// The form of a test named `name`: its window class is the name with a "T"
// before it, as the program's own forms have theirs.
inline ui::FormSpec TestForm(const std::string &name, const std::string &caption, SIZE client,
                             POINT position) {
  return {.className = "T" + name,
          .name = name,
          .caption = caption,
          .clientWidth = client.cx,
          .clientHeight = client.cy,
          .position = position};
}

// A suite whose tests share one `Host` form: made and shown before the first
// test, once the messages its showing brought are handled; destroyed after the last.
template <typename Host> class FormSuite : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ui::Application::Instance().Initialize(GetModuleHandleW(nullptr));
    host = std::make_unique<Host>();
    host->Create();
    host->Show();
    ui::Application::Instance().ProcessMessages();
  }
  static void TearDownTestSuite() { host.reset(); }

  static inline std::unique_ptr<Host> host;
};

} // namespace tarvello::testing
