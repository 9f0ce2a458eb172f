// autoinstall: installs a medium through the real Setup.exe the way a person would, for the demo,
// the screenshots and the benchmark.
//
//   autoinstall.exe <medium folder> [--screenshots <dir>] [--destination <path>] [--quiet]
//                   [--quit-prompt] [--timeout <seconds>]
//
// It starts <medium>\Setup.exe, goes forward on every wizard page (accepting the licence, typing
// the destination when one is given), presses Install, waits for the finish page (on the restart
// page it chooses "later" and goes on), presses "&Beenden" and waits for the program's end.
// --screenshots saves a picture of every window it meets as <dir>\NN-<class>.bmp, and one of the
// installation window during its file step as <dir>\NN-TInstall-run.bmp. A picture is saved only
// when it shows that window: the window was on the screen, uncovered, with the same caption
// before and after the capture; otherwise no file is written and a missing_picture line says so.
// --quit-prompt asks the quit prompt once on the welcome page (and answers No) to picture it.
//
//   autoinstall.exe --uninstall <uninstaller> <record> [--quiet] [--timeout <seconds>]
// removes an installation again: it starts the uninstaller with the record, answers "&Ja" and
// waits for the finish page (uninstall_ms: from "&Ja" to the finish page being visible), then
// closes that page with its close box.
//
// Results go to stdout as key=value lines:
//   result=finished | failed
//   destination=<the destination folder as the wizard passed it on>
//   install_ms=<from pressing Install to the finish page (or restart page) being visible>
//   peak_working_set_bytes=<Setup.exe's peak working set>
//   peak_pagefile_bytes=<Setup.exe's peak private bytes>
//   message_box=<caption>|<text>   (one line per box that the walk did not expect)
//   screenshot=<file>              (one line per picture)
//   missing_picture=<name>|<why>   (one line per picture that could not be taken truly)
// Progress goes to stderr unless --quiet. Exit code 0 when the installation reached the finish
// page and the program ended, 1 otherwise, 2 for wrong arguments.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "driver.h"

using namespace e2e;

namespace {

struct Options {
  std::string medium;
  std::string screenshots;
  std::string destination;
  bool has_destination = false;
  bool quiet = false;
  bool quit_prompt = false;
  std::string uninstaller;  // --uninstall: the uninstaller; medium then holds the record
  DWORD timeout_ms = 600000;
};

Options g_opt;

// Progress for a person on a Linux terminal: the setup program's texts (code page 1252) in UTF-8.
void Log(const std::string& text) {
  if (g_opt.quiet) return;
  std::wstring wide(text.size(), L'\0');
  wide.resize(MultiByteToWideChar(1252, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                  static_cast<int>(wide.size())));
  std::string utf8(wide.size() * 3, '\0');
  utf8.resize(WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                  &utf8[0], static_cast<int>(utf8.size()), nullptr, nullptr));
  std::fprintf(stderr, "autoinstall: %s\n", utf8.c_str());
  std::fflush(stderr);
}

void Result(const std::string& key, const std::string& value) {
  std::printf("%s=%s\n", key.c_str(), value.c_str());
  std::fflush(stdout);
}

double NowMs() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

// ---------------------------------------------------------------------------------------------
// Pictures

// Writes a 24-bit bottom-up BMP of the bitmap.
bool SaveBitmap(HDC dc, HBITMAP bmp, int width, int height, const std::string& path) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  const int stride = (width * 3 + 3) & ~3;
  std::vector<unsigned char> pixels(static_cast<size_t>(stride) * height);
  if (!GetDIBits(dc, bmp, 0, height, pixels.data(), &bi, DIB_RGB_COLORS)) return false;
  BITMAPFILEHEADER fh = {};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(pixels.size());
  bi.bmiHeader.biSizeImage = static_cast<DWORD>(pixels.size());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(&fh, sizeof fh, 1, f) == 1 &&
            std::fwrite(&bi.bmiHeader, sizeof(BITMAPINFOHEADER), 1, f) == 1 &&
            std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
  return std::fclose(f) == 0 && ok;
}

