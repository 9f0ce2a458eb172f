// The standard controls of the programs' windows.
#pragma once

#include <string>
#include <vector>

#include "forms.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A text label: a STATIC control. Word-wrapped labels break lines at word boundaries; others
// stay on one line and are cut off at their right edge.
class TLabel : public TWinControl {
 public:
  TLabel(TWinControl* parent, const std::string& name, int left, int top, int width, int height,
         const std::string& caption, bool wordWrap = false, TAlignment alignment = taLeftJustify);
  // Transparent labels show their parent's background (the default).
  bool Transparent = true;
  // With ShowAccelChar off, "&" is shown as it is.
  void SetShowAccelChar(bool on);
  void SetCursorHand();
  // For lines that a long handler changes many times a second: the window takes the text and
  // paints it through the program's frame pacer, at once when a screen frame has passed since
  // the last paint, else with the next frame or flush (only the latest text of a frame).
  // Caption() gives the new text at once. withNextChange: the text goes to the screen only
  // together with the next paced change of another control (or at the next flush), never on
  // its own.
  void SetCaptionPaced(const std::string& caption, bool withNextChange = false);
  std::string Caption() const override;
  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  bool handCursor_ = false;
  bool captionPending_ = false;
};

class TButton : public TWinControl {
 public:
  TButton(TWinControl* parent, const std::string& name, int left, int top, int width, int height,
          const std::string& caption);

 protected:
  void Command(WORD code) override;
};

class TCheckBox : public TWinControl {
 public:
  TCheckBox(TWinControl* parent, const std::string& name, int left, int top, int width,
            int height, const std::string& caption);
  bool Checked() const;
  // Changing the state by program fires the click event, as a click by the user does.
  void SetChecked(bool checked);

 protected:
  void Command(WORD code) override;
};

class TRadioButton : public TWinControl {
 public:
  TRadioButton(TWinControl* parent, const std::string& name, int left, int top, int width,
               int height, const std::string& caption, bool firstOfGroup);
  bool Checked() const;
  void SetChecked(bool checked);

 protected:
  void Command(WORD code) override;
};

class TEdit : public TWinControl {
 public:
  TEdit(TWinControl* parent, const std::string& name, int left, int top, int width, int height,
        const std::string& text = "");
  std::string Text() const { return Caption(); }
  void SetText(const std::string& text) { SetCaption(text); }
};

// A multi-line text field. Read-only memos show the window colour (white).
class TMemo : public TWinControl {
 public:
  TMemo(TWinControl* parent, const std::string& name, int left, int top, int width, int height,
        bool readOnly, bool scrollBars);
  std::string Text() const { return Caption(); }
  // Lines separated by CR LF, a lone CR or a lone LF are shown as lines.
  void SetText(const std::string& text);
  void SetLines(const std::vector<std::string>& lines);
};

class TListBox : public TWinControl {
 public:
  TListBox(TWinControl* parent, const std::string& name, int left, int top, int width,
           int height);
  void Add(const std::string& item);
  void Clear();
  int Count() const;
  std::string Item(int index) const;
  int ItemIndex() const;
  void SetItemIndex(int index);

 protected:
  void Command(WORD code) override;
};

// The standard progress bar (smooth, one continuous bar).
class TProgressBar : public TWinControl {
 public:
  TProgressBar(TWinControl* parent, const std::string& name, int left, int top, int width,
               int height);
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetRange(int min, int max);
  void SetPosition(int position);

 private:
  int min_ = 0, max_ = 100, position_ = 0;
};

// A picture; with Stretch it fills its bounds, otherwise it is drawn at its top-left corner.
class TImage : public TGraphicControl {
 public:
  TImage(TWinControl* parent, const std::string& name, int left, int top, int width, int height);
  TBitmap& Picture() { return picture_; }
  void SetPicture(const TBitmap& picture);
  bool Stretch = false;
  void Paint(TCanvas& canvas) override;

 private:
  TBitmap picture_;
};

enum TBevelShape { bsTopLine, bsBottomLine, bsBox, bsFrame };

// An etched line or frame.
class TBevel : public TGraphicControl {
 public:
  TBevel(TWinControl* parent, const std::string& name, int left, int top, int width, int height,
         TBevelShape shape = bsTopLine);
  TBevelShape Shape;
  void Paint(TCanvas& canvas) override;
};

// A timer whose events run off the message loop.
class TTimer {
 public:
  TTimer(const std::string& name, UINT interval, bool enabled);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  UINT Interval() const { return interval_; }
  void SetInterval(UINT interval);
  TNotifyEvent OnTimer;
  const std::string& Name() const { return name_; }

 private:
  void Update();
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  static HWND Window();
  std::string name_;
  UINT interval_;
  bool enabled_;
  UINT_PTR id_ = 0;
};
