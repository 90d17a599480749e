#pragma once
// Driving the running program's windows the way a person does: clicks and keys
// as real window messages, dialogs answered through their own buttons. Every
// action returns once the program's window thread has handled it (see Settle).

#include "core/recorder/button_bar.h"
#include "support/program.h"
#include "ui/automation.h"

#include <windows.h>

#include <string>
#include <utility>

namespace tarvello::testing {

// The bar's buttons, left to right, and the custom messages the program answers.
using Bar = BarButton;
using ui::kBarEnabledPlay;
using ui::kBarEnabledRecord;
using ui::kBarEnabledStop;
using ui::kGetBackground;
using ui::kGetBarEnabled;
using ui::kGetBarFocus;
using ui::kGetHint;
using ui::kGetTextColour;
using ui::kGetTextExtent;

// A left click (down, then up) at client coordinates of `window`.
void ClickAt(HWND window, int x, int y);
// A left click in the middle of a control.
void Click(HWND control);
// A click on one of the bar's buttons.
void ClickBar(HWND bar, Bar button);
// A key press (down, then up) sent to `window`.
void PressKey(HWND window, WPARAM virtualKey);
// One mouse message at client coordinates of `window` (keys: MK_LBUTTON...).
void PostMouse(HWND window, UINT message, WPARAM keys, int x, int y);
// Any message posted to `window`, handled by the time this returns.
void PostAndSettle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks a window to close, as its close box does.
void AskToClose(HWND window);

// The enabled buttons of the bar, as the kBarEnabled* bits.
int BarEnabled(HWND bar);

// For the benchmarks and the screenshots (tests use Tarvello::Dialog and
// Tarvello::WaitClosed, support/tarvello.h): the visible top-level window of the
// program with this caption, waited for; null once the program has ended or
// after `timeout`. And until `window` is hidden or gone (also when its program ends).
HWND WaitForDialog(RunningProgram &program, const std::wstring &caption,
                   std::chrono::milliseconds timeout = 20s);
bool WaitUntilClosed(HWND window, std::chrono::milliseconds timeout = 20s);

// Presses a button of one of our dialogs, found by the name the program gives it.
void PressDialogButton(HWND dialog, const std::string &buttonName);
// Answers a system message box (#32770) with IDOK, IDYES, IDNO...
void AnswerMessageBox(HWND box, int button);
// The message of a system message box.
std::wstring MessageBoxText(HWND box);

// Types `fileName` into the open save dialog's name field and confirms it.
void SaveDialogEnterName(HWND dialog, const std::wstring &fileName);

// The text of a control, asked of the control itself (an edit keeps its text
// where GetWindowText from another process does not look).
std::wstring ControlText(HWND control);
// Ticks or clears a check box as the mouse does; true when it then shows the state.
bool ClickCheckBox(HWND box, bool ticked);
bool Checked(HWND box);
// The up-down's position and range, as another process can read them.
int UpDownPosition(HWND upDown);
std::pair<int, int> UpDownRange(HWND upDown);
enum class Arrow { Up, Down };
// A click on one of the up-down's arrows, where the mouse would press it; true
// once the position has moved (false when it cannot move any further).
bool ClickArrow(HWND upDown, Arrow arrow);
// The text of the save dialog's name field, which has the focus when it opens.
std::wstring SaveDialogName(HWND dialog);

// Returns once what is pending to paint in `window` is on the screen (before reading pixels).
void PaintNow(HWND window);

// A control's text colour and background (our labels answer these).
COLORREF TextColour(HWND label);
COLORREF Background(HWND label);

} // namespace tarvello::testing