// True when the picture holds more than one colour (a capture that failed is one flat colour).
bool HasContent(HDC dc, HBITMAP bmp, int width, int height) {
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  std::vector<DWORD> px(static_cast<size_t>(width) * height);
  if (!GetDIBits(dc, bmp, 0, height, px.data(), &bi, DIB_RGB_COLORS)) return false;
  // Only the lower half (the first rows of a bottom-up picture): a window whose frame is drawn
  // but whose client area is not painted yet has no content either.
  const size_t half = static_cast<size_t>(width) * (height / 2);
  for (size_t i = 0; i < half; ++i)
    if ((px[i] & 0xFFFFFF) != (px[0] & 0xFFFFFF)) return true;
  return false;
}

int g_shot = 0;

// A picture of the window's screen rectangle as it is on the desktop; with fallback, PrintWindow
// when the desktop gives no picture. Empty when nothing could be pictured.
struct Picture {
  HBITMAP bmp = nullptr;
  int width = 0, height = 0;
  POINT client = {0, 0};  // where the client area starts in the picture
  const char* how = "";

  void Free() {
    if (bmp) DeleteObject(bmp);
    bmp = nullptr;
  }
};

Picture Capture(const Window& w, bool fallback) {
  Picture pic;
  RECT r = w.ScreenRect();
  pic.width = r.right - r.left;
  pic.height = r.bottom - r.top;
  if (pic.width <= 0 || pic.height <= 0) return pic;
  POINT origin = {0, 0};
  ClientToScreen(w.Handle(), &origin);
  pic.client = {origin.x - r.left, origin.y - r.top};
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  pic.bmp = CreateCompatibleBitmap(screen, pic.width, pic.height);
  HGDIOBJ old = SelectObject(mem, pic.bmp);
  BitBlt(mem, 0, 0, pic.width, pic.height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
  SelectObject(mem, old);
  pic.how = "desktop";
  if (!HasContent(mem, pic.bmp, pic.width, pic.height)) {
    if (fallback) {
      old = SelectObject(mem, pic.bmp);
      PrintWindow(w.Handle(), mem, 0);
      SelectObject(mem, old);
      pic.how = "PrintWindow";
    } else {
      pic.Free();
    }
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return pic;
}

// The picture's pixels, top row first, as 0x00RRGGBB.
std::vector<DWORD> Pixels(const Picture& pic) {
  std::vector<DWORD> px(static_cast<size_t>(pic.width) * pic.height);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = pic.width;
  bi.bmiHeader.biHeight = -pic.height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  const bool ok = pic.bmp && GetDIBits(screen, pic.bmp, 0, pic.height, px.data(), &bi,
                                       DIB_RGB_COLORS) == pic.height;
  ReleaseDC(nullptr, screen);
  if (!ok) return {};
  for (DWORD& p : px) p &= 0xFFFFFF;
  return px;
}

void Save(Picture& pic, const std::string& label) {
  if (!pic.bmp) return;
  char name[300];
  std::snprintf(name, sizeof name, "%02d-%s.bmp", ++g_shot, label.c_str());
  const std::string path = JoinPath(g_opt.screenshots, name);
  HDC screen = GetDC(nullptr);
  bool ok = SaveBitmap(screen, pic.bmp, pic.width, pic.height, path);
  ReleaseDC(nullptr, screen);
  pic.Free();
  if (ok) {
    Result("screenshot", path);
    Log("picture " + std::string(name) + " (" + pic.how + ")");
  } else {
    Log("picture " + std::string(name) + " could not be saved");
  }
}

void Missing(const std::string& label, const std::string& why) {
  Result("missing_picture", label + "|" + why);
  Log("no picture " + label + ": " + why);
}

// The text that the window system holds for a window (what a label last painted). Unlike
// WM_GETTEXT this asks nothing of the window's thread, which may be busy with the installation.
std::string ShownText(const Window& w) {
  if (!w) return "";
  char buf[1024] = {};
  GetWindowTextA(w.Handle(), buf, sizeof buf);
  return buf;
}

// What decides whether a capture of the window's rectangle shows that window: it is visible, no
// visible top-level window above it overlaps it, and its caption.
struct Look {
  bool shown = false;
  std::string caption;
  bool operator==(const Look& o) const { return shown == o.shown && caption == o.caption; }
};

Look LookAt(const Window& w) {
  Look look;
  if (!w || !w.Visible()) return look;
  look.caption = ShownText(w);
  const RECT r = w.ScreenRect();
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (h == w.Handle()) {
      look.shown = true;
      break;
    }
    RECT o, common;
    if (IsWindowVisible(h) && GetWindowRect(h, &o) && IntersectRect(&common, &r, &o)) break;
  }
  return look;
}

// A picture of the window, saved as <label> only when the window was on the screen throughout.
void Screenshot(const Window& w, const std::string& label) {
  if (g_opt.screenshots.empty() || !w) return;
  const Look before = LookAt(w);
  Picture pic = Capture(w, true);
  const Look after = LookAt(w);
  if (before.shown && before == after) {
    Save(pic, label);
  } else {
    pic.Free();
    Missing(label, "the window was not on the screen throughout its capture");
  }
}

// The preparation window is visible only for a moment while the start-up works: pictured again
// and again as long as it stays visible, and the last picture that shows it painted and on the
// screen throughout is kept (the welcome page appears over it before it is hidden).
void ScreenshotWhilePainting(const Window& w, const std::string& label) {
  if (g_opt.screenshots.empty()) return;
  Picture pic;
  const double until = NowMs() + 5000;
  while (NowMs() < until) {
    // A picture taken at once shows the window before its first paint; a longer pause may miss
    // it: the window is often on the screen for only a few tens of milliseconds.
    Sleep(5);
    const Look before = LookAt(w);
    Picture p = Capture(w, false);
    const Look after = LookAt(w);
    if (!after.shown) {  // the window may have gone or been covered while it was pictured
      p.Free();
      if (!w.Visible()) break;
      continue;
    }
    if (p.bmp && before == after) {
      pic.Free();
      pic = p;
    } else {
      p.Free();
    }
  }
  if (pic.bmp) Save(pic, label);
  else Missing(label, "the preparation window was gone before it could be pictured");
}

// Lets a window that just appeared finish painting before it is pictured.
void Settle() {
  if (!g_opt.screenshots.empty()) Sleep(400);
}

// ---------------------------------------------------------------------------------------------
// Memory of the setup program

struct Peak {
  SIZE_T working_set = 0;
  SIZE_T pagefile = 0;
};

void SampleMemory(HANDLE process, Peak& peak) {
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  if (GetProcessMemoryInfo(process, &pmc, sizeof pmc)) {
    if (pmc.PeakWorkingSetSize > peak.working_set) peak.working_set = pmc.PeakWorkingSetSize;
    if (pmc.PeakPagefileUsage > peak.pagefile) peak.pagefile = pmc.PeakPagefileUsage;
  }
}

// ---------------------------------------------------------------------------------------------
// The walk

Window Control(const Window& page, const std::string& design_name, const std::string& cls,
               const std::string& text) {
  Window c = page.FindNamed(design_name);
  return c ? c : page.Child(cls, text);
}

void PressForward(const Window& page) {
  Window b = page.FindNamed("Button2");
  if (!b) b = page.Child("Button", "&Weiter");
  Log(page.ClassName() + ": " + b.Text());
  b.Click();
}

// An unexpected message box: reported, pictured, and answered with its most harmless button.
void AnswerMessageBox(const Window& w) {
  MsgBox box(w);
  std::string text = box.Text();
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  Result("message_box", box.Caption() + "|" + text);
  Settle();
  Screenshot(w, "message-box");
  std::vector<int> ids = box.ButtonIds();
  for (int id : {IDOK, IDNO, IDCANCEL}) {
    for (int have : ids)
      if (have == id) {
        box.Press(id);
        return;
      }
  }
  if (!ids.empty()) box.Press(ids.front());
}

// How often the observer looks whether a run has ended: often enough to time a run of a few
// seconds to about a percent, seldom enough that the looks (a few requests to the window system
// each) take little from the run: looking every 5 ms measured about 6 percent more time per
// file than every 20 ms (2,000 files of 50 KB, four pairs).
constexpr DWORD kRunLookMs = 20;

// Whether the process shows a visible top-level window of one of these classes, for a loop that
// asks many times a second while the program works: every look costs the window system (a single
// server that the watched program waits for too) a few requests. The windows found are looked at
// directly, and the list of windows is walked again only every 100 ms, for a window that was not
// there before (a message box).
class TWindowWatch {
 public:
  TWindowWatch(const Program& p, std::initializer_list<const char*> classes)
      : p_(p), classes_(classes) {}
  bool Shows() {
    const double now = NowMs();
    if (lastScan_ < 0 || now - lastScan_ >= 100) {
      lastScan_ = now;
      known_.clear();
      for (const char* cls : classes_) {
        for (HWND h = FindWindowExA(nullptr, nullptr, cls, nullptr); h;
             h = FindWindowExA(nullptr, h, cls, nullptr)) {
          DWORD pid = 0;
          GetWindowThreadProcessId(h, &pid);
          if (pid == p_.Pid()) known_.push_back(h);
        }
      }
    }
    for (HWND h : known_) {
      if (IsWindowVisible(h)) return true;
    }
    return false;
  }

 private:
  const Program& p_;
  std::vector<const char*> classes_;
  std::vector<HWND> known_;
  double lastScan_ = -1;
};

bool IsMessageBox(const Window& w) {
  return w.ClassName() == "#32770" && w.FindChildById(0xFFFF);
}

// ---------------------------------------------------------------------------------------------
// The installation window at work

// The step lines of the file step: every payload file is extracted, copied to its target and its
// extracted copy removed.
const std::vector<std::string> kFileStepLines = {
    "Setup extrahiert Dateien...", "Setup kopiert Dateien...",
    "Setup entfernt temporäre Dateien..."};

bool IsFileStepLine(const std::string& step) {
  return std::find(kFileStepLines.begin(), kFileStepLines.end(), step) != kFileStepLines.end();
}

// An item line of the file step that names a payload file by its target (the removal's line
// names the archive entry's number instead).
bool NamesPayloadFile(const std::string& item) {
  const std::string open = "Datei \"";
  if (item.compare(0, open.size(), open) != 0) return false;
  for (const std::string close : {"\" wird extrahiert...", "\" wird kopiert..."}) {
    if (item.size() > open.size() + close.size() &&
        item.compare(item.size() - close.size(), close.size(), close) == 0) {
      const std::string name =
          item.substr(open.size(), item.size() - open.size() - close.size());
      return name.find('\\') != std::string::npos;
    }
  }
  return false;
}

// Whether the item line is one that the step line stands above: a file being extracted under
// "Setup extrahiert Dateien...", a file being copied under "Setup kopiert Dateien...".
bool ItemBelongsToStep(const std::string& step, const std::string& item) {
  auto endsWith = [&](const std::string& end) {
    return item.size() >= end.size() && item.compare(item.size() - end.size(), end.size(), end) == 0;
  };
  if (step == kFileStepLines[0]) return endsWith("\" wird extrahiert...");
  if (step == kFileStepLines[1]) return endsWith("\" wird kopiert...");
  return false;
}

// Whether the installation window's bar stands part-way in the picture: during the file step it
// fills from the left in one colour, so its first and last inner columns differ only then. The
// bar is drawn on the window itself (it has no window of its own to ask for its place): at 50,201
// in the client area, 370 x 17 with a one-pixel border.
bool BarPartWay(const Picture& pic, const std::vector<DWORD>& px) {
  const int y = pic.client.y + 201 + 17 / 2;
  const int first = pic.client.x + 50 + 1, last = pic.client.x + 50 + 370 - 2;
  if (px.empty() || y < 0 || y >= pic.height || first < 0 || last >= pic.width) return false;
  const size_t row = static_cast<size_t>(y) * pic.width;
  return px[row + first] != px[row + last];
}

// Where a child window lies in a picture of its top-level window, and its pixels there.
struct Region {
  RECT r = {};
  bool Inside(const Picture& pic) const {
    return r.left >= 0 && r.top >= 0 && r.right <= pic.width && r.bottom <= pic.height &&
           r.right > r.left && r.bottom > r.top;
  }
  std::vector<DWORD> Of(const Picture& pic, const std::vector<DWORD>& px) const {
    std::vector<DWORD> out;
    if (!Inside(pic) || px.empty()) return out;
    for (int y = r.top; y < r.bottom; ++y) {
      const DWORD* row = &px[static_cast<size_t>(y) * pic.width];
      out.insert(out.end(), row + r.left, row + r.right);
    }
    return out;
  }
};

Region RegionOf(const Window& top, const Window& child) {
  Region reg;
  RECT t = top.ScreenRect(), c = child.ScreenRect();
  reg.r = {c.left - t.left, c.top - t.top, c.right - t.left, c.bottom - t.top};
  return reg;
}

// Renders a line as a label of the setup program shows it, to tell which text a picture shows:
// a static control of the label's style and size with the class library's font (Tahoma, 8
// points), painted with the same message (WM_PRINTCLIENT) on the background of its window, in a
// window of this program that is never shown.
class TLineRenderer {
 public:
  TLineRenderer(const Window& label, COLORREF background) {
    static const bool registered = [] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "AutoinstallLineRenderer";
      return RegisterClassA(&wc) != 0;
    }();
    RECT r = label.ScreenRect();
    width_ = r.right - r.left;
    height_ = r.bottom - r.top;
    brush_ = CreateSolidBrush(background);
    HDC screen = GetDC(nullptr);
    const int points = 8;
    LOGFONTA lf = {};
    lf.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(lf.lfFaceName, "Tahoma", LF_FACESIZE);
    font_ = CreateFontIndirectA(&lf);
    if (!registered || width_ <= 0 || height_ <= 0) return;
    parent_ = CreateWindowExA(0, "AutoinstallLineRenderer", "", WS_POPUP, 0, 0, width_ + 10,
                              height_ + 10, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!parent_) return;
    SetWindowLongPtrA(parent_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(brush_));
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(label.Handle(), GWL_STYLE)) &
                        ~(WS_VISIBLE | WS_DISABLED);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(label.Handle(), GWL_EXSTYLE));
    static_ = CreateWindowExA(exStyle, "Static", "", style | WS_CHILD, 0, 0, width_, height_,
                              parent_, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (static_) SendMessageA(static_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  ~TLineRenderer() {
    if (parent_) DestroyWindow(parent_);
    if (font_) DeleteObject(font_);
    if (brush_) DeleteObject(brush_);
  }
  TLineRenderer(const TLineRenderer&) = delete;
  TLineRenderer& operator=(const TLineRenderer&) = delete;

  // Whether the label shows the whole text (a longer one is cut off at its right edge).
  bool Fits(const std::string& text) const {
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font_);
    SIZE size = {};
    const bool measured =
        GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return measured && size.cx <= width_;
  }

  // The label's pixels with this text, top row first; empty when they cannot be rendered.
  const std::vector<DWORD>& Render(const std::string& text) {
    auto found = cache_.find(text);
    if (found != cache_.end()) return found->second;
    if (cache_.size() > 512) cache_.clear();
    std::vector<DWORD>& px = cache_[text];
    if (!static_) return px;
    SetWindowTextA(static_, text.c_str());
    Picture pic;
    pic.width = width_;
    pic.height = height_;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    pic.bmp = CreateCompatibleBitmap(screen, width_, height_);
    HGDIOBJ old = SelectObject(mem, pic.bmp);
    SendMessageA(static_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem),
                 PRF_CLIENT | PRF_ERASEBKGND);
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    px = Pixels(pic);
    pic.Free();
    return px;
  }

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CTLCOLORSTATIC) {
      // As the setup program's windows colour their labels: window text on the window's own
      // background, the text drawn transparently.
      HDC dc = reinterpret_cast<HDC>(wp);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkMode(dc, TRANSPARENT);
      return GetWindowLongPtrA(h, GWLP_USERDATA);
    }
    return DefWindowProcA(h, msg, wp, lp);
  }

  HWND parent_ = nullptr, static_ = nullptr;
  HFONT font_ = nullptr;
  HBRUSH brush_ = nullptr;
  int width_ = 0, height_ = 0;
  std::map<std::string, std::vector<DWORD>> cache_;
};

