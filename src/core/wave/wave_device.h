#pragma once
// What the recorder asks of the wave audio device behind the button bar.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarvello {

// How a command that asked for a notification ended (the MCI notify codes).
enum class NotifyOutcome : unsigned {
  Successful = 1, // MCI_NOTIFY_SUCCESSFUL
  Superseded = 2, // MCI_NOTIFY_SUPERSEDED
  Aborted = 4,    // MCI_NOTIFY_ABORTED
  Failure = 8,    // MCI_NOTIFY_FAILURE
};

// Why the last recording or playback ended by itself, when it did.
enum class RunEnd {
  None,         // it was ended by a command, or has not ended by itself
  Completed,    // played to its end
  FileFull,     // the recording file reached the largest size it can have
  DiskFull,     // the disk of the recording file is full
  WriteFailed,  // the recording file could not be written
  ReadFailed,   // the recording file could not be read
  InputStopped, // the sound input stopped delivering sound
  DeviceFailed, // the sound input or output failed
};

// What the system said when the device last failed: its own result code (the
// wave input's or output's, or the device's error code when no call of the
// system failed) and its own text for it. Code 0 and no text after a success.
struct DeviceFault {
  unsigned code = 0;
  std::string text;
  bool operator==(const DeviceFault &) const = default;
};

// The device. Commands that fail raise EMCIDeviceError only where noted; any
// other failure is kept as the device's error code (0 after a success).
//
// Notify is one-shot: once set, it applies to the next command that reads it
// and is then cleared. With nothing pending, Play and StartRecording ask for a
// notification; Open, Close and Stop ask for none. Every command has finished
// its part when it returns; Rewind neither reads nor clears Notify. When a
// command that asked for a notification ends, however it ends, the device
// tells its owner.
class WaveDevice {
public:
  virtual ~WaveDevice() = default;

  // Closes an open device first; opens on the file at `path` and takes the
  // whole recording format from its format chunk. Raises EMCIDeviceError when
  // it cannot.
  virtual void Open(const std::string &path) = 0;
  // Nothing when no device is open; a failed close leaves the device open.
  virtual void Close() = 0;
  // These raise EMCIDeviceError "No MCI device open" when no device is open.
  virtual void StartRecording() = 0;
  virtual void Stop() = 0;
  // Seeks to the start first when the position equals the length.
  virtual void Play() = 0;
  virtual void Rewind() = 0;

  // A recording paused keeps its input open and takes no sound into the file
  // until it is resumed; resuming goes on in the same file, right after the
  // last sound taken. Neither reads the one-shot setting nor ends the
  // recording's notification, and both do nothing when no recording runs.
  // Neither can fail: the input runs on meanwhile, and an input that fails,
  // paused or not, ends the recording by itself like any other failure.
  virtual void Pause() noexcept = 0;
  virtual void Resume() noexcept = 0;
  [[nodiscard]] virtual bool Paused() const = 0;

  // The system's sound inputs by name, in the system's order; the input the
  // next recording starts on, by its place in that list (nothing: the
  // system's default input).
  [[nodiscard]] virtual std::vector<std::string> InputNames() const = 0;
  virtual void SetInput(std::optional<unsigned> input) = 0;

  virtual void SetNotify(bool notify) = 0;

  [[nodiscard]] virtual bool IsOpen() const = 0;
  [[nodiscard]] virtual unsigned ErrorCode() const = 0;
  // The system's own word on the failure that set ErrorCode.
  [[nodiscard]] virtual const DeviceFault &LastFault() const = 0;

  // Whether the open device holds a take with sound in it.
  [[nodiscard]] virtual bool HoldsSound() const = 0;
  // How the last run ended, once a command has finished it.
  [[nodiscard]] virtual RunEnd LastRunEnd() const = 0;
  // The id that goes with the notifications: new with every open and every run
  // started, so that an earlier run's notification can be told apart.
  [[nodiscard]] virtual unsigned DeviceId() const = 0;
  // Whether the system has a sound input, and a sound output, at all.
  [[nodiscard]] virtual bool HasInput() const = 0;
  [[nodiscard]] virtual bool HasOutput() const = 0;
};

} // namespace tarvello
