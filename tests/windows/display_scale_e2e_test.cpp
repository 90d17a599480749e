// The real program at the display scale the test environment runs at
// (run_test.sh --dpi sets it; this program is run at 96, 120, 144 and 192 DPI): every
// size of the main window is its 96-DPI size scaled, and the activity display
// draws its bars at the scaled columns with the scaled pen.
#include "support/tarvello.h"
#include "win32/handles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace tarvello::testing {
namespace {

// The DPI the test environment was asked for; 96 when run without it.
UINT AskedDpi() {
  const char *dpi = std::getenv("TARVELLO_TEST_DPI");
  return dpi != nullptr ? static_cast<UINT>(std::atoi(dpi)) : 96;
}

int Scaled(int n) { return MulDiv(n, static_cast<int>(AskedDpi()), 96); }

class DisplayScale : public E2eTest {
protected:
  // The program with no notice before recording.
  Tarvello &StartIn(const std::wstring &folder) { return Start({.folder = folder, .recordNotice = false}); }

  // One row of the display's picture as the screen shows it, at `row` of its
  // 96-DPI rows.
  std::vector<COLORREF> DisplayRow(int row) {
    RECT image{};
    GetWindowRect(app().Control("imeq"), &image);
    const int width = image.right - image.left;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -1, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    const win32::WindowDc screen(nullptr);
    const win32::UniqueGdi<HBITMAP> bitmap(
        CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    win32::MemoryDc memory;
    BitBlt(memory.Select(bitmap.Get()), 0, 0, width, 1, screen.Get(), image.left, image.top + Scaled(row),
           SRCCOPY);
    GdiFlush();
    std::vector<COLORREF> pixels;
    for (int x = 0; x < width; ++x) {
      const DWORD bgr = static_cast<const DWORD *>(bits)[x];
      pixels.push_back(RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF));
    }
    return pixels;
  }
};

TEST_F(DisplayScale, TheEnvironmentRunsAtTheAskedDpi) {
  const win32::WindowDc screen(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen.Get(), LOGPIXELSY), static_cast<int>(AskedDpi()));
}

TEST_F(DisplayScale, EveryPartOfTheMainWindowHasItsSizeScaled) {
  Tarvello &app = StartIn(L"display-scale-sizes");
  // The client area as measured at 150 %: 449 x 309 (from 299 x 206), within a
  // pixel of rounding at every scale.
  RECT client{};
  GetClientRect(app.Main(), &client);
  EXPECT_NEAR(client.right, Scaled(299), 1);
  EXPECT_NEAR(client.bottom, Scaled(206), 1);
  if (AskedDpi() == 144) {
    EXPECT_NEAR(client.right, 449, 1);
    EXPECT_NEAR(client.bottom, 309, 1);
  }
  struct Expected {
    const char *name;
    RECT bounds; // left, top, width, height at 96 DPI
  };
  for (const Expected &e : {Expected{"Panel2", {0, 0, 299, 33}}, Expected{"btnsave", {8, 4, 25, 25}},
                            Expected{"btnclose", {136, 4, 25, 25}}, Expected{"panEQ", {10, 43, 279, 109}},
                            Expected{"imeq", {4, 4, 250, 46}}, Expected{"lbaction", {6, 85, 114, 16}},
                            Expected{"mpRecorder", {11, 159, 277, 25}}}) {
    const RECT b = ClientBounds(app.Control(e.name));
    EXPECT_NEAR(b.left, Scaled(e.bounds.left), 1) << e.name;
    EXPECT_NEAR(b.top, Scaled(e.bounds.top), 1) << e.name;
    EXPECT_NEAR(b.right, Scaled(e.bounds.right), 1) << e.name << " width";
    EXPECT_NEAR(b.bottom, Scaled(e.bounds.bottom), 1) << e.name << " height";
  }
}

TEST_F(DisplayScale, TheActivityDisplayDrawsItsBarsAtTheScaledColumnsWithTheScaledPen) {
  Tarvello &app = StartIn(L"display-scale-bars");
  ASSERT_TRUE(app.Record());
  // The bars are drawn 5 pixels wide at the columns 4, 14, ..., 244 of the
  // 250 x 46 picture, alternating between two sets each tick; every bar covers
  // rows 36 to 45. Row 40, watched over ticks until each column was seen.
  std::vector<int> columns;
  for (int x = 4; x <= 244; x += 10) {
    columns.push_back(Scaled(x));
  }
  const int pen = Scaled(5);
  std::set<int> seen;
  std::vector<std::string> strays;
  std::vector<std::string> widths;
  EXPECT_TRUE(app.WaitFor("a bar at every scaled column", [&] {
    const std::vector<COLORREF> row = DisplayRow(40);
    for (int x = 0; x < static_cast<int>(row.size());) {
      if (row[static_cast<std::size_t>(x)] == RGB(0, 0, 0)) {
        ++x;
        continue;
      }
      int end = x;
      while (end < static_cast<int>(row.size()) && row[static_cast<std::size_t>(end)] != RGB(0, 0, 0)) {
        ++end;
      }
      // A coloured run: one bar, centred on a scaled column, as wide as the scaled pen.
      const int centre = (x + end - 1) / 2;
      bool onColumn = false;
      for (const int column : columns) {
        if (column >= x && column < end && std::abs(centre - column) <= 1) {
          seen.insert(column);
          onColumn = true;
        }
      }
      if (!onColumn) {
        strays.push_back(std::to_string(x) + ".." + std::to_string(end - 1));
      }
      if (std::abs((end - x) - pen) > 1) {
        widths.push_back(std::to_string(x) + ".." + std::to_string(end - 1));
      }
      x = end;
    }
    return seen.size() == columns.size();
  }));
  EXPECT_TRUE(strays.empty()) << "coloured pixels off the scaled columns, first at " << strays.front();
  EXPECT_TRUE(widths.empty()) << "a bar not " << pen << " pixels wide, first at " << widths.front();
  ASSERT_TRUE(app.Stop());
}

} // namespace
} // namespace tarvello::testing
