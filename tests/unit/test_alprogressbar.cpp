// The gradient progress bar: its numbers (filled length, blocks, colour steps, position text) and
// its pixels, painted into memory bitmaps, plus one bar on a real window for the synchronous
// paint of a position write.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ALProgressBar.h"
#include "application.h"
#include "forms.h"

namespace {

const TColor kInstColor1 = 10053171;  // RGB 51, 102, 153
const TColor kInstColor2 = 13602864;  // RGB 48, 144, 207

// The installation window's bar with its design values.
void MakeInstallationBar(TALProgressBar& bar) {
  bar.SetBounds(50, 201, 370, 17);
  bar.SetBarColor1(kInstColor1);
  bar.SetBarColor2(kInstColor2);
  bar.SetBarColor3(clBtnFace);
  bar.SetBarColorStyle(cs2Colors);
  bar.SetBorderColor1(clGray);
  bar.SetBorderColor2(clGray);
  bar.SetMax(30);
  bar.SetPosTextSuffix("%");
  bar.SetShowPosText(false);
}

// A bitmap of the bar's size to paint into.
struct Screen {
  explicit Screen(const TALProgressBar& bar) { bmp.SetSize(bar.Width(), bar.Height()); }
  COLORREF At(int x, int y) { return GetPixel(bmp.DC(), x, y); }
  TCanvas& Canvas() { return bmp.Canvas(); }
  TBitmap bmp;
};

COLORREF Rgb(TColor c) { return ColorToRGB(c); }

TEST(ALProgressBar, NewControlHasTheDefaults) {
  TALProgressBar bar(nullptr, "ProgressBar1");
  EXPECT_EQ(bar.Width(), 200);
  EXPECT_EQ(bar.Height(), 20);
  EXPECT_EQ(bar.BackgroundColor(), clBtnFace);
  EXPECT_TRUE(bar.BarBitmap().Empty());
  EXPECT_EQ(bar.BarColor1(), clGreen);
  EXPECT_EQ(bar.BarColor2(), clYellow);
  EXPECT_EQ(bar.BarColor3(), clRed);
  EXPECT_EQ(bar.BarColorStyle(), cs3Colors);
  EXPECT_EQ(bar.BorderColor1(), clBtnShadow);
  EXPECT_EQ(bar.BorderColor2(), clBtnHighlight);
  EXPECT_EQ(bar.Direction(), pdLeftToRight);
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_FALSE(bar.Percentage());
  EXPECT_EQ(bar.PosTextPrefix(), "");
  EXPECT_EQ(bar.PosTextSuffix(), "");
  EXPECT_FALSE(bar.ShowBlocks());
  EXPECT_TRUE(bar.ShowBorder());
  EXPECT_TRUE(bar.ShowPosText());
  EXPECT_TRUE(bar.RebuildFlag());
  EXPECT_EQ(bar.PosText(), "0");

  Screen s(bar);
  bar.Paint(s.Canvas());
  const int w = 200, h = 20;
  // Sunken border: shadow on top and left, highlight on bottom and right.
  for (int x = 0; x <= w - 2; ++x) ASSERT_EQ(s.At(x, 0), Rgb(clBtnShadow)) << x;
  for (int y = 0; y <= h - 2; ++y) ASSERT_EQ(s.At(0, y), Rgb(clBtnShadow)) << y;
  for (int x = 0; x < w; ++x) ASSERT_EQ(s.At(x, h - 1), Rgb(clBtnHighlight)) << x;
  for (int y = 0; y < h; ++y) ASSERT_EQ(s.At(w - 1, y), Rgb(clBtnHighlight)) << y;

  // Position 0: the inner area is background but for the text "0", centred.
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas().Font = bar.Font();
  SIZE ts = measure.Canvas().TextExtent("0");
  RECT box{w / 2 - ts.cx / 2, h / 2 - ts.cy / 2, 0, 0};
  box.right = box.left + ts.cx;
  box.bottom = box.top + ts.cy;
  int textPixels = 0;
  for (int y = 1; y < h - 1; ++y) {
    for (int x = 1; x < w - 1; ++x) {
      if (s.At(x, y) == Rgb(clBtnFace)) continue;
      ++textPixels;
      POINT p{x, y};
      ASSERT_TRUE(PtInRect(&box, p)) << x << "," << y;
    }
  }
  EXPECT_GT(textPixels, 3);
}

TEST(ALProgressBar, FilledLengthRoundsHalvesToEven) {
  struct Case {
    int min, max, pos, length, filled;
  } cases[] = {
      // The installation window's bar: L = 368.
      {0, 30, 15, 368, 184},
      {0, 30, 1, 368, 12},  // 12.27
      {0, 30, 30, 368, 368},
      // Halves to the even neighbour.
      {0, 4, 1, 2, 0},   // 0.5
      {0, 4, 1, 6, 2},   // 1.5
      {0, 4, 1, 10, 2},  // 2.5
      {0, 4, 3, 2, 2},   // 1.5
      {0, 4, 1, 14, 4},  // 3.5
      // Empty bar: position not above Min, or an empty range.
      {0, 100, 0, 200, 0},
      {10, 100, 5, 200, 0},
      {7, 7, 9, 200, 0},
      // Min above Max: the distance counts.
      {10, 0, 5, 100, 0},
      {10, 0, 15, 100, 50},
      // Beyond Max the filled length exceeds the inner length.
      {0, 10, 20, 100, 200},
      {-50, 50, 0, 100, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TALProgressBar::FilledLength(c.min, c.max, c.pos, c.length), c.filled)
        << c.min << " " << c.max << " " << c.pos << " " << c.length;
  }
  // A position far beyond a lowered Max does not overflow.
  EXPECT_GT(TALProgressBar::FilledLength(0, 1, 2000000000, 368), 368);
}

TEST(ALProgressBar, InstallationBarFillsToTheComputedColumn) {
  struct Case {
    int pos, filled;
  } cases[] = {{15, 184}, {1, 12}, {30, 368}, {29, 356}};
  for (const Case& c : cases) {
    TALProgressBar bar(nullptr, "ProgressBar1");
    MakeInstallationBar(bar);
    bar.SetPosition(c.pos);
    EXPECT_EQ(bar.InnerLength(), 368);
    EXPECT_EQ(bar.CurrentFilledLength(), c.filled);
    Screen s(bar);
    bar.Paint(s.Canvas());
    const int y = 8;
    // Filled columns 1..F show the gradient over the whole width (column x is line x + 1).
    for (int x = 1; x <= c.filled; ++x) {
      ASSERT_EQ(s.At(x, y), Rgb(TALProgressBar::ColorStep(kInstColor1, kInstColor2, x + 1, 370)))
          << c.pos << " column " << x;
    }
    // The background starts right after.
    for (int x = c.filled + 1; x <= 368; ++x) {
      ASSERT_EQ(s.At(x, y), Rgb(clBtnFace)) << c.pos << " column " << x;
    }
    EXPECT_EQ(s.At(0, y), Rgb(clGray));
    EXPECT_EQ(s.At(369, y), Rgb(clGray));
  }
}

TEST(ALProgressBar, BlocksRoundToWholeBlocks) {
  struct Case {
    int filled, s, blocks;
  } cases[] = {
      {184, 15, 180},  // q = 12.27
      {188, 15, 195},  // q = 12.53
      {7, 14, 14},     // q = 0.5 rounds up
      {6, 14, 0},
      {0, 15, 0},
      {368, 15, 375},  // q = 24.53: the last block reaches past the inner length
      {50, 0, 50},     // no block length: unchanged
      {50, -1, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TALProgressBar::BlockLength(c.filled, c.s), c.blocks) << c.filled << "/" << c.s;
  }
}

TEST(ALProgressBar, BlockGridShowsInTheFilledPart) {
  TALProgressBar bar(nullptr, "ProgressBar1");
  MakeInstallationBar(bar);
  bar.SetShowBlocks(true);
  bar.SetPosition(15);
  EXPECT_EQ(bar.BlockSize(), 15);
  EXPECT_EQ(bar.CurrentFilledLength(), 180);
  Screen s(bar);
  bar.Paint(s.Canvas());
  const COLORREF bg = Rgb(clBtnFace);
  auto gradient = [](int x) {
    return Rgb(TALProgressBar::ColorStep(kInstColor1, kInstColor2, x + 1, 370));
  };
  // The outline of the inner rectangle.
  for (int x = 1; x <= 368; ++x) {
    ASSERT_EQ(s.At(x, 1), bg) << x;
    ASSERT_EQ(s.At(x, 15), bg) << x;
  }
  for (int y = 1; y <= 15; ++y) ASSERT_EQ(s.At(1, y), bg) << y;
  // Two-pixel separators at 15k and 15k + 1, gradient blocks between them, background after
  // the twelfth block.
  for (int y = 2; y <= 14; ++y) {
    for (int x = 2; x <= 368; ++x) {
      bool separator = x % 15 == 0 || x % 15 == 1;
      COLORREF want = (x > 180 || separator) ? bg : gradient(x);
      ASSERT_EQ(s.At(x, y), want) << x << "," << y;
    }
  }
}

TEST(ALProgressBar, ThinBarWithBlocksPaintsWithoutGrid) {
  TALProgressBar bar(nullptr, "ProgressBar1");
  bar.SetBounds(0, 0, 50, 2);
  bar.SetShowBlocks(true);
  bar.SetShowPosText(false);
  bar.SetShowBorder(false);
  bar.SetBarColorStyle(cs1Color);
  bar.SetPosition(50);
  EXPECT_EQ(bar.BlockSize(), 0);
  EXPECT_EQ(bar.CurrentFilledLength(), 25);
  Screen s(bar);
  bar.Paint(s.Canvas());
  EXPECT_EQ(s.At(0, 0), Rgb(clGreen));
  EXPECT_EQ(s.At(24, 1), Rgb(clGreen));
  EXPECT_EQ(s.At(25, 1), Rgb(clBtnFace));
}

TEST(ALProgressBar, PositionText) {
  struct Case {
    bool percentage;
    int min, max, pos;
    const char *prefix, *suffix, *text;
  } cases[] = {
      {false, 0, 100, 0, "", "", "0"},
      {false, 0, 100, 42, "", "", "42"},
      {false, -20, 100, -5, "", "", "-5"},
      {true, 0, 8, 1, "", "", "12"},  // 12.5
      {true, 0, 8, 3, "", "", "38"},  // 37.5
      {true, 0, 8, 4, "", "%", "50%"},
      {true, 0, 8, 8, "", "%", "100%"},
      {false, 0, 30, 7, "Schritt ", " von 30", "Schritt 7 von 30"},
      {true, 0, 0, 0, "", "%", "0%"},  // no share of a zero maximum
  };
  for (const Case& c : cases) {
    TALProgressBar bar(nullptr, "ProgressBar1");
    bar.SetMin(c.min);
    bar.SetMax(c.max);
    bar.SetPosition(c.pos);
    bar.SetPercentage(c.percentage);
    bar.SetPosTextPrefix(c.prefix);
    bar.SetPosTextSuffix(c.suffix);
    EXPECT_EQ(bar.PosText(), c.text);
    Screen s(bar);
    bar.Paint(s.Canvas());  // must not fail, also with Max 0
  }
}

TEST(ALProgressBar, ColorStepRoundsHalvesAwayFromZero) {
  struct Case {
    TColor start, end;
    int k, n;
    COLORREF want;
  } cases[] = {
      {RGB(0, 0, 0), RGB(1, 3, 5), 2, 3, RGB(1, 2, 3)},    // 0.5, 1.5, 2.5 up
      {RGB(1, 3, 5), RGB(0, 0, 0), 2, 3, RGB(0, 1, 2)},    // -0.5, -1.5, -2.5 down
      {clGreen, clYellow, 1, 50, RGB(0, 128, 0)},
      {clGreen, clYellow, 50, 50, RGB(255, 255, 0)},
      {clGreen, clYellow, 26, 50, RGB(130, 193, 0)},       // 25*255/49, 128 + 25*127/49
      {clYellow, clRed, 26, 51, RGB(255, 127, 0)},         // 255 - 127.5 -> 127
      {RGB(10, 20, 30), RGB(200, 100, 0), 1, 1, RGB(10, 20, 30)},
      {clBtnFace, clRed, 1, 2, ColorToRGB(clBtnFace)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Rgb(TALProgressBar::ColorStep(c.start, c.end, c.k, c.n)), c.want)
        << c.k << "/" << c.n;
  }
}

TEST(ALProgressBar, ColorStepRejectsAnIndexOutsideItsSection) {
  struct Case {
    int k, n;
  } cases[] = {{0, 5}, {6, 5}, {-1, 1}, {1, 0}, {2, 1}};
  for (const Case& c : cases) {
    try {
      TALProgressBar::ColorStep(clGreen, clRed, c.k, c.n);
      ADD_FAILURE() << "no error for " << c.k << "/" << c.n;
    } catch (const EColorIndexError& e) {
      EXPECT_EQ(std::string(e.what()),
                "ColorIndex can't be less than 1 or greater than " + std::to_string(c.n));
    }
  }
}

TEST(ALProgressBar, ThreeColourGradientOn101Columns) {
  TALProgressBar bar(nullptr, "ProgressBar1");
  bar.SetBounds(0, 0, 101, 20);
  bar.SetShowBorder(false);
  bar.SetShowPosText(false);
  bar.SetPosition(100);
  Screen s(bar);
  bar.Paint(s.Canvas());
  EXPECT_EQ(s.At(0, 10), Rgb(clGreen));
  EXPECT_EQ(s.At(49, 10), Rgb(clYellow));
  EXPECT_EQ(s.At(50, 10), Rgb(clYellow));
  EXPECT_EQ(s.At(100, 10), Rgb(clRed));
  EXPECT_EQ(s.At(25, 10), RGB(130, 193, 0));
  EXPECT_EQ(s.At(75, 10), RGB(255, 127, 0));
  for (int x = 0; x < 101; ++x) {
    TColor want = x < 50 ? TALProgressBar::ColorStep(clGreen, clYellow, x + 1, 50)
                         : TALProgressBar::ColorStep(clYellow, clRed, x - 49, 51);
    for (int y : {0, 10, 19}) ASSERT_EQ(s.At(x, y), Rgb(want)) << x << "," << y;
  }
}

TEST(ALProgressBar, EveryDirectionGrowsFromItsEdgeWithBarColor1There) {
  struct Case {
    TProgressDirection dir;
    POINT start;      // first line of the bar: BarColor1
    POINT lastFill;   // last filled line (F = 15)
    POINT firstFree;  // first unfilled line
    POINT farEdge;    // line at the opposite edge of the full fill: BarColor2
  } cases[] = {
      {pdLeftToRight, {0, 30}, {14, 30}, {15, 30}, {59, 30}},
      {pdRightToLeft, {59, 30}, {45, 30}, {44, 30}, {0, 30}},
      {pdTopToBottom, {30, 0}, {30, 14}, {30, 15}, {30, 59}},
      {pdBottomToTop, {30, 59}, {30, 45}, {30, 44}, {30, 0}},
  };
  for (const Case& c : cases) {
    TALProgressBar bar(nullptr, "ProgressBar1");
    bar.SetBounds(0, 0, 60, 60);
    bar.SetShowBorder(false);
    bar.SetShowPosText(false);
    bar.SetBarColorStyle(cs2Colors);
    bar.SetDirection(c.dir);
    bar.SetPosition(25);
    Screen s(bar);
    bar.Paint(s.Canvas());
    EXPECT_EQ(s.At(c.start.x, c.start.y), Rgb(clGreen)) << c.dir;
    EXPECT_NE(s.At(c.lastFill.x, c.lastFill.y), Rgb(clBtnFace)) << c.dir;
    EXPECT_EQ(s.At(c.firstFree.x, c.firstFree.y), Rgb(clBtnFace)) << c.dir;
    EXPECT_EQ(s.At(c.farEdge.x, c.farEdge.y), Rgb(clBtnFace)) << c.dir;
    // Each gradient line spans the whole breadth.
    bool horizontal = c.dir == pdLeftToRight || c.dir == pdRightToLeft;
    for (int i = 0; i < 60; ++i) {
      POINT p = horizontal ? POINT{c.start.x, i} : POINT{i, c.start.y};
      ASSERT_EQ(s.At(p.x, p.y), Rgb(clGreen)) << c.dir << " " << i;
    }

    bar.SetPosition(100);
    bar.Paint(s.Canvas());
    EXPECT_EQ(s.At(c.start.x, c.start.y), Rgb(clGreen)) << c.dir;
    EXPECT_EQ(s.At(c.farEdge.x, c.farEdge.y), Rgb(clYellow)) << c.dir;
  }
}

TEST(ALProgressBar, RightToLeftTwoColoursOnTheInstallationBar) {
  TALProgressBar bar(nullptr, "ProgressBar1");
  MakeInstallationBar(bar);
  bar.SetDirection(pdRightToLeft);
  bar.SetPosition(15);
  Screen s(bar);
  bar.Paint(s.Canvas());
  // Column x is line x + 1 of a gradient running from BarColor2 (left) to BarColor1 (right).
  for (int x = 1; x <= 368; ++x) {
    COLORREF want = x >= 369 - 184
                        ? Rgb(TALProgressBar::ColorStep(kInstColor2, kInstColor1, x + 1, 370))
                        : Rgb(clBtnFace);
    ASSERT_EQ(s.At(x, 8), want) << x;
  }
  bar.SetShowBorder(false);
  bar.SetPosition(30);
  bar.Paint(s.Canvas());
  EXPECT_EQ(s.At(369, 8), Rgb(kInstColor1));
  EXPECT_EQ(s.At(0, 8), Rgb(kInstColor2));
}

TEST(ALProgressBar, BarBitmapTilesOrLeavesTheColourStyles) {
  // An empty picture: the colour style applies.
  TALProgressBar bar(nullptr, "ProgressBar1");
  bar.SetBounds(0, 0, 10, 5);
  bar.SetShowBorder(false);
  bar.SetShowPosText(false);
  bar.SetBarColorStyle(cs1Color);
  bar.SetPosition(100);
  bar.SetBarBitmap(TBitmap());
  EXPECT_TRUE(bar.BarBitmap().Empty());
  Screen s(bar);
  bar.Paint(s.Canvas());
  for (int x = 0; x < 10; ++x) ASSERT_EQ(s.At(x, 2), Rgb(clGreen)) << x;

  // A 3 x 2 picture is tiled from the top-left corner; the caller keeps its own copy.
  TBitmap pic;
  pic.SetSize(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) pic.Canvas().SetPixel(x, y, RGB(40 * x + 10, 100 * y + 20, 7));
  bar.SetBarBitmap(pic);
  pic.Canvas().SetPixel(0, 0, RGB(1, 2, 3));
  bar.Paint(s.Canvas());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 10; ++x)
      ASSERT_EQ(s.At(x, y), RGB(40 * (x % 3) + 10, 100 * (y % 2) + 20, 7)) << x << "," << y;

