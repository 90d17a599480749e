#include "win32/wave_device.h"

#include "core/wave/close_trouble.h"
#include "core/meter/levels.h"
#include "core/wave/device_errors.h"
#include "core/wave/thread_run.h"
#include "core/wave/wave_file.h"
#include "win32/code_meaning.h"
#include "win32/file_io.h"
#include "win32/handles.h"
#include "win32/unicode.h"

#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace tarvello::win32 {

namespace {

using wave::WaveDeviceFailure;
namespace mci = wave::mci;

static_assert(mci::kFileNotFound == MCIERR_FILE_NOT_FOUND && mci::kInvalidFile == MCIERR_INVALID_FILE &&
              mci::kFileRead == MCIERR_FILE_READ && mci::kFileWrite == MCIERR_FILE_WRITE &&
              mci::kFileNotSaved == MCIERR_FILE_NOT_SAVED && mci::kHardware == MCIERR_HARDWARE &&
              mci::kOutOfMemory == MCIERR_OUT_OF_MEMORY && mci::kWaveInputsInUse == MCIERR_WAVE_INPUTSINUSE &&
              mci::kWaveOutputsInUse == MCIERR_WAVE_OUTPUTSINUSE &&
              mci::kWaveInputsUnsuitable == MCIERR_WAVE_INPUTSUNSUITABLE &&
              mci::kWaveOutputsUnsuitable == MCIERR_WAVE_OUTPUTSUNSUITABLE &&
              mci::kWaveInputUnspecified == MCIERR_WAVE_INPUTUNSPECIFIED &&
              mci::kWaveOutputUnspecified == MCIERR_WAVE_OUTPUTUNSPECIFIED);
static_assert(wave::mmsys::kAllocated == MMSYSERR_ALLOCATED && wave::mmsys::kBadFormat == WAVERR_BADFORMAT &&
              wave::mmsys::kBadDeviceId == MMSYSERR_BADDEVICEID &&
              wave::mmsys::kNoDriver == MMSYSERR_NODRIVER && wave::mmsys::kNoMemory == MMSYSERR_NOMEM);
static_assert(static_cast<unsigned>(NotifyOutcome::Successful) == MCI_NOTIFY_SUCCESSFUL &&
              static_cast<unsigned>(NotifyOutcome::Superseded) == MCI_NOTIFY_SUPERSEDED &&
              static_cast<unsigned>(NotifyOutcome::Aborted) == MCI_NOTIFY_ABORTED &&
              static_cast<unsigned>(NotifyOutcome::Failure) == MCI_NOTIFY_FAILURE);

// About a tenth of a second of sound per buffer, eight buffers: the capture
// stream is never starved while the thread writes one to the file.
constexpr std::size_t kBufferCount = 8;

// ---- Files ----

unsigned FileErrorCode(DWORD error, unsigned otherwise) {
  switch (error) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_NAME:
  case ERROR_BAD_PATHNAME:
  case ERROR_INVALID_DRIVE:
    return mci::kFileNotFound;
  default:
    return otherwise;
  }
}

