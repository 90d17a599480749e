/*
 * Shows the program's warnings and questions, and opens files through the shell. The box functions
 * go through ApplicationBox(), which fills in a missing caption, shortens both texts and picks the
 * owner window.
 */
#include "win32/message_boxes.h"

#include "win32/code_meaning.h"
#include "win32/task_windows.h"
#include "win32/unicode.h"

#include <windows.h>

#include <shellapi.h>

namespace tarvello::win32 {

std::string CutText(const std::string &text, std::size_t limit) {
  std::size_t characters = 0;
  // With limit 2, "aéb" is the bytes 61 C3 A9 62: A9 is not counted, and 62 meets a count of 2, so
  // the first three bytes, "aé", are returned.
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Count only the first byte of each UTF-8 sequence.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && characters++ == limit) {
      return text.substr(0, at);
    }
  }
  return text;
}

namespace {
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): caption, fallback, message, as the calls order them
int ApplicationBox(std::string caption, const std::string &fallback, const std::string &message, UINT flags) {
  if (caption.empty()) {
    caption = fallback;
  }
  // Declared before the owner is chosen, which may come from it, and alive until the box is
  // closed.
  const TaskWindowsDisabled modal;
  HWND owner = modal.PreviouslyActive() != nullptr ? modal.PreviouslyActive() : ApplicationWindow();
  return MessageBoxW(owner, Widen(CutText(message)).c_str(), Widen(CutText(caption)).c_str(), flags);
}
} // namespace

void WarningBox(const std::string &caption, const std::string &message) {
  ApplicationBox(caption, "Warning", message, MB_ICONWARNING | MB_OK);
}

bool QuestionBox(const std::string &caption, const std::string &message) {
  return ApplicationBox(caption, "Question", message, MB_ICONQUESTION | MB_YESNO) == IDYES;
}

Answer AskQuestion(const std::string &caption, const std::string &message) {
  // MessageBoxW gives 0 when it fails, which becomes None here, whereas QuestionBox() takes it for
  // a no.
  return MeaningOf(ApplicationBox(caption, "Question", message, MB_ICONQUESTION | MB_YESNO),
                   {{IDYES, Answer::Yes}, {IDNO, Answer::No}}, Answer::None);
}

bool ShellOpen(const std::string &file, const std::string &parameters, const std::string &folder) {
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(ApplicationWindow(), L"open",
                                                              Widen(file).c_str(), Widen(parameters).c_str(),
                                                              Widen(folder).c_str(), SW_SHOWNORMAL));
  // ShellExecuteW returns a number in the form of a handle: 2, file not found, gives false, while
  // 42 gives true.
  return result > 32;
}

} // namespace tarvello::win32
