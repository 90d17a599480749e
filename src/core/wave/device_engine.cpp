/*
 * Carries out the wave device's commands by starting and finishing backend runs that go on by
 * themselves. Recording and playing pass through JoinOrFinishRun and then StartRun; FinishRun is
 * where a run's bytes are counted into position and length. A run that ends by itself only tells
 * its notification and stays held until a command finishes it, so a command must do that before it
 * relies on the position.
 */
#include "core/wave/device_engine.h"

#include "core/errors.h"
#include "core/wave/device_errors.h"

#include <algorithm>
#include <atomic>

namespace tarvello::wave {

namespace {
// Shared by all engines, so two of them do not hand out the same id.
std::atomic<unsigned> lastDeviceId{0};
}

WaveDeviceEngine::WaveDeviceEngine(std::unique_ptr<WaveBackend> backend, Notice notice)
    : backend_(std::move(backend)), notice_(std::move(notice)),
      notifications_([this](NotifyOutcome outcome, unsigned deviceId) { notice_(outcome, deviceId); }) {}

WaveDeviceEngine::~WaveDeviceEngine() { CloseDevice(); }

void WaveDeviceEngine::RequireOpen() const {
  if (!open_) {
    throw EMCIDeviceError(kNoDeviceOpenText);
  }
}

void WaveDeviceEngine::Tell(bool notify, NotifyOutcome outcome, unsigned deviceId) const {
  if (notify && notice_) {
    notice_(outcome, deviceId);
  }
}

void WaveDeviceEngine::Succeed(bool notify) {
  errorCode_ = 0;
  fault_ = {};
  Tell(notify, NotifyOutcome::Successful, deviceId_);
}

void WaveDeviceEngine::Failed(const WaveDeviceFailure &failure) {
  errorCode_ = failure.Code();
  // The system's own word when one of its calls failed and it has a text for
  // it; else the system's text for the device's code.
  if (failure.System().code != 0 && !failure.System().text.empty()) {
    fault_ = failure.System();
  } else {
    fault_ = {failure.Code(), backend_->ErrorText(failure.Code())};
  }
}

bool WaveDeviceEngine::TakeOnOpen(DeviceCommand command) {
  // Throws before the notify setting is taken, so a command on a closed device does not use it up.
  RequireOpen();
  return notify_.Take(command);
}

bool WaveDeviceEngine::JoinOrFinishRun(RunKind kind, bool notify) {
  // When Join refuses, even a run of the same kind is finished and the caller starts a new one.
  if (runKind_ == kind && notifications_.Join(notify)) {
    errorCode_ = 0;
    fault_ = {};
    return true;
  }
  FinishRun(notify ? NotifyOutcome::Superseded : NotifyOutcome::Aborted);
  return false;
}

// Rounds down to whole frames and caps at the layout's maximum: with 4-byte frames 1003 becomes
// 1000. The sum comes in as 64 bits so that position plus run cannot overflow, and an alignment of
// 0 counts as 1 to avoid dividing by zero.
std::uint32_t WaveDeviceEngine::WholeFrames(std::uint64_t bytes) const {
  const std::uint16_t align = std::max<std::uint16_t>(layout_.format.blockAlign, 1);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes - bytes % align, MaxDataBytes(layout_)));
}

RunEnded WaveDeviceEngine::EndedByItself() {
  // On the run's thread: only the notifications, under their mutex.
  return [this](NotifyOutcome outcome) { notifications_.End(outcome); };
}

void WaveDeviceEngine::FinishRun(NotifyOutcome outcome) noexcept {
  if (!run_) {
    return;
  }
  const std::uint32_t done = run_->Finish(); // joins the run's thread: its results are ours now
  lastRunEnd_ = run_->EndReason();
  run_.reset();
  // Comes after Finish, so a run that ended by itself has already told its own outcome.
  notifications_.End(outcome);
  if (runKind_ == RunKind::Recording) {
    // Recording 400 bytes from position 1000 gives position 1400; a length of 1200 grows to 1400,
    // while one of 5000 stays, since the sound beyond is kept.
    position_ = WholeFrames(std::uint64_t{position_} + done);
    length_ = std::max(length_, position_);
  } else if (runKind_ == RunKind::Playing) {
    position_ = std::min(WholeFrames(std::uint64_t{position_} + done), length_);
  }
  runKind_ = RunKind::None;
  paused_ = false;
}

