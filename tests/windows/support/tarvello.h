#pragma once
// The one way into the real Tarvello.exe for end-to-end tests.
//
//   TEST_F(E2eTest, Something) {
//     Tarvello &app = Start({.settings = {{L"Record", L"Show", L"0"}}});
//     app.RecordTake();                          // records until 0.5 s is captured, stops
//     HWND dialog = app.OpenSaveDialog();
//     ...
//   }                                            // TearDown: every program ends, settings reset
//
// A `Tarvello` is one program file in a folder of its own under the test area
// (or a file placed by the test's wrapper), started and ended on request, any
// number of times. Every wait of the driver ends on the awaited state, on the
// program's exit or on its upper bound, and its failure says which of the
// three it was. Every action returns once the program's window thread has
// handled it (see Settle in support/program.h).
//
// What the program needs from the machine comes from the test's wrapper, named
// for the test program in tests/windows/CMakeLists.txt: a tone in the sound card
// (with_tone.sh HZ, host_side.sh --tone HZ), a small disk for the program
// (host_side.sh --small-disk) or for saved takes (with_small_disk.sh), a
// read-only program folder and product list (with_readonly_folders.sh), no
// sound drivers (host_side.sh --no-sound-drivers), a sound server the test may
// stop (host_side.sh --own-sound-server). `Host` reads what was given and asks
// host_side.sh for actions. Each test program runs in a Wine prefix, on a
// display and with a sound server of its own (run_test.sh).

#include "core/wave/wave_file.h"
#include "support/program.h"
#include "support/settings_registry.h"
#include "support/sound.h"
#include "support/ui_driver.h"
#include "win32/unicode.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvello::testing {

// The default preset (4): what a take is recorded in unless a test sets "Quality".
inline const wave::PcmFormat kDefaultFormat{2, 22050, 88200, 4, 16};

// --- Files -------------------------------------------------------------------

// Whole files are read by ReadFileBytes and ReadWholeFile (support/program.h).
bool Exists(const std::wstring &path);
// Replaces the file with `bytes`.
void WriteWholeFile(const std::wstring &path, const std::string &bytes);
// The names in a folder, sorted.
std::vector<std::wstring> FolderEntries(const std::wstring &folder);
// A name for the running test's own folder: prefix-TestName, '/' made '-'.
std::wstring FolderForThisTest(const std::wstring &prefix);
// The system's text for an error code, without its line end: what the
// program's messages and log lines quote.
std::wstring SystemErrorText(DWORD code);
// The programs started from here on get a LOCALAPPDATA of their own, a fresh
// test folder `name`: the path of the log they write there.
std::wstring UseOwnLog(const std::wstring &name);

// An ini file's key lines as stored on disk, to check what the profile
// functions wrote without going through them.
struct IniLine {
  std::string section;
  std::string key;
  std::string value;
  bool operator==(const IniLine &) const = default;
};
void PrintTo(const IniLine &line, std::ostream *out);
// Every key line in file order (UTF-16LE with its mark read as such); nothing
// when the file cannot be read.
std::optional<std::vector<IniLine>> ReadIniLines(const std::wstring &path);
// The same; none when the file cannot be read.
std::vector<IniLine> Lines(const std::wstring &path);
// The lines of one section, in file order.
std::vector<IniLine> SectionLines(const std::vector<IniLine> &lines, const std::string &section);
// The value of one key; nothing when it is absent.
std::optional<std::string> IniValue(const std::vector<IniLine> &lines, const std::string &section,
                                    const std::string &key);
// The maker's shared product list in the Windows folder.
std::wstring ProductListPath();

// --- The machine, as the test's wrapper (host_side.sh) made it ----------------

