/*
 * Drives the real program from end to end: it places a copy, seeds the registry, starts the
 * process, works its windows and checks the files it leaves. E2eTest owns the Tarvello objects of
 * a test, and each of them holds at most one running process with its main window. Start must come
 * before the window helpers, and Ended forgets process and window together, after which Start may
 * be called again. Host::Do asks a helper outside the program for work by exchanging files. The
 * free functions read settings files and make or judge takes.
 */
#include "support/tarvello.h"

#include "core/product_list.h"
#include "core/recorder/toolbar_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace tarvello::testing {

namespace {

std::wstring Environment(const wchar_t *name) {
  // _wgetenv gives null for a variable that is not set, and a std::wstring must not be built from
  // null.
  const wchar_t *value = _wgetenv(name);
  return value != nullptr ? value : L"";
}

std::wstring WithBackslash(std::wstring folder) {
  // An empty folder stays empty, so callers can still tell that none was given.
  if (!folder.empty() && folder.back() != L'\\') {
    folder.push_back(L'\\');
  }
  return folder;
}

std::string Seconds(std::chrono::milliseconds timeout) {
  // The cast cuts off the fraction: 1500 ms reads "1 s".
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()) + " s";
}

} // namespace

// --- Files -------------------------------------------------------------------

bool Exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteWholeFile(const std::wstring &path, const std::string &bytes) {
  // CREATE_ALWAYS empties a file that is already there, and share mode 0 keeps others from opening
  // it until the handle closes.
  const win32::UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    throw std::runtime_error("cannot write " + win32::Narrow(path));
  }
  DWORD written = 0;
  // The count is compared too, because a successful call alone does not prove that the whole text
  // was written.
  if (!WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    throw std::runtime_error("cannot write all of " + win32::Narrow(path));
  }
}

std::vector<std::wstring> FolderEntries(const std::wstring &folder) {
  std::vector<std::wstring> names;
  for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::path(folder))) {
    names.push_back(entry.path().filename().wstring());
  }
  // directory_iterator promises no order; sorting lets a test compare the names with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::wstring SystemErrorText(DWORD code) {
  wchar_t text[512] = {};
  // IGNORE_INSERTS leaves placeholders such as %1 in the message as they are, since no arguments
  // are passed for them.
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text, 512,
                 nullptr);
  std::wstring trimmed = text;
  // System messages usually end in a line break, which would split a one-line failure message.
  while (!trimmed.empty() && (trimmed.back() == L'\n' || trimmed.back() == L'\r' || trimmed.back() == L' ')) {
    trimmed.pop_back();
  }
  return trimmed;
}

std::wstring UseOwnLog(const std::wstring &name) {
  const std::wstring data = MakeTestFolder(name);
  // A child process by default gets the environment as it is when it is created, so this has to be
  // called before the program starts.
  SetEnvironmentVariableW(L"LOCALAPPDATA", data.c_str());
  return data + L"\\Tarvello\\Tarvello.log";
}

std::wstring FolderForThisTest(const std::wstring &prefix) {
  // This is null outside a running test, so the function may be called only from within one.
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::wstring name = prefix + L"-" + win32::Widen(info->name());
  // Parameterised tests have a slash in their name, which a folder name cannot hold: prefix "e2e"
  // and test "Saves/0" give "e2e-Saves-0".
  std::replace(name.begin(), name.end(), L'/', L'-');
  return name;
}

void PrintTo(const IniLine &line, std::ostream *out) {
  *out << "[" << line.section << "] " << line.key << "=" << line.value;
}

