#pragma once
// The main window's model wired as in the program, over the real device rules:
// a sound system whose runs go on until stopped or ended by the test, the
// recording file in memory, and the window and the take's questions as
// scripts. Notifications wait in a queue until Pump, as in the message loop.

#include "core/recorder/coordinator.h"
#include "core/wave/device_engine.h"
#include "core/wave/device_errors.h"
#include "core/wave/wave_file.h"
#include "recorder/fake_take_view.h"
#include "take/fake_take_files.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarvello::rig {

struct Sound {
  std::uint32_t fileSound = 0;      // what the recording file holds when it is opened
  std::uint32_t bytesPerRun = 8820; // what a recording takes in before it is stopped
  bool live = false;                // a run goes on
  bool capturing = false;           // that run records
  wave::RunEnded ended;             // how the live run tells it ended by itself
  take::FakeTakeFiles *files = nullptr;
};

class Run final : public wave::WaveRun {
public:
  Run(Sound &sound, bool capture) : sound_(sound), capture_(capture) {}
  ~Run() override { Finish(); }
  std::uint32_t Finish() noexcept override {
    if (done_) {
      return bytes_;
    }
    done_ = true;
    sound_.live = false;
    if (capture_) {
      bytes_ = sound_.bytesPerRun;
      sound_.fileSound = bytes_;
      if (bytes_ > 0) {
        sound_.files->state = take::FileState::HoldsSound;
      }
    }
    return bytes_;
  }
  [[nodiscard]] RunEnd EndReason() const noexcept override { return RunEnd::None; }
  void Pause() noexcept override {}
  void Resume() noexcept override {}

private:
  Sound &sound_;
  bool capture_;
  bool done_ = false;
  std::uint32_t bytes_ = 0;
};

class Backend final : public wave::WaveBackend {
public:
  explicit Backend(Sound &sound) : sound_(sound) {}
  wave::WaveLayout ReadLayout(const std::string &) override {
    wave::WaveLayout layout = wave::OwnLayout({2, 22050, 88200, 4, 16});
    layout.dataBytes = sound_.fileSound;
    return layout;
  }
  std::unique_ptr<wave::WaveRun> StartCapture(const std::string &, const wave::WaveLayout &, std::uint32_t,
                                              std::uint32_t, wave::RunEnded ended) override {
    return Start(true, std::move(ended));
  }
  std::unique_ptr<wave::WaveRun> StartPlayback(const std::string &, const wave::WaveLayout &, std::uint32_t,
                                               std::uint32_t, wave::RunEnded ended) override {
    return Start(false, std::move(ended));
  }
  std::string ErrorText(unsigned) override { return "device error"; }
  void SelectInput(std::optional<unsigned>) override {}
  [[nodiscard]] std::vector<std::string> InputNames() const override { return {}; }
  [[nodiscard]] bool HasInput() const override { return true; }
  [[nodiscard]] bool HasOutput() const override { return true; }

private:
  std::unique_ptr<wave::WaveRun> Start(bool capture, wave::RunEnded ended) {
    sound_.live = true;
    sound_.capturing = capture;
    sound_.ended = std::move(ended);
    return std::make_unique<Run>(sound_, capture);
  }
  Sound &sound_;
};

// The window as the recorder draws it.
class Window final : public RecorderWindow {
public:
  void LoadSettings() override {}
  void ShowState(const RecorderLook &shown) override {
    look = shown;
    bar->SetEnabled(shown.bar);
  }
  void SetBarSize(int, int) override {}
  void SetLabel(DisplayLabel, std::string_view) override {}
  void RefreshLabel(DisplayLabel) override {}
  void MakeBarImageOpaque() override {}
  void ShowProblem(std::string_view caption, std::string_view) override { problems.emplace_back(caption); }
  void ReportFailure(std::string_view text) override { failures.emplace_back(text); }

  MediaPlayerBar *bar = nullptr; // the bar's enabled buttons are shown in it
  RecorderLook look = Draw({});
  std::vector<std::string> problems;
  std::vector<std::string> failures;
};

class NoCanvas final : public BarCanvas {
public:
  void SetPenColour(Rgb) override {}
  void SetPenWidth(int) override {}
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void Refresh() override {}
};

class NoNotice final : public NoticeDialog {
public:
  void SetWarning(std::string_view) override {}
  void SetQuestion(std::string_view) override {}
  void SetCaption(std::string_view) override {}
  void SetDoNotShowAgain(bool) override {}
  [[nodiscard]] bool DoNotShowAgain() const override { return false; }
  ModalResult ShowModal() override { return ModalResult::Yes; }
};

struct Posted {
  NotifyOutcome outcome;
  unsigned deviceId;
};

// Hands the waiting notifications over, as the message loop does after a handler.
inline void Deliver(std::deque<Posted> &queue, Coordinator &coordinator) {
  while (!queue.empty()) {
    const Posted next = queue.front();
    queue.pop_front();
    coordinator.CommandEnded(next.outcome, next.deviceId);
  }
}

struct Rig {
  explicit Rig(take::FileState file = take::FileState::Missing, std::uint32_t fileSound = 0)
      : files(file, &log) {
    sound.files = &files;
    sound.fileSound = fileSound;
    files.written = [this] { sound.fileSound = 0; };
    window.bar = &bar;
    coordinator.GetRecorder().SetShowRecordNotice(false);
  }

  // What the user does, as the window passes it on.
  void Click(BarButton button) { bar.Press(button); }
  void Pump() { Deliver(queue, coordinator); }
  // Recorded and stopped: a take not yet saved.
  void RecordATake() {
    Click(BarButton::Record);
    Click(BarButton::Stop);
    Pump();
  }
  // The device ends the run going by itself, as at a full disk.
  void EndsByItself() {
    if (sound.live) {
      sound.ended(NotifyOutcome::Failure);
    }
  }
  [[nodiscard]] const Recorder &recorder() const { return coordinator.GetRecorder(); }
  [[nodiscard]] TakeStanding Take() const { return recorder().State().take; }

  std::vector<std::string> log; // the take's view and files, in order
  // Before the device, which records into it until the device goes.
  take::FakeTakeFiles files;
  Sound sound;
  std::deque<Posted> queue;
  wave::WaveDeviceEngine device{std::make_unique<Backend>(sound), [this](NotifyOutcome outcome, unsigned id) {
                                  queue.push_back({outcome, id});
                                }};
  Window window;
  NoCanvas canvas;
  NoNotice notices;
  FakeTakeView view{&log};
  Coordinator coordinator{device, window, canvas, notices, files, view};
  MediaPlayerBar bar{device, coordinator};
};

} // namespace tarvello::rig
