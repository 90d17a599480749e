// The wave device on the system's wave input and output, under the test sound
// card with a tone playing into it (with_tone.sh).
#include "core/errors.h"
#include "core/presets.h"
#include "core/take/take_owner.h"
#include "core/wave/wave_file.h"
#include "support/program.h"
#include "support/sound.h"
#include "win32/resources.h"
#include "win32/take_files.h"
#include "win32/unicode.h"
#include "win32/wave_device.h"

#include <gtest/gtest.h>
#include <mmsystem.h>
#include <psapi.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <vector>

namespace tarvello {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::wstring &path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint64_t SizeOf(const std::wstring &path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    return 0;
  }
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

wave::PcmFormat FormatOf(const QualityPreset &p) {
  return {p.channels, p.rate, BytesPerSecond(p), BlockAlign(p), p.bits};
}

// The first channel of the sound, centred on zero.
std::vector<double> FirstChannel(const Bytes &file, const wave::WaveLayout &layout) {
  std::vector<double> samples;
  const auto &f = layout.format;
  for (std::uint64_t at = layout.dataOffset; at + f.blockAlign <= layout.dataOffset + layout.dataBytes;
       at += f.blockAlign) {
    if (f.bitsPerSample == 8) {
      samples.push_back((file[at] - 128.0) * 256.0);
    } else {
      samples.push_back(static_cast<std::int16_t>(file[at] | (file[at + 1] << 8)));
    }
  }
  return samples;
}

// A message-only window standing for the button bar: it keeps what the device posts.
struct Notice {
  WPARAM outcome;
  LPARAM deviceId;
};

class OwnerWindow {
public:
  OwnerWindow() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &OwnerWindow::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TarvelloWaveDeviceTestOwner";
    RegisterClassW(&wc);
    window_.Reset(CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr));
    SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  [[nodiscard]] HWND Handle() const { return window_.Get(); }
  // Handles what is in the queue now.
  void PumpOnce() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageW(&msg);
    }
  }
  // Pumps until `done` holds or `timeout` has passed; returns whether it holds.
  bool PumpUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    PumpOnce();
    while (!done() && Clock::now() < end) {
      Sleep(10); // between looks at a state that comes by itself; the timeout is only an upper bound
      PumpOnce();
    }
    return done();
  }
  // Pumps until a notice has come or `timeout` has passed.
  bool WaitForNotice(std::chrono::milliseconds timeout) {
    return PumpUntil([this] { return !notices.empty(); }, timeout);
  }
  // Returns once everything posted to the window so far has been handled: a
  // marker posted now arrives after it. The device posts its notices before the
  // command that ends a run returns (it joins the run's thread), so after Settle
  // a notice that has not arrived was never posted.
  void Settle() {
    const unsigned marker = ++markersSent_;
    ASSERT_TRUE(PostMessageW(window_.Get(), kMarker, marker, 0)) << GetLastError();
    ASSERT_TRUE(PumpUntil([&] { return markersSeen_ == marker; }, 10s)) << "the marker never came back";
  }
  // The user lets the device run for `time` before the next command; no test
  // relies on it to prove anything.
  void Linger(std::chrono::milliseconds time) {
    const auto end = Clock::now() + time;
    PumpUntil([&] { return Clock::now() >= end; }, time);
  }
  std::vector<Notice> notices;

private:
  static constexpr UINT kMarker = WM_APP + 1;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto *self = reinterpret_cast<OwnerWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == MM_MCINOTIFY) {
      self->notices.push_back({wp, lp});
      return 0;
    }
    if (msg == kMarker) {
      self->markersSeen_ = static_cast<unsigned>(wp);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  unsigned markersSent_ = 0;
  unsigned markersSeen_ = 0;
  win32::UniqueWindow window_;
};

class WaveDeviceTest : public ::testing::Test {
protected:
  void SetUp() override {
    const char *toneText = std::getenv("TARVELLO_TONE_HZ");
    ASSERT_NE(toneText, nullptr) << "run through with_tone.sh";
    tone = std::atof(toneText);
    folder = testing::MakeTestFolder(L"wave_device");
    path = folder + testing::kRecordingFileName;
  }