void WaveDeviceEngine::CloseDevice() noexcept {
  if (open_) {
    FinishRun(NotifyOutcome::Aborted);
    open_ = false;
  }
}

void WaveDeviceEngine::Open(const std::string &path) {
  // Closing first means that a failed open leaves the device closed, not still open on the earlier
  // file.
  CloseDevice();
  const bool notify = notify_.Take(DeviceCommand::Open);
  try {
    layout_ = backend_->ReadLayout(path);
  } catch (const WaveDeviceFailure &failure) {
    Failed(failure);
    // No id has been given to this open yet, so the notice carries 0.
    Tell(notify, NotifyOutcome::Failure, 0);
    throw EMCIDeviceError(backend_->ErrorText(failure.Code()));
  }
  path_ = path;
  position_ = 0;
  length_ = layout_.dataBytes;
  deviceId_ = ++lastDeviceId;
  open_ = true;
  Succeed(notify);
}

void WaveDeviceEngine::Close() {
  if (!open_) {
    return;
  }
  const bool notify = notify_.Take(DeviceCommand::Close);
  // A run still going tells its aborted notification here, before Close tells its own success.
  CloseDevice();
  Succeed(notify);
}

void WaveDeviceEngine::StartRecording() {
  const bool notify = TakeOnOpen(DeviceCommand::StartRecording);
  // A recording already going goes on; this command only takes over its notification.
  if (JoinOrFinishRun(RunKind::Recording, notify)) {
    return;
  }
  // Cannot wrap: position_ is either 0 or limited by WholeFrames to this same maximum.
  const std::uint32_t capacity = MaxDataBytes(layout_) - position_;
  if (capacity == 0) {
    Succeed(notify);
    return;
  }
  StartRun(notify, RunKind::Recording,
           [&] { return backend_->StartCapture(path_, layout_, position_, capacity, EndedByItself()); });
}

void WaveDeviceEngine::StartRun(bool notify, RunKind kind,
                                const std::function<std::unique_ptr<WaveRun>()> &start) {
  deviceId_ = ++lastDeviceId;
  lastRunEnd_ = RunEnd::None;
  // Must come before start: the run's thread may end the run before start returns, and that end
  // needs its notification already begun.
  notifications_.Begin(notify, deviceId_);
  try {
    run_ = start();
    runKind_ = kind;
    errorCode_ = 0;
    fault_ = {};
  } catch (const WaveDeviceFailure &failure) {
    // Unlike Open, a failed start does not throw: the caller learns of it from the error code or
    // the notice. The run kind stays None, so the next command finds nothing to finish.
    Failed(failure);
    notifications_.End(NotifyOutcome::Failure);
  }
}

void WaveDeviceEngine::Stop() {
  const bool notify = TakeOnOpen(DeviceCommand::Stop);
  // The position stays where the run stopped, so a later Play or recording goes on from there.
  FinishRun(NotifyOutcome::Aborted);
  Succeed(notify);
}

void WaveDeviceEngine::Play() {
  const bool notify = TakeOnOpen(DeviceCommand::Play);
  if (JoinOrFinishRun(RunKind::Playing, notify)) {
    return;
  }
  // At the end of the take, playing starts over; if 0 is the end as well, the take is empty.
  if (position_ == length_) {
    position_ = 0;
  }
  if (position_ == length_) {
    // Nothing to play: done at once.
    Succeed(notify);
    return;
  }
  StartRun(notify, RunKind::Playing,
           [&] { return backend_->StartPlayback(path_, layout_, position_, length_, EndedByItself()); });
}

void WaveDeviceEngine::Pause() noexcept {
  // A run kind other than None goes with a held run, so run_ needs no null check here or in
  // Resume.
  if (runKind_ == RunKind::Recording && !paused_) {
    run_->Pause();
    paused_ = true;
  }
}

void WaveDeviceEngine::Resume() noexcept {
  if (runKind_ == RunKind::Recording && paused_) {
    run_->Resume();
    paused_ = false;
  }
}

void WaveDeviceEngine::Rewind() {
  RequireOpen();
  // Must come before the reset, because it moves position_ on by what the run did.
  FinishRun(NotifyOutcome::Aborted);
  position_ = 0;
}

} // namespace tarvello::wave
