#include "ALProgressBar.h"

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>

#include "framepacer.h"

namespace {

// Rounds a long double to the nearest integer, halves to the even neighbour, whatever rounding
// mode the floating-point unit was left in.
long double RoundHalfEven(long double v) {
  int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  long double r = std::nearbyintl(v);
  std::fesetround(saved);
  return r;
}

// a * b / c rounded to the nearest integer with halves away from zero, the product in 64 bits
// (the rounding of Windows' MulDiv, kept here so the gradient does not depend on the platform).
int64_t MulDivRound(int64_t a, int64_t b, int64_t c) {
  int64_t num = a * b;
  bool negative = (num < 0) != (c < 0);
  uint64_t n = static_cast<uint64_t>(num < 0 ? -num : num);
  uint64_t d = static_cast<uint64_t>(c < 0 ? -c : c);
  uint64_t q = (2 * n + d) / (2 * d);
  return negative ? -static_cast<int64_t>(q) : static_cast<int64_t>(q);
}

// Keeps lengths in a range where L - F and the block arithmetic cannot overflow (a position far
// beyond a lowered Max gives a huge F; the bar is simply full then).
int ClampLength(long double v) {
  const long double limit = static_cast<long double>(INT_MAX / 4);
  if (v > limit) return INT_MAX / 4;
  if (v < -limit) return -(INT_MAX / 4);
  return static_cast<int>(v);
}

}  // namespace

TALProgressBar::TALProgressBar(TWinControl* parent, const std::string& name)
    : TGraphicControl(parent, name) {
  width_ = 200;
  height_ = 20;
  // The control took over its parent's font on creation; the buffer follows it as it follows
  // every later font change.
  buffer_.Canvas().Font = font_;
  rebuild_ = true;
}

TALProgressBar::~TALProgressBar() {
  buffer_.Clear();
  barBitmap_.Clear();
  fillPattern_.Clear();
}

void TALProgressBar::Changed() { Invalidate(); }

void TALProgressBar::SetBackgroundColor(TColor value) { backgroundColor_ = value; Changed(); }
void TALProgressBar::SetBarColor1(TColor value) { barColor1_ = value; Changed(); }
void TALProgressBar::SetBarColor2(TColor value) { barColor2_ = value; Changed(); }
void TALProgressBar::SetBarColor3(TColor value) { barColor3_ = value; Changed(); }
void TALProgressBar::SetBarColorStyle(TBarColorStyle value) { barColorStyle_ = value; Changed(); }
void TALProgressBar::SetBorderColor1(TColor value) { borderColor1_ = value; Changed(); }
void TALProgressBar::SetBorderColor2(TColor value) { borderColor2_ = value; Changed(); }
void TALProgressBar::SetDirection(TProgressDirection value) { direction_ = value; Changed(); }
void TALProgressBar::SetMax(int value) { max_ = value; Changed(); }
void TALProgressBar::SetMin(int value) { min_ = value; Changed(); }
void TALProgressBar::SetPercentage(bool value) { percentage_ = value; Changed(); }
void TALProgressBar::SetPosTextPrefix(const std::string& value) { posTextPrefix_ = value; Changed(); }
void TALProgressBar::SetPosTextSuffix(const std::string& value) { posTextSuffix_ = value; Changed(); }
void TALProgressBar::SetShowBlocks(bool value) { showBlocks_ = value; Changed(); }
void TALProgressBar::SetShowBorder(bool value) { showBorder_ = value; Changed(); }
void TALProgressBar::SetShowPosText(bool value) { showPosText_ = value; Changed(); }

void TALProgressBar::SetBarBitmap(const TBitmap& picture) {
  if (&picture != &barBitmap_) barBitmap_ = picture;
  Changed();
}

void TALProgressBar::SetPosition(int value) {
  if (value == position_ || value > max_ || value < min_) return;
  position_ = value;
  PaintPosition();
}

void TALProgressBar::SetPositionPaced(int value) {
  if (value == position_ || value > max_ || value < min_) return;
  position_ = value;
  FramePacer().Paint(this, [this] { PaintPosition(); });
}

void TALProgressBar::PaintPosition() {
  // Paint straight away with the cached fill: the caller may be a long handler that processes no
  // messages, and rebuilding a gradient on every step would be slow.
  rebuild_ = false;
  if (paintTarget_) {
    Paint(*paintTarget_);
  } else {
    PaintNow();
  }
  rebuild_ = true;
}

