/*
 * Builds a control hierarchy over Win32 windows. TControl holds bounds, font, colour and events;
 * TGraphicControl has no window and its parent paints it; TWinControl owns an HWND. A process-wide
 * table, filled by TagWindow or at WM_NCCREATE, maps each window to its object, and both window
 * procedures look the object up there and call its virtual WndProc. Standard controls are
 * subclassed with VelkinSubclassProc and fall back to their old procedure, while forms and panels
 * use VelkinWndProc with DefWindowProc as the fallback. Parents pass WM_COMMAND, WM_NOTIFY and the
 * colour messages on to the child objects.
 */
#include "forms.h"

#include <windowsx.h>

#include <algorithm>
#include <map>
#include <unordered_map>

#include "application.h"
#include "framepacer.h"

namespace {

const char* const kObjectProp = "VelkinObject";

// Which object each of our windows belongs to. Looked up for every message, so it is kept in the
// process: a window property would be a round trip to the window system each time.
std::unordered_map<HWND, TWinControl*>& Objects() {
  static std::unordered_map<HWND, TWinControl*> objects;
  return objects;
}
const char* const kNameProp = "VelkinName";
// Child-window identifiers are handed out in turn, starting at 1000, one per created child.
int g_nextId = 1000;

void GuardCall(const std::function<void()>& f) {
  if (!f) return;
  // Before an application object exists, the handler is called directly, without Guard.
  if (Application) {
    Application->Guard(f);
  } else {
    f();
  }
}

// Registers one of our window classes once.
void RegisterOwnClass(const char* cls) {
  static std::map<std::string, bool> registered;
  // operator[] inserts false for a new class name, so only the first call registers the class and
  // later calls return here.
  if (registered[cls]) return;
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  // CS_DBLCLKS makes the window system send double-click messages to these windows.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = VelkinWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Uses the executable's icon resource 1, or the standard application icon if the executable has
  // none.
  wc.hIcon = LoadIcon(GetModuleHandleA(nullptr), MAKEINTRESOURCE(1));
  if (!wc.hIcon) wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.lpszClassName = cls;
  RegisterClassExA(&wc);
  registered[cls] = true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TWinControl* parent, const std::string& name) : name_(name), parent_(parent) {
  if (parent_) {
    // A child starts with its parent's font and colour.
    font_ = parent_->Font();
    color_ = parent_->Color();
  }
}

TControl::~TControl() {
  // Any pending paced paint for this control is dropped. The parent then loses the pointer, so it
  // no longer lays out or paints a destroyed control.
  FramePacer().Forget(this);
  if (parent_) parent_->RemoveControl(this);
}

TForm* TControl::OwnerForm() const {
  const TControl* c = this;
  while (c->parent_) c = c->parent_;
  // Walks up to the topmost control; the result is null when that control is not a form.
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged();
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  // The parent lays out all of its aligned children again, so the new alignment takes effect at
  // once.
  if (parent_) parent_->Realign();
}

void TControl::SetVisible(bool visible) { visible_ = visible; }
void TControl::SetEnabled(bool enabled) { enabled_ = enabled; }
void TControl::FontChanged() { Invalidate(); }
void TControl::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}
void TControl::SetCaption(const std::string& caption) {
  caption_ = caption;
  Invalidate();
}
// The base control has nothing to paint; windowless and windowed controls override both methods.
void TControl::Invalidate() {}
void TControl::Repaint() {}