// Gives the entries in file order, each with the section it stands under. Blank lines and lines
// starting with a semicolon are skipped, and duplicates are kept, so a test can also check order
// and repetition.
std::optional<std::vector<IniLine>> ReadIniLines(const std::wstring &path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) {
    return std::nullopt;
  }
  // These two bytes are the UTF-16 little-endian mark. Such a file is narrowed first, so that one
  // parser serves both encodings; without the mark the bytes are parsed as they are.
  if (bytes->starts_with("\xFF\xFE")) {
    // The mark is not counted: a file of 10 bytes holds 4 characters.
    std::wstring wide((bytes->size() - 2) / sizeof(wchar_t), L'\0');
    std::memcpy(wide.data(), bytes->data() + 2, wide.size() * sizeof(wchar_t));
    bytes = win32::Narrow(wide);
  }
  std::istringstream in{*bytes};
  std::vector<IniLine> lines;
  std::string section;
  std::string line;
  while (std::getline(in, line)) {
    // getline splits at the line feed and leaves the carriage return of a Windows line end behind.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line.front() == ';') {
      continue;
    }
    if (line.front() == '[' && line.back() == ']') {
      // "[Record]" makes "Record" the section of the lines that follow, until the next heading.
      section = line.substr(1, line.size() - 2);
      continue;
    }
    // The first equals sign divides the line, so "a=b=c" has key "a" and value "b=c".
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      // A line without an equals sign is kept, with the whole line as its key, so stray content
      // shows up in a comparison.
      lines.push_back({section, line, ""});
    } else {
      lines.push_back({section, line.substr(0, equals), line.substr(equals + 1)});
    }
  }
  return lines;
}

std::vector<IniLine> Lines(const std::wstring &path) {
  // A missing file gives the same result as one without entries; use ReadIniLines where the
  // difference matters.
  return ReadIniLines(path).value_or(std::vector<IniLine>{});
}

std::vector<IniLine> SectionLines(const std::vector<IniLine> &lines, const std::string &section) {
  std::vector<IniLine> found;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
               [&](const IniLine &line) { return line.section == section; });
  return found;
}

std::optional<std::string> IniValue(const std::vector<IniLine> &lines, const std::string &section,
                                    const std::string &key) {
  // The first match wins, and both names are compared with regard to case.
  for (const auto &line : lines) {
    if (line.section == section && line.key == key) {
      return line.value;
    }
  }
  return std::nullopt;
}

std::wstring ProductListPath() {
  wchar_t folder[MAX_PATH + 1] = {};
  GetWindowsDirectoryW(folder, MAX_PATH + 1);
  return std::wstring(folder) + L"\\" + win32::Widen(kProductListFile);
}

// --- The machine ---------------------------------------------------------------

int Host::ToneHz() { return _wtoi(Environment(L"TARVELLO_TONE_HZ").c_str()); }

std::wstring Host::SmallDisk() { return WithBackslash(Environment(L"TARVELLO_SMALL_DISK")); }

std::wstring Host::ReadOnlyProgramFolder() {
  // The variable serves as a switch: whether it has content decides, and the path does not come
  // from it.
  return Environment(L"TARVELLO_READONLY_FOLDERS").empty() ? L"" : L"C:\\Program Files\\Tarvello Read-Only\\";
}

// Sends one request as a file and polls for the answer file of the same base name. The action and
// its argument stand on a line of their own, so neither may contain a line break.
bool Host::Do(const std::string &action, const std::string &argument) {
  static int next = 0;
  const std::wstring folder = Environment(L"TARVELLO_HOST_REQUESTS");
  if (folder.empty()) {
    ADD_FAILURE() << "not run by host_side.sh";
    return false;
  }
  // The process id keeps test programs that share the folder apart, and the counter separates the
  // requests of one process: 1234-1, then 1234-2.
  const std::wstring base =
      folder + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++next);
  // Written under another name and then renamed, so that a .request file is complete from the
  // moment it can be seen.
  WriteWholeFile(base + L".part", action + "\n" + argument + "\n");
  MoveFileW((base + L".part").c_str(), (base + L".request").c_str());
  // The host side answers every request, also one that fails; its own steps
  // are bounded (a kill, a server's end), so this bound is never reached by a
  // working host side.
  const std::wstring done = base + L".done";
  const auto end = std::chrono::steady_clock::now() + 2 * kPatience;
  while (!Exists(done)) {
    if (std::chrono::steady_clock::now() > end) {
      ADD_FAILURE() << "the host side did not answer " << action << " in " << Seconds(2 * kPatience);
      return false;
    }
    Sleep(10); // polling interval only: the loop ends on the answer
  }
  // The answer starts with a number, and 0 stands for success.
  return std::atoi(ReadWholeFile(done).c_str()) == 0;
}