struct Host {
  // The tone's frequency playing into the sound card (--tone); 0 when none.
  static int ToneHz();
  // The small disk's folder, "C:\name\" (--small-disk); "" when none.
  static std::wstring SmallDisk();
  // The read-only program folder, "C:\Program Files\Tarvello Read-Only\"
  // (--readonly-folders); "" when none.
  static std::wstring ReadOnlyProgramFolder();
  // Asks the host side for an action and waits for its answer; true when it succeeded:
  //   "kill" FOLDER-NAME      kill -9 of this environment's Tarvello.exe started from that folder
  //   "stop-sound-server"     ends the test's own sound server (--own-sound-server)
  static bool Do(const std::string &action, const std::string &argument = "");
};

// --- Starting ----------------------------------------------------------------

// A REG_SZ value stored under the settings key before the start.
struct Setting {
  std::wstring section;
  std::wstring name;
  std::wstring value;
};

struct StartOptions {
  // The program's own folder under the test area, made empty. "": the running
  // test's name (or, with `exe`, the folder that file is in, as it is).
  std::wstring folder;
  // A program file the test or its wrapper placed (on a small disk, in a
  // read-only folder, in a folder of a given name); "": a fresh copy of the
  // built program in `folder`.
  std::wstring exe;
  // The settings key is removed first, unless this is false.
  bool resetSettings = true;
  // Then these are stored.
  std::vector<Setting> settings;
  // false stores Record/Show=0: Record starts at once, without the record notice.
  bool recordNotice = true;
  // Start() waits until the main window shows. false: it returns once the
  // process runs, for a question at start-up to be answered (then WaitForMain).
  bool waitForWindow = true;
};

class Tarvello {
public:
  // Makes the folder, places the program and stores the settings; nothing runs yet.
  explicit Tarvello(StartOptions options = {});
  Tarvello(const Tarvello &) = delete;
  Tarvello &operator=(const Tarvello &) = delete;
  // Finish(): the program ends whatever it was doing.
  ~Tarvello();

  // Starts the program (again, once it has ended); see StartOptions::waitForWindow.
  void Start();
  // Waits until the main window exists and shows, and start-up is handled.
  ::testing::AssertionResult WaitForMain();
  // Asks the main window to close, as its close box does, and expects the end with 0.
  void Close();
  // Asks the main window to close with a take not yet saved: expects the "Save
  // file" question, answers No and expects the end with 0.
  void CloseGivingUpTheTake();
  // Whatever state it is in: stops a run, closes, answers No to saving, waits
  // for the end (ends the process when that does not come). For tear-downs.
  void Finish();
  // The exit code once the program has ended within `timeout`, else nothing.
  std::optional<DWORD> WaitForExit(std::chrono::milliseconds timeout = kPatience);
  // The program has ended (seen by the test): forget it.
  void Ended();
  [[nodiscard]] bool Running() const;

  // --- What it is made of ---
  [[nodiscard]] const std::wstring &Folder() const { return folder_; }
  [[nodiscard]] const std::wstring &FolderName() const { return folderName_; }
  [[nodiscard]] const std::wstring &Exe() const { return exe_; }
  // The recording file next to the program.
  [[nodiscard]] std::wstring RecordingFile() const;
  [[nodiscard]] RunningProgram &Program();
  [[nodiscard]] DWORD MainThreadId();

  // --- Its windows ---
  [[nodiscard]] HWND Main() const { return main_; }
  [[nodiscard]] HWND Control(const std::string &name) const { return FindControl(main_, name); }
  [[nodiscard]] std::wstring Text(const std::string &name) const { return WindowText(Control(name)); }
  [[nodiscard]] HWND Bar() const { return Control("mpRecorder"); }
  [[nodiscard]] HWND Status() const { return Control("lbaction"); }
  [[nodiscard]] int BarButtons() const { return BarEnabled(Bar()); }
  [[nodiscard]] bool SaveEnabled() const { return IsWindowEnabled(Control("btnsave")) != FALSE; }
  [[nodiscard]] std::vector<HWND> TopLevelWindows() const;
  // "class \"caption\"" of each visible top-level window other than the main window.
  [[nodiscard]] std::vector<std::wstring> OtherVisibleWindows() const;