void TControl::Click() { GuardCall(OnClick); }
void TControl::MouseUp(int button, int x, int y) {
  // The lambda captures by reference, which works because GuardCall runs it before MouseUp
  // returns.
  if (OnMouseUp) GuardCall([&] { OnMouseUp(button, x, y); });
}
void TControl::KeyUp(WORD key) {
  if (OnKeyUp) GuardCall([&] { OnKeyUp(key); });
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(TWinControl* parent, const std::string& name)
    : TControl(parent, name) {
  if (parent_) parent_->InsertControl(this);
}

// Invalidates the area the control covered, so the parent repaints that area without it.
TGraphicControl::~TGraphicControl() { Invalidate(); }

void TGraphicControl::Invalidate() {
  if (parent_ && parent_->Handle()) {
    RECT r = BoundsRect();
    InvalidateRect(parent_->Handle(), &r, FALSE);
  }
}

void TGraphicControl::Repaint() {
  Invalidate();
  if (parent_ && parent_->Handle()) UpdateWindow(parent_->Handle());
}

void TGraphicControl::SetVisible(bool visible) {
  // Only a real change invalidates. The TRUE erases as well, because hiding must uncover the
  // parent's background.
  if (visible == visible_) return;
  visible_ = visible;
  if (parent_ && parent_->Handle()) {
    RECT r = BoundsRect();
    InvalidateRect(parent_->Handle(), &r, TRUE);
  }
}

void TGraphicControl::BoundsChanged() {
  // The whole parent is invalidated, because the old bounds are already overwritten and unknown
  // here.
  if (parent_ && parent_->Handle()) InvalidateRect(parent_->Handle(), nullptr, TRUE);
}

void TGraphicControl::PaintNow() {
  if (!parent_ || !parent_->Handle() || !visible_) return;
  HWND h = parent_->Handle();
  HDC dc = GetDC(h);
  int saved = SaveDC(dc);
  // Clipping to the control and moving the origin let Paint draw in the control's own coordinates,
  // as it does in PaintGraphicControls.
  IntersectClipRect(dc, left_, top_, left_ + width_, top_ + height_);
  SetViewportOrgEx(dc, left_, top_, nullptr);
  TCanvas canvas(dc);
  canvas.Font = font_;
  Paint(canvas);
  RestoreDC(dc, saved);
  ReleaseDC(h, dc);
}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TWinControl* parent, const std::string& name) : TControl(parent, name) {
  if (parent_) parent_->InsertControl(this);
}

TWinControl::~TWinControl() {
  // Children outliving this object get parent_ cleared first, so their destructors do not call
  // RemoveControl on a destroyed parent; the loop runs over a copy of the list.
  std::vector<TControl*> children = controls_;
  for (TControl* c : children) c->parent_ = nullptr;
  controls_.clear();
  if (hwnd_) {
    HANDLE atom = GetPropA(hwnd_, kNameProp);
    // Frees the global atom added by TagWindow; a window without a name has no such property and
    // no atom.
    if (atom) GlobalDeleteAtom(static_cast<ATOM>(reinterpret_cast<UINT_PTR>(atom)));
    RemovePropA(hwnd_, kNameProp);
    RemovePropA(hwnd_, kObjectProp);
    Objects().erase(hwnd_);
    // The original procedure is restored before DestroyWindow, so the destroy messages go to the
    // control's own procedure and not to this object.
    if (oldProc_) SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(oldProc_));
    DestroyWindow(hwnd_);
  }
  if (bgBrush_) DeleteObject(bgBrush_);
}

TWinControl* TWinControl::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  const auto it = Objects().find(hwnd);
  return it == Objects().end() ? nullptr : it->second;
}

void TWinControl::InsertControl(TControl* c) { controls_.push_back(c); }

void TWinControl::RemoveControl(TControl* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
}

static void TagWindow(HWND hwnd, TWinControl* obj, const std::string& name) {
  SetPropA(hwnd, kObjectProp, obj);
  Objects()[hwnd] = obj;
  // The design name as a global atom, so that test drivers in another process can find a control
  // by the name its window's code uses.
  if (!name.empty()) {
    ATOM atom = GlobalAddAtomA(name.c_str());
    // The atom number itself is stored as the property's handle value.
    SetPropA(hwnd, kNameProp, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(atom)));
  }
}

