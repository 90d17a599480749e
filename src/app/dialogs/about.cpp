/*
 * Builds the About window: a framed panel with the product picture, texts, a link and the update
 * button, and below it OK and Instructions. The constructor names and styles the controls;
 * OnCreate makes their windows, turns the product art into the two window icons and connects the
 * clicks. The link and the update button hand a web address to win32::ShellOpen, while
 * Instructions runs the borrowed instructions window modally and then closes this box.
 */
#include "app/dialogs/about.h"

#include "app/dialogs/instructions.h"
#include "ui/dpi.h"
#include "win32/message_boxes.h"

namespace tarvello::app {

namespace {

// A microphone on its stand, sending out waves, with the red record light.
constexpr std::string_view kProduct[] = {
#include "app/pictures/art/product.inc"
};

// A globe with a green arrow up: is there something newer?
constexpr std::string_view kUpdate[] = {
#include "app/pictures/art/update.inc"
};

// A written page with a blue information mark.
constexpr std::string_view kInstructions[] = {
#include "app/pictures/art/instructions.inc"
};

// Never among the pictures' colours: marks the transparent pixels of an icon.
constexpr COLORREF kKeyColour = RGB(255, 0, 255);

// Makes a square icon from a picture. The picture is rendered over kKeyColour, and a pixel that
// still has exactly that colour becomes transparent: white in the one-bit mask, black in the
// colour bitmap. Other pixels keep their colour and get a black mask pixel.
win32::UniqueIcon MakeIcon(const ui::Picture &picture, int size) {
  win32::UniqueGdi<HBITMAP> colour = picture.Render(size, size, kKeyColour);
  win32::UniqueGdi<HBITMAP> mask(CreateBitmap(size, size, 1, 1, nullptr));
  {
    // Both memory DCs live in this inner block, so they are gone before CreateIconIndirect reads
    // the bitmaps that were selected into them.
    win32::MemoryDc colourMemory;
    win32::MemoryDc maskMemory;
    HDC colourDc = colourMemory.Select(colour.Get());
    HDC maskDc = maskMemory.Select(mask.Get());
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const bool transparent = GetPixel(colourDc, x, y) == kKeyColour;
        SetPixelV(maskDc, x, y, transparent ? RGB(255, 255, 255) : RGB(0, 0, 0));
        if (transparent) {
          // An icon is drawn by AND with the mask, then XOR with the colour bitmap. Black leaves
          // the background as it is; the key colour left here would invert parts of it.
          SetPixelV(colourDc, x, y, RGB(0, 0, 0));
        }
      }
    }
  }
  ICONINFO info{};
  // TRUE asks for an icon; FALSE would make a cursor.
  info.fIcon = TRUE;
  info.hbmMask = mask.Get();
  info.hbmColor = colour.Get();
  return win32::UniqueIcon(CreateIconIndirect(&info)); // copies both bitmaps
}

ui::Label::Style Text(const wchar_t *face, int pixelHeight, bool bold) {
  return {.font = {.face = face, .pixelHeight = pixelHeight, .bold = bold}};
}

// The address as a link: as wide as its text, so that it takes clicks only there.
ui::Label::Style Link() {
  return {.font = {.face = L"Times New Roman", .pixelHeight = 13, .bold = true, .underline = true},
          .autoSize = true};
}

} // namespace

void PictureView::Paint(HDC dc, const RECT &client) {
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  const UINT dpi = Dpi();
  // The whole factor is applied before the DPI scaling, so rounding happens once, on the enlarged
  // size.
  const int width = ui::Scale(picture_.Width() * scale_, dpi);
  const int height = ui::Scale(picture_.Height() * scale_, dpi);
  // Centres the picture: a scaled width of 60 in a client 81 wide gives left = (81 - 60) / 2 = 10
  // and a right edge of 70. A picture larger than the client gets a negative left or top and is
  // cut on both sides.
  const int left = (client.right - width) / 2;
  const int top = (client.bottom - height) / 2;
  const RECT area{left, top, left + width, top + height};
  picture_.DrawScaled(dc, area);
}