  // Half the position: the picture stays in place, the rest is background.
  bar.SetPosition(50);
  bar.Paint(s.Canvas());
  EXPECT_EQ(s.At(4, 1), RGB(40 * 1 + 10, 120, 7));
  EXPECT_EQ(s.At(5, 1), Rgb(clBtnFace));
}

TEST(ALProgressBar, PositionWriteIgnoresEqualAndOutOfRangeValues) {
  TALProgressBar bar(nullptr, "ProgressBar1");
  Screen s(bar);
  bar.SetPaintTarget(&s.Canvas());
  bar.SetMin(10);
  bar.SetMax(40);
  bar.SetPosition(20);
  ASSERT_EQ(bar.PaintCount(), 1);
  EXPECT_TRUE(bar.RebuildFlag());
  for (int v : {20, 41, 9, 1000, -1000}) {
    bar.SetPosition(v);
    EXPECT_EQ(bar.Position(), 20) << v;
    EXPECT_EQ(bar.PaintCount(), 1) << v;
  }
  for (int v : {40, 10, 25}) {
    int before = bar.PaintCount();
    bar.SetPosition(v);
    EXPECT_EQ(bar.Position(), v);
    EXPECT_EQ(bar.PaintCount(), before + 1) << v;
    EXPECT_TRUE(bar.RebuildFlag());
  }
  // The other writes neither check nor paint.
  bar.SetMin(50);
  bar.SetMax(5);
  EXPECT_EQ(bar.Min(), 50);
  EXPECT_EQ(bar.Max(), 5);
  EXPECT_EQ(bar.Position(), 25);
  EXPECT_EQ(bar.PaintCount(), 4);
}