void TWinControl::CreateHandle(const char* cls, DWORD style, DWORD exStyle) {
  HWND parentWnd = parent_ ? parent_->Handle() : nullptr;
  // Standard controls are always child windows here, and whether they start visible follows
  // visible_.
  style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (visible_) style |= WS_VISIBLE;
  hwnd_ = CreateWindowExA(exStyle, cls, caption_.c_str(), style, left_, top_, width_, height_,
                          parentWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(g_nextId++)),
                          GetModuleHandleA(nullptr), nullptr);
  TagWindow(hwnd_, this, name_);
  oldProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(VelkinSubclassProc)));
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
}

void TWinControl::CreateOwnHandle(const char* cls, DWORD style, DWORD exStyle, HWND parent) {
  RegisterOwnClass(cls);
  // Without a parent the window is top-level, as a form is: it gets no child style and no
  // identifier.
  if (parent) style |= WS_CHILD | WS_CLIPSIBLINGS;
  // Passing this as the creation parameter lets VelkinWndProc bind the object at WM_NCCREATE,
  // before TagWindow runs.
  hwnd_ = CreateWindowExA(exStyle, cls, caption_.c_str(), style, left_, top_, width_, height_,
                          parent,
                          parent ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(g_nextId++))
                                 : nullptr,
                          GetModuleHandleA(nullptr), this);
  TagWindow(hwnd_, this, name_);
}

LRESULT TWinControl::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
  // Subclassed standard controls fall back to their original procedure; windows of our own classes
  // fall back to DefWindowProcA.
  if (oldProc_) return CallWindowProcA(oldProc_, hwnd_, msg, wp, lp);
  return DefWindowProcA(hwnd_, msg, wp, lp);
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  if (hwnd_) {
    if (dynamic_cast<TForm*>(this)) return;  // forms size through their client area
    MoveWindow(hwnd_, left, top, width, height, TRUE);
    // Moving or sizing a windowed control lays out its own aligned children again.
    Realign();
  }
}

void TWinControl::SetVisible(bool visible) {
  visible_ = visible;
  // SW_SHOWNA shows the control without activating its window.
  if (hwnd_) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (hwnd_) EnableWindow(hwnd_, enabled);
}

void TWinControl::FontChanged() {
  if (hwnd_) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), TRUE);
}

