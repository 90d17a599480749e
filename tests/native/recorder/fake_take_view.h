#pragma once
// The take's view as a script: answers given in order, and a line in `log` for
// each question, dialog and report.

#include "core/recorder/coordinator.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvello {

class FakeTakeView final : public TakeView {
public:
  // The log may be a test's own, shared with its other fakes.
  explicit FakeTakeView(std::vector<std::string> *sharedLog = nullptr)
      : log(sharedLog != nullptr ? *sharedLog : ownLog) {}

  // Answers to the questions, in order; none left: no answer (Esc).
  std::deque<QuestionAnswer> answers;
  // Names chosen in the save dialog, in order; nothing: cancelled.
  std::deque<std::optional<std::string>> names;
  bool panelFails = false; // making the saving panel raises
  bool saving = false;     // the saving panel shows
  bool watching = false;   // the timer of a held take runs
  std::function<void()> duringSave;
  std::vector<std::string> ownLog;
  std::vector<std::string> &log;

  QuestionAnswer Ask(std::string_view caption, std::string_view) override {
    const QuestionAnswer answer = answers.empty() ? QuestionAnswer::None : answers.front();
    if (!answers.empty()) {
      answers.pop_front();
    }
    log.push_back("ask " + std::string(caption) + ": " + Name(answer));
    return answer;
  }
  void Warn(std::string_view caption, std::string_view) override {
    log.push_back("warn " + std::string(caption));
  }
  std::optional<std::string> AskSaveName(const std::string &folder, take::SaveFormat format) override {
    std::optional<std::string> name;
    if (!names.empty()) {
      name = names.front();
      names.pop_front();
    }
    log.push_back(std::string(format == take::SaveFormat::Flac ? "FLAC " : "") + "save dialog in '" + folder +
                  "': " + name.value_or("cancelled"));
    return name;
  }
  void ShowSaving(bool show, take::SaveFormat format) override {
    if (show && panelFails) {
      log.push_back("saving panel fails");
      throw std::runtime_error("Error creating window");
    }
    log.push_back(show ? (format == take::SaveFormat::Flac ? "FLAC saving panel shown" : "saving panel shown")
                       : "window put back");
    saving = show;
  }
  take::SaveResult RunSave(const std::function<take::SaveResult()> &save) override {
    if (duringSave) {
      duringSave(); // the window goes on answering while the take is copied
    }
    return save();
  }
  void ReportSave(std::string_view caption, std::string_view, bool) override {
    log.push_back("result " + std::string(caption));
  }
  void WatchUnreadableTake(bool watch) override {
    if (watch != watching) {
      log.push_back(watch ? "watch held take" : "stop watching");
    }
    watching = watch;
  }

  static std::string Name(QuestionAnswer answer) {
    switch (answer) {
    case QuestionAnswer::Yes:
      return "Yes";
    case QuestionAnswer::No:
      return "No";
    case QuestionAnswer::None:
      break;
    }
    return "Esc";
  }
};

} // namespace tarvello