  void WriteTemplate(int preset) {
    ASSERT_TRUE(win32::ExtractResourceToFile(*TemplateRequestName(preset), "music", win32::Narrow(path)));
  }
  // Records with the bar's defaults until the file holds `bytes` of sound (capture
  // start-up under Wine is slow and uneven), then stops.
  void RecordAtLeast(std::uint64_t bytes) {
    device.StartRecording();
    owner.PumpUntil([&] { return SizeOf(path) >= wave::kOwnHeaderSize + bytes; }, 10s);
    device.Stop();
    ASSERT_GE(device.LengthBytes(), bytes) << "the sound did not come";
  }
  // Saves the take as the program does, through the recording file's owner.
  take::SaveResult Save(const std::wstring &target) {
    win32::Win32TakeFiles files(win32::Narrow(path));
    take::TakeOwner take(files);
    EXPECT_TRUE(take.BeginSave());
    const take::SaveResult result = take.Save(win32::Narrow(target));
    take.SaveEnded(result);
    return result;
  }
  [[nodiscard]] std::wstring SavedName() const { return folder + L"saved.wav"; }
  double tone = 0;
  std::wstring folder;
  std::wstring path;
  OwnerWindow owner;
  win32::WinmmWaveDevice device{owner.Handle()};
};

class RecordingAPreset : public WaveDeviceTest, public ::testing::WithParamInterface<int> {};

TEST_P(RecordingAPreset, GivesACompleteWaveFileOfTheToneInTheTemplatesFormat) {
  const int preset = GetParam();
  const wave::PcmFormat format = FormatOf(kPresets[static_cast<std::size_t>(preset)]);
  WriteTemplate(preset);
  device.Open(win32::Narrow(path));

  const auto start = Clock::now();
  device.StartRecording();
  std::uint64_t whileRecording = 0;
  // The user records for a second and a half; what came is measured against the time.
  owner.PumpUntil(
      [&] {
        whileRecording = std::max(whileRecording, SizeOf(path));
        return Clock::now() - start >= 1500ms;
      },
      1500ms);
  device.Stop();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_GT(whileRecording, wave::kOwnHeaderSize) << "the sound does not go into the file as it comes";

  device.Close();
  ASSERT_EQ(Save(SavedName()).outcome, take::SaveOutcome::Saved);

  const Bytes file = ReadAll(SavedName());
  const wave::WaveHeaderReading reading = wave::ReadWaveHeader(file);
  ASSERT_EQ(reading.problem, wave::WaveHeaderProblem::None);
  const wave::WaveLayout &layout = reading.layout;
  EXPECT_EQ(layout.format, format);
  // Our own header, exactly: the template's layout with the take's sizes.
  const auto header = wave::MakeWaveHeader(format, layout.dataBytes);
  ASSERT_GE(file.size(), header.size());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
  EXPECT_EQ(file.size(), wave::FinalHeaderSizes(layout, layout.dataBytes).fileSize);

  const double seconds = static_cast<double>(layout.dataBytes) / format.averageBytesPerSecond;
  std::cout << "preset " << preset << ": " << seconds << " s of sound in " << elapsed
            << " s of recording (shortfall " << elapsed - seconds << " s)\n";
  EXPECT_LE(seconds, elapsed);

  const std::vector<double> channel = FirstChannel(file, layout);
  ASSERT_GT(channel.size(), format.samplesPerSecond / 4) << "less than a quarter second of sound arrived";
  // The last second at most, away from the capture stream's start-up.
  const std::size_t count = std::min<std::size_t>(channel.size(), format.samplesPerSecond);
  const std::vector<double> tail(channel.end() - static_cast<std::ptrdiff_t>(count), channel.end());
  double energy = 0;
  for (double s : tail) {
    energy += s * s;
  }
  EXPECT_GT(std::sqrt(energy / static_cast<double>(tail.size())), 1000.0) << "the take is silent";
  EXPECT_NEAR(testing::DominantFrequency(tail, format.samplesPerSecond), tone, 10.0);
}

INSTANTIATE_TEST_SUITE_P(SixteenBitStereoAndEightBitMono, RecordingAPreset, ::testing::Values(4, 9));

