#pragma once
// The standard message boxes and the shell's "open".

#include "core/paths.h"

#include <string>

namespace tarvello::win32 {

// Captions and messages longer than kBoxTextLimit characters are cut, not refused.

// A warning box with an OK button; "Warning" when the caption is empty.
void WarningBox(const std::string &caption, const std::string &message);
// A question box with Yes and No; "Question" when the caption is empty. True for Yes.
bool QuestionBox(const std::string &caption, const std::string &message);
// The same box, telling No apart from a box closed without an answer (Esc, its close box).
enum class Answer { Yes, No, None };
Answer AskQuestion(const std::string &caption, const std::string &message);
// Asks the shell to open a file, program or web address; true when it accepted.
bool ShellOpen(const std::string &file, const std::string &parameters, const std::string &folder);

// The first `limit` characters of a UTF-8 text, never splitting a character.
std::string CutText(const std::string &text, std::size_t limit = kBoxTextLimit);

} // namespace tarvello::win32