  // --- Waits: each ends on its state, on the program's exit, or after `timeout` ---
  template <typename Condition>
  ::testing::AssertionResult WaitFor(const std::string &what, Condition condition,
                                     std::chrono::milliseconds timeout = kPatience) {
    if (!program_) {
      return condition() ? ::testing::AssertionSuccess()
                         : ::testing::AssertionFailure() << "the program is not running; waited for " << what;
    }
    return program_->WaitFor(what, condition, timeout);
  }
  ::testing::AssertionResult TextBecomes(const std::string &control, const std::wstring &text,
                                         std::chrono::milliseconds timeout = kPatience);
  ::testing::AssertionResult StatusBecomes(const std::wstring &text,
                                           std::chrono::milliseconds timeout = kPatience) {
    return TextBecomes("lbaction", text, timeout);
  }
  // The bar's enabled buttons (kBarEnabled* bits) become exactly `buttons`.
  ::testing::AssertionResult BarBecomes(int buttons, std::chrono::milliseconds timeout = kPatience);
  // A top-level window of the program with this class, once it exists; null otherwise.
  HWND WaitForWindow(const std::wstring &className, std::chrono::milliseconds timeout = kPatience);
  // A visible top-level window with this caption (a dialog of ours or a box);
  // null otherwise. With a zero timeout: whether it shows once the program has
  // handled what it was sent.
  HWND Dialog(const std::wstring &caption, std::chrono::milliseconds timeout = kPatience);
  // A visible system box (#32770) with this caption; null otherwise. (The main
  // window has the caption "Tarvello" too: the class tells them apart.)
  HWND Box(const std::wstring &caption, std::chrono::milliseconds timeout = kPatience);
  // A visible system box (#32770) owned by `owner` (the save dialog's questions); null otherwise.
  HWND BoxOwnedBy(HWND owner, std::chrono::milliseconds timeout = kPatience);
  // Until `window` is hidden or gone (it goes with the program, too).
  ::testing::AssertionResult WaitClosed(HWND window, std::chrono::milliseconds timeout = kPatience);
  // Returns once the program's window thread has handled everything sent or posted so far.
  void Settle();

  // --- Dialogs ---
  // Presses a button of one of our dialogs by name and waits until the dialog has closed.
  void CloseDialog(HWND dialog, const std::string &button);
  // The box with `caption` (#32770): its text, after answering it with `answer`
  // and waiting until it has closed; "<no box>" when none came.
  std::wstring AnswerBox(const std::wstring &caption, int answer = IDOK,
                         std::chrono::milliseconds timeout = kPatience);
  // The properties dialog, opened by its toolbar button; null when it does not show.
  HWND OpenProperties();

  // --- Recording ---
  // Presses Record (no notice expected) and waits until the status shows RECORDING.
  ::testing::AssertionResult Record();
  // Until the recording file holds `seconds` of sound really captured (in
  // `format`); the recording goes on.
  ::testing::AssertionResult CapturedAtLeast(double seconds, const wave::PcmFormat &format = kDefaultFormat,
                                             std::chrono::milliseconds timeout = 2 * kPatience);
  // Until the recording file's header declares `seconds` of sound (the header
  // follows the sound while recording); the recording goes on.
  ::testing::AssertionResult HeaderDeclaresAtLeast(double seconds,
                                                   const wave::PcmFormat &format = kDefaultFormat,
                                                   std::chrono::milliseconds timeout = 2 * kPatience);
  // Presses Stop and waits for STOPPED.
  ::testing::AssertionResult Stop();
  // A take: Record, until `seconds` are captured, Stop; then Save is enabled.
  void RecordTake(double seconds = 0.5, const wave::PcmFormat &format = kDefaultFormat);

