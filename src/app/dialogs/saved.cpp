/*
 * Tells the user how a save ended, with one of two pictures drawn by GDI calls. OnCreate puts both
 * pictures in the same place, hidden; Report makes the controls if needed, shows the picture that
 * fits, sets the texts and runs the dialog modally.
 */
#include "app/dialogs/saved.h"

#include "ui/picture.h"
#include "win32/handles.h"

namespace tarvello::app {

namespace {

// A red ring on white, filling the picture.
void DrawRing(HDC dc, const RECT &area) {
  FillRect(dc, &area, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // For an area 50 wide the pen is 5 and the ellipse runs from 5 to 45. The pen is centred on that
  // outline, so the inset keeps the whole stroke inside the area.
  const int width = (area.right - area.left) / 10;
  const win32::UniqueGdi<HPEN> pen(CreatePen(PS_SOLID, width, RGB(255, 0, 0)));
  const win32::Selection penSelected(dc, pen.Get());
  // Without the null brush, Ellipse would fill the ring with the DC's current brush.
  const win32::Selection brushSelected(dc, GetStockObject(NULL_BRUSH));
  Ellipse(dc, area.left + width, area.top + width, area.right - width, area.bottom - width);
}

// The font height is two fifths of the area: 50 gives -20. The minus sign asks for character
// height, without the internal leading.
void DrawOk(HDC dc, const RECT &area) {
  DrawRing(dc, area);
  const win32::UniqueGdi<HFONT> font(CreateFontW(
      -(area.bottom - area.top) * 2 / 5, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, L"Tahoma"));
  const win32::Selection selected(dc, font.Get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 0, 0));
  RECT text = area;
  DrawTextW(dc, L"OK", 2, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void DrawError(HDC dc, const RECT &area) {
  DrawRing(dc, area);
  // For a 50 by 50 area the pen is 6 and the inset 10, so the bar runs from (10, 10) to (40, 40),
  // from top left to bottom right across the ring.
  const int width = (area.right - area.left) / 8;
  const win32::UniqueGdi<HPEN> pen(CreatePen(PS_SOLID, width, RGB(255, 0, 0)));
  const win32::Selection selected(dc, pen.Get());
  const int inset = (area.right - area.left) / 5;
  MoveToEx(dc, area.left + inset, area.top + inset, nullptr);
  LineTo(dc, area.right - inset, area.bottom - inset);
}

// The OK button's check mark.
constexpr std::string_view kCheckMark[] = {
#include "app/pictures/art/check_mark.inc"
};

} // namespace

Tfmsaved::Tfmsaved()
    : Form({.className = "Tfmsaved",
            .name = "fmsaved",
            .caption = "fmsaved",
            .clientWidth = 361,
            .clientHeight = 93,
            .fontHeight = 13,
            .madeWhenIdle = true}),
      lblsaved("lblsaved", {.font = {.pixelHeight = 13, .bold = true}}), Imok("Imok", DrawOk),
      Imerror("Imerror", DrawError), BitBtn1("BitBtn1", ModalResult::Ok, ui::ButtonKind::Default) {}

void Tfmsaved::OnCreate() {
  HWND form = Handle();
  BitBtn1.Create(form, {272, 56, 75, 25}, "OK", Font());
  // The check mark is drawn at its own size.
  BitBtn1.SetPicture(ui::Drawn<kCheckMark>(), ui::Drawn<kCheckMark>().Width(),
                     ui::Drawn<kCheckMark>().Height());
  lblsaved.Create(form, 72, 16, 281, 25, "Your wave file could not be saved.");
  Imok.Create(form, {8, 8, 50, 50});
  Imerror.Create(form, {8, 8, 50, 50});
  Imok.SetVisible(false);
  Imerror.SetVisible(false);
}

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): caption, then message, as message boxes take them
void Tfmsaved::Report(const std::string &caption, const std::string &message, bool saved) {
  // The controls are made when idle, so a report may come before they exist; the calls below need
  // them.
  EnsureMade();
  // The two flags are opposites, so one picture shows, whatever an earlier report left visible.
  Imerror.SetVisible(!saved);
  Imok.SetVisible(saved);
  SetCaption(caption);
  lblsaved.SetCaption(message);
  SetFocus(BitBtn1.Handle());
  ShowModal();
}

} // namespace tarvello::app