// The path is the one the recording file's owner resolved: it is opened as it is.
UniqueFile OpenFile(const std::string &path, DWORD access, DWORD share, unsigned otherwise) {
  UniqueFile file(CreateFileW(Widen(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    throw WaveDeviceFailure(FileErrorCode(GetLastError(), otherwise));
  }
  return file;
}

// A run's file, open for the run alone (others may only read it) at `position`.
UniqueFile OpenAt(const std::string &path, std::uint64_t position, DWORD access, unsigned failure) {
  UniqueFile file = OpenFile(path, access, FILE_SHARE_READ, failure);
  if (!SeekTo(file.Get(), position)) {
    throw WaveDeviceFailure(failure);
  }
  return file;
}

std::uint64_t FileSize(HANDLE file, unsigned failure) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    throw WaveDeviceFailure(failure);
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

WAVEFORMATEX ToWaveFormat(const wave::PcmFormat &f) {
  return {WAVE_FORMAT_PCM, f.channels, f.samplesPerSecond, f.averageBytesPerSecond, f.blockAlign,
          f.bitsPerSample, 0};
}

std::uint32_t BufferBytes(const wave::PcmFormat &f) {
  return std::max<std::uint32_t>(f.samplesPerSecond / 10, 1) * f.blockAlign;
}

// ---- Sound streams: a device handle with its prepared buffers ----

// The system's wave input or output functions, as one type for the streams below:
// the two sets differ only in their names and handle types.
template <typename HandleType, auto OpenFn, auto PrepareFn, auto UnprepareFn, auto ResetFn, auto CloseFn,
          auto TextFn, auto ErrorCodeFn>
struct WaveApi {
  using Handle = HandleType;
  static unsigned ErrorCode(MMRESULT r) { return ErrorCodeFn(r); }
  static MMRESULT Open(Handle *h, UINT device, const WAVEFORMATEX *f, HANDLE event) {
    return OpenFn(h, device, f, reinterpret_cast<DWORD_PTR>(event), 0, CALLBACK_EVENT);
  }
  static MMRESULT Prepare(Handle h, WAVEHDR *b) { return PrepareFn(h, b, sizeof(WAVEHDR)); }
  static MMRESULT Unprepare(Handle h, WAVEHDR *b) { return UnprepareFn(h, b, sizeof(WAVEHDR)); }
  static MMRESULT Reset(Handle h) { return ResetFn(h); }
  static MMRESULT Close(Handle h) { return CloseFn(h); }
  static std::string Text(MMRESULT r) {
    std::array<wchar_t, MAXERRORLENGTH> text{};
    return TextFn(r, text.data(), MAXERRORLENGTH) == MMSYSERR_NOERROR ? Narrow(text.data()) : "";
  }
  // The device's failure for a call that returned `r`, with the system's own word on it.
  static WaveDeviceFailure Failure(MMRESULT r) { return WaveDeviceFailure(ErrorCode(r), {r, Text(r)}); }
};

struct InputApi : WaveApi<HWAVEIN, waveInOpen, waveInPrepareHeader, waveInUnprepareHeader, waveInReset,
                          waveInClose, waveInGetErrorTextW, wave::InputErrorCode> {
  static constexpr const char *kName = "sound input";
};
struct OutputApi : WaveApi<HWAVEOUT, waveOutOpen, waveOutPrepareHeader, waveOutUnprepareHeader, waveOutReset,
                           waveOutClose, waveOutGetErrorTextW, wave::OutputErrorCode> {
  static constexpr const char *kName = "sound output";
};

// Opens the device (the system's choice unless told) on the format, signalling
// `event` whenever a buffer is done, and prepares the buffers; closing returns
// every buffer and releases the device.
template <typename Api> class SoundStream {
public:
  SoundStream(const wave::PcmFormat &format, HANDLE event, UINT device = WAVE_MAPPER) : trouble_(Api::kName) {
    const WAVEFORMATEX wf = ToWaveFormat(format);
    if (const MMRESULT r = Api::Open(&handle_, device, &wf, event); r != MMSYSERR_NOERROR) {
      handle_ = nullptr;
      throw Api::Failure(r);
    }
    const std::uint32_t bytes = BufferBytes(format);
    bufferSize_ = bytes;
    memory_.assign(kBufferCount, std::vector<char>(bytes));
    headers_.resize(kBufferCount);
    for (std::size_t i = 0; i < kBufferCount; ++i) {
      headers_[i] = WAVEHDR{memory_[i].data(), bytes, 0, 0, 0, 0, nullptr, 0};
      if (const MMRESULT r = Api::Prepare(handle_, &headers_[i]); r != MMSYSERR_NOERROR) {
        DeviceFailed();
        Close();
        throw Api::Failure(r);
      }
      prepared_ = i + 1;
    }
  }
  SoundStream(const SoundStream &) = delete;
  SoundStream &operator=(const SoundStream &) = delete;
  ~SoundStream() { Close(); }

  [[nodiscard]] typename Api::Handle Handle() const { return handle_; }
  [[nodiscard]] std::uint32_t BufferSize() const { return bufferSize_; }
  WAVEHDR &Buffer(std::size_t i) { return headers_[i % kBufferCount]; }
  // Returns every queued buffer, marked done; the data they hold stays readable.
  void Reset() noexcept {
    if (handle_ != nullptr) {
      Checked("Stopping the ", Api::Reset(handle_));
    }
  }
  // The device has failed while the stream was open: what fails as it closes
  // fails for that cause, which its finder tells of.
  void DeviceFailed() noexcept { trouble_.DeviceFailed(); }
  void Close() noexcept {
    if (handle_ == nullptr) {
      return;
    }
    Checked("Stopping the ", Api::Reset(handle_));
    for (std::size_t i = 0; i < prepared_; ++i) {
      Checked("Releasing a buffer of the ", Api::Unprepare(handle_, &headers_[i]));
    }
    prepared_ = 0;
    Checked("Closing the ", Api::Close(handle_));
    handle_ = nullptr;
    trouble_.Note();
  }

private:
  // A stream that does not stop or close as asked is noted once it has closed;
  // closing goes on.
  void Checked(const char *doing, MMRESULT result) noexcept {
    if (result != MMSYSERR_NOERROR) {
      trouble_.Met(doing, result, Api::Text(result));
    }
  }

  typename Api::Handle handle_ = nullptr;
  std::vector<std::vector<char>> memory_;
  std::vector<WAVEHDR> headers_;
  std::size_t prepared_ = 0;
  std::uint32_t bufferSize_ = 0;
  wave::CloseTrouble trouble_;
};

bool Done(const WAVEHDR &buffer) { return (buffer.dwFlags & WHDR_DONE) != 0; }

// The sound a buffer holds, where it lies: measured, never copied.
std::span<const std::byte> SoundOf(const WAVEHDR &buffer, DWORD bytes) {
  return {reinterpret_cast<const std::byte *>(buffer.lpData), bytes};
}
void ClearDone(WAVEHDR &buffer) { buffer.dwFlags &= ~static_cast<DWORD>(WHDR_DONE); }

// ---- Runs ----
//
// Each run is a wave::ThreadRun: the work below, built on the UI thread (where
// a failure to start raises), then called once on the run's own thread. The
// work alone touches its file, stream and buffers while the thread goes; the
// system marks buffers done on its own threads and sets the work's event; the
// UI thread sets that event too after a stop request (Wake), and reads the
// work's result only after the join.

// The one thing a run's thread waits on: the system sets the event when a buffer
// is done, and the UI thread sets it after a stop request.
class BufferSignal {
public:
  BufferSignal() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    if (!event_) {
      throw WaveDeviceFailure(mci::kOutOfMemory);
    }
  }
  // For the sound stream to set.
  [[nodiscard]] HANDLE Event() const { return event_.Get(); }

  // On the UI thread, after a stop request.
  void Ring() const noexcept { SetEvent(event_.Get()); }

  enum class Roused { Stop, Ready, TimedOut };
  // On the run's thread: waits for a finished buffer, at most `milliseconds`. A
  // stop request comes first, whenever it came.
  [[nodiscard]] Roused Wait(const std::stop_token &stop, DWORD milliseconds = INFINITE) const {
    if (stop.stop_requested()) {
      return Roused::Stop;
    }
    const DWORD result = WaitForSingleObject(event_.Get(), milliseconds);
    if (stop.stop_requested()) {
      return Roused::Stop;
    }
    return MeaningOf(result, {{WAIT_OBJECT_0, Roused::Ready}, {WAIT_TIMEOUT, Roused::TimedOut}},
                     Roused::Stop);
  }

private:
  UniqueHandle event_;
};
using Roused = BufferSignal::Roused;

// Streams the captured sound into the element file, buffer by buffer, and keeps
// the header's sizes up with it, so that the file is a valid WAVE file of what
// has been captured even when the program is killed.
//
// A pause lets the sound go instead of writing it: the input runs on, open and
// started, and the buffers it fills meanwhile go back to it unwritten. Stopping
// and starting the input instead put a stale scrap of sound and a click at the
// join under Wine's PulseAudio driver; a running input joins the two parts at
// a buffer's edge, where nothing is lost, repeated or padded. The UI thread
// pauses and resumes; the run's thread reads only the atomic flag.
//
// Every buffer that comes back, kept or let go, is measured for the level
// meter first: a paused input still shows its level.
class Capture {
public:
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): first byte, then room: named at the one call
  Capture(UniqueFile file, const wave::WaveLayout &layout, std::uint32_t startByte, std::uint32_t capacity,
          UINT device, meter::SharedPeaks *levels)
      : file_(std::move(file)), layout_(layout), startByte_(startByte), blockAlign_(layout.format.blockAlign),
        capacity_(capacity), probe_(levels, layout.format),
        input_(std::in_place, layout.format, signal_.Event(), device) {
    for (std::size_t i = 0; i < kBufferCount; ++i) {
      if (const MMRESULT r = waveInAddBuffer(input_->Handle(), &input_->Buffer(i), sizeof(WAVEHDR));
          r != MMSYSERR_NOERROR) {
        Refused(r);
      }
    }
    if (const MMRESULT r = waveInStart(input_->Handle()); r != MMSYSERR_NOERROR) {
      Refused(r);
    }
  }
  Capture(const Capture &) = delete;
  Capture &operator=(const Capture &) = delete;
  void Wake() const noexcept { signal_.Ring(); }

  // On the UI thread, while the run goes: only the flag that the run's thread
  // reads, so neither can fail.
  void Pause() noexcept { paused_ = true; }
  void Resume() noexcept { paused_ = false; }

  // On the run's thread.
  wave::RunResult operator()(const std::stop_token &stop) {
    std::optional<NotifyOutcome> end;
    ULONGLONG headerWritten = GetTickCount64();
    bool anyBuffer = false;
    while (!end) {
      const Roused wake =
          signal_.Wait(stop, anyBuffer ? wave::kNextBufferMilliseconds : wave::kFirstBufferMilliseconds);
      if (wake == Roused::Stop) {
        break;
      }
      if (wake == Roused::TimedOut) {
        // The input has gone quiet without a word: what came is kept.
        end = Fail(RunEnd::InputStopped);
        break;
      }
      for (WAVEHDR *buffer = &input_->Buffer(next_); Done(*buffer); buffer = &input_->Buffer(next_)) {
        anyBuffer = true;
        probe_.Measure(SoundOf(*buffer, buffer->dwBytesRecorded));
        if (paused_) {
          Discard(*buffer);
        } else if (!Keep(*buffer)) {
          end = NotifyOutcome::Failure;
        } else if (written_ == capacity_) {
          reason_ = RunEnd::FileFull; // the file can hold no more
          end = NotifyOutcome::Successful;
        }
        if (!end && waveInAddBuffer(input_->Handle(), buffer, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
          end = Fail(RunEnd::DeviceFailed);
        }
        ++next_;
        if (end) {
          break;
        }
      }
      if (!end && GetTickCount64() - headerWritten >= wave::kHeaderUpdateMilliseconds) {
        if (!UpdateHeader()) {
          end = Fail(RunEnd::WriteFailed);
        }
        headerWritten = GetTickCount64();
      }
    }
    // The sound captured up to the stop, in the order it came; none of it
    // when the stop came during a pause.
    input_->Reset();
    for (std::size_t i = 0; i < kBufferCount && !end && !paused_; ++i, ++next_) {
      WAVEHDR &buffer = input_->Buffer(next_);
      if (Done(buffer) && !Keep(buffer)) {
        end = NotifyOutcome::Failure;
      }
    }
    input_.reset();
    UpdateHeader();
    file_.Reset();
    return {.bytes = written_, .end = reason_, .endedByItself = end};
  }

private:
  // The input refused to start: that refusal is what the log is told.
  [[noreturn]] void Refused(MMRESULT result) {
    input_->DeviceFailed();
    throw InputApi::Failure(result);
  }

  NotifyOutcome Fail(RunEnd reason) {
    reason_ = reason;
    if (reason == RunEnd::InputStopped || reason == RunEnd::DeviceFailed) {
      input_->DeviceFailed(); // the end of the run tells of it
    }
    return NotifyOutcome::Failure;
  }

  // Paused: the buffer's sound is let go.
  static void Discard(WAVEHDR &buffer) {
    ClearDone(buffer);
    buffer.dwBytesRecorded = 0;
  }

  // Writes the buffer's whole frames, as far as the file can hold them.
  bool Keep(WAVEHDR &buffer) {
    ClearDone(buffer);
    std::uint32_t bytes = buffer.dwBytesRecorded - buffer.dwBytesRecorded % blockAlign_;
    bytes = std::min(bytes, capacity_ - written_);
    buffer.dwBytesRecorded = 0;
    const char *from = buffer.lpData;
    while (bytes > 0) {
      DWORD done = 0;
      const bool ok = WriteFile(file_.Get(), from, bytes, &done, nullptr) != FALSE;
      const DWORD error = GetLastError();
      // Only whole frames count; a torn one is written over by the next write.
      const std::uint32_t frames = done - done % blockAlign_;
      written_ += frames;
      from += frames;
      bytes -= frames;
      if (frames != done && !SeekTo(file_.Get(), SoundEnd())) {
        reason_ = RunEnd::WriteFailed;
        return false;
      }
      if (bytes > 0 && (!ok || frames == 0)) {
        // A write that makes no headway: a short one means there is no room left.
        const bool full = ok || error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL;
        reason_ = full ? RunEnd::DiskFull : RunEnd::WriteFailed;
        return false;
      }
    }
    return true;
  }

  // The header's sizes for the sound written so far; the file position stays
  // at the end of the sound.
  bool UpdateHeader() {
    const bool written = WriteFields(file_.Get(), wave::FinalHeaderWrites(layout_, startByte_ + written_));
    return SeekTo(file_.Get(), SoundEnd()) && written;
  }
  [[nodiscard]] std::uint64_t SoundEnd() const { return layout_.dataOffset + startByte_ + written_; }

  UniqueFile file_;
  wave::WaveLayout layout_;
  std::uint32_t startByte_;
  std::uint16_t blockAlign_;
  std::uint32_t capacity_;
  std::uint32_t written_ = 0;
  std::size_t next_ = 0;
  RunEnd reason_ = RunEnd::None;
  std::atomic<bool> paused_{false};
  meter::LevelProbe probe_;                    // the run's thread's alone
  BufferSignal signal_;                        // before the stream that sets it
  std::optional<SoundStream<InputApi>> input_; // last: closed before the rest goes
};

// Streams the take from the element file to the output, buffer by buffer. A
// buffer is measured for the level meter once it has been played, before it
// is filled again: the meter shows what was just heard.
class Playback {
public:
  Playback(UniqueFile file, const wave::PcmFormat &format, std::uint32_t bytes, meter::SharedPeaks *levels)
      : file_(std::move(file)), toRead_(bytes), probe_(levels, format),
        output_(std::in_place, format, signal_.Event()) {
    for (std::size_t i = 0; i < kBufferCount && toRead_ > 0; ++i) {
      if (!Queue(output_->Buffer(i))) {
        if (readFailed_) {
          throw WaveDeviceFailure(mci::kFileRead);
        }
        output_->DeviceFailed(); // the refusal is what the log is told
        throw OutputApi::Failure(writeResult_);
      }
    }
  }
  Playback(const Playback &) = delete;
  Playback &operator=(const Playback &) = delete;
  void Wake() const noexcept { signal_.Ring(); }

  // On the run's thread.
  wave::RunResult operator()(const std::stop_token &stop) {
    std::optional<NotifyOutcome> end;
    if (queued_ == 0) {
      reason_ = RunEnd::Completed;
      end = NotifyOutcome::Successful;
    }
    while (!end && signal_.Wait(stop) == Roused::Ready) {
      for (WAVEHDR *buffer = &output_->Buffer(next_); Done(*buffer); buffer = &output_->Buffer(next_)) {
        ClearDone(*buffer);
        probe_.Measure(SoundOf(*buffer, buffer->dwBufferLength));
        played_ += buffer->dwBufferLength;
        --queued_;
        ++next_;
        if (toRead_ > 0 && !Queue(*buffer)) {
          reason_ = readFailed_ ? RunEnd::ReadFailed : RunEnd::DeviceFailed;
          if (!readFailed_) {
            output_->DeviceFailed(); // the end of the run tells of it
          }
          end = NotifyOutcome::Failure;
          break;
        }
        if (queued_ == 0) {
          reason_ = RunEnd::Completed; // played to its end
          end = NotifyOutcome::Successful;
          break;
        }
      }
    }
    if (!end) {
      // Stopped: what has been heard so far, by the device's own count.
      MMTIME time{};
      time.wType = TIME_BYTES;
      if (waveOutGetPosition(output_->Handle(), &time, sizeof(time)) == MMSYSERR_NOERROR &&
          time.wType == TIME_BYTES) {
        played_ = std::max(played_, std::min<std::uint32_t>(time.u.cb, sent_));
      }
    }
    output_.reset();
    file_.Reset();
    return {.bytes = played_, .end = reason_, .endedByItself = end};
  }

private:
  // Fills the buffer from the file and sends it out.
  bool Queue(WAVEHDR &buffer) {
    const std::uint32_t bytes = std::min(output_->BufferSize(), toRead_);
    if (!ReadAll(file_.Get(), buffer.lpData, bytes)) {
      readFailed_ = true;
      return false;
    }
    buffer.dwBufferLength = bytes;
    writeResult_ = waveOutWrite(output_->Handle(), &buffer, sizeof(WAVEHDR));
    if (writeResult_ != MMSYSERR_NOERROR) {
      return false;
    }
    toRead_ -= bytes;
    sent_ += bytes;
    ++queued_;
    return true;
  }

  UniqueFile file_;
  std::uint32_t toRead_;
  std::uint32_t sent_ = 0;
  std::uint32_t played_ = 0;
  std::size_t queued_ = 0;
  std::size_t next_ = 0;
  bool readFailed_ = false;
  MMRESULT writeResult_ = MMSYSERR_NOERROR;
  RunEnd reason_ = RunEnd::None;
  meter::LevelProbe probe_;                      // the run's thread's alone
  BufferSignal signal_;                          // before the stream that sets it
  std::optional<SoundStream<OutputApi>> output_; // last: closed before the rest goes
};

// ---- The backend ----

class WinmmBackend final : public wave::WaveBackend {
public:
  explicit WinmmBackend(std::shared_ptr<meter::SharedPeaks> levels) : levels_(std::move(levels)) {}

  wave::WaveLayout ReadLayout(const std::string &path) override {
    const UniqueFile file = OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, mci::kFileRead);
    const std::uint64_t size = FileSize(file.Get(), mci::kFileRead);
    const wave::WaveHeaderReading reading = wave::ReadWaveHeader(ReaderOf(file.Get()), size);
    if (reading.problem != wave::WaveHeaderProblem::None) {
      throw WaveDeviceFailure(mci::kInvalidFile);
    }
    return reading.layout;
  }

  std::unique_ptr<wave::WaveRun> StartCapture(const std::string &path, const wave::WaveLayout &layout,
                                              std::uint32_t startByte, std::uint32_t capacity,
                                              wave::RunEnded ended) override {
    UniqueFile file = OpenAt(path, layout.dataOffset + startByte, GENERIC_WRITE, mci::kFileWrite);
    return std::make_unique<wave::ThreadRun<Capture>>(std::move(ended), std::move(file), layout, startByte,
                                                      capacity, input_ ? *input_ : WAVE_MAPPER,
                                                      levels_.get());
  }

  std::unique_ptr<wave::WaveRun> StartPlayback(const std::string &path, const wave::WaveLayout &layout,
                                               std::uint32_t startByte, std::uint32_t endByte,
                                               wave::RunEnded ended) override {
    UniqueFile file = OpenAt(path, layout.dataOffset + startByte, GENERIC_READ, mci::kFileRead);
    return std::make_unique<wave::ThreadRun<Playback>>(std::move(ended), std::move(file), layout.format,
                                                       endByte - startByte, levels_.get());
  }

  void SelectInput(std::optional<unsigned> input) override { input_ = input; }

  [[nodiscard]] bool HasInput() const override { return waveInGetNumDevs() > 0; }
  [[nodiscard]] bool HasOutput() const override { return waveOutGetNumDevs() > 0; }

  // Each input's name as the system gives it (WAVEINCAPS), by its number.
  [[nodiscard]] std::vector<std::string> InputNames() const override {
    std::vector<std::string> names;
    const UINT count = waveInGetNumDevs();
    for (UINT device = 0; device < count; ++device) {
      WAVEINCAPSW caps{};
      // A device that does not answer keeps its place, so that the places stay the system's numbers.
      names.push_back(waveInGetDevCapsW(device, &caps, sizeof(caps)) == MMSYSERR_NOERROR
                          ? Narrow(caps.szPname)
                          : std::string());
    }
    return names;
  }

  std::string ErrorText(unsigned code) override {
    std::array<wchar_t, MAXERRORLENGTH> text{};
    if (!mciGetErrorStringW(code, text.data(), static_cast<UINT>(text.size())) || text[0] == L'\0') {
      return wave::kUnknownErrorText;
    }
    return Narrow(text.data());
  }

private:
  std::optional<unsigned> input_;
  // The runs' threads publish into it; it outlives them, as the device does.
  std::shared_ptr<meter::SharedPeaks> levels_;
};

} // namespace

WinmmWaveDevice::WinmmWaveDevice(HWND owner)
    : WinmmWaveDevice(std::make_shared<std::atomic<HWND>>(owner), std::make_shared<meter::SharedPeaks>()) {}

WinmmWaveDevice::WinmmWaveDevice(const OwnerSlot &owner, const std::shared_ptr<meter::SharedPeaks> &levels)
    : WaveDeviceEngine(std::make_unique<WinmmBackend>(levels),
                       [owner](NotifyOutcome outcome, unsigned deviceId) {
                         if (const HWND window = owner->load()) {
                           PostMessageW(window, MM_MCINOTIFY, static_cast<WPARAM>(outcome),
                                        static_cast<LPARAM>(deviceId));
                         }
                       }),
      owner_(owner), levels_(levels) {}

} // namespace tarvello::win32
