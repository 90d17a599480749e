// The floor for recording: a bare waveIn loop that captures in the format of
// a preset, with the recorder's buffers (eight of a tenth of a second each,
// event callback), and writes what arrives to a file, until told to stop.
//
// usage: bare_capture.exe OUTPUT_FILE PRESET STARTED_EVENT STOP_EVENT
// Sets the named event STARTED_EVENT once the capture runs; stops, writes the
// rest and ends when the named event STOP_EVENT is set.
#include "core/presets.h"

#include <windows.h>

#include <mmsystem.h>

#include <cstdlib>
#include <vector>

int wmain(int argc, wchar_t **argv) {
  if (argc != 5) {
    return 2;
  }
  const tarvello::QualityPreset &preset = tarvello::kPresets.at(std::wcstol(argv[2], nullptr, 10));
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = preset.channels;
  format.nSamplesPerSec = preset.rate;
  format.wBitsPerSample = preset.bits;
  format.nBlockAlign = tarvello::BlockAlign(preset);
  format.nAvgBytesPerSec = tarvello::BytesPerSecond(preset);

  HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]);
  HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, argv[4]);
  HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HANDLE file =
      CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HWAVEIN input = nullptr;
  if (started == nullptr || stop == nullptr || file == INVALID_HANDLE_VALUE ||
      waveInOpen(&input, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(ready), 0, CALLBACK_EVENT) !=
          MMSYSERR_NOERROR) {
    return 1;
  }
  constexpr int kBuffers = 8;
  const DWORD bytes = (format.nSamplesPerSec / 10) * format.nBlockAlign;
  std::vector<std::vector<char>> memory(kBuffers, std::vector<char>(bytes));
  std::vector<WAVEHDR> headers(kBuffers);
  for (int i = 0; i < kBuffers; ++i) {
    headers[i].lpData = memory[i].data();
    headers[i].dwBufferLength = bytes;
    waveInPrepareHeader(input, &headers[i], sizeof(WAVEHDR));
    waveInAddBuffer(input, &headers[i], sizeof(WAVEHDR));
  }
  waveInStart(input);
  SetEvent(started);

  const auto keep = [&](WAVEHDR &header) {
    DWORD written = 0;
    WriteFile(file, header.lpData, header.dwBytesRecorded, &written, nullptr);
    header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
    header.dwBytesRecorded = 0;
  };
  int next = 0;
  HANDLE waits[] = {stop, ready};
  while (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    while ((headers[next].dwFlags & WHDR_DONE) != 0) {
      keep(headers[next]);
      waveInAddBuffer(input, &headers[next], sizeof(WAVEHDR));
      next = (next + 1) % kBuffers;
    }
  }
  waveInReset(input);
  for (int i = 0; i < kBuffers; ++i, next = (next + 1) % kBuffers) {
    if ((headers[next].dwFlags & WHDR_DONE) != 0) {
      keep(headers[next]);
    }
    waveInUnprepareHeader(input, &headers[next], sizeof(WAVEHDR));
  }
  waveInClose(input);
  CloseHandle(file);
  return 0;
}