void TALProgressBar::FontChanged() {
  buffer_.Canvas().Font = font_;
  Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Numbers

TColor TALProgressBar::ColorStep(TColor start, TColor end, int k, int n) {
  if (k < 1 || k > n) {
    throw EColorIndexError("ColorIndex can't be less than 1 or greater than " +
                           std::to_string(n));
  }
  COLORREF s = ColorToRGB(start);
  if (n == 1) return static_cast<TColor>(s);
  COLORREF e = ColorToRGB(end);
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    int sc = static_cast<int>((s >> (8 * i)) & 0xFF);
    int ec = static_cast<int>((e >> (8 * i)) & 0xFF);
    channels[i] = (sc + static_cast<int>(MulDivRound(k - 1, ec - sc, n - 1))) & 0xFF;
  }
  return static_cast<TColor>(RGB(channels[0], channels[1], channels[2]));
}

int TALProgressBar::FilledLength(int min, int max, int position, int innerLength) {
  if (!(min < position) || max == min) return 0;
  long double range = std::fabs(static_cast<long double>(max) - static_cast<long double>(min));
  long double q = (static_cast<long double>(position) - static_cast<long double>(min)) / range;
  return ClampLength(RoundHalfEven(q * static_cast<long double>(innerLength)));
}

int TALProgressBar::BlockLength(int filled, int s) {
  // Without a block length of at least one pixel there are no blocks to round to.
  if (s < 1) return filled;
  long double q = static_cast<long double>(filled) / static_cast<long double>(s);
  long double whole = std::trunc(q);
  long double frac = q - whole;
  long double blocks = frac >= 0.5L ? whole + 1 : whole;
  return ClampLength(blocks * static_cast<long double>(s));
}

int TALProgressBar::InnerLength() const {
  int length = Horizontal() ? width_ : height_;
  return showBorder_ ? length - 2 : length;
}

int TALProgressBar::BlockSize() const { return Horizontal() ? height_ - 2 : width_ - 2; }

int TALProgressBar::CurrentFilledLength() const {
  int f = FilledLength(min_, max_, position_, InnerLength());
  if (showBlocks_) f = BlockLength(f, BlockSize());
  return f;
}

std::string TALProgressBar::PosText() const {
  long long number = position_;
  if (percentage_) {
    // A percentage of a zero maximum has no meaning; the text then shows 0.
    if (max_ == 0) {
      number = 0;
    } else {
      long double share = static_cast<long double>(position_) / static_cast<long double>(max_);
      number = static_cast<long long>(RoundHalfEven(share * 100.0L));
    }
  }
  return posTextPrefix_ + std::to_string(number) + posTextSuffix_;
}

// ---------------------------------------------------------------------------------------------
// Painting

void TALProgressBar::Paint(TCanvas& canvas) {
  ++paintCount_;
  buffer_.SetSize(width_, height_);
  DrawBar();
  if (showBorder_) DrawBorder();
  if (showPosText_) DrawPosText();
  canvas.Draw(0, 0, buffer_);
}

void TALProgressBar::BuildFillPattern() {
  fillPattern_.SetSize(width_, height_);
  if (!barBitmap_.Empty()) {
    TilePicture();
  } else {
    BuildGradient();
  }
}

void TALProgressBar::DrawBar() {
  const int w = width_, h = height_;
  TCanvas& c = buffer_.Canvas();

  // 1. The complete fill over the whole buffer; the unfilled part is painted over it below.
  bool usesPattern = !barBitmap_.Empty() || barColorStyle_ != cs1Color;
  if (usesPattern) {
    // A position write before the first full paint (or after a resize) finds no pattern of the
    // control's size; it builds one rather than showing a stale or missing fill.
    if (rebuild_ || fillPattern_.Empty() || fillPattern_.Width() != w ||
        fillPattern_.Height() != h) {
      BuildFillPattern();
    }
    c.Draw(0, 0, fillPattern_);
  } else {
    c.Brush.Clear = false;
    c.Brush.Color = barColor1_;
    c.FillRect(0, 0, w, h);
  }

  // 2.-4. Inner length and rectangle, filled length.
  const int length = InnerLength();
  RECT inner = showBorder_ ? RECT{1, 1, w - 1, h - 1} : RECT{0, 0, w, h};
  int filled = FilledLength(min_, max_, position_, length);

  // 5. Whole blocks.
  if (showBlocks_) {
    int s = BlockSize();
    filled = BlockLength(filled, s);
    // A bar too thin for blocks of at least one pixel gets no grid (its loop would not advance).
    if (s >= 1) DrawBlockGrid(inner, s);
  }

  // 6. The unfilled part.
  int unfilled = length - filled;
  if (unfilled <= 0) return;
  RECT r = inner;
  switch (direction_) {
    case pdLeftToRight: r.left = inner.right - unfilled; break;
    case pdRightToLeft: r.right = inner.left + unfilled; break;
    case pdTopToBottom: r.top = inner.bottom - unfilled; break;
    case pdBottomToTop: r.bottom = inner.top + unfilled; break;
  }
  c.Brush.Clear = false;
  c.Brush.Color = backgroundColor_;
  c.FillRect(r);
}