// --- Starting ----------------------------------------------------------------

Tarvello::Tarvello(StartOptions options) : options_(std::move(options)) {
  if (!options_.exe.empty() && options_.folder.empty()) {
    // A program placed by the test or its wrapper: its folder is the program's own.
    exe_ = options_.exe;
    folder_ = exe_.substr(0, exe_.rfind(L'\\') + 1);
    const std::wstring parent = folder_.substr(0, folder_.size() - 1);
    folderName_ = parent.substr(parent.rfind(L'\\') + 1);
  } else {
    folderName_ = options_.folder.empty() ? FolderForThisTest(L"e2e") : options_.folder;
    folder_ = MakeTestFolder(folderName_);
    // With both an exe and a folder given, the folder is made but the exe runs from where it is.
    exe_ = options_.exe.empty() ? InstallProgramCopy(folder_) : options_.exe;
  }
  // The order matters: the reset would wipe whatever was stored before it, and the test's own
  // settings come last so that they can override the notice default.
  if (options_.resetSettings) {
    ResetSettings();
  }
  if (!options_.recordNotice) {
    StoreSetting(L"Record", L"Show", L"0");
  }
  for (const auto &s : options_.settings) {
    StoreSetting(s.section.c_str(), s.name.c_str(), s.value);
  }
}

// Does nothing more when the run has already been ended, because Finish returns at once without a
// program.
Tarvello::~Tarvello() { Finish(); }

void Tarvello::Start() {
  // A process that has exited by itself does not block a new start; its object is replaced below.
  if (program_ && program_->Running()) {
    ADD_FAILURE() << "started again while it still runs";
    return;
  }
  program_ = std::make_unique<RunningProgram>(exe_);
  // A window handle from an earlier run must not be taken for the new program's window.
  main_ = nullptr;
  if (options_.waitForWindow) {
    // A failure ends Start but leaves program_ set, so Finish can still bring the process to an
    // end.
    ASSERT_TRUE(WaitForMain());
  }
}

::testing::AssertionResult Tarvello::WaitForMain() {
  if (!program_) {
    return ::testing::AssertionFailure() << "not started";
  }
  // The condition stores the window it finds in main_, which the steps after it rely on.
  const auto found = WaitFor("the main window", [&] {
    for (HWND window : program_->TopLevelWindows()) {
      if (ClassName(window) == L"TForm1") {
        main_ = window;
        return true;
      }
    }
    return false;
  });
  if (!found) {
    return found;
  }
  // A window exists before it is visible, hence a second wait; input sent in between could come
  // too early.
  const auto shown = WaitFor("the main window to show", [&] { return IsWindowVisible(main_) != FALSE; });
  if (shown) {
    Settle();
  }
  return shown;
}

void Tarvello::Close() {
  ASSERT_TRUE(program_ != nullptr) << "not started";
  // Posted, not sent: closing may open a modal box, and a sent message would hold the test up
  // until that box is answered.
  PostMessageW(main_, WM_CLOSE, 0, 0);
  ExpectEndWithZero("the close");
}

void Tarvello::CloseGivingUpTheTake() {
  ASSERT_TRUE(program_ != nullptr) << "not started";
  PostMessageW(main_, WM_CLOSE, 0, 0);
  // The answer is No, so the take is dropped. A missing question fails here, before the wait for
  // the exit.
  ASSERT_NE(AnswerSaveQuestion(IDNO), L"<no box>")
      << "closing did not ask about the take; shown: " << ::testing::PrintToString(OtherVisibleWindows());
  ExpectEndWithZero("No to saving the take");
}

void Tarvello::ExpectEndWithZero(const std::string &after) {
  const auto code = WaitForExit();
  // When this fails it returns before Ended, so the process is still held and the teardown can
  // deal with it.
  ASSERT_TRUE(code.has_value()) << "still running " << Seconds(kPatience) << " after " << after
                                << "; shown: " << ::testing::PrintToString(OtherVisibleWindows());
  EXPECT_EQ(*code, 0u);
  Ended();
}

