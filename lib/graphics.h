// Colours, fonts, canvases over device contexts and off-screen bitmaps.
#pragma once

#include <windows.h>
#include <cstdint>
#include <string>

typedef int32_t TColor;

// Plain colours are COLORREF values (0x00BBGGRR); system colours carry the high byte 0xFF and the
// index of the system colour in the low byte, so that they follow the user's colour scheme.
const TColor clSystemColor = static_cast<TColor>(0xFF000000);
const TColor clBlack = 0x000000;
const TColor clMaroon = 0x000080;
const TColor clGreen = 0x008000;
const TColor clOlive = 0x008080;
const TColor clNavy = 0x800000;
const TColor clPurple = 0x800080;
const TColor clTeal = 0x808000;
const TColor clGray = 0x808080;
const TColor clSilver = 0xC0C0C0;
const TColor clRed = 0x0000FF;
const TColor clLime = 0x00FF00;
const TColor clYellow = 0x00FFFF;
const TColor clBlue = 0xFF0000;
const TColor clFuchsia = 0xFF00FF;
const TColor clAqua = 0xFFFF00;
const TColor clWhite = 0xFFFFFF;
const TColor clBtnFace = clSystemColor | COLOR_BTNFACE;
const TColor clBtnShadow = clSystemColor | COLOR_BTNSHADOW;
const TColor clBtnHighlight = clSystemColor | COLOR_BTNHIGHLIGHT;
const TColor clBtnText = clSystemColor | COLOR_BTNTEXT;
const TColor clWindow = clSystemColor | COLOR_WINDOW;
const TColor clWindowText = clSystemColor | COLOR_WINDOWTEXT;
const TColor clGrayText = clSystemColor | COLOR_GRAYTEXT;
const TColor clHighlight = clSystemColor | COLOR_HIGHLIGHT;

// The RGB value of a colour; system colours through the system colour table.
COLORREF ColorToRGB(TColor color);

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4 };

class TFont {
 public:
  TFont();
  TFont(const TFont& other);
  TFont& operator=(const TFont& other);
  ~TFont();

  const std::string& Name() const { return name_; }
  int Size() const { return size_; }
  int Style() const { return style_; }
  TColor Color() const { return color_; }
  void SetName(const std::string& name);
  void SetSize(int points);
  void SetStyle(int style);
  void SetColor(TColor color) { color_ = color; }

  // The GDI font; made on first use after a change and owned by this object.
  HFONT Handle() const;

 private:
  void Release();
  std::string name_;
  int size_;
  int style_;
  TColor color_;
  mutable HFONT handle_;
};

class TPen {
 public:
  TColor Color = clBlack;
  int Width = 1;
};

class TBrush {
 public:
  TColor Color = clWhite;
  bool Clear = false;  // a clear brush fills nothing and leaves text backgrounds transparent
};

class TBitmap;

// Drawing operations on a device context. Pens, brushes and fonts are made for each operation
// from the current settings, so a change takes effect at the next call.
class TCanvas {
 public:
  TCanvas() = default;
  explicit TCanvas(HDC dc) : dc_(dc) {}
  HDC Handle() const { return dc_; }
  void SetHandle(HDC dc) { dc_ = dc; }

  TPen Pen;
  TBrush Brush;
  TFont Font;

  void FillRect(const RECT& r);
  void FillRect(int left, int top, int right, int bottom);
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  // Outline with the pen, inside filled with the brush unless it is clear.
  void Rectangle(int left, int top, int right, int bottom);
  void TextOut(int x, int y, const std::string& text);
  SIZE TextExtent(const std::string& text);
  int TextWidth(const std::string& text) { return TextExtent(text).cx; }
  int TextHeight(const std::string& text) { return TextExtent(text).cy; }
  void Draw(int x, int y, const TBitmap& bitmap);
  void StretchDraw(const RECT& dest, const TBitmap& bitmap);
  COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }
  void SetPixel(int x, int y, TColor color);

 private:
  HDC dc_ = nullptr;
  POINT pos_{0, 0};
};

// An off-screen bitmap (a 24-bit DIB section unless a handle is adopted) with its own canvas.
class TBitmap {
 public:
  TBitmap();
  TBitmap(const TBitmap& other);
  TBitmap& operator=(const TBitmap& other);
  ~TBitmap();

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return handle_ == nullptr || width_ == 0 || height_ == 0; }
  // Resizes to w x h; the content is kept where both sizes overlap.
  void SetSize(int w, int h);
  // Takes ownership of a bitmap handle (for example a decoded picture).
  void SetHandle(HBITMAP bitmap);
  HBITMAP Handle() const { return handle_; }
  void Clear();
  TCanvas& Canvas() { return canvas_; }
  HDC DC() const { return dc_; }

 private:
  void Select();
  HBITMAP handle_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  TCanvas canvas_;
};
