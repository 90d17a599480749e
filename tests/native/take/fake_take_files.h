#pragma once
// The recording file as its owner sees it, in memory: a state that template
// writes and deletions change, and a line in `log` for each thing asked of it.

#include "core/errors.h"
#include "core/take/take_owner.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvello::take {

class FakeTakeFiles final : public TakeFiles {
public:
  static constexpr const char *kPath = "C:\\P\\recorder~temp~music.temp";

  // The log may be a test's own, shared with its other fakes.
  explicit FakeTakeFiles(FileState initial = FileState::Missing,
                         std::vector<std::string> *sharedLog = nullptr)
      : state(initial), log(sharedLog != nullptr ? *sharedLog : ownLog) {}

  void RemoveUnfinishedSaves() override { log.push_back("clean"); }
  FileState LookAt() override { return state; }
  [[nodiscard]] FileResult WhyUnreadable() const override {
    return {.outcome = StepOutcome::Failed, .code = 32, .cause = "in use by another program"};
  }
  [[nodiscard]] std::string Path() const override { return kPath; }
  FileResult WriteTemplate(const std::string &name) override {
    log.push_back("template " + name);
    if (throws) {
      throw Error("The disk is full"); // an error other than a failed write
    }
    if (!writable) {
      return {
          .outcome = StepOutcome::Failed, .code = 112, .cause = "disk full", .doing = "Writing the template"};
    }
    state = FileState::TemplateOnly;
    if (written) {
      written();
    }
    return {};
  }
  FileResult Delete() override {
    log.push_back("delete");
    state = FileState::Missing;
    return {};
  }
  bool IsRecordingFile(const std::string &target) override { return target == Path(); }
  SaveResult SaveTo(const std::string &target, SaveFormat format) override {
    log.push_back((format == SaveFormat::Flac ? "save as FLAC " : "save ") + target);
    return saveResult;
  }

  FileState state;
  bool writable = true;          // false: a template write fails, as on a full disk
  bool throws = false;           // true: it raises instead
  std::function<void()> written; // after each template written
  SaveResult saveResult;         // what every save comes to
  std::vector<std::string> ownLog;
  std::vector<std::string> &log;
};

} // namespace tarvello::take