void Tarvello::Finish() {
  if (!program_) {
    return;
  }
  // Without a known main window there is nothing to click or close, and just the wait below
  // remains.
  if (program_->Running() && main_ != nullptr && IsWindow(main_)) {
    HWND bar = Bar();
    // A recording in progress is stopped before the close is posted. A disabled main window is
    // left alone, as a modal dialog disables its owner.
    if (bar != nullptr && IsWindowEnabled(main_) && (BarEnabled(bar) & kBarEnabledStop) != 0) {
      ClickBar(bar, Bar::Stop);
    }
    PostMessageW(main_, WM_CLOSE, 0, 0);
    HWND question = nullptr;
    // The wait also ends when the program does, so its result is not checked; question stays null
    // if no box came.
    program_->WaitFor("the end or the question to save",
                      [&] { return (question = program_->VisibleWindowTitled(L"Save file")) != nullptr; });
    if (question != nullptr) {
      AnswerMessageBox(question, IDNO);
    }
  }
  program_->WaitForExit(kPatience); // what still runs then is ended by ~RunningProgram
  Ended();
}

std::optional<DWORD> Tarvello::WaitForExit(std::chrono::milliseconds timeout) {
  if (!program_) {
    return std::nullopt;
  }
  return program_->WaitForExit(timeout);
}

void Tarvello::Ended() {
  program_.reset();
  main_ = nullptr;
}

bool Tarvello::Running() const { return program_ && program_->Running(); }

std::wstring Tarvello::RecordingFile() const {
  // Taken from the exe's path and not from folder_, since the two differ when the options name
  // both an exe and a folder.
  return exe_.substr(0, exe_.rfind(L'\\') + 1) + kRecordingFileName;
}

RunningProgram &Tarvello::Program() {
  // Throwing ends the test with a clear message where a null pointer would crash the whole test
  // program.
  if (!program_) {
    throw std::logic_error("the program is not running");
  }
  return *program_;
}

DWORD Tarvello::MainThreadId() { return Program().MainThreadId(); }

std::vector<HWND> Tarvello::TopLevelWindows() const {
  // Gives an empty list without a program instead of throwing, so failure messages can list
  // windows even after the end.
  return program_ ? program_->TopLevelWindows() : std::vector<HWND>{};
}

std::vector<std::wstring> Tarvello::OtherVisibleWindows() const {
  std::vector<std::wstring> captions;
  for (HWND window : TopLevelWindows()) {
    if (window != main_ && IsWindowVisible(window)) {
      captions.push_back(ClassName(window) + L" \"" + WindowText(window) + L"\"");
    }
  }
  return captions;
}

// --- Waits ---------------------------------------------------------------------

::testing::AssertionResult Tarvello::TextBecomes(const std::string &control, const std::wstring &text,
                                                 std::chrono::milliseconds timeout) {
  // The handle is fetched once, so the control has to exist already and must not be recreated
  // during the wait.
  HWND window = Control(control);
  const auto result = WaitFor(
      control + " to show \"" + win32::Narrow(text) + "\"", [&] { return WindowText(window) == text; },
      timeout);
  if (!result) {
    return ::testing::AssertionFailure()
           << result.message() << " (it shows \"" << win32::Narrow(WindowText(window)) << "\")";
  }
  return result;
}

::testing::AssertionResult Tarvello::BarBecomes(int buttons, std::chrono::milliseconds timeout) {
  HWND bar = Bar();
  const auto result = WaitFor(
      "the bar's enabled buttons to be " + std::to_string(buttons),
      [&] { return BarEnabled(bar) == buttons; }, timeout);
  if (!result) {
    return ::testing::AssertionFailure() << result.message() << " (they are " << BarEnabled(bar) << ")";
  }
  return result;
}

