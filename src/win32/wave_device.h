#pragma once
// The wave audio device on the system's wave input and output.

#include "core/meter/levels.h"
#include "core/wave/device_engine.h"

#include <windows.h>

#include <atomic>
#include <memory>

namespace tarvello::win32 {

// Records into the element file and plays from it as the sound flows, each run
// on a thread of its own, so that the sound keeps flowing whatever the UI thread
// is busy with and no take is held in memory. Every command is called from the
// UI thread and has finished its part when it returns; between runs the device
// holds no handle on the file.
//
// A command that asked for a notification ends with MM_MCINOTIFY posted to the
// owner window: wParam the MCI_NOTIFY_* outcome, lParam the device id. The UI
// thread posts it when a command ends; a run's thread when the run ends by
// itself; never two at once, never under a lock. The owner slot is shared with
// that poster, which may read it on a run's thread: it is atomic.
class WinmmWaveDevice final : public wave::WaveDeviceEngine {
public:
  explicit WinmmWaveDevice(HWND owner = nullptr);

  void SetOwner(HWND owner) { owner_->store(owner); }

  // The level meter's peaks: the runs measure the sound they pass on while
  // these are watched (core/meter/levels.h).
  [[nodiscard]] meter::SharedPeaks &Levels() { return *levels_; }

private:
  using OwnerSlot = std::shared_ptr<std::atomic<HWND>>;
  WinmmWaveDevice(const OwnerSlot &owner, const std::shared_ptr<meter::SharedPeaks> &levels);

  OwnerSlot owner_;
  std::shared_ptr<meter::SharedPeaks> levels_;
};

} // namespace tarvello::win32