TAboutBox::TAboutBox(Tfminstructions &fminstructions)
    : Form({.className = "TAboutBox",
            .name = "AboutBox",
            .caption = "About Tarvello",
            .clientWidth = 289,
            .clientHeight = 226,
            .border = ui::BorderStyle::Dialog,
            .madeWhenIdle = true}),
      fminstructions_(fminstructions),
      Panel1("Panel1", {.outer = ui::Bevel::Lowered, .inner = ui::Bevel::Raised}),
      ProgramIcon("ProgramIcon", ui::Drawn<kProduct>(), 3),
      ProductName("ProductName", Text(L"MS Sans Serif", 16, true)),
      Version("Version", Text(L"MS Sans Serif", 13, true)),
      Credit("Credit", Text(L"MS Sans Serif", 13, false)),
      Copyright("Copyright", Text(L"MS Sans Serif", 11, false)), Label8("Label8", Link()), BitBtn3("BitBtn3"),
      OKButton("OKButton", ModalResult::Ok, ui::ButtonKind::Default), BitBtn1("BitBtn1") {}

void TAboutBox::OnCreate() {
  HWND form = Handle();
  // The art is rendered once for each size the system asks for, so neither icon is a shrunk or
  // stretched copy of the other.
  bigIcon_ = MakeIcon(ui::Drawn<kProduct>(), GetSystemMetrics(SM_CXICON));
  smallIcon_ = MakeIcon(ui::Drawn<kProduct>(), GetSystemMetrics(SM_CXSMICON));
  // The window goes on using these handles after the message without owning them, so they are kept
  // in members and not in locals.
  SendMessageW(form, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.Get()));
  SendMessageW(form, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.Get()));

  // The form is 289 wide, so a panel of 273 at 8 leaves 8 on the right as well.
  Panel1.Create(form, {8, 8, 273, 181});
  HWND panel = Panel1.Handle();
  // Tab and the arrow keys reach the update button inside the frame.
  SetWindowLongPtrW(panel, GWL_EXSTYLE, GetWindowLongPtrW(panel, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
  // Children of the panel take positions relative to it, not to the form.
  ProgramIcon.Create(panel, {8, 8, 81, 70});
  ProductName.Create(panel, 120, 16, 117, 20, "Tarvello");
  // The version macro must be a string literal, since it is joined to the text by literal
  // concatenation.
  Version.Create(panel, 120, 40, 90, 16, "Version " TARVELLO_SHORT_VERSION);
  Credit.Create(panel, 120, 64, 90, 16, "by Mia Ostvik");
  Copyright.Create(panel, 8, 96, 168, 13, "\u00A9 2003-2026 Quenlow Software");
  Label8.OnClick = [this] { Label8Click(); };
  Label8.Create(panel, 8, 114, 112, 15, std::string(kHomePage));

  const int buttonPictureSize = 16;
  BitBtn3.Create(panel, {124, 148, 141, 25}, "Check for new version", Font());
  BitBtn3.SetPicture(ui::Drawn<kUpdate>(), buttonPictureSize, buttonPictureSize);
  BitBtn3.OnClick = [this] { BitBtn3Click(); };

  // No OnClick is set here: the button carries ModalResult::Ok from the constructor.
  OKButton.Create(form, {51, 196, 75, 25}, "OK", Font());
  BitBtn1.Create(form, {144, 196, 95, 25}, "Instructions", Font());
  BitBtn1.SetPicture(ui::Drawn<kInstructions>(), buttonPictureSize, buttonPictureSize);
  BitBtn1.OnClick = [this] { BitBtn1Click(); };
}

// The results are not looked at: the system's browser shows its own failures.
void TAboutBox::Label8Click() { win32::ShellOpen(std::string(kHomePage), "", ""); }

void TAboutBox::BitBtn3Click() { win32::ShellOpen(std::string(kUpdatePage), "", ""); }

void TAboutBox::BitBtn1Click() {
  // ShowModal returns once the instructions are dismissed; only then does the About box close, so
  // the user does not come back to it.
  fminstructions_.ShowModal();
  Close();
}

} // namespace tarvello::app