// Which of the texts the label shows in the picture; empty when none.
std::string ShownAmong(const Picture& pic, const std::vector<DWORD>& px, const Region& where,
                       TLineRenderer& renderer, const std::vector<std::string>& texts) {
  const std::vector<DWORD> shown = where.Of(pic, px);
  if (shown.empty()) return "";
  for (const std::string& t : texts) {
    if (renderer.Render(t) == shown) return t;
  }
  return "";
}

// A picture of the installation window in its file step, as <label>. The run changes its lines
// with every file and paints them at most once a screen frame, and the screen may show a frame
// that is older than the texts the window system holds for the lines; so a picture is judged by
// what it shows: its step line must read as one of the file step's lines, its item line as one
// naming a payload file, whole (one of the item lines the window held lately), its bar must
// stand part-way; two captures in a row must be equal pixel for pixel (no frame arrived in
// between), and the window must have been on the screen uncovered throughout. Tried again until
// a picture passes, the window leaves its file step or the run ends (ended). Returns whether one
// was saved.
template <class Ended>
bool ScreenshotFileStep(const Window& w, const std::string& label, Ended ended) {
  const Window step = w.FindNamed("Label2"), item = w.FindNamed("Label5");
  if (!step || !item) {
    Missing(label, "the installation window has no step or item line");
    return false;
  }
  const Region stepAt = RegionOf(w, step), itemAt = RegionOf(w, item);
  std::unique_ptr<TLineRenderer> stepRenderer, itemRenderer;

  // The item lines that name a payload file, newest last: the window holds a new one at every
  // frame, a picture may show one of a few frames ago.
  std::vector<std::string> items;
  auto note = [&] {
    const std::string text = ShownText(item);
    if (!NamesPayloadFile(text) || std::find(items.begin(), items.end(), text) != items.end())
      return;
    items.push_back(text);
    if (items.size() > 32) items.erase(items.begin());
  };

  int tries = 0;
  const double until = NowMs() + 30000;
  while (NowMs() < until && IsFileStepLine(ShownText(step)) && w.Visible() && !ended()) {
    note();
    if (items.empty()) {
      Sleep(1);
      continue;
    }
    ++tries;
    const Look before = LookAt(w);
    Picture first = Capture(w, false);
    note();
    Picture second = Capture(w, false);
    note();
    const Look after = LookAt(w);
    const std::vector<DWORD> px = Pixels(first);
    bool good = before.shown && before == after && !px.empty() && px == Pixels(second) &&
                BarPartWay(first, px) && stepAt.Inside(first) && stepAt.r.left > 0 &&
                itemAt.Inside(first);
    second.Free();
    std::string shownStep, shownItem;
    if (good) {
      // The renderers take the background beside the step line, left of the bar.
      if (!stepRenderer) {
        const DWORD bg = px[static_cast<size_t>(stepAt.r.top) * first.width + stepAt.r.left - 1];
        const COLORREF background = RGB((bg >> 16) & 0xFF, (bg >> 8) & 0xFF, bg & 0xFF);
        stepRenderer.reset(new TLineRenderer(step, background));
        itemRenderer.reset(new TLineRenderer(item, background));
      }
      std::vector<std::string> whole;
      for (const std::string& t : items)
        if (itemRenderer->Fits(t)) whole.push_back(t);
      shownStep = ShownAmong(first, px, stepAt, *stepRenderer, kFileStepLines);
      shownItem = ShownAmong(first, px, itemAt, *itemRenderer, whole);
      good = !shownStep.empty() && !shownItem.empty() && ItemBelongsToStep(shownStep, shownItem);
    }
    if (good) {
      Log("file step pictured after " + std::to_string(tries) + " captures: " + shownStep +
          " / " + shownItem);
      Save(first, label);
      return true;
    }
    first.Free();
    Sleep(1);
  }
  Missing(label, "no capture showed the installation window in its file step (" +
                     std::to_string(tries) + " tried)");
  return false;
}

