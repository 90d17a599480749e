#pragma once
// The notice rule: a modal question with a "Do not show this message again!"
// box, asked before an action while the notice's switch is on.

#include "core/modal_result.h"

#include <string_view>

namespace tarvello {

// The notice window as the rule uses it. The window maps Enter to Yes, Esc to
// No and its close box to Cancel.
class NoticeDialog {
public:
  virtual ~NoticeDialog() = default;
  virtual void SetWarning(std::string_view text) = 0;  // Lblmessage
  virtual void SetQuestion(std::string_view text) = 0; // lblmessage2
  virtual void SetCaption(std::string_view text) = 0;
  // The box "Do not show this message again!" (cbmessage).
  virtual void SetDoNotShowAgain(bool ticked) = 0;
  [[nodiscard]] virtual bool DoNotShowAgain() const = 0;
  // Shows the window modally and returns when it has closed.
  virtual ModalResult ShowModal() = 0;
};

struct Notice {
  std::string_view caption;
  std::string_view warning;
  std::string_view question;
};

// Before a new recording replaces the previous take.
inline constexpr Notice kRecordNotice{
    "Record Notice:",
    "Each time you start recording, the previous recording is recorded over. If you have already made a "
    "recording and do not want it erased, you should save it before starting a new recording!",
    "Do you want to continue recording?"};

// Before the volume control opens during a recording.
inline constexpr Notice kVolumeNotice{
    "Volume Notice:",
    "Changing the volume controls while recording may cause the volume of the wave file to be altered also!",
    "Do you still want to adjust the volume?"};

// Asks `notice` when `show` is on and tells whether the action may go on.
// With `show` off nothing is shown and the answer is yes. A Yes or No answer
// sets `show` to the opposite of the box; the close box leaves it alone. Only
// Yes lets the action go on.
bool AskNotice(NoticeDialog &dialog, const Notice &notice, bool &show);

} // namespace tarvello