TEST(ALProgressBar, PositionWriteReusesTheFillOfTheLastFullPaint) {
  TALProgressBar bar(nullptr, "ProgressBar1");
  bar.SetBounds(0, 0, 100, 20);
  bar.SetShowBorder(false);
  bar.SetShowPosText(false);
  bar.SetBarColorStyle(cs2Colors);
  Screen s(bar);
  bar.SetPaintTarget(&s.Canvas());

  // Before the first full paint a position write builds the fill it needs.
  bar.SetPosition(100);
  EXPECT_EQ(s.At(0, 10), Rgb(clGreen));
  EXPECT_EQ(s.At(99, 10), Rgb(clYellow));

  // A direction change followed at once by the position Min: nothing of the old gradient shows.
  bar.SetDirection(pdRightToLeft);
  bar.SetPosition(0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 100; ++x) ASSERT_EQ(s.At(x, y), Rgb(clBtnFace)) << x << "," << y;

  // Without a full paint the next position write still shows the cached left-to-right fill...
  bar.SetPosition(100);
  EXPECT_EQ(s.At(0, 10), Rgb(clGreen));
  EXPECT_EQ(s.At(99, 10), Rgb(clYellow));

  // ...and the full paint that the invalidation brings builds the new direction's gradient,
  // which later position writes reuse.
  bar.Paint(s.Canvas());
  EXPECT_EQ(s.At(0, 10), Rgb(clYellow));
  EXPECT_EQ(s.At(99, 10), Rgb(clGreen));
  bar.SetPosition(50);
  EXPECT_EQ(s.At(99, 10), Rgb(clGreen));
  EXPECT_EQ(s.At(50, 10), Rgb(TALProgressBar::ColorStep(clYellow, clGreen, 51, 100)));
  EXPECT_EQ(s.At(49, 10), Rgb(clBtnFace));
}

