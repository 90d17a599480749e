#pragma once
// The wave device's rules, independent of the system: commands, one-shot
// settings, notifications, position and length. The system's part (the element
// file, sound input and output) is a WaveBackend.
//
// Threads. The owner is the one thread that makes the device's calls (the UI
// thread): every command, setting and query, and every backend call. A run's
// thread may do only two things here: tell RunEnded, which reaches nothing but
// the RunNotifications (guarded by their own mutex), and leave its results to be
// read by the owner once the thread has been joined (WaveRun::Finish). All other
// state belongs to the owner's thread and needs no lock. Notices are posted by
// the owner when a command ends, and through RunNotifications by the owner or the
// run's thread; never two at once, never under a lock.

#include "core/wave/device_errors.h"
#include "core/wave/one_shot.h"
#include "core/wave/run_notifications.h"
#include "core/wave/wave_device.h"
#include "core/wave/wave_file.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvello::wave {

// One recording or playback in progress, going on by itself. Its members are
// called by the device's owner only; ThreadRun (core/wave/thread_run.h) is the
// run of the system's backend.
class WaveRun {
public:
  virtual ~WaveRun() = default; // stops and releases, like Finish
  // Stops the run if it still goes and releases its file and sound device.
  // Returns the bytes of sound recorded or played, in whole frames.
  virtual std::uint32_t Finish() noexcept = 0;
  // Why the run ended by itself; None while it goes or when it was stopped.
  // Read after Finish.
  [[nodiscard]] virtual RunEnd EndReason() const noexcept = 0;
  // A recording stops taking sound into its file, and takes it again; the run
  // goes on meanwhile, so neither can fail. A playback ignores both.
  virtual void Pause() noexcept = 0;
  virtual void Resume() noexcept = 0;
};

// Called, on the run's own thread, when a run ends by itself: Successful when it
// has played to its end or filled the file, Failure when the file or device
// failed. Called at most once, before the run's thread ends.
using RunEnded = std::function<void(NotifyOutcome)>;

// The system's side of the device: the element file, the sound inputs and outputs.
class WaveBackend {
public:
  virtual ~WaveBackend() = default;
  // The layout of the element file. The failures below raise WaveDeviceFailure.
  virtual WaveLayout ReadLayout(const std::string &path) = 0;
  // Records into the element file from `startByte` of its sound, at most `capacity` bytes.
  virtual std::unique_ptr<WaveRun> StartCapture(const std::string &path, const WaveLayout &layout,
                                                std::uint32_t startByte, std::uint32_t capacity,
                                                RunEnded ended) = 0;
  // Plays the element file's sound from `startByte` up to `endByte`.
  virtual std::unique_ptr<WaveRun> StartPlayback(const std::string &path, const WaveLayout &layout,
                                                 std::uint32_t startByte, std::uint32_t endByte,
                                                 RunEnded ended) = 0;
  // The system's text for a device error code, or "Unknown error code".
  virtual std::string ErrorText(unsigned code) = 0;
  // The input the captures started from now on record from, by its place
  // among the system's inputs; nothing: the system's default.
  virtual void SelectInput(std::optional<unsigned> input) = 0;
  // The system's sound inputs by name, by their places; whether it has an
  // input, and an output, at all.
  [[nodiscard]] virtual std::vector<std::string> InputNames() const = 0;
  [[nodiscard]] virtual bool HasInput() const = 0;
  [[nodiscard]] virtual bool HasOutput() const = 0;
};

class WaveDeviceEngine : public WaveDevice {
public:
  // Tells the owner how a notifying command ended, with the id of the device.
  using Notice = std::function<void(NotifyOutcome outcome, unsigned deviceId)>;

  WaveDeviceEngine(std::unique_ptr<WaveBackend> backend, Notice notice);
  ~WaveDeviceEngine() override;
  WaveDeviceEngine(const WaveDeviceEngine &) = delete;
  WaveDeviceEngine &operator=(const WaveDeviceEngine &) = delete;

  void Open(const std::string &path) override;
  void Close() override;
  void StartRecording() override;
  void Stop() override;
  void Play() override;
  void Rewind() override;
  void Pause() noexcept override;
  void Resume() noexcept override;
  [[nodiscard]] bool Paused() const override { return paused_; }
  [[nodiscard]] std::vector<std::string> InputNames() const override { return backend_->InputNames(); }
  void SetInput(std::optional<unsigned> input) override { backend_->SelectInput(input); }

  void SetNotify(bool notify) override { notify_.Set(notify); }

  [[nodiscard]] bool IsOpen() const override { return open_; }
  [[nodiscard]] unsigned ErrorCode() const override { return errorCode_; }
  [[nodiscard]] const DeviceFault &LastFault() const override { return fault_; }
  [[nodiscard]] bool HoldsSound() const override { return open_ && length_ > 0; }
  [[nodiscard]] RunEnd LastRunEnd() const override { return lastRunEnd_; }
  [[nodiscard]] bool HasInput() const override { return backend_->HasInput(); }
  [[nodiscard]] bool HasOutput() const override { return backend_->HasOutput(); }

  // Where the device stands in the take, in bytes of sound, as of the last
  // command (a run still going is not counted yet).
  [[nodiscard]] std::uint32_t PositionBytes() const { return position_; }
  [[nodiscard]] std::uint32_t LengthBytes() const { return length_; }
  // Each open and each run started gets a new id, never 0; it goes with the
  // notifications, so that one of an earlier run can be told apart.
  [[nodiscard]] unsigned DeviceId() const override { return deviceId_; }

private:
  enum class RunKind { None, Recording, Playing };

  void RequireOpen() const;
  void Tell(bool notify, NotifyOutcome outcome, unsigned deviceId) const;
  // A command has done its part: no error, and its notification, if asked, told.
  void Succeed(bool notify);
  // Keeps the failure's code and the system's word on it.
  void Failed(const WaveDeviceFailure &failure);
  // Whether `command`, which needs an open device, asks for a notification.
  bool TakeOnOpen(DeviceCommand command);
  // A command that starts a run of `kind` meets the run going: one of the same
  // kind goes on and the command takes over its notification (true); any other
  // is ended, its notification superseded by the command's or aborted (false).
  bool JoinOrFinishRun(RunKind kind, bool notify);
  // What a run tells when it ends by itself.
  RunEnded EndedByItself();
  // Ends the current run; a notification it still owes is told `outcome`.
  void FinishRun(NotifyOutcome outcome) noexcept;
  // Starts a run of `kind` under a new device id; `start` asks the backend for
  // it. On failure the error code is set and the notice told.
  void StartRun(bool notify, RunKind kind, const std::function<std::unique_ptr<WaveRun>()> &start);
  void CloseDevice() noexcept;
  [[nodiscard]] std::uint32_t WholeFrames(std::uint64_t bytes) const;

  std::unique_ptr<WaveBackend> backend_;
  Notice notice_;
  unsigned deviceId_ = 0;
  // The one part of the device that a run's thread reaches; its own mutex guards it.
  RunNotifications notifications_;
  OneShotNotify notify_;
  std::string path_; // the file the device is open on
  WaveLayout layout_;
  bool open_ = false;
  unsigned errorCode_ = 0;
  DeviceFault fault_;
  std::uint32_t position_ = 0;
  std::uint32_t length_ = 0;
  RunKind runKind_ = RunKind::None;
  bool paused_ = false;
  RunEnd lastRunEnd_ = RunEnd::None;
  std::unique_ptr<WaveRun> run_; // last: its thread is joined before the rest goes
};

} // namespace tarvello::wave
