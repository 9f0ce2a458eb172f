// Controls and forms: every window of the programs is a TForm subclass whose controls are members
// created in its constructor. Controls with a Windows counterpart are real child windows (labels
// are STATIC controls, buttons BUTTON controls, ...); bevels, images and the gradient bar are
// windowless TGraphicControls painted by their parent.
#pragma once

#include <windows.h>
#include <functional>
#include <string>
#include <vector>

#include "graphics.h"

class TWinControl;
class TForm;

LRESULT CALLBACK VelkinWndProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK VelkinSubclassProc(HWND, UINT, WPARAM, LPARAM);

typedef std::function<void()> TNotifyEvent;
typedef std::function<void(WORD key)> TKeyEvent;
typedef std::function<void(int button, int x, int y)> TMouseEvent;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TControl {
 public:
  explicit TControl(TWinControl* parent, const std::string& name);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return name_; }
  TWinControl* Parent() const { return parent_; }
  TForm* OwnerForm() const;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  RECT BoundsRect() const { return RECT{left_, top_, left_ + width_, top_ + height_}; }
  virtual void SetBounds(int left, int top, int width, int height);
  void SetWidth(int w) { SetBounds(left_, top_, w, height_); }
  void SetHeight(int h) { SetBounds(left_, top_, width_, h); }
  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  // The control's font; a control takes its parent's font when it is created.
  TFont& Font() { return font_; }
  virtual void FontChanged();
  TColor Color() const { return color_; }
  virtual void SetColor(TColor color);

  virtual std::string Caption() const { return caption_; }
  virtual void SetCaption(const std::string& caption);

  // Marks the control for repainting; Repaint paints it at once.
  virtual void Invalidate();
  virtual void Repaint();

  TNotifyEvent OnClick;
  TMouseEvent OnMouseUp;
  TKeyEvent OnKeyUp;

  // Event entry points (guarded: an error shows the standard error box).
  void Click();
  void MouseUp(int button, int x, int y);
  void KeyUp(WORD key);

 protected:
  virtual void BoundsChanged() {}
  // Sets the design position and size before the control's window exists.
  void InitBounds(int left, int top, int width, int height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
  }

  std::string name_;
  TWinControl* parent_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  bool visible_ = true;
  bool enabled_ = true;
  TFont font_;
  TColor color_ = clBtnFace;
  std::string caption_;
  friend class TWinControl;
};

// A control without a window of its own: its parent paints it.
class TGraphicControl : public TControl {
 public:
  TGraphicControl(TWinControl* parent, const std::string& name);
  ~TGraphicControl() override;
  // Draws the control; the canvas's origin is the control's top-left corner.
  virtual void Paint(TCanvas& canvas) = 0;
  void Invalidate() override;
  void Repaint() override;
  void SetVisible(bool visible) override;

 protected:
  void BoundsChanged() override;
  // Paints at once on the screen, through a canvas on the parent's window, bypassing the paint
  // cycle (used by controls that must show a change while the program processes no messages).
  void PaintNow();
};

class TWinControl : public TControl {
 public:
  TWinControl(TWinControl* parent, const std::string& name);
  ~TWinControl() override;

  HWND Handle() const { return hwnd_; }
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool visible) override;
  void SetEnabled(bool enabled) override;
  void FontChanged() override;
  std::string Caption() const override;
  void SetCaption(const std::string& caption) override;
  void Invalidate() override;
  void Repaint() override;
  void Update();
  void SetFocus();
  bool Focused() const;

  const std::vector<TControl*>& Controls() const { return controls_; }
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  // Lays out the aligned children (top, bottom, left, right, client).
  void Realign();
  int ClientWidth() const;
  int ClientHeight() const;

  // The object behind one of our windows or subclassed controls.
  static TWinControl* FromHandle(HWND hwnd);

  virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);

 protected:
  // Paints at once on the screen: the window paints its client area into a device context of
  // its own (WM_PRINTCLIENT), bypassing the paint cycle and its round trips (invalidating,
  // validating, hiding the caret); for controls that must show a change while the program
  // processes no messages.
  void PaintNow();
  // Creates a standard Windows control as this control's window.
  void CreateHandle(const char* cls, DWORD style, DWORD exStyle);
  // Creates a window of our own registered class (forms, panels).
  void CreateOwnHandle(const char* cls, DWORD style, DWORD exStyle, HWND parent);
  LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);
  void PaintGraphicControls(HDC dc, const RECT& clip);
  // Background, windowless controls and layout of our own windows; true when handled.
  bool OwnWindowMessage(UINT msg, LRESULT& result);
  // Called for WM_COMMAND / WM_NOTIFY from a child window of this control.
  virtual void Command(WORD code) { (void)code; }
  virtual LRESULT Notify(NMHDR* hdr) { (void)hdr; return 0; }
  // WM_CTLCOLOR* for one of our children: returns the brush to use or nullptr for the default.
  HBRUSH ChildColor(HDC dc, HWND child, UINT msg);
  HBRUSH BackgroundBrush();

  HWND hwnd_ = nullptr;
  WNDPROC oldProc_ = nullptr;  // set for subclassed standard controls
  std::vector<TControl*> controls_;
  HBRUSH bgBrush_ = nullptr;
  COLORREF bgBrushColor_ = 0;

  friend LRESULT CALLBACK VelkinWndProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK VelkinSubclassProc(HWND, UINT, WPARAM, LPARAM);
  friend class TGraphicControl;
};

// A panel: a plain child window with a background colour that holds other controls.
class TPanel : public TWinControl {
 public:
  TPanel(TWinControl* parent, const std::string& name);
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormBorderStyle { bsSingle, bsDialog };

// A top-level window. Its window class is named after the C++ class (for example "TSchritt1"),
// so that other programs and tests can find it.
class TForm : public TWinControl {
 public:
  // style: bsSingle (caption, system menu with close box) or bsDialog without system menu.
  TForm(const std::string& className, const std::string& caption, int clientWidth,
        int clientHeight, TFormBorderStyle style = bsSingle, bool systemMenu = true);
  ~TForm() override;

  const std::string& ClassName() const { return className_; }
  void SetClientSize(int w, int h);
  void SetVisible(bool visible) override;
  // Makes the window visible and brings it to the front; the show event runs first.
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // A close request: the close event decides (default: hide; the main window ends the program).
  void Close();
  void BringToFront();

  std::function<void()> OnShow;
  std::function<void(TCloseAction& action)> OnClose;

  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void CenterOnDesktop();
  std::string className_;
  bool centred_ = false;
  HWND lastFocus_ = nullptr;
};
