#pragma once
// A top-level window of the program: fixed border, caption, placement, modal
// showing with modal results, and the create/show/close events.

#include "core/modal_result.h"
#include "ui/control.h"
#include "win32/handles.h"

#include <optional>
#include <string>
#include <vector>

namespace tarvello::ui {

enum class BorderStyle { Single, Dialog, ToolWindow };

struct FormSpec {
  std::string className; // the window class, e.g. "TForm1"
  std::string name;      // the form's name, e.g. "Form1"
  std::string caption;
  int clientWidth = 0;
  int clientHeight = 0;
  BorderStyle border = BorderStyle::Single;
  bool minimizeBox = false;
  std::optional<POINT> position; // designed screen position; centred when absent
  int fontHeight = 11;           // character height in pixels
  // A dialog that is not needed at start makes its window and controls at the
  // next idle moment after start-up, or earlier when it is first used.
  bool madeWhenIdle = false;
};

class Form : public Control {
public:
  explicit Form(FormSpec spec);
  ~Form() override;

  // Creates the window, hidden, and runs OnCreate: now, or (madeWhenIdle) once
  // the application is idle. The first form is the main form.
  void Create();
  // Creates the window and runs OnCreate if that has not happened yet; Show,
  // ShowModal and SetCaption do so first.
  void EnsureMade();
  // The control that has the focus when Show has shown the form. Focusing a
  // child of a hidden window activates that window first, which costs the X
  // server a round of focus changes; once shown, it is active anyway.
  void SetActiveControl(const Control &control) { activeControl_ = &control; }

  void SetCaption(const std::string &caption);

  // Shows the form and runs OnShow first; errors from OnShow pass to the caller.
  void Show();
  // Shows the form modally and returns its modal result.
  ModalResult ShowModal();
  void SetModalResult(ModalResult result) { modalResult_ = result; }
  // Asks the form to close, as its close box does.
  void Close();

  [[nodiscard]] HFONT Font() const { return font_.Get(); }
  // Lays the form and all its controls out again for `dpi`, with a new font.
  void ApplyDpi(UINT dpi) override;

protected:
  virtual void OnCreate() {}
  virtual void OnShow() {}
  virtual void OnCloseQuery(bool & /*canClose*/) {}
  virtual void OnClose() {}
  // Messages the form itself wants; return true when handled.
  virtual bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

private:
  LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool QueryClose();
  void CreateWindowNow();
  bool RouteToControl(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result);

  FormSpec spec_;
  win32::UniqueGdi<HFONT> font_;
  ModalResult modalResult_ = ModalResult::None;
  bool modal_ = false;
  bool made_ = false;
  const Control *activeControl_ = nullptr;
};

// A font of the given pixel height at 96 DPI, scaled to `dpi`; "MS Sans Serif" or
// what ChooseUiFace chose for it.
HFONT CreateUiFont(int pixelHeight, UINT dpi, bool bold = false, const wchar_t *face = L"MS Sans Serif",
                   bool underline = false);

// A text that a fixed-size label shows in "MS Sans Serif", with the label's box.
struct LayoutText {
  int pixelHeight = 11;
  bool bold = false;
  int width = 0;
  int height = 0;
  bool wordWrap = false;
  std::string text;
};

// Chooses what stands in for "MS Sans Serif": the first face of a short list of
// sans-serif faces, at the asked size or else one pixel smaller, with
// which every text fits its box at the screen's DPI. Call it before the first window is made; when
// nothing fits, "MS Sans Serif" is asked for as it is.
void ChooseUiFace(const std::vector<LayoutText> &texts);

// The room `text` takes drawn with `font` the way a label draws it: one line
// (its trailing blanks show nothing and do not count), or wrapped at `width`.
SIZE TextExtent(HDC dc, HFONT font, const std::wstring &text, int width, bool wordWrap);

} // namespace tarvello::ui
