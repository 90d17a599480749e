// The test environment's sound path: a tone played into the null sink comes
// back through the system's wave input.
#include "support/sound.h"
#include "win32/handles.h"

#include <gtest/gtest.h>
#include <mmsystem.h>

#include <cstdlib>
#include <vector>

namespace tarvello {
namespace {

// Records two-channel 16-bit sound at 22050 Hz by cycling four buffers through the default wave
// input, gathers the left channel, then checks loudness and dominant frequency. TARVELLO_TONE_HZ
// must name the frequency being played.
TEST(SoundPath, AToneInTheSinkIsCapturedThroughWaveInput) {
  const char *toneText = std::getenv("TARVELLO_TONE_HZ");
  ASSERT_NE(toneText, nullptr) << "run through with_tone.sh";
  const double tone = std::atof(toneText);

  WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 22050, 22050 * 4, 4, 16, 0};
  win32::UniqueHandle ready(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  HWAVEIN input = nullptr;
  ASSERT_EQ(
      waveInOpen(&input, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(ready.Get()), 0, CALLBACK_EVENT),
      static_cast<MMRESULT>(MMSYSERR_NOERROR));

  constexpr int kBuffers = 4;
  constexpr DWORD kBufferBytes = 22050 * 4 / 10; // 100 ms
  std::vector<std::vector<char>> memory(kBuffers, std::vector<char>(kBufferBytes));
  std::vector<WAVEHDR> headers(kBuffers);
  for (int i = 0; i < kBuffers; ++i) {
    // Each header points into `memory`, so neither vector may be resized while the device holds
    // the buffers.
    headers[i] = WAVEHDR{memory[i].data(), kBufferBytes, 0, 0, 0, 0, nullptr, 0};
    waveInPrepareHeader(input, &headers[i], sizeof(WAVEHDR));
    waveInAddBuffer(input, &headers[i], sizeof(WAVEHDR));
  }
  std::vector<double> left;
  waveInStart(input);
  // Until a second of sound has come; five seconds at most.
  const DWORD start = GetTickCount();
  // The unsigned subtraction stays right even when the tick count wraps past zero.
  while (left.size() < 22050u && GetTickCount() - start < 5000) {
    WaitForSingleObject(ready.Get(), 200);
    // The event resets itself after one wait, and one signal can stand for several finished
    // buffers, so all headers are checked.
    for (auto &header : headers) {
      if (header.dwFlags & WHDR_DONE) {
        const auto *frames = reinterpret_cast<const std::int16_t *>(header.lpData);
        // Samples alternate left and right: a full buffer of 8820 bytes holds 4410 samples and
        // adds 2205 values.
        for (DWORD i = 0; i + 1 < header.dwBytesRecorded / 2; i += 2) {
          left.push_back(frames[i]);
        }
        // Only the done bit is cleared; the prepared bit must stay for the buffer to be queued
        // again.
        header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
        header.dwBytesRecorded = 0;
        waveInAddBuffer(input, &header, sizeof(WAVEHDR));
      }
    }
  }
  // The reset hands back buffers still queued, which could otherwise be neither unprepared nor let
  // the device close.
  waveInReset(input);
  for (auto &header : headers) {
    waveInUnprepareHeader(input, &header, sizeof(WAVEHDR));
  }
  waveInClose(input);

  ASSERT_GT(left.size(), 22050u / 2) << "less than half a second of sound arrived";
  // The last half second, away from the capture stream's start-up.
  const auto tail = testing::Tail(left, 22050, 0.5);
  EXPECT_GT(testing::Loudness(tail), 1000.0) << "the capture is silent";
  EXPECT_NEAR(testing::DominantFrequency(tail, 22050), tone, 10.0);
}

} // namespace
} // namespace tarvello
