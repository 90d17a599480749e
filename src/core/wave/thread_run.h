#pragma once
// A recording or playback whose work goes on on a thread of its own.
//
// Threads and what each may do:
// - The owner (the thread that makes the device's calls) builds the run, may ask
//   it to stop, waits for its end, and reads what it did. It reads result_ only
//   once the thread has been joined: the join orders the thread's writes before
//   those reads, so that they need no lock.
// - The run's thread calls the work once. The work watches its stop token and
//   returns when the run has ended, by itself or because it was asked to stop.
//   When the run ended by itself, the thread tells `ended` before it ends.
// - A stop request is the only thing the owner hands the thread while it goes
//   (std::stop_token: atomic), with a wake-up so that the work sees it. Whatever
//   the work shares with other threads of the system (their callbacks) it
//   guards itself.

#include "core/wave/device_engine.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

namespace tarvello::wave {

// What a run's work did: written on the run's thread, read by the owner after the join.
struct RunResult {
  std::uint32_t bytes = 0;                    // recorded or played, whole frames
  RunEnd end = RunEnd::None;                  // why it ended by itself
  std::optional<NotifyOutcome> endedByItself; // told to RunEnded when set
};

// The owner of a run's thread: asks it to stop and rouses it from its wait with
// `wake`, then joins it; at the latest when it goes.
class RunThread {
public:
  template <typename Body>
  RunThread(std::function<void()> wake, Body &&body)
      : wake_(std::move(wake)), thread_(std::forward<Body>(body)) {}
  ~RunThread() {
    RequestStop();
    Join();
  }
  RunThread(const RunThread &) = delete;
  RunThread &operator=(const RunThread &) = delete;

  void RequestStop() noexcept {
    if (thread_.request_stop()) {
      wake_();
    }
  }
  void Join() noexcept {
    if (thread_.joinable()) {
      thread_.join();
    }
  }

private:
  const std::function<void()> wake_;
  std::jthread thread_;
};

// The work: built in place, so that a failure to start raises before any thread
// runs; called once on the run's thread with its stop token, it returns how the
// run went. Wake is called on the owner's thread right after a stop request, so
// that the work leaves whatever it waits on and sees the request.
template <typename Work>
concept RunWork = requires(Work &work, std::stop_token stop) {
  { work(stop) } -> std::same_as<RunResult>;
  { work.Wake() }
  noexcept;
};

template <RunWork Work> class ThreadRun final : public WaveRun {
public:
  template <typename... Args>
  explicit ThreadRun(RunEnded ended, Args &&...args)
      : ended_(std::move(ended)), work_(std::forward<Args>(args)...),
        thread_([this] { work_.Wake(); }, [this](std::stop_token stop) { Run(std::move(stop)); }) {}
  // thread_ is declared last: it is asked to stop and joined before the work
  // and anything else it uses go.
  ~ThreadRun() override = default;
  ThreadRun(const ThreadRun &) = delete;
  ThreadRun &operator=(const ThreadRun &) = delete;

  std::uint32_t Finish() noexcept override {
    thread_.RequestStop();
    thread_.Join();
    return result_.bytes;
  }
  // Only a work that can pause: a recording's.
  void Pause() noexcept override {
    if constexpr (requires { work_.Pause(); }) {
      static_assert(noexcept(work_.Pause()));
      work_.Pause();
    }
  }
  void Resume() noexcept override {
    if constexpr (requires { work_.Resume(); }) {
      static_assert(noexcept(work_.Resume()));
      work_.Resume();
    }
  }
  [[nodiscard]] RunEnd EndReason() const noexcept override { return result_.end; }

private:
  // On the run's thread.
  void Run(std::stop_token stop) noexcept {
    result_ = work_(std::move(stop));
    if (result_.endedByItself) {
      ended_(*result_.endedByItself);
    }
  }

  const RunEnded ended_;
  Work work_;
  RunResult result_; // the thread's until it has been joined, then the owner's
  RunThread thread_; // last: joined first
};

} // namespace tarvello::wave
