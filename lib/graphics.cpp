/*
 * Turns TColor values into RGB, builds GDI fonts on demand, and draws on device contexts. TFont
 * keeps its settings and makes its HFONT only when Handle is asked for, dropping it whenever a
 * setting that shapes the font changes. Each TCanvas operation makes its pen or brush from the
 * current settings and selects it through the scoped Selected helper, which puts the previous
 * object back afterwards. TBitmap owns a memory DC with its bitmap selected, and its canvas draws
 * into that DC.
 */
#include "graphics.h"

#include <algorithm>

COLORREF ColorToRGB(TColor color) {
  // System colours are negative because their high byte is 0xFF; the low byte is the index, so
  // clBtnFace yields GetSysColor(COLOR_BTNFACE). For plain colours only the high byte is masked
  // off, so clRed stays 0x0000FF.
  if (color < 0) return GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color) & 0x00FFFFFF;
}

// ---------------------------------------------------------------------------------------------
// TFont

TFont::TFont() : name_("Tahoma"), size_(8), style_(0), color_(clWindowText), handle_(nullptr) {}

// The handle is not copied, so each TFont owns its own HFONT; the copy makes one the first time
// Handle is called.
TFont::TFont(const TFont& other)
    : name_(other.name_), size_(other.size_), style_(other.style_), color_(other.color_),
      handle_(nullptr) {}

TFont& TFont::operator=(const TFont& other) {
  if (this != &other) {
    // Releasing the handle before the settings change makes the next Handle call build a font from
    // the new settings.
    Release();
    name_ = other.name_;
    size_ = other.size_;
    style_ = other.style_;
    color_ = other.color_;
  }
  return *this;
}

TFont::~TFont() { Release(); }

void TFont::Release() {
  if (handle_) DeleteObject(handle_);
  handle_ = nullptr;
}

void TFont::SetName(const std::string& name) {
  // The handle is dropped only on a real change, so setting the same value keeps the cached font.
  // SetColor never drops it, because colour is applied at drawing time and is not part of the GDI
  // font.
  if (name != name_) { name_ = name; Release(); }
}

void TFont::SetSize(int points) {
  if (points != size_) { size_ = points; Release(); }
}

void TFont::SetStyle(int style) {
  if (style != style_) { style_ = style; Release(); }
}

HFONT TFont::Handle() const {
  if (!handle_) {
    HDC screen = GetDC(nullptr);
    // Points become pixels, and a negative height asks for the character height rather than the
    // cell height. At 96 dpi, 8 pt gives -MulDiv(8, 96, 72) = -11.
    int height = -MulDiv(size_, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style_ & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (style_ & fsUnderline) ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(lf.lfFaceName, name_.c_str(), LF_FACESIZE);
    handle_ = CreateFontIndirectA(&lf);
  }
  return handle_;
}

// ---------------------------------------------------------------------------------------------
// TCanvas

namespace {

// Selects a GDI object for the lifetime of the scope and deletes it afterwards when owned.
class Selected {
 public:
  // The previous object is kept so the destructor can select it again first; GDI will not delete
  // an object that is still selected.
  Selected(HDC dc, HGDIOBJ obj, bool owned) : dc_(dc), obj_(obj), owned_(owned) {
    old_ = SelectObject(dc_, obj_);
  }
  ~Selected() {
    SelectObject(dc_, old_);
    if (owned_) DeleteObject(obj_);
  }

 private:
  HDC dc_;
  HGDIOBJ obj_;
  HGDIOBJ old_;
  bool owned_;
};

}  // namespace

void TCanvas::FillRect(const RECT& r) {
  if (Brush.Clear) return;
  HBRUSH brush = CreateSolidBrush(ColorToRGB(Brush.Color));
  ::FillRect(dc_, &r, brush);
  DeleteObject(brush);
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
  RECT r{left, top, right, bottom};
  FillRect(r);
}

void TCanvas::MoveTo(int x, int y) {
  pos_ = {x, y};
  MoveToEx(dc_, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  // The pen is made for this call only and is deleted when it leaves scope; pos_ sets the start
  // point, so the line begins at the last MoveTo or LineTo.
  Selected pen(dc_, CreatePen(PS_SOLID, Pen.Width, ColorToRGB(Pen.Color)), true);
  MoveToEx(dc_, pos_.x, pos_.y, nullptr);
  ::LineTo(dc_, x, y);
  pos_ = {x, y};
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  Selected pen(dc_, CreatePen(PS_SOLID, Pen.Width, ColorToRGB(Pen.Color)), true);
  // A clear brush uses the stock NULL_BRUSH, which is not owned and is never deleted; a solid
  // brush is owned.
  HGDIOBJ brushObj = Brush.Clear ? GetStockObject(NULL_BRUSH)
                                 : static_cast<HGDIOBJ>(CreateSolidBrush(ColorToRGB(Brush.Color)));
  Selected brush(dc_, brushObj, !Brush.Clear);
  ::Rectangle(dc_, left, top, right, bottom);
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  // The HFONT belongs to the TFont, so it is selected with owned set to false.
  Selected font(dc_, Font.Handle(), false);
  SetTextColor(dc_, ColorToRGB(Font.Color()));
  if (Brush.Clear) {
    SetBkMode(dc_, TRANSPARENT);
  } else {
    SetBkMode(dc_, OPAQUE);
    SetBkColor(dc_, ColorToRGB(Brush.Color));
  }
  ::TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()));
}