std::string TWinControl::Caption() const {
  if (!hwnd_) return caption_;
  int n = GetWindowTextLengthA(hwnd_);
  // One extra byte holds the NUL that GetWindowTextA writes, and the string is then trimmed to the
  // count actually copied, which is zero on failure.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(hwnd_, &s[0], n + 1);
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

void TWinControl::SetCaption(const std::string& caption) {
  caption_ = caption;
  if (hwnd_) SetWindowTextA(hwnd_, caption.c_str());
}

void TWinControl::Invalidate() {
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void TWinControl::Repaint() {
  if (hwnd_) {
    InvalidateRect(hwnd_, nullptr, TRUE);
    UpdateWindow(hwnd_);
  }
}

void TWinControl::PaintNow() {
  if (!hwnd_) return;
  HDC dc = GetDC(hwnd_);
  if (!dc) return;
  SendMessageA(hwnd_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  ReleaseDC(hwnd_, dc);
}

void TWinControl::Update() {
  if (hwnd_) UpdateWindow(hwnd_);
}

void TWinControl::SetFocus() {
  if (hwnd_) ::SetFocus(hwnd_);
}

bool TWinControl::Focused() const { return hwnd_ && GetFocus() == hwnd_; }

int TWinControl::ClientWidth() const {
  RECT r{0, 0, width_, height_};
  // Before the window exists, the stored size stands in for the client area.
  if (hwnd_) GetClientRect(hwnd_, &r);
  return r.right;
}

int TWinControl::ClientHeight() const {
  RECT r{0, 0, width_, height_};
  if (hwnd_) GetClientRect(hwnd_, &r);
  return r.bottom;
}

void TWinControl::Realign() {
  RECT area{0, 0, ClientWidth(), ClientHeight()};
  // Pass order: top, bottom, left, right, then client, each pass cutting its controls from the
  // remaining area. Example: in a 400x300 area, a top control 30 high gets (0,0,400,30), a left
  // control 100 wide gets (0,30,100,270), and a client control gets (100,30,300,270).
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (TControl* c : controls_) {
      if (c->Align() != pass || !c->Visible()) continue;
      switch (pass) {
        case alTop:
          c->SetBounds(area.left, area.top, area.right - area.left, c->Height());
          area.top += c->Height();
          break;
        case alBottom:
          c->SetBounds(area.left, area.bottom - c->Height(), area.right - area.left, c->Height());
          area.bottom -= c->Height();
          break;
        case alLeft:
          c->SetBounds(area.left, area.top, c->Width(), area.bottom - area.top);
          area.left += c->Width();
          break;
        case alRight:
          c->SetBounds(area.right - c->Width(), area.top, c->Width(), area.bottom - area.top);
          area.right -= c->Width();
          break;
        default:
          // alClient takes whatever area is left.
          c->SetBounds(area.left, area.top, area.right - area.left, area.bottom - area.top);
          break;
      }
    }
  }
}

HBRUSH TWinControl::BackgroundBrush() {
  COLORREF c = ColorToRGB(color_);
  // The brush is kept and rebuilt only when the colour changes; the destructor deletes the last
  // one.
  if (!bgBrush_ || bgBrushColor_ != c) {
    if (bgBrush_) DeleteObject(bgBrush_);
    bgBrush_ = CreateSolidBrush(c);
    bgBrushColor_ = c;
  }
  return bgBrush_;
}

HBRUSH TWinControl::ChildColor(HDC dc, HWND child, UINT msg) {
  TWinControl* c = FromHandle(child);
  if (!c) return nullptr;
  SetTextColor(dc, ColorToRGB(c->Font().Color()));
  if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
    char cls[16] = {0};
    GetClassNameA(child, cls, sizeof cls);
    // A class name longer than the buffer is cut short, so it can never compare equal to "Edit".
    if (lstrcmpiA(cls, "Edit") == 0) {
      // Read-only edits report as static; they keep their own colour.
      SetBkColor(dc, ColorToRGB(c->Color()));
      return c->BackgroundBrush();
    }
    // Labels, check boxes and buttons draw their text transparently over the parent's own
    // background brush.
    SetBkMode(dc, TRANSPARENT);
    return BackgroundBrush();
  }
  // Edits and list boxes paint in their own control's colour.
  SetBkColor(dc, ColorToRGB(c->Color()));
  return c->BackgroundBrush();
}

void TWinControl::PaintGraphicControls(HDC dc, const RECT& clip) {
  for (TControl* c : controls_) {
    auto* g = dynamic_cast<TGraphicControl*>(c);
    if (!g || !g->Visible()) continue;
    RECT b = g->BoundsRect(), x;
    // Controls outside the area being painted are skipped.
    if (!IntersectRect(&x, &b, &clip)) continue;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, b.left, b.top, b.right, b.bottom);
    SetViewportOrgEx(dc, b.left, b.top, nullptr);
    TCanvas canvas(dc);
    canvas.Font = g->Font();
    if (Application) {
      // Paint runs through Application->Guard when an application exists, in the same way as the
      // event handlers.
      Application->Guard([&] { g->Paint(canvas); });
    } else {
      g->Paint(canvas);
    }
    RestoreDC(dc, saved);
  }
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (lp) {
        // A nonzero lParam is the window of the child control that sent the notification; when lp
        // is zero the message falls through to the default handling.
        TWinControl* c = FromHandle(reinterpret_cast<HWND>(lp));
        if (c) {
          // HIWORD(wParam) is the notification code, such as BN_CLICKED.
          c->Command(HIWORD(wp));
          return 0;
        }
      }
      break;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      TWinControl* c = FromHandle(hdr->hwndFrom);
      if (c) return c->Notify(hdr);
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: {
      HBRUSH b = ChildColor(reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp), msg);
      if (b) return reinterpret_cast<LRESULT>(b);
      break;
    }
    case WM_KEYUP:
      // The key and mouse-up events fire, and the message then still goes on to the default
      // handling.
      KeyUp(static_cast<WORD>(wp));
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      MouseUp(msg == WM_LBUTTONUP ? 0 : msg == WM_RBUTTONUP ? 1 : 2, GET_X_LPARAM(lp),
              GET_Y_LPARAM(lp));
      break;
    default:
      break;
  }
  return DefaultProc(msg, wp, lp);
}