TEST_F(WaveDeviceTest, PlayToTheEndTellsTheOwnerSuccessful) {
  WriteTemplate(9);
  device.Open(win32::Narrow(path));
  ASSERT_NO_FATAL_FAILURE(RecordAtLeast(8000));
  const double seconds = device.LengthBytes() / 8000.0;
  device.Rewind();
  owner.Settle(); // the stopped recording's notice
  owner.notices.clear();

  const auto start = Clock::now();
  device.Play();
  ASSERT_TRUE(owner.WaitForNotice(std::chrono::milliseconds(static_cast<int>(seconds * 1000) + 5000)));
  const double took = std::chrono::duration<double>(Clock::now() - start).count();
  EXPECT_EQ(owner.notices[0].outcome, static_cast<WPARAM>(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(owner.notices[0].deviceId, static_cast<LPARAM>(device.DeviceId()));
  EXPECT_GT(took, seconds / 2) << "the take was not played in real time";
  device.Stop(); // would post a notice still owed before it returns
  EXPECT_EQ(device.PositionBytes(), device.LengthBytes());
  owner.Settle();
  EXPECT_EQ(owner.notices.size(), 1u);
}

TEST_F(WaveDeviceTest, MemoryDoesNotGrowWithTheTakesLength) {
  auto workingSet = [] {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return static_cast<double>(counters.WorkingSetSize);
  };
  const double bytesPerSecond = BytesPerSecond(kPresets[0]); // the richest preset
  WriteTemplate(0);
  device.Open(win32::Narrow(path));
  device.StartRecording();
  auto recordUntil = [&](double bytes) {
    owner.PumpUntil([&] { return static_cast<double>(SizeOf(path)) >= wave::kOwnHeaderSize + bytes; }, 12s);
  };
  recordUntil(bytesPerSecond / 2);
  const double before = workingSet();
  recordUntil(bytesPerSecond * 3.5);
  const double after = workingSet();
  device.Stop();
  ASSERT_GE(static_cast<double>(device.LengthBytes()), bytesPerSecond * 3.5) << "the sound did not come";
  // Three seconds of this take are 576 000 bytes; none of it may stay in memory.
  EXPECT_LT(after - before, bytesPerSecond) << "the take is held in memory";
}

TEST_F(WaveDeviceTest, StopDuringPlaybackTellsTheOwnerAborted) {
  WriteTemplate(9);
  device.Open(win32::Narrow(path));
  ASSERT_NO_FATAL_FAILURE(RecordAtLeast(16000));
  device.Rewind();
  owner.Settle(); // the stopped recording's notice
  owner.notices.clear();

  device.Play();
  owner.Linger(200ms); // the user listens a moment before pressing Stop
  device.Stop();
  owner.Settle();
  ASSERT_EQ(owner.notices.size(), 1u);
  EXPECT_EQ(owner.notices[0].outcome, static_cast<WPARAM>(MCI_NOTIFY_ABORTED));
  EXPECT_EQ(owner.notices[0].deviceId, static_cast<LPARAM>(device.DeviceId()));
  EXPECT_LT(device.PositionBytes(), device.LengthBytes());
}

TEST_F(WaveDeviceTest, StoppingARecordingTellsTheOwnerAborted) {
  WriteTemplate(4);
  device.Open(win32::Narrow(path));
  device.SetNotify(false);
  device.StartRecording();
  device.StartRecording(); // as the button bar does: the second start asks to be told
  owner.Linger(500ms);     // the user records a moment
  owner.Settle();
  EXPECT_TRUE(owner.notices.empty()) << "a recording going tells nothing";
  device.SetNotify(false);
  device.Stop();
  owner.Settle();
  ASSERT_EQ(owner.notices.size(), 1u);
  EXPECT_EQ(owner.notices[0].outcome, static_cast<WPARAM>(MCI_NOTIFY_ABORTED));
}

TEST_F(WaveDeviceTest, OpenOnWhatIsNotAWaveFileRaisesTheSystemsText) {
  {
    std::ofstream text(std::filesystem::path(path), std::ios::binary);
    text << "This is not a sound at all, just some words in a file.";
  }
  const std::wstring missing = folder + L"no such file.temp";
  for (const std::wstring &name : {path, missing}) {
    try {
      device.Open(win32::Narrow(name));
      ADD_FAILURE() << "Open raised nothing on " << win32::Narrow(name);
    } catch (const EMCIDeviceError &error) {
      std::cout << win32::Narrow(name) << ": " << error.what() << "\n";
      EXPECT_STRNE(error.what(), "");
      EXPECT_STRNE(error.what(), "Unknown error code") << "the system has a text for this";
    }
    EXPECT_FALSE(device.IsOpen());
    EXPECT_NE(device.ErrorCode(), 0u);
  }
}

// A start the input refuses keeps the system's own word on it for the log:
// the wave input's result and its text, not only the device's code.
TEST_F(WaveDeviceTest, AnInputThatIsNotThereRefusesTheStartInTheSystemsOwnWords) {
  WriteTemplate(4);
  device.Open(win32::Narrow(path));
  device.SetInput(waveInGetNumDevs() + 5);
  device.StartRecording();
  EXPECT_EQ(device.ErrorCode(), static_cast<unsigned>(MCIERR_WAVE_INPUTUNSPECIFIED));
  EXPECT_EQ(device.LastFault().code, static_cast<unsigned>(MMSYSERR_BADDEVICEID));
  std::array<wchar_t, MAXERRORLENGTH> text{};
  ASSERT_EQ(waveInGetErrorTextW(MMSYSERR_BADDEVICEID, text.data(), MAXERRORLENGTH), MMSYSERR_NOERROR);
  EXPECT_FALSE(device.LastFault().text.empty());
  EXPECT_EQ(device.LastFault().text, win32::Narrow(text.data()));
  std::cout << "refused: error " << device.LastFault().code << ": " << device.LastFault().text << "\n";
  owner.Settle();
  ASSERT_EQ(owner.notices.size(), 1u);
  EXPECT_EQ(owner.notices[0].outcome, static_cast<WPARAM>(MCI_NOTIFY_FAILURE));
}

TEST_F(WaveDeviceTest, AfterCloseTheFileCanBeRewrittenAndDeleted) {
  for (bool saved : {true, false}) {
    WriteTemplate(4);
    device.Open(win32::Narrow(path));
    ASSERT_NO_FATAL_FAILURE(RecordAtLeast(4000));
    if (saved) {
      ASSERT_EQ(Save(SavedName()).outcome, take::SaveOutcome::Saved);
    }
    device.Close();
    WriteTemplate(9);
    EXPECT_EQ(SizeOf(path), 58u) << (saved ? "after a save" : "without a save");
    EXPECT_TRUE(DeleteFileW(path.c_str())) << GetLastError();
  }
}

TEST_F(WaveDeviceTest, ADestroyedDeviceClosesItselfAndLetsTheFileGo) {
  WriteTemplate(4);
  {
    win32::WinmmWaveDevice recording(owner.Handle());
    recording.Open(win32::Narrow(path));
    recording.StartRecording();
    owner.Linger(500ms); // the user records a moment
  }
  owner.Settle();
  ASSERT_EQ(owner.notices.size(), 1u);
  EXPECT_EQ(owner.notices[0].outcome, static_cast<WPARAM>(MCI_NOTIFY_ABORTED));
  WriteTemplate(9);
  EXPECT_EQ(SizeOf(path), 58u);
  EXPECT_TRUE(DeleteFileW(path.c_str())) << GetLastError();
}

TEST_F(WaveDeviceTest, ASaveWhileTheDeviceStaysOpenLeavesTheSameWholeTakeInBothFiles) {
  WriteTemplate(4);
  device.Open(win32::Narrow(path));
  ASSERT_NO_FATAL_FAILURE(RecordAtLeast(44100));
  const std::uint32_t length = device.LengthBytes();
  ASSERT_EQ(Save(SavedName()).outcome, take::SaveOutcome::Saved);
  EXPECT_EQ(ReadAll(SavedName()), ReadAll(path));
  EXPECT_EQ(SizeOf(SavedName()), wave::kOwnHeaderSize + length);
  // The device goes on with the finished file.
  device.Play();
  device.Stop();
  EXPECT_EQ(device.ErrorCode(), 0u);
  device.Close();
}

TEST_F(WaveDeviceTest, ASaveThatCannotBeDoneSaysWhichSideFailed) {
  WriteTemplate(9);
  device.Open(win32::Narrow(path));
  ASSERT_NO_FATAL_FAILURE(RecordAtLeast(800));
  device.Close();
  const take::SaveResult result = Save(folder + L"no such folder\\take.wav");
  EXPECT_EQ(result.outcome, take::SaveOutcome::TargetFailed);
  EXPECT_NE(result.detail.code, 0u);
}

} // namespace
} // namespace tarvello