  // --- Saving ---
  // The save dialog, opened by the toolbar's save button; null when it does not open.
  HWND OpenSaveDialog();
  // The save dialog for a FLAC file, opened by the system menu's "Save as
  // FLAC..." (the command the menu item sends); null when it does not open.
  HWND OpenFlacSaveDialog();
  // The "Save file" question after a close, answered; its text.
  std::wstring AnswerSaveQuestion(int answer);
  // Closes the main window with a take not yet saved: Yes to saving it, saved
  // as `target`, the result confirmed. Says which step did not come.
  ::testing::AssertionResult CloseSavingTakeAs(const std::wstring &target);
  // The result dialog with `caption`, pressed away; then the main window is given back.
  void ConfirmResult(const std::wstring &caption, std::chrono::milliseconds timeout = 2 * kPatience);

  // --- The recording file ---
  // The sound bytes that the header of the recording file declares, and those it holds.
  struct Sizes {
    std::uint32_t declared = 0;
    std::uint64_t present = 0;
  };
  [[nodiscard]] std::optional<Sizes> RecordingSizes() const;

  // Waits for the "Recording stopped" box with `why` in its text, closes it,
  // and checks that the window is at rest with the take kept.
  void ExpectStoppedKeepingTake(const std::wstring &why, std::chrono::milliseconds timeout);

  // --- A take left by an earlier run, offered before the main window shows ---
  // Answers the open save dialog ("Save As", also the one a "Recording found"
  // Yes opens before the main window exists) with `target`, and presses away
  // the result dialog, which must have `caption`. Says which step did not come.
  ::testing::AssertionResult SaveAs(const std::wstring &target, const std::wstring &caption = L"File saved",
                                    std::chrono::milliseconds timeout = 4 * kPatience);

  // Waits for the program's end after `after`, expects exit code 0, and forgets it.
  void ExpectEndWithZero(const std::string &after);

private:
  HWND WaitForBox(const std::string &what, std::chrono::milliseconds timeout,
                  const std::function<bool(HWND)> &matches);

  StartOptions options_;
  std::wstring folderName_;
  std::wstring folder_;
  std::wstring exe_;
  std::unique_ptr<RunningProgram> program_;
  HWND main_ = nullptr;
};

// --- Checks on what landed on disk --------------------------------------------

// The take in `path` is in `format`, plays at least `atLeastSeconds`, and ends
// with the wrapper's tone.
void ExpectToneTake(const std::wstring &path, double atLeastSeconds = 0.5,
                    const wave::PcmFormat &format = kDefaultFormat);
// Writes a recording file such as a killed run leaves: the header of the
// default preset with its sizes still 0, then `seconds` of a 440 Hz tone (none: the template).
void WriteCutShortTake(const std::wstring &path, double seconds);
// The same with `soundBytes` of tone (whole frames), written a second at a
// time: for takes of hundreds of megabytes.
void WriteCutShortTakeOfSize(const std::wstring &path, std::uint64_t soundBytes);
// The take in `path` is such a take, saved: the default preset, at least
// `atLeastSeconds`, ending with the 440 Hz tone.
void ExpectCutShortTake(const std::wstring &path, double atLeastSeconds);

// --- The fixture -----------------------------------------------------------------

// A test of the real program: Start() gives the program; TearDown ends every
// program started through it and removes the settings key.
class E2eTest : public ::testing::Test {
protected:
  // Prepares and starts a program (see StartOptions); another call starts another one.
  Tarvello &Start(StartOptions options = {});
  // Prepares a program without starting it (to put files next to it first).
  Tarvello &Prepare(StartOptions options = {});
  void TearDown() override;

  // The program started or prepared first.
  Tarvello &app() { return *programs_.front(); }

private:
  std::vector<std::unique_ptr<Tarvello>> programs_;
};

// --- Files too large to read whole -----------------------------------------------

// The size of a file; 0 when it is missing.
std::uint64_t FileSize(const std::wstring &path);

} // namespace tarvello::testing