// Window procedure of our own window classes (forms, panels).
LRESULT CALLBACK VelkinWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TWinControl* self = nullptr;
  // Messages that arrive before WM_NCCREATE find no object yet and go to DefWindowProcA.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    self = static_cast<TWinControl*>(cs->lpCreateParams);
    if (self) {
      self->hwnd_ = hwnd;
      SetPropA(hwnd, kObjectProp, self);
      Objects()[hwnd] = self;
    }
  } else {
    self = TWinControl::FromHandle(hwnd);
  }
  if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
  const LRESULT r = self->WndProc(msg, wp, lp);
  // A handle of a window that is gone may be given to a new one.
  if (msg == WM_NCDESTROY) Objects().erase(hwnd);
  return r;
}

// Window procedure put in front of the standard controls' own, so that their key and mouse events
// reach the control objects.
LRESULT CALLBACK VelkinSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TWinControl* self = TWinControl::FromHandle(hwnd);
  if (!self) return DefWindowProcA(hwnd, msg, wp, lp);
  const LRESULT r = self->WndProc(msg, wp, lp);
  if (msg == WM_NCDESTROY) Objects().erase(hwnd);
  return r;
}

// Our own windows (forms, panels) paint their background colour and their windowless controls
// themselves, in one pass, and lay out their aligned children when they are resized.
bool TWinControl::OwnWindowMessage(UINT msg, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      // A nonzero result tells the system the background is done; WM_PAINT fills it together with
      // the children, which avoids flicker.
      result = 1;
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      // Only the update rectangle is filled, and the windowless children are then painted over it.
      FillRect(dc, &ps.rcPaint, BackgroundBrush());
      PaintGraphicControls(dc, ps.rcPaint);
      EndPaint(hwnd_, &ps);
      result = 0;
      return true;
    }
    case WM_SIZE:
      Realign();
      // Returns false so that, after the layout, the message also reaches the default handling.
      return false;
    default:
      return false;
  }
}

// ---------------------------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TWinControl* parent, const std::string& name) : TWinControl(parent, name) {
  // Default size of a panel until the caller sets its bounds.
  width_ = 185;
  height_ = 41;
  CreateOwnHandle("TPanel", WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                  parent ? parent->Handle() : nullptr);
  // CreateOwnHandle sends no WM_SETFONT, so the panel sends it itself.
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
}

LRESULT TPanel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (OwnWindowMessage(msg, result)) return result;
  return TWinControl::WndProc(msg, wp, lp);
}

// ---------------------------------------------------------------------------------------------
// TForm

TForm::TForm(const std::string& className, const std::string& caption, int clientWidth,
             int clientHeight, TFormBorderStyle style, bool systemMenu)
    : TWinControl(nullptr, className), className_(className) {
  caption_ = caption;
  // The form is created hidden; SetVisible centres it and shows it.
  visible_ = false;
  DWORD ws = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
  DWORD ex = WS_EX_CONTROLPARENT;
  if (systemMenu) ws |= WS_SYSMENU;
  if (style == bsDialog) ex |= WS_EX_DLGMODALFRAME;
  RECT r{0, 0, clientWidth, clientHeight};
  // Turns the wanted client size into a window size for these styles. The result is the first
  // size, which SetClientSize then corrects against the real frame.
  AdjustWindowRectEx(&r, ws, FALSE, ex);
  width_ = r.right - r.left;
  height_ = r.bottom - r.top;
  CreateOwnHandle(className.c_str(), ws, ex, nullptr);
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Handle()), FALSE);
  // Fix the client area exactly (the non-client metrics of the running system decide the rest).
  SetClientSize(clientWidth, clientHeight);
}