HWND Tarvello::WaitForWindow(const std::wstring &className, std::chrono::milliseconds timeout) {
  return program_ ? program_->WaitForWindow(className, timeout) : nullptr;
}

HWND Tarvello::Dialog(const std::wstring &caption, std::chrono::milliseconds timeout) {
  if (!program_) {
    return nullptr;
  }
  return program_->WaitForVisibleWindowTitled(caption, timeout);
}

// Shared search behind Box and BoxOwnedBy: it looks for a visible window of the dialog class that
// also satisfies matches.
HWND Tarvello::WaitForBox(const std::string &what, std::chrono::milliseconds timeout,
                          const std::function<bool(HWND)> &matches) {
  HWND found = nullptr;
  const auto waited = WaitFor(
      what,
      [&] {
        for (HWND window : TopLevelWindows()) {
          // #32770 is the class Windows gives its own dialogs and message boxes, which sets them
          // apart from the program's forms.
          if (IsWindowVisible(window) && ClassName(window) == L"#32770" && matches(window)) {
            found = window;
            return true;
          }
        }
        return false;
      },
      timeout);
  if (!waited) {
    // Printed and not recorded as a failure: the caller gets null and decides what a missing box
    // means.
    std::cerr << waited.message() << "\n";
  }
  return found;
}

HWND Tarvello::Box(const std::wstring &caption, std::chrono::milliseconds timeout) {
  return WaitForBox("a box titled \"" + win32::Narrow(caption) + "\"", timeout,
                    [&](HWND box) { return WindowText(box) == caption; });
}

HWND Tarvello::BoxOwnedBy(HWND owner, std::chrono::milliseconds timeout) {
  // Finds a box by its owner, for cases where the caption is unknown or shared by several boxes.
  return WaitForBox("a box owned by \"" + win32::Narrow(WindowText(owner)) + "\"", timeout,
                    [&](HWND box) { return box != owner && GetWindow(box, GW_OWNER) == owner; });
}

::testing::AssertionResult Tarvello::WaitClosed(HWND window, std::chrono::milliseconds timeout) {
  // Read before the wait, because a destroyed window no longer has a caption for the message.
  const std::string caption = win32::Narrow(WindowText(window));
  // Hidden counts as closed, since a form may be hidden on closing and destroyed later or kept.
  const auto closed = [&] { return !IsWindow(window) || !IsWindowVisible(window); };
  if (!program_) {
    // With no process to wait on, the state is judged once, as it is now.
    return closed() ? ::testing::AssertionSuccess()
                    : ::testing::AssertionFailure()
                          << "\"" << caption << "\" is open, with no program of the test";
  }
  return program_->WaitFor("the window \"" + caption + "\" to close", closed, timeout);
}

void Tarvello::Settle() {
  if (main_ != nullptr && IsWindow(main_)) {
    EXPECT_TRUE(SettleThread(GetWindowThreadProcessId(main_, nullptr)))
        << "the program stayed busy for " << Seconds(kPatience);
  } else if (program_ && program_->Running()) {
    // While the main window is not known yet, or already gone, the waiting is left to the process
    // object.
    program_->Settle();
  }
}

// --- Dialogs ---------------------------------------------------------------------

void Tarvello::CloseDialog(HWND dialog, const std::string &button) {
  PressDialogButton(dialog, button);
  ASSERT_TRUE(WaitClosed(dialog)) << button;
  // Work that the program does after the dialog has hidden is finished when this returns.
  Settle();
}

std::wstring Tarvello::AnswerBox(const std::wstring &caption, int answer, std::chrono::milliseconds timeout) {
  HWND box = Box(caption, timeout);
  if (box == nullptr) {
    return L"<no box>";
  }
  // The text must be read before the answer, which makes the box go away.
  const std::wstring text = MessageBoxText(box);
  AnswerMessageBox(box, answer);
  EXPECT_TRUE(WaitClosed(box));
  return text;
}

HWND Tarvello::OpenProperties() {
  Click(Control("btnprop"));
  return Dialog(L"Recording properties");
}

// --- Recording ---------------------------------------------------------------------