int Run() {
  std::string medium = ToWindowsPath(g_opt.medium);
  while (medium.size() > 3 && (medium.back() == '\\' || medium.back() == '/')) medium.pop_back();
  if (!g_opt.screenshots.empty()) {
    g_opt.screenshots = ToWindowsPath(g_opt.screenshots);
    CreateFolders(g_opt.screenshots);
  }
  const std::string exe = JoinPath(medium, "Setup.exe");
  if (!FileExists(exe)) {
    std::fprintf(stderr, "autoinstall: %s not found\n", exe.c_str());
    Result("result", "failed");
    return 1;
  }

  Log("starting " + exe);
  Program p(exe, "", medium);
  const double start = NowMs();
  Peak peak;
  std::set<HWND> seen_pages;      // page windows already worked (each is met once)
  bool pictured_prep = false, pictured_install = false, pictured_install_run = false;
  bool quit_prompt_done = !g_opt.quit_prompt;
  bool finished = false;
  double install_pressed = 0, finish_seen = 0;
  std::string destination;
  int boxes = 0;
  int quiet_looks = 0;
  TWindowWatch run_end(p, {"TReady", "TRebootForm", "#32770"});

  while (!finished) {
    if (!p.Running()) {
      Log("Setup.exe ended before the finish page (exit code " + std::to_string(p.ExitCode()) +
          ")");
      break;
    }
    if (NowMs() - start > g_opt.timeout_ms) {
      std::fprintf(stderr, "autoinstall: timed out; windows on the screen:\n%s\n",
                   DescribeWindows(p.Pid()).c_str());
      break;
    }
    // Every look at the windows is work for the window system that Setup.exe shares (the floor
    // it is compared with runs without an observer). While the run works, look only for what
    // ends it (the last page or a box), every kRunLookMs; the system keeps the peak memory, a
    // sample now and then reads it.
    if (install_pressed > 0 && finish_seen == 0 && g_opt.screenshots.empty() &&
        !run_end.Shows()) {
      if (++quiet_looks % 5 == 0) SampleMemory(p.Handle(), peak);
      Sleep(kRunLookMs);
      continue;
    }
    SampleMemory(p.Handle(), peak);
    bool acted = false;
    for (const Window& w : TopLevelWindows(p.Pid())) {
      if (!w.Visible()) continue;
      const std::string cls = w.ClassName();
      if (cls == "#32770") {
        if (IsMessageBox(w)) {
          ++boxes;
          AnswerMessageBox(w);
          acted = true;
        }
        break;
      }
      if (cls == "THauptprogramm") {
        if (!pictured_prep) {
          pictured_prep = true;
          ScreenshotWhilePainting(w, cls);
        }
        continue;
      }
      if (cls == "TInstall") {
        if (!pictured_install) {
          pictured_install = true;
          Settle();
          Screenshot(w, cls);
        } else if (!pictured_install_run && !g_opt.screenshots.empty() &&
                   IsFileStepLine(ShownText(w.FindNamed("Label2")))) {
          // Once more while the run places the files.
          pictured_install_run = true;
          ScreenshotFileStep(w, cls + "-run", [&] { return run_end.Shows(); });
        }
        continue;
      }
      if (cls == "TReady") {
        if (finish_seen == 0) finish_seen = NowMs();
        if (!pictured_install_run && !g_opt.screenshots.empty()) {
          pictured_install_run = true;
          Missing("TInstall-run", "the file step was over before the installation window "
                                  "could be pictured in it");
        }
        SampleMemory(p.Handle(), peak);
        Settle();
        Screenshot(w, cls);
        Log("finish page: &Beenden");
        Control(w, "Button1", "Button", "&Beenden").Click();
        finished = true;
        break;
      }
      if (seen_pages.count(w.Handle())) continue;
      if (cls.rfind("TSchritt", 0) != 0 && cls != "TRebootForm") continue;

      seen_pages.insert(w.Handle());
      acted = true;
      Settle();
      Screenshot(w, cls);
      if (cls == "TSchritt1" && !quit_prompt_done) {
        quit_prompt_done = true;
        Log("welcome page: asking the quit prompt once");
        Control(w, "Button1", "Button", "&Abbrechen").Click();
        MsgBox box = WaitMessageBox(p);
        Settle();
        Screenshot(box.window(), "quit-prompt");
        box.Press(IDNO);
      }
      if (cls == "TSchritt4") {
        Window edit = Control(w, "Edit1", "Edit", "");
        if (g_opt.has_destination) {
          edit.SetText(g_opt.destination);
          WaitUntil([&] { return edit.Text() == g_opt.destination; }, 5000);
        }
        destination = edit.Text();
      }
      if (cls == "TSchritt7") {
        Window install = Control(w, "Button2", "Button", "&Installieren");
        Log("summary page: " + install.Text());
        SampleMemory(p.Handle(), peak);
        install_pressed = NowMs();
        install.Click();
      } else if (cls == "TRebootForm") {
        if (finish_seen == 0) finish_seen = NowMs();
        Log("restart page: later");
        Control(w, "RadioButton2", "Button", "&Nein, Computer wird später neu gestartet.")
            .SetChecked(true);
        PressForward(w);
      } else {
        PressForward(w);
      }
      break;  // the window list changes with every step
    }
    if (!acted) Sleep(10);
  }

  bool ended = false;
  if (finished) {
    ended = p.Wait(30000);
    if (!ended) Log("Setup.exe did not end after &Beenden");
  } else {
    p.Kill();
  }
  const bool ok = finished && ended;
  Result("result", ok ? "finished" : "failed");
  if (!destination.empty()) Result("destination", destination);
  if (install_pressed > 0 && finish_seen > 0) {
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.0f", finish_seen - install_pressed);
    Result("install_ms", ms);
  }
  Result("peak_working_set_bytes", std::to_string(peak.working_set));
  Result("peak_pagefile_bytes", std::to_string(peak.pagefile));
  if (boxes) Result("message_boxes", std::to_string(boxes));
  return ok ? 0 : 1;
}

