#pragma once

#include <windows.h>

namespace tarvello::app {

class TForm1;
class Tfmproperties;
class Tfmmessage;
class TAboutBox;
class Tfminstructions;
class Tfmsaved;

// The six windows of the program, created once at start and kept until it ends.
struct AppWindows {
  TForm1 *form1 = nullptr;
  Tfmproperties *fmproperties = nullptr;
  Tfmmessage *fmmessage = nullptr;
  TAboutBox *aboutBox = nullptr;
  Tfminstructions *fminstructions = nullptr;
  Tfmsaved *fmsaved = nullptr;
};

// The windows of this run; empty before start-up has created them.
const AppWindows &Windows();

// The whole run of the program; the process exit code.
int RunProgram(HINSTANCE instance);

} // namespace tarvello::app