TEST(ALProgressBar, FontChangeReachesThePositionText) {
  TALProgressBar bar(nullptr, "ProgressBar1");
  bar.SetBounds(0, 0, 200, 60);
  bar.SetShowBorder(false);
  auto textHeight = [&] {
    Screen s(bar);
    bar.Paint(s.Canvas());
    int top = 60, bottom = -1;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 200; ++x)
        if (s.At(x, y) != Rgb(clBtnFace)) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return bottom - top + 1;
  };
  int small = textHeight();
  bar.Font().SetSize(24);
  bar.FontChanged();
  EXPECT_GT(textHeight(), small + 10);
}

// The bar on a real window: a position write shows at once, without the paint cycle.
class TBarForm : public TForm {
 public:
  TBarForm() : TForm("TBarTestForm", "Setup.", 400, 40) {
    MakeInstallationBar(ProgressBar1);
    ProgressBar1.SetBounds(10, 10, 370, 17);
  }
  TALProgressBar ProgressBar1{this, "ProgressBar1"};
};

TEST(ALProgressBarWindow, PositionWritePaintsOnTheWindowAtOnce) {
  TApplication app;
  app.Initialize();
  TBarForm form;
  form.Show();
  // Out of the way of other test programs' windows, which open centred on the screen.
  SetWindowPos(form.Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  app.ProcessMessages();
  UpdateWindow(form.Handle());

  HDC dc = GetDC(form.Handle());
  const int y = 10 + 8;
  EXPECT_EQ(GetPixel(dc, 10, y), Rgb(clGray));
  EXPECT_EQ(GetPixel(dc, 11, y), Rgb(clBtnFace));
  EXPECT_EQ(GetPixel(dc, 11 + 183, y), Rgb(clBtnFace));

  int paints = form.ProgressBar1.PaintCount();
  form.ProgressBar1.SetPosition(15);
  EXPECT_EQ(form.ProgressBar1.PaintCount(), paints + 1);
  // No message was processed: the pixels are already there.
  EXPECT_EQ(GetPixel(dc, 11, y), Rgb(kInstColor1));
  EXPECT_EQ(GetPixel(dc, 10 + 184, y),
            Rgb(TALProgressBar::ColorStep(kInstColor1, kInstColor2, 185, 370)));
  EXPECT_EQ(GetPixel(dc, 10 + 185, y), Rgb(clBtnFace));

  form.ProgressBar1.SetPosition(30);
  EXPECT_EQ(GetPixel(dc, 10 + 368, y),
            Rgb(TALProgressBar::ColorStep(kInstColor1, kInstColor2, 369, 370)));
  EXPECT_EQ(GetPixel(dc, 10 + 369, y), Rgb(clGray));

  // An ignored write paints nothing.
  paints = form.ProgressBar1.PaintCount();
  form.ProgressBar1.SetPosition(31);
  EXPECT_EQ(form.ProgressBar1.PaintCount(), paints);
  ReleaseDC(form.Handle(), dc);
  form.Hide();
}

}  // namespace
