#pragma once
// The system's standard controls, wrapped: buttons, check boxes, radio groups,
// group boxes, read-only edits, up-downs attached to them, and memos.

#include "core/modal_result.h"
#include "ui/control.h"
#include "ui/picture.h"
#include "win32/handles.h"

#include <functional>
#include <string>
#include <vector>

namespace tarvello::ui {

class Form;

class StdControl : public Control {
public:
  // NOLINTNEXTLINE(bugprone-easily-swappable-parameters): style, then extended style, as Windows has them
  StdControl(std::string name, const wchar_t *windowClass, DWORD style, DWORD exStyle = 0)
      : Control(std::move(name)), windowClass_(windowClass), style_(style), exStyle_(exStyle) {}
  ~StdControl() override;

  void Create(HWND parent, const Bounds &bounds, const std::string &text, HFONT font, int id = 0);
  void ApplyDpi(UINT dpi) override;
  [[nodiscard]] std::string Text() const;

private:
  const wchar_t *windowClass_;
  DWORD style_;
  DWORD exStyle_;
};

// The form that a control of ours belongs to.
Form *OwningForm(HWND control);

enum class ButtonKind { Normal, Default, Cancel };

// A push button; a modal result other than 0 closes its modal form with it.
class Button final : public StdControl {
public:
  Button(std::string name, ModalResult modalResult = ModalResult::None, ButtonKind kind = ButtonKind::Normal);
  void Create(HWND parent, const Bounds &bounds, const std::string &caption, HFONT font);
  std::function<void()> OnClick;
  bool OnParentNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
  void Click();
  // A picture to the left of the caption, drawn at `width` x `height` (96-DPI
  // pixels) scaled to the button's DPI, and drawn anew when that changes.
  void SetPicture(const Picture &picture, int width, int height);
  void ApplyDpi(UINT dpi) override;

private:
  void RenderPicture(UINT dpi);
  ModalResult modalResult_;
  ButtonKind kind_;
  const Picture *picture_ = nullptr;
  SIZE pictureSize_{};
  win32::UniqueGdi<HBITMAP> pictureBitmap_;
};

class CheckBox final : public StdControl {
public:
  explicit CheckBox(std::string name)
      : StdControl(std::move(name), L"BUTTON", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX) {}
  [[nodiscard]] bool Checked() const;
  void SetChecked(bool checked);
};

class GroupBox final : public StdControl {
public:
  explicit GroupBox(std::string name)
      : StdControl(std::move(name), L"BUTTON", WS_CHILD | WS_VISIBLE | BS_GROUPBOX) {}
};

// A group box with one column of radio buttons; -1 when none is selected.
class RadioGroup final : public StdControl {
public:
  explicit RadioGroup(std::string name)
      : StdControl(std::move(name), L"BUTTON", WS_CHILD | WS_VISIBLE | BS_GROUPBOX) {}
  ~RadioGroup() override;
  void CreateItems(const std::vector<std::string> &items, HFONT font);
  void SetItemIndex(int index);
  [[nodiscard]] int ItemIndex() const;
  [[nodiscard]] HWND Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  void ApplyDpi(UINT dpi) override;

private:
  // Item `index`'s place at `dpi`, as left, top, width and height.
  [[nodiscard]] RECT ItemRect(int index, UINT dpi) const;
  std::vector<HWND> items_;
};

class Edit final : public StdControl {
public:
  Edit(std::string name, bool readOnly)
      : StdControl(std::move(name), L"EDIT",
                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0),
                   WS_EX_CLIENTEDGE) {}
};

// An up-down attached to an edit whose text it keeps; OnClick follows each
// change the user makes (not changes made by the program).
class UpDown final : public StdControl {
public:
  explicit UpDown(std::string name);
  void Attach(const Edit &buddy, int minimum, int maximum, int position);
  void SetPosition(int position);
  [[nodiscard]] int Position() const;
  void SetMin(int minimum);
  void SetMax(int maximum);
  [[nodiscard]] int Min() const;
  [[nodiscard]] int Max() const;
  std::function<void()> OnClick;
  bool OnParentNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;

private:
  HWND buddy_ = nullptr;
};

class Memo final : public StdControl {
public:
  explicit Memo(std::string name)
      : StdControl(std::move(name), L"EDIT",
                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL) {}
  bool OnParentNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT &result) override;
};

} // namespace tarvello::ui
