/*
 * Wraps the standard window-system controls and two self-painted ones. Each windowed control sets
 * its bounds and text or colour fields and then creates its window with CreateHandle and the
 * control's class name and styles. Command receives the control's notification code and turns the
 * relevant ones into Click. TImage and TBevel draw on a canvas in Paint. TLabel's paced captions
 * go through the frame pacer. Every TTimer shares one hidden message-only window, and a map from
 * timer id to object sends each WM_TIMER to its timer.
 */
#include "controls.h"

#include <commctrl.h>

#include <map>

#include "application.h"
#include "framepacer.h"

// ---------------------------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TWinControl* parent, const std::string& name, int left, int top, int width,
               int height, const std::string& caption, bool wordWrap, TAlignment alignment)
    : TWinControl(parent, name) {
  InitBounds(left, top, width, height);
  caption_ = caption;
  // Without SS_NOTIFY a static control lets mouse messages through to its parent, so neither the
  // hand cursor nor the click would reach this label.
  DWORD style = SS_NOTIFY;
  // Alignment wins over wordWrap: right-aligned and centred statics always wrap, and wordWrap only
  // chooses between the two left styles.
  if (alignment == taRightJustify) {
    style |= SS_RIGHT;
  } else if (alignment == taCenter) {
    style |= SS_CENTER;
  } else {
    style |= wordWrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
  }
  CreateHandle("Static", style, 0);
}

void TLabel::SetShowAccelChar(bool on) {
  LONG_PTR style = GetWindowLongPtrA(hwnd_, GWL_STYLE);
  // SS_NOPREFIX turns off the "&" underline, so showing the accelerator means clearing it.
  style = on ? (style & ~SS_NOPREFIX) : (style | SS_NOPREFIX);
  SetWindowLongPtrA(hwnd_, GWL_STYLE, style);
  // Erasing and repainting draws the text again under the new style.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

void TLabel::SetCursorHand() { handCursor_ = true; }

void TLabel::SetCaptionPaced(const std::string& caption, bool withNextChange) {
  caption_ = caption;
  // Without a window only the stored text changes.
  if (!hwnd_) return;
  // Every text a window takes is a round trip to the window system; a text that the next one
  // replaces before the screen shows it need not make it.
  captionPending_ = true;
  // The paint runs later and reads caption_ when it runs, so several calls within one frame send
  // only the last text.
  auto paint = [this] {
    captionPending_ = false;
    // A line that cycles through a few texts is often back at the one on the screen by the
    // next frame: nothing to send or paint then.
    if (TWinControl::Caption() == caption_) return;
    // The window's own text handling only: the static control would paint itself at once.
    DefWindowProcA(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption_.c_str()));
    FramePacer().AfterKeptPaints([this] { PaintNow(); });
  };
  // Keep holds the change until another paced change or a flush happens; Paint may show it on its
  // own.
  if (withNextChange) {
    FramePacer().Keep(this, paint);
  } else {
    FramePacer().Paint(this, paint);
  }
}

std::string TLabel::Caption() const {
  // While a paint is pending the window still holds the old text, so the stored one is returned.
  return captionPending_ ? caption_ : TWinControl::Caption();
}

LRESULT TLabel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_SETCURSOR && handCursor_) {
    // Returning TRUE stops default handling from setting the class cursor again.
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return TRUE;
  }
  if (msg == WM_LBUTTONUP) {
    // Default handling runs first, then the click event.
    LRESULT r = TWinControl::WndProc(msg, wp, lp);
    Click();
    return r;
  }
  return TWinControl::WndProc(msg, wp, lp);
}

// ---------------------------------------------------------------------------------------------
// Buttons

TButton::TButton(TWinControl* parent, const std::string& name, int left, int top, int width,
                 int height, const std::string& caption)
    : TWinControl(parent, name) {
  InitBounds(left, top, width, height);
  caption_ = caption;
  CreateHandle("Button", BS_PUSHBUTTON | WS_TABSTOP, 0);
}

void TButton::Command(WORD code) {
  if (code == BN_CLICKED) Click();
}

TCheckBox::TCheckBox(TWinControl* parent, const std::string& name, int left, int top, int width,
                     int height, const std::string& caption)
    : TWinControl(parent, name) {
  InitBounds(left, top, width, height);
  caption_ = caption;
  CreateHandle("Button", BS_AUTOCHECKBOX | WS_TABSTOP, 0);
}

