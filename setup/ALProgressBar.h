// TALProgressBar: a windowless gradient progress bar. It shows a position between Min and Max as
// a bar that grows from one edge, filled with one colour, a two- or three-colour gradient or a
// tiled picture, optionally divided into blocks, framed by a two-colour border and overlaid with
// a centred position text.
//
// Every paint is composed in an off-screen buffer and copied to the target in one operation. The
// gradient or tiled picture is cached in a fill pattern that only full paints rebuild, so that a
// position write can paint at once (straight onto the parent window, without the paint cycle)
// from inside long handlers that process no messages.
#pragma once

#include <stdexcept>
#include <string>

#include "forms.h"
#include "sysutils.h"
#include "graphics.h"

enum TBarColorStyle { cs1Color = 0, cs2Colors = 1, cs3Colors = 2 };

// The edge from which the bar grows; the first two are the horizontal directions.
enum TProgressDirection {
  pdLeftToRight = 0,
  pdRightToLeft = 1,
  pdBottomToTop = 2,
  pdTopToBottom = 3
};

// The range error of the gradient's colour step (a line index outside its section).
class EColorIndexError : public ERangeError {
 public:
  explicit EColorIndexError(const std::string& message) : ERangeError(message) {}
};

class TALProgressBar : public TGraphicControl {
 public:
  // A new bar is 200 x 20 pixels at (0, 0) with every property at its default.
  TALProgressBar(TWinControl* parent, const std::string& name);
  ~TALProgressBar() override;

  // Properties. Every write but SetPosition stores the value unchecked and invalidates.
  TColor BackgroundColor() const { return backgroundColor_; }
  void SetBackgroundColor(TColor value);
  // The owned picture, tiled as the fill when it is not empty. Changing it in place does not
  // repaint; SetBarBitmap copies the caller's picture and invalidates.
  TBitmap& BarBitmap() { return barBitmap_; }
  void SetBarBitmap(const TBitmap& picture);
  TColor BarColor1() const { return barColor1_; }
  void SetBarColor1(TColor value);
  TColor BarColor2() const { return barColor2_; }
  void SetBarColor2(TColor value);
  TColor BarColor3() const { return barColor3_; }
  void SetBarColor3(TColor value);
  TBarColorStyle BarColorStyle() const { return barColorStyle_; }
  void SetBarColorStyle(TBarColorStyle value);
  TColor BorderColor1() const { return borderColor1_; }
  void SetBorderColor1(TColor value);
  TColor BorderColor2() const { return borderColor2_; }
  void SetBorderColor2(TColor value);
  TProgressDirection Direction() const { return direction_; }
  void SetDirection(TProgressDirection value);
  int Max() const { return max_; }
  void SetMax(int value);
  int Min() const { return min_; }
  void SetMin(int value);
  bool Percentage() const { return percentage_; }
  void SetPercentage(bool value);
  int Position() const { return position_; }
  // Ignores a value equal to the current one or outside Min..Max; otherwise stores it and paints
  // at once, reusing the cached fill pattern.
  void SetPosition(int value);
  // The same check and store, but the paint goes through the program's frame pacer (at most one
  // per screen frame), for a run that moves the bar many times a second.
  void SetPositionPaced(int value);
  const std::string& PosTextPrefix() const { return posTextPrefix_; }
  void SetPosTextPrefix(const std::string& value);
  const std::string& PosTextSuffix() const { return posTextSuffix_; }
  void SetPosTextSuffix(const std::string& value);
  bool ShowBlocks() const { return showBlocks_; }
  void SetShowBlocks(bool value);
  bool ShowBorder() const { return showBorder_; }
  void SetShowBorder(bool value);
  bool ShowPosText() const { return showPosText_; }
  void SetShowPosText(bool value);

  // Takes the control's font into the drawing buffer, then invalidates.
  void FontChanged() override;

  // Composes the bar in the drawing buffer and copies it onto the canvas at (0, 0). A paint with
  // the rebuild flag set (every paint but the one of a position write) rebuilds the fill pattern.
  void Paint(TCanvas& canvas) override;

  // The gradient's colour of line k (1..n) of a section running from start to end.
  // Throws EColorIndexError for k outside 1..n.
  static TColor ColorStep(TColor start, TColor end, int k, int n);
  // The filled length of an inner length L for a position in min..max (halves to even).
  static int FilledLength(int min, int max, int position, int innerLength);
  // The filled length rounded to whole blocks of length s (unchanged when s < 1).
  static int BlockLength(int filled, int s);

  // The current state's numbers, as the next paint uses them.
  int InnerLength() const;
  int BlockSize() const;
  // The filled length including the rounding to blocks when ShowBlocks is on.
  int CurrentFilledLength() const;
  // The position text as the next paint writes it (also when ShowPosText is off).
  std::string PosText() const;

  // Test hooks: the number of paints so far, the rebuild flag, and a canvas that receives the
  // synchronous paint of a position write instead of the parent window.
  int PaintCount() const { return paintCount_; }
  bool RebuildFlag() const { return rebuild_; }
  void SetPaintTarget(TCanvas* canvas) { paintTarget_ = canvas; }

 private:
  void PaintPosition();
  void Changed();
  void DrawBar();
  void BuildFillPattern();
  void BuildGradient();
  void TilePicture();
  void DrawBlockGrid(const RECT& inner, int s);
  void DrawBorder();
  void DrawPosText();
  bool Horizontal() const { return direction_ == pdLeftToRight || direction_ == pdRightToLeft; }

  TBitmap buffer_;
  TColor borderColor1_ = clBtnShadow;
  TColor borderColor2_ = clBtnHighlight;
  TColor backgroundColor_ = clBtnFace;
  int position_ = 0;
  TBitmap barBitmap_;
  int min_ = 0;
  int max_ = 100;
  bool showBorder_ = true;
  TProgressDirection direction_ = pdLeftToRight;
  bool showPosText_ = true;
  std::string posTextSuffix_;
  std::string posTextPrefix_;
  TBarColorStyle barColorStyle_ = cs3Colors;
  TColor barColor1_ = clGreen;
  TColor barColor2_ = clYellow;
  TColor barColor3_ = clRed;
  bool rebuild_ = true;
  TBitmap fillPattern_;
  bool percentage_ = false;
  bool showBlocks_ = false;

  int paintCount_ = 0;
  TCanvas* paintTarget_ = nullptr;
};