TForm::~TForm() = default;

void TForm::SetClientSize(int w, int h) {
  RECT wr, cr;
  GetWindowRect(hwnd_, &wr);
  GetClientRect(hwnd_, &cr);
  // The window size minus the client size is the frame. Example: a 416-wide window with a 400-wide
  // client area has 16 pixels of frame, so a 300-wide client area needs a 316-wide window.
  int ww = (wr.right - wr.left) - cr.right + w;
  int wh = (wr.bottom - wr.top) - cr.bottom + h;
  width_ = ww;
  height_ = wh;
  SetWindowPos(hwnd_, nullptr, 0, 0, ww, wh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Realign();
}

void TForm::CenterOnDesktop() {
  RECT wr, work;
  GetWindowRect(hwnd_, &wr);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  // Example: a work area 1920 wide starting at 0 and a 400-wide window give x = 760.
  int x = work.left + ((work.right - work.left) - w) / 2;
  int y = work.top + ((work.bottom - work.top) - h) / 2;
  SetWindowPos(hwnd_, nullptr, std::max(0, x), std::max(0, y), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  left_ = x;
  top_ = y;
}

void TForm::SetVisible(bool visible) {
  if (visible) {
    // The form is centred only on its first show, so a form the user has moved keeps its place
    // afterwards.
    if (!centred_) {
      CenterOnDesktop();
      centred_ = true;
    }
    bool wasVisible = IsWindowVisible(hwnd_);
    visible_ = true;
    // OnShow fires only when the form goes from hidden to shown.
    if (!wasVisible && OnShow) GuardCall(OnShow);
    if (!visible_) return;  // the show event hid the window again
    ShowWindow(hwnd_, SW_SHOW);
    BringToFront();
    if (!wasVisible) {
      // Put the focus on the first control in the tab order, as a dialog does.
      HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
      if (first) ::SetFocus(first);
    }
    UpdateWindow(hwnd_);
  } else {
    visible_ = false;
    ShowWindow(hwnd_, SW_HIDE);
  }
}

void TForm::BringToFront() {
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd_);
  SetActiveWindow(hwnd_);
}

void TForm::Close() {
  // The handler may change the action, which starts as caHide.
  TCloseAction action = caHide;
  if (OnClose) GuardCall([&] { OnClose(action); });
  if (action == caNone) return;
  if (Application && Application->MainForm() == this) {
    // Closing the main window ends the program.
    Application->Terminate();
    return;
  }
  // caFree is treated like caHide here: the form is hidden, not destroyed.
  if (action == caHide || action == caFree) Hide();
  if (action == caMinimize) ShowWindow(hwnd_, SW_MINIMIZE);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ERASEBKGND:
    case WM_PAINT:
    case WM_SIZE: {
      LRESULT result = 0;
      if (OwnWindowMessage(msg, result)) return result;
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        // Remembers the focused control when the form is deactivated, and puts the focus back on
        // it when the form is activated again, if it is still a child of this form.
        lastFocus_ = GetFocus();
      } else if (lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_)) {
        ::SetFocus(lastFocus_);
        // Returning 0 keeps the default handling from moving the focus elsewhere.
        return 0;
      }
      break;
    case WM_COMMAND:
      // Enter and Esc arrive as IDOK / IDCANCEL from the dialog manager: no button answers them.
      if (lp == 0 && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) return 0;
      break;
    default:
      break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}