SIZE TCanvas::TextExtent(const std::string& text) {
  Selected font(dc_, Font.Handle(), false);
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  BitBlt(dc_, x, y, bitmap.Width(), bitmap.Height(), bitmap.DC(), 0, 0, SRCCOPY);
}

void TCanvas::StretchDraw(const RECT& dest, const TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  // HALFTONE averages source pixels when shrinking, and it needs the brush origin reset after it
  // is set.
  SetStretchBltMode(dc_, HALFTONE);
  SetBrushOrgEx(dc_, 0, 0, nullptr);
  StretchBlt(dc_, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top,
             bitmap.DC(), 0, 0, bitmap.Width(), bitmap.Height(), SRCCOPY);
}

void TCanvas::SetPixel(int x, int y, TColor color) { ::SetPixel(dc_, x, y, ColorToRGB(color)); }

// ---------------------------------------------------------------------------------------------
// TBitmap

TBitmap::TBitmap() {
  // No bitmap is selected yet; SetSize or SetHandle selects one, and the canvas draws into this
  // DC.
  dc_ = CreateCompatibleDC(nullptr);
  canvas_.SetHandle(dc_);
}

TBitmap::TBitmap(const TBitmap& other) : TBitmap() { *this = other; }

TBitmap& TBitmap::operator=(const TBitmap& other) {
  if (this == &other) return *this;
  Clear();
  if (!other.Empty()) {
    SetSize(other.width_, other.height_);
    BitBlt(dc_, 0, 0, width_, height_, other.dc_, 0, 0, SRCCOPY);
  }
  return *this;
}

TBitmap::~TBitmap() {
  Clear();
  DeleteDC(dc_);
}

void TBitmap::Clear() {
  if (handle_) {
    SelectObject(dc_, old_);
    DeleteObject(handle_);
  }
  handle_ = nullptr;
  old_ = nullptr;
  width_ = height_ = 0;
}

void TBitmap::Select() { old_ = SelectObject(dc_, handle_); }

void TBitmap::SetSize(int w, int h) {
  // Negative sizes become 0, but the DIB is still at least 1x1 so a handle exists; width_ and
  // height_ stay 0, so Empty() is true.
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width_ && h == height_ && handle_) return;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = std::max(w, 1);
  // A negative height makes a top-down DIB, with its first row at the top.
  bi.bmiHeader.biHeight = -std::max(h, 1);
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP fresh = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC tmp = CreateCompatibleDC(nullptr);
  HGDIOBJ tmpOld = SelectObject(tmp, fresh);
  // Only the overlap is copied: going from 100x50 to 80x60 copies 80x50.
  if (handle_) BitBlt(tmp, 0, 0, std::min(w, width_), std::min(h, height_), dc_, 0, 0, SRCCOPY);
  SelectObject(tmp, tmpOld);
  DeleteDC(tmp);
  // Clear runs only after the old content has been copied out of dc_, since it deletes the old
  // bitmap.
  Clear();
  handle_ = fresh;
  width_ = w;
  height_ = h;
  Select();
}

void TBitmap::SetHandle(HBITMAP bitmap) {
  Clear();
  if (!bitmap) return;
  BITMAP info{};
  GetObject(bitmap, sizeof(info), &info);
  handle_ = bitmap;
  width_ = info.bmWidth;
  // Top-down bitmaps report a negative bmHeight, so the absolute value is stored.
  height_ = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  Select();
}
