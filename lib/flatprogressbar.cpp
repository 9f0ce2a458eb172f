/*
 * Draws a position clamped to Min..Max as a flat bar in a window of its own class, and answers the
 * position and range queries of the system's progress bar. The setters clamp and store the
 * position. They then either paint at once through InvalidateRect and UpdateWindow, or hand the
 * paint to the frame pacer. Every route ends in PaintTo, which WM_PAINT and WM_PRINTCLIENT share.
 */
#include "flatprogressbar.h"

#include "framepacer.h"

#include <commctrl.h>

TFlatProgressBar::TFlatProgressBar(TWinControl* parent, const std::string& name, int left,
                                   int top, int width, int height)
    : TWinControl(parent, name) {
  InitBounds(left, top, width, height);
  CreateOwnHandle("TFlatProgressBar", WS_VISIBLE, 0, parent ? parent->Handle() : nullptr);
}

void TFlatProgressBar::SetMin(int value) {
  min_ = value;
  // A Min above Max drags Max along, so min_ <= max_ always holds; storing the old position again
  // then clamps it into the new range.
  if (max_ < min_) max_ = min_;
  SetPosition(position_);
}

void TFlatProgressBar::SetMax(int value) {
  max_ = value;
  if (min_ > max_) min_ = max_;
  SetPosition(position_);
}

void TFlatProgressBar::SetPosition(int value) {
  if (value < min_) value = min_;
  if (value > max_) value = max_;
  position_ = value;
  // Paint now: the removal run shows its progress without giving the message loop a turn.
  if (hwnd_) {
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
  }
}

void TFlatProgressBar::SetPositionPaced(int value) {
  if (value < min_) value = min_;
  if (value > max_) value = max_;
  if (value == position_) return;
  position_ = value;
  if (hwnd_) {
    FramePacer().Paint(this, [this] { PaintNow(); });
  }
}

int TFlatProgressBar::FilledWidth() const {
  const int inner = width_ - 2;
  // An empty range, or a bar too narrow for its frame, paints no fill and avoids a division by
  // zero.
  if (inner <= 0 || max_ <= min_) return 0;
  // Scaled in 64 bits so that a large range times the width cannot overflow. Example: position 25
  // in 0..100 with a width of 202 gives 25*200/100 = 50 filled pixels.
  return static_cast<int>(static_cast<long long>(position_ - min_) * inner / (max_ - min_));
}

void TFlatProgressBar::PaintTo(TCanvas& canvas) {
  canvas.Pen.Color = BorderColor;
  canvas.Brush.Clear = true;
  canvas.Rectangle(0, 0, width_, height_);
  canvas.Brush.Clear = false;
  const int filled = FilledWidth();
  canvas.Brush.Color = BarColor;
  canvas.FillRect(1, 1, 1 + filled, height_ - 1);
  canvas.Brush.Color = BackgroundColor;
  canvas.FillRect(1 + filled, 1, width_ - 1, height_ - 1);
}

LRESULT TFlatProgressBar::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      // Nothing is erased, because PaintTo covers every pixel of the client area; erasing first
      // would only flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      TCanvas canvas(dc);
      PaintTo(canvas);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      TCanvas canvas(reinterpret_cast<HDC>(wp));
      PaintTo(canvas);
      return 0;
    }
    case PBM_GETPOS:
      return position_;
    case PBM_GETRANGE: {
      PBRANGE* range = reinterpret_cast<PBRANGE*>(lp);
      // The structure can only be filled for a caller of this thread (a pointer from another
      // process means nothing here).
      if (range && !InSendMessage()) {
        range->iLow = min_;
        range->iHigh = max_;
      }
      // As with the system's bar, a nonzero wParam asks for the low limit and zero asks for the
      // high one.
      return wp ? min_ : max_;
    }
    default:
      break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}