// --uninstall: starts the uninstaller with the record, answers "&Ja", waits for the finish page
// and closes it with its close box (the uninstaller then ends and keeps its own file).
int RunUninstall() {
  const std::string exe = ToWindowsPath(g_opt.uninstaller);
  const std::string record = ToWindowsPath(g_opt.medium);
  Log("starting " + exe + " \"" + record + "\"");
  Program p(exe, "\"" + record + "\"");
  Peak peak;
  Window welcome = WaitWindow(p, "TWelcome", "", g_opt.timeout_ms);
  Settle();
  SampleMemory(p.Handle(), peak);
  const double pressed = NowMs();
  Control(welcome, "Button2", "Button", "&Ja").Click();
  double finished = 0;
  TWindowWatch finish_page(p, {"TFertig"});
  while (finished == 0) {
    if (!p.Running()) break;
    if (NowMs() - pressed > g_opt.timeout_ms) {
      std::fprintf(stderr, "autoinstall: timed out; windows on the screen:\n%s\n",
                   DescribeWindows(p.Pid()).c_str());
      break;
    }
    if (finish_page.Shows()) {
      finished = NowMs();
    } else {
      Sleep(kRunLookMs);
    }
  }
  SampleMemory(p.Handle(), peak);
  bool ended = false;
  if (finished > 0) {
    FindTopLevel({"TFertig", "", p.Pid()}).PostClose();
    ended = p.Wait(30000);
  }
  if (!ended) p.Kill();
  Result("result", finished > 0 && ended ? "finished" : "failed");
  if (finished > 0) {
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.0f", finished - pressed);
    Result("uninstall_ms", ms);
  }
  Result("peak_working_set_bytes", std::to_string(peak.working_set));
  Result("peak_pagefile_bytes", std::to_string(peak.pagefile));
  return finished > 0 && ended ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: autoinstall.exe <medium folder> [--screenshots <dir>] "
               "[--destination <path>] [--quiet] [--quit-prompt] [--timeout <seconds>]\n"
               "       autoinstall.exe --uninstall <uninstaller> <record> [--quiet] "
               "[--timeout <seconds>]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& to) {
      if (i + 1 >= argc) return false;
      to = argv[++i];
      return true;
    };
    if (a == "--screenshots") {
      if (!value(g_opt.screenshots)) return Usage();
    } else if (a == "--destination") {
      if (!value(g_opt.destination)) return Usage();
      g_opt.has_destination = true;
    } else if (a == "--timeout") {
      std::string s;
      if (!value(s)) return Usage();
      g_opt.timeout_ms = static_cast<DWORD>(std::atoi(s.c_str())) * 1000;
    } else if (a == "--quiet") {
      g_opt.quiet = true;
    } else if (a == "--quit-prompt") {
      g_opt.quit_prompt = true;
    } else if (a == "--uninstall") {
      if (!value(g_opt.uninstaller)) return Usage();
    } else if (!a.empty() && a[0] == '-' && a.size() > 1 && a[1] == '-') {
      return Usage();
    } else if (g_opt.medium.empty()) {
      g_opt.medium = a;
    } else {
      return Usage();
    }
  }
  if (g_opt.medium.empty()) return Usage();
  try {
    return g_opt.uninstaller.empty() ? Run() : RunUninstall();
  } catch (const DriverError& e) {
    std::fprintf(stderr, "autoinstall: %s\n", e.what());
    Result("result", "failed");
    return 1;
  }
}