void TALProgressBar::DrawBlockGrid(const RECT& inner, int s) {
  TCanvas& c = buffer_.Canvas();
  c.Pen.Color = backgroundColor_;
  c.Pen.Width = 1;
  c.Brush.Clear = true;
  c.Rectangle(inner.left, inner.top, inner.right, inner.bottom);
  auto vertical = [&](int p) {
    for (int x : {p, p - 1}) {
      c.MoveTo(x, inner.top);
      c.LineTo(x, inner.bottom);
    }
  };
  auto horizontal = [&](int p) {
    for (int y : {p, p - 1}) {
      c.MoveTo(inner.left, y);
      c.LineTo(inner.right, y);
    }
  };
  int p;
  switch (direction_) {
    case pdLeftToRight:
      p = inner.left;
      while (p < inner.right) { p += s; vertical(p); }
      break;
    case pdRightToLeft:
      p = inner.right;
      while (p > inner.left) { p -= s; vertical(p); }
      break;
    case pdTopToBottom:
      p = inner.top;
      while (p < inner.bottom) { p += s; horizontal(p); }
      break;
    case pdBottomToTop:
      p = inner.bottom;
      while (p > inner.top) { p -= s; horizontal(p); }
      break;
  }
}

void TALProgressBar::BuildGradient() {
  const int w = width_, h = height_;
  const bool horizontal = Horizontal();
  const int total = horizontal ? w : h;
  // Reversed directions run the colours from the far edge, so BarColor1 always lies where the
  // bar starts to grow.
  const bool reversed = direction_ == pdRightToLeft || direction_ == pdBottomToTop;

  struct Section {
    int first, count;
    TColor from, to;
  };
  Section sections[2];
  int sectionCount;
  if (barColorStyle_ == cs3Colors) {
    int n1 = total / 2;
    sections[0] = {0, n1, reversed ? barColor3_ : barColor1_, barColor2_};
    sections[1] = {n1, total - n1, barColor2_, reversed ? barColor1_ : barColor3_};
    sectionCount = 2;
  } else {
    sections[0] = {0, total, reversed ? barColor2_ : barColor1_,
                   reversed ? barColor1_ : barColor2_};
    sectionCount = 1;
  }

  TCanvas& c = fillPattern_.Canvas();
  c.Pen.Width = 1;
  for (int i = 0; i < sectionCount; ++i) {
    const Section& sec = sections[i];
    for (int k = 1; k <= sec.count; ++k) {
      int line = sec.first + k - 1;
      c.Pen.Color = ColorStep(sec.from, sec.to, k, sec.count);
      if (horizontal) {
        c.MoveTo(line, 0);
        c.LineTo(line, h);
      } else {
        c.MoveTo(0, line);
        c.LineTo(w, line);
      }
    }
  }
}

void TALProgressBar::TilePicture() {
  const int bw = barBitmap_.Width(), bh = barBitmap_.Height();
  TCanvas& c = fillPattern_.Canvas();
  const int across = width_ / bw + 1, down = height_ / bh + 1;
  for (int r = 0; r < down; ++r) {
    for (int col = 0; col < across; ++col) c.Draw(col * bw, r * bh, barBitmap_);
  }
}

void TALProgressBar::DrawBorder() {
  const int w = width_, h = height_;
  TCanvas& c = buffer_.Canvas();
  c.Pen.Width = 1;
  c.Pen.Color = borderColor1_;
  c.MoveTo(w - 1, 0);
  c.LineTo(0, 0);
  c.LineTo(0, h);
  c.Pen.Color = borderColor2_;
  c.MoveTo(0, h - 1);
  c.LineTo(w - 1, h - 1);
  c.LineTo(w - 1, -1);
}

void TALProgressBar::DrawPosText() {
  TCanvas& c = buffer_.Canvas();
  std::string text = PosText();
  SIZE size = c.TextExtent(text);
  int x = width_ / 2 - size.cx / 2;
  int y = height_ / 2 - size.cy / 2;
  c.Brush.Clear = true;
  c.TextOut(x, y, text);
}
