#include "core/recorder/notice.h"

namespace tarvello {

bool AskNotice(NoticeDialog &dialog, const Notice &notice, bool &show) {
  if (!show) {
    return true;
  }
  dialog.SetWarning(notice.warning);
  dialog.SetQuestion(notice.question);
  dialog.SetCaption(notice.caption);
  // The box never carries a tick over from the last showing.
  dialog.SetDoNotShowAgain(false);
  const ModalResult result = dialog.ShowModal();
  if (result == ModalResult::Yes || result == ModalResult::No) {
    show = !dialog.DoNotShowAgain();
  }
  return result == ModalResult::Yes;
}

} // namespace tarvello