bool TCheckBox::Checked() const {
  return SendMessageA(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TCheckBox::SetChecked(bool checked) {
  // When the state does not change, no message is sent and no click fires: SetChecked(true) on a
  // checked box does nothing.
  if (checked == Checked()) return;
  SendMessageA(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  Click();
}

void TCheckBox::Command(WORD code) {
  if (code == BN_CLICKED) Click();
}

TRadioButton::TRadioButton(TWinControl* parent, const std::string& name, int left, int top,
                           int width, int height, const std::string& caption, bool firstOfGroup)
    : TWinControl(parent, name) {
  InitBounds(left, top, width, height);
  caption_ = caption;
  // WS_GROUP on the first button starts the group that arrow-key navigation moves within.
  CreateHandle("Button", BS_AUTORADIOBUTTON | WS_TABSTOP | (firstOfGroup ? WS_GROUP : 0), 0);
}

bool TRadioButton::Checked() const {
  return SendMessageA(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TRadioButton::SetChecked(bool checked) {
  if (checked == Checked()) return;
  // Every other radio button of the same parent is unchecked, whatever WS_GROUP says, so each
  // parent forms one group here.
  if (checked && parent_) {
    // Exactly one radio button of a parent is checked.
    for (TControl* c : parent_->Controls()) {
      auto* r = dynamic_cast<TRadioButton*>(c);
      if (r && r != this) SendMessageA(r->Handle(), BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  SendMessageA(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
  // Unchecking fires no click.
  if (checked) Click();
}

void TRadioButton::Command(WORD code) {
  if (code == BN_CLICKED) Click();
}

// ---------------------------------------------------------------------------------------------
// Edits

TEdit::TEdit(TWinControl* parent, const std::string& name, int left, int top, int width,
             int height, const std::string& text)
    : TWinControl(parent, name) {
  InitBounds(left, top, width, height);
  caption_ = text;
  color_ = clWindow;
  CreateHandle("Edit", ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE);
  // No length limit beyond the system's own.
  SendMessageA(hwnd_, EM_SETLIMITTEXT, 0, 0);
}

namespace {

// Splits text into lines at CR LF, a lone CR or a lone LF.
std::vector<std::string> SplitLines(const std::string& text) {
  // "any" is true while characters have been read since the last line end. "a\nb" gives "a", "b",
  // while "a\n" gives only "a" and "" gives no lines.
  std::vector<std::string> lines;
  std::string cur;
  bool any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    any = true;
    if (ch == '\r' || ch == '\n') {
      lines.push_back(cur);
      cur.clear();
      any = false;
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += ch;
    }
  }
  if (any) lines.push_back(cur);
  return lines;
}

}  // namespace

TMemo::TMemo(TWinControl* parent, const std::string& name, int left, int top, int width,
             int height, bool readOnly, bool scrollBars)
    : TWinControl(parent, name) {
  InitBounds(left, top, width, height);
  color_ = clWindow;
  // ES_WANTRETURN makes Enter insert a line break rather than act as a dialog key.
  DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_TABSTOP | ES_WANTRETURN;
  if (readOnly) style |= ES_READONLY;
  if (scrollBars) style |= WS_HSCROLL | WS_VSCROLL;
  CreateHandle("Edit", style, WS_EX_CLIENTEDGE);
  SendMessageA(hwnd_, EM_SETLIMITTEXT, 0, 0);
}

// A multi-line edit control breaks lines only at CR LF, so lines are joined with it and no break
// is added after the last line.
void TMemo::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text += "\r\n";
    text += lines[i];
  }
  SetCaption(text);
}

// Splitting and joining again turns a lone CR or LF into CR LF.
void TMemo::SetText(const std::string& text) { SetLines(SplitLines(text)); }

// ---------------------------------------------------------------------------------------------
// TListBox

TListBox::TListBox(TWinControl* parent, const std::string& name, int left, int top, int width,
                   int height)
    : TWinControl(parent, name) {
  InitBounds(left, top, width, height);
  color_ = clWindow;
  // LBS_NOTIFY makes the list box send LBN_SELCHANGE. Without LBS_SORT, Add keeps the order items
  // are added in. LBS_NOINTEGRALHEIGHT keeps the given height exactly.
  CreateHandle("ListBox", LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP,
               WS_EX_CLIENTEDGE);
}

void TListBox::Add(const std::string& item) {
  SendMessageA(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void TListBox::Clear() { SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0); }

int TListBox::Count() const { return static_cast<int>(SendMessageA(hwnd_, LB_GETCOUNT, 0, 0)); }

std::string TListBox::Item(int index) const {
  LRESULT n = SendMessageA(hwnd_, LB_GETTEXTLEN, index, 0);
  // An index outside the list gives an empty string.
  if (n == LB_ERR) return std::string();
  // One extra byte holds the terminating zero the control writes.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = SendMessageA(hwnd_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&s[0]));
  s.resize(n == LB_ERR ? 0 : static_cast<size_t>(n));
  return s;
}

int TListBox::ItemIndex() const {
  // Gives LB_ERR (-1) when nothing is selected.
  return static_cast<int>(SendMessageA(hwnd_, LB_GETCURSEL, 0, 0));
}

// An index of -1 clears the selection.
void TListBox::SetItemIndex(int index) { SendMessageA(hwnd_, LB_SETCURSEL, index, 0); }

void TListBox::Command(WORD code) {
  // LBN_SELCHANGE comes only from the user's changes, so SetItemIndex fires no click.
  if (code == LBN_SELCHANGE) Click();
}

// ---------------------------------------------------------------------------------------------
// TProgressBar

TProgressBar::TProgressBar(TWinControl* parent, const std::string& name, int left, int top,
                           int width, int height)
    : TWinControl(parent, name) {
  InitBounds(left, top, width, height);
  CreateHandle(PROGRESS_CLASSA, PBS_SMOOTH, 0);
  SetRange(0, 100);
}

void TProgressBar::SetRange(int min, int max) {
  min_ = min;
  max_ = max;
  // PBM_SETRANGE32 takes full int limits rather than 16-bit ones.
  SendMessageA(hwnd_, PBM_SETRANGE32, min, max);
  SendMessageA(hwnd_, PBM_SETPOS, position_, 0);
}

void TProgressBar::SetPosition(int position) {
  // With the range 0..100, SetPosition(150) stores and shows 100, and SetPosition(-5) stores and
  // shows 0.
  if (position < min_) position = min_;
  if (position > max_) position = max_;
  position_ = position;
  SendMessageA(hwnd_, PBM_SETPOS, position, 0);
}

// ---------------------------------------------------------------------------------------------
// TImage, TBevel

TImage::TImage(TWinControl* parent, const std::string& name, int left, int top, int width,
               int height)
    : TGraphicControl(parent, name) {
  InitBounds(left, top, width, height);
}

void TImage::SetPicture(const TBitmap& picture) {
  picture_ = picture;
  Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
  if (picture_.Empty()) return;
  if (Stretch) {
    // Coordinates are the control's own, so the rectangle starts at 0,0 and covers the whole
    // control.
    RECT r{0, 0, width_, height_};
    canvas.StretchDraw(r, picture_);
  } else {
    canvas.Draw(0, 0, picture_);
  }
}

TBevel::TBevel(TWinControl* parent, const std::string& name, int left, int top, int width,
               int height, TBevelShape shape)
    : TGraphicControl(parent, name), Shape(shape) {
  InitBounds(left, top, width, height);
}

void TBevel::Paint(TCanvas& canvas) {
  RECT r{0, 0, width_, height_};
  switch (Shape) {
    case bsTopLine:
      // A 2-pixel strip at the top holds the etched line; bsBottomLine uses the last 2 pixels.
      r.bottom = 2;
      DrawEdge(canvas.Handle(), &r, EDGE_ETCHED, BF_TOP);
      break;
    case bsBottomLine:
      r.top = height_ - 2;
      DrawEdge(canvas.Handle(), &r, EDGE_ETCHED, BF_BOTTOM);
      break;
    case bsBox:
      DrawEdge(canvas.Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
      break;
    case bsFrame:
      DrawEdge(canvas.Handle(), &r, EDGE_ETCHED, BF_RECT);
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// TTimer

namespace {
std::map<UINT_PTR, TTimer*>& Timers() {
  // A function-local map is built on first use, so a timer constructed during static
  // initialisation still finds it.
  static std::map<UINT_PTR, TTimer*> timers;
  return timers;
}
// Ids start at 1 and are never reused.
UINT_PTR g_nextTimer = 1;
}  // namespace

HWND TTimer::Window() {
  static HWND wnd = nullptr;
  // The window is registered and created once, on first use. HWND_MESSAGE makes it message-only:
  // it is never shown but still receives WM_TIMER.
  if (!wnd) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VelkinTimerWindow";
    RegisterClassA(&wc);
    wnd = CreateWindowA("VelkinTimerWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                        GetModuleHandleA(nullptr), nullptr);
  }
  return wnd;
}

LRESULT CALLBACK TTimer::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER) {
    // wParam is the timer id. An id no longer in the map belongs to a timer already destroyed and
    // is ignored, as is a disabled timer or one with no handler.
    auto it = Timers().find(wp);
    if (it != Timers().end() && it->second->enabled_ && it->second->OnTimer) {
      TTimer* t = it->second;
      if (Application) {
        // Through Guard, an error leaving the handler shows the error box and the timer keeps
        // running.
        Application->Guard(t->OnTimer);
      } else {
        t->OnTimer();
      }
    }
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

TTimer::TTimer(const std::string& name, UINT interval, bool enabled)
    : name_(name), interval_(interval), enabled_(enabled), id_(g_nextTimer++) {
  Timers()[id_] = this;
  // Starts the system timer when the timer is enabled with a non-zero interval.
  Update();
}

TTimer::~TTimer() {
  // The system timer stops before the map forgets the id, so this object is no longer reached.
  KillTimer(Window(), id_);
  Timers().erase(id_);
}

void TTimer::SetEnabled(bool enabled) {
  // Setting the same state again does nothing. SetInterval always restarts the countdown, even
  // with the same interval.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(UINT interval) {
  interval_ = interval;
  Update();
}

void TTimer::Update() {
  KillTimer(Window(), id_);
  // Killing the timer first restarts the countdown. An interval of 0 leaves the timer stopped even
  // while enabled.
  if (enabled_ && interval_ > 0) SetTimer(Window(), id_, interval_, nullptr);
}
