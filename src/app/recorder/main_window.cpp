#include "app/recorder/main_window.h"

namespace tarvello::app {

TForm1::TForm1()
    : Form(ui::FormSpec{.className = "TForm1",
                        .name = "Form1",
                        .caption = "Tarvello",
                        .clientWidth = 299,
                        .clientHeight = 206,
                        .border = ui::BorderStyle::Single,
                        .minimizeBox = true,
                        .position = std::nullopt,
                        .fontHeight = 11}) {}

void TForm1::FormCreate() {}

void TForm1::FormShow() {}

} // namespace tarvello::app
