// TFlatProgressBar: a flat progress bar. One continuous bar that fills from the left over the
// range Min..Max inside a thin one-colour frame, without the 3-D look of the system's bar.
//
// It is a window of its own (class "TFlatProgressBar") so that a position write can repaint it
// at once while the program processes no messages, and so that other programs can read its
// state: it answers PBM_GETPOS and PBM_GETRANGE like the system's progress bar.
#pragma once

#include <string>

#include "forms.h"

class TFlatProgressBar : public TWinControl {
 public:
  TFlatProgressBar(TWinControl* parent, const std::string& name, int left, int top, int width,
                   int height);

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMin(int value);
  void SetMax(int value);
  // A value outside Min..Max is clamped; the bar is repainted at once.
  void SetPosition(int value);
  // The same clamp and store; the paint goes through the program's frame pacer, and a position
  // that does not change is not painted again.
  void SetPositionPaced(int value);

  TColor BorderColor = clGray;
  TColor BarColor = static_cast<TColor>(0x00C56A31);  // a medium blue (BGR)
  TColor BackgroundColor = clWhite;

  // Draws the bar into a canvas whose origin is the bar's top-left corner.
  void PaintTo(TCanvas& canvas);
  // Width in pixels of the filled part for the current position.
  int FilledWidth() const;

  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  int min_ = 0, max_ = 100, position_ = 0;
};