::testing::AssertionResult Tarvello::Record() {
  ClickBar(Bar(), Bar::Record);
  return StatusBecomes(L"RECORDING");
}

::testing::AssertionResult Tarvello::CapturedAtLeast(double seconds, const wave::PcmFormat &format,
                                                     std::chrono::milliseconds timeout) {
  // The path depends on exe_ alone, so it can be worked out once before the polling.
  const std::wstring file = RecordingFile();
  return WaitFor(
      std::to_string(seconds) + " s of sound in the recording file",
      [&] { return CapturedSeconds(file, format) >= seconds; }, timeout);
}

::testing::AssertionResult Tarvello::HeaderDeclaresAtLeast(double seconds, const wave::PcmFormat &format,
                                                           std::chrono::milliseconds timeout) {
  return WaitFor(
      "the recording file's header to declare " + std::to_string(seconds) + " s",
      [&] {
        const auto sizes = RecordingSizes();
        // For 2 s at 176400 bytes per second, the header must declare at least 352800 bytes. While
        // the file is missing or shorter than a header there are no sizes, and the wait goes on.
        return sizes && sizes->declared >= seconds * format.averageBytesPerSecond;
      },
      timeout);
}

::testing::AssertionResult Tarvello::Stop() {
  ClickBar(Bar(), Bar::Stop);
  return StatusBecomes(L"STOPPED");
}

// Leaves the program stopped with an unsaved take of at least this length. Each step must hold
// before the next begins, so a failure returns at the step that caused it.
void Tarvello::RecordTake(double seconds, const wave::PcmFormat &format) {
  ASSERT_TRUE(Record());
  ASSERT_TRUE(CapturedAtLeast(seconds, format));
  ASSERT_TRUE(Stop());
  // Waited for separately, because the status text alone does not show that saving is possible
  // yet.
  ASSERT_TRUE(WaitFor("Save enabled", [&] { return SaveEnabled(); }));
}

// --- Saving ------------------------------------------------------------------------

HWND Tarvello::OpenSaveDialog() {
  Click(Control("btnsave"));
  return Dialog(L"Save As");
}

HWND Tarvello::OpenFlacSaveDialog() {
  // The FLAC command belongs to the system menu, whose choices reach a window as WM_SYSCOMMAND and
  // not as WM_COMMAND.
  PostAndSettle(main_, WM_SYSCOMMAND, SystemMenuId(RecorderCommand::SaveAsFlac), 0);
  return Dialog(L"Save As");
}

std::wstring Tarvello::AnswerSaveQuestion(int answer) { return AnswerBox(L"Save file", answer); }

::testing::AssertionResult Tarvello::CloseSavingTakeAs(const std::wstring &target) {
  PostMessageW(main_, WM_CLOSE, 0, 0);
  HWND question = Dialog(L"Save file");
  if (question == nullptr) {
    return ::testing::AssertionFailure() << "closing did not ask about the take";
  }
  AnswerMessageBox(question, IDYES);
  HWND dialog = Dialog(L"Save As");
  if (dialog == nullptr) {
    return ::testing::AssertionFailure() << "no save dialog";
  }
  SaveDialogEnterName(dialog, target);
  HWND result = Dialog(L"File saved");
  if (result == nullptr) {
    return ::testing::AssertionFailure() << "the take was not saved";
  }
  // Returns without waiting for the program to end; that is left to the caller.
  PressDialogButton(result, "BitBtn1");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Tarvello::SaveAs(const std::wstring &target, const std::wstring &caption,
                                            std::chrono::milliseconds timeout) {
  // The save dialog must have been opened beforehand, or be about to appear; this does not open
  // it.
  HWND dialog = Dialog(L"Save As");
  if (dialog == nullptr) {
    return ::testing::AssertionFailure() << "no save dialog";
  }
  SaveDialogEnterName(dialog, target);
  // The caption names the result the test expects, so another outcome shows up as a missing
  // dialog.
  HWND result = Dialog(caption, timeout);
  if (result == nullptr) {
    return ::testing::AssertionFailure() << "no result dialog " << win32::Narrow(caption);
  }
  PressDialogButton(result, "BitBtn1");
  return WaitClosed(result);
}

void Tarvello::ConfirmResult(const std::wstring &caption, std::chrono::milliseconds timeout) {
  HWND result = Dialog(caption, timeout);
  ASSERT_NE(result, nullptr) << "no result dialog " << win32::Narrow(caption);
  PressDialogButton(result, "BitBtn1");
  ASSERT_TRUE(WaitClosed(result));
  // The dialog hides inside the save, before the window is given back.
  EXPECT_TRUE(WaitFor("the main window enabled again", [&] { return IsWindowEnabled(main_) != FALSE; }));
}

// --- The recording file ---------------------------------------------------------------

std::optional<Tarvello::Sizes> Tarvello::RecordingSizes() const {
  // Compares what the header declares with what the file really holds, which can differ during a
  // recording.
  const auto bytes = ReadFileBytes(RecordingFile());
  if (!bytes || bytes->size() < wave::kOwnHeaderSize) {
    return std::nullopt;
  }
  // The last four header bytes are the size of the sound, low byte first: 10 B1 02 00 is 176400.
  const auto *size = reinterpret_cast<const std::uint8_t *>(bytes->data()) + wave::kOwnHeaderSize - 4;
  return Sizes{static_cast<std::uint32_t>(size[0] | size[1] << 8 | size[2] << 16 | size[3] << 24),
               bytes->size() - wave::kOwnHeaderSize};
}

void Tarvello::ExpectStoppedKeepingTake(const std::wstring &why, std::chrono::milliseconds timeout) {
  HWND stopped = Dialog(L"Recording stopped", timeout);
  ASSERT_NE(stopped, nullptr) << "the recording did not stop with a message; status "
                              << win32::Narrow(WindowText(Status())) << ", clock "
                              << win32::Narrow(Text("lblss"));
  // A part of the message is enough, so why can be a short phrase from it.
  EXPECT_NE(MessageBoxText(stopped).find(why), std::wstring::npos) << win32::Narrow(MessageBoxText(stopped));
  AnswerMessageBox(stopped, IDOK);
  ASSERT_TRUE(WaitClosed(stopped));
  EXPECT_EQ(WindowText(Status()), L"STOPPED");
  // Compared as a whole, so Stop and the other buttons must be off while Play and Record are on.
  EXPECT_EQ(BarButtons(), kBarEnabledPlay | kBarEnabledRecord);
  EXPECT_TRUE(SaveEnabled());
}

// --- Checks ----------------------------------------------------------------------------

namespace {

// The cut-short takes' tone (WriteCutShortTake).
constexpr int kCutShortToneHz = 440;

// Shared by both kinds of take: checks the format, the length, and that the expected tone can
// still be heard at the end.
void ExpectTake(const std::wstring &path, double atLeastSeconds, const wave::PcmFormat &format, int toneHz) {
  SCOPED_TRACE(win32::Narrow(path));
  const auto take = ReadTake(path);
  ASSERT_TRUE(take.has_value()) << "not a valid WAVE file";
  EXPECT_EQ(take->format, format);
  EXPECT_GE(take->seconds, atLeastSeconds);
  const double rate = format.samplesPerSecond;
  // The last half second is judged, so a recording that fell silent part of the way through fails
  // even if it began well.
  const auto tail = Tail(take->firstChannel, rate, 0.5);
  // Checked before the pitch, because silence also yields a frequency. The tone made below has a
  // peak of 8000, so its loudness is about 5657.
  EXPECT_GT(Loudness(tail), 1000.0);
  // The search moves in steps of 5 Hz, so a correct tone can come out slightly off; 10 Hz leaves
  // room for that.
  EXPECT_NEAR(DominantFrequency(tail, rate), toneHz, 10.0);
}

} // namespace

void ExpectToneTake(const std::wstring &path, double atLeastSeconds, const wave::PcmFormat &format) {
  const int tone = Host::ToneHz();
  // Zero means that the environment names no tone, and there would be nothing to compare with.
  ASSERT_GT(tone, 0) << "no tone was played (host_side.sh --tone)";
  ExpectTake(path, atLeastSeconds, format, tone);
}

void ExpectCutShortTake(const std::wstring &path, double atLeastSeconds) {
  ExpectTake(path, atLeastSeconds, kDefaultFormat, kCutShortToneHz);
}

void WriteCutShortTake(const std::wstring &path, double seconds) {
  // Rounded to whole frames first, so that the byte count is a multiple of blockAlign.
  const auto frames = static_cast<std::uint64_t>(std::llround(seconds * kDefaultFormat.samplesPerSecond));
  WriteCutShortTakeOfSize(path, frames * kDefaultFormat.blockAlign);
}

void WriteCutShortTakeOfSize(const std::wstring &path, std::uint64_t soundBytes) {
  const win32::UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    throw std::runtime_error("cannot write " + win32::Narrow(path));
  }
  // Throws on a short write, so no test goes on with a damaged file. The size has to fit a DWORD,
  // which holds here as the sound is written in pieces of up to one second.
  const auto write = [&](const char *data, std::uint64_t size) {
    DWORD written = 0;
    if (!WriteFile(file.Get(), data, static_cast<DWORD>(size), &written, nullptr) || written != size) {
      throw std::runtime_error("cannot write all of " + win32::Narrow(path));
    }
  };
  // The header declares no sound although sound follows it, as in a recording whose header was not
  // completed.
  const auto header = wave::MakeWaveHeader(kDefaultFormat, 0);
  write(reinterpret_cast<const char *>(header.data()), header.size());
  // One second of the tone: whole periods, so that it repeats seamlessly.
  const std::uint32_t rate = kDefaultFormat.samplesPerSecond;
  std::string second;
  for (std::uint32_t i = 0; i < rate; ++i) {
    const auto sample =
        static_cast<std::int16_t>(8000.0 * std::sin(2 * std::numbers::pi * kCutShortToneHz * i / rate));
    // The same sample for left and right, low byte first: 8000 is hex 1F40 and gives 40 1F 40 1F.
    // This fits a 16-bit stereo format, so kDefaultFormat has to be one.
    const char frame[4] = {static_cast<char>(sample & 0xFF), static_cast<char>(sample >> 8),
                           static_cast<char>(sample & 0xFF), static_cast<char>(sample >> 8)};
    second.append(frame, 4);
  }
  // Rounded down to whole frames: with 4 bytes per frame, 10 bytes become 8.
  for (std::uint64_t left = soundBytes - soundBytes % kDefaultFormat.blockAlign; left > 0;) {
    // The last piece may be shorter than a second.
    const std::uint64_t count = std::min<std::uint64_t>(left, second.size());
    write(second.data(), count);
    left -= count;
  }
}

std::uint64_t FileSize(const std::wstring &path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    // A missing file and an empty one both give 0; Exists tells them apart.
    return 0;
  }
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

// --- The fixture -------------------------------------------------------------------------

Tarvello &E2eTest::Prepare(StartOptions options) {
  if (options.folder.empty() && !programs_.empty()) {
    // The first program uses the default folder name, and later ones get a number so that they do
    // not share it: the second of test Saves gets "e2e-Saves-2".
    options.folder = FolderForThisTest(L"e2e") + L"-" + std::to_wstring(programs_.size() + 1);
  }
  // Held by pointer, so references handed out earlier stay valid when the vector grows.
  programs_.push_back(std::make_unique<Tarvello>(std::move(options)));
  return *programs_.back();
}

Tarvello &E2eTest::Start(StartOptions options) {
  Tarvello &program = Prepare(std::move(options));
  // A failed start is recorded but does not stop the caller, who still gets the program object.
  program.Start();
  return program;
}

void E2eTest::TearDown() {
  for (auto &program : programs_) {
    program->Finish();
  }
  programs_.clear();
  // The settings go last, when the programs have been ended and can no longer write to them, so
  // the next test begins without leftovers.
  ResetSettings();
}

} // namespace tarvello::testing
