/*
 * Shared steps for setup scenarios. MediumJson builds a medium description with Json-escaped
 * strings for the host-side medium builder. ClickThroughToInstall walks the wizard pages in the
 * order TSchritt1, 4, 6, 5, 7, and FinishAndEnd closes the TReady page and waits for exit. Head
 * and Tail build INF-style line lists (Settings, Directories, ProgramPath) that Lines joins with
 * CR LF, while WithoutShortcutSections drops "[Link…" sections from such text. CaptureClient,
 * OtherColourIn, InkColumns and TextWidth check pixels and text extents of a window's client area.
 */
#include "scenario.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace e2e {

// Lines are separated by single CR characters, with "\r\r" giving an empty line.
const char* const kQuitText =
    "Das Setup ist noch nicht vollständig.\rWenn Sie jetzt beenden, wird das Programm nicht auf "
    "Ihrem Computer installiert.\r\rSie können Setup zu einem späteren Zeitpunkt neu starten, um "
    "die Installation fortzusetzen.\rSoll Setup jetzt beendet werden?";

std::string Json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x80) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// moreKeys is pasted raw before the closing brace, so it must be empty or start with ", " followed
// by valid members. One file with no extras gives {"setup_inf": "...", "files": [{"target": "a",
// "content": "x"}]}.
std::string MediumJson(const std::string& setupInf, const std::vector<Payload>& files,
                       const std::string& moreKeys, bool withUninstaller) {
  std::string j = "{\"setup_inf\": " + Json(setupInf) + ", \"files\": [";
  for (size_t i = 0; i < files.size(); ++i) {
    if (i) j += ", ";
    j += "{\"target\": " + Json(files[i].target) + ", \"content\": " + Json(files[i].content) +
         "}";
  }
  j += "]";
  if (withUninstaller)
    j += ", \"extra_entries\": [{\"name\": \"vq32u$$.ex_\", \"content\": \"MZ Deinstallation\"}]";
  return j + moreKeys + "}";
}

void ClickThroughToInstall(const Program& p, const std::string& destination,
                           const WizardEntries& entries) {
  WaitWindow(p, "TSchritt1").Child("Button", "&Weiter").Click();
  Window ziel = WaitWindow(p, "TSchritt4");
  ziel.ChildAt("Edit", 0).SetText(destination);
  // Waits up to 5 s for the edit to report the destination, looking the edit up again on each
  // poll, before moving on.
  WaitUntil([&] { return ziel.ChildAt("Edit", 0).Text() == destination; }, 5000);
  ziel.Child("Button", "&Weiter").Click();
  Window menu = WaitWindow(p, "TSchritt6");
  if (entries.group) {
    const std::string group = *entries.group;
    menu.ChildAt("Edit", 0).SetText(group);
    WaitUntil([&] { return menu.ChildAt("Edit", 0).Text() == group; }, 5000);
  } else {
    // Without a group, shortcuts are switched off instead.
    menu.Child("Button", "Keine Verknüpfungen").SetChecked(true);
  }
  menu.Child("Button", "&Weiter").Click();
  Window userPage = WaitWindow(p, "TSchritt5");
  if (entries.user) {
    const UserEntries user = *entries.user;
    userPage.ChildAt("Edit", 0).SetText(user.name);
    userPage.ChildAt("Edit", 1).SetText(user.company);
    // The wait covers only the company field, the second one set.
    WaitUntil([&] { return userPage.ChildAt("Edit", 1).Text() == user.company; }, 5000);
  }
  userPage.Child("Button", "&Weiter").Click();
  WaitWindow(p, "TSchritt7").Child("Button", "&Installieren").Click();
}

Window WalkToInstall(const Program& p, const std::string& destination,
                     const WizardEntries& entries) {
  ClickThroughToInstall(p, destination, entries);
  return WaitWindow(p, "TInstall", "Setup.");
}

// timeout_ms applies only to waiting for TReady; the exit wait uses the default timeout.
void FinishAndEnd(Program& p, DWORD timeout_ms) {
  Window ready = WaitWindow(p, "TReady", "", timeout_ms);
  ready.Child("Button", "&Beenden").Click();
  p.WaitExit();
}

bool IsVisible(DWORD pid, const std::string& cls) {
  return static_cast<bool>(FindTopLevel({cls, "", pid, true}));
}

// Any visible top-level "#32770" dialog of the process is reported as a non-fatal failure with its
// description.
void ExpectNoMessageBox(DWORD pid) {
  for (const Window& w : TopLevelWindows(pid)) EXPECT_NE(w.ClassName(), "#32770") << w.Describe();
}

// GetWindowTextA does not query a control of another process; it returns the text the system holds
// for the window, up to 1023 characters.
std::string HeldText(const Window& w) {
  char buf[1024] = {0};
  GetWindowTextA(w.Handle(), buf, sizeof buf);
  return buf;
}

// Copies screen pixels at the client area's screen position, so anything covering the window
// appears in the picture too. The negative height makes row 0 the top, and GdiFlush completes the
// blit before the bits are read. px receives width*height 32-bit BI_RGB pixels.
ClientPicture CaptureClient(const Window& w) {
  ClientPicture pic;
  RECT r;
  GetClientRect(w.Handle(), &r);
  POINT origin{0, 0};
  ClientToScreen(w.Handle(), &origin);
  pic.width = r.right;
  pic.height = r.bottom;
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi = {};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = pic.width;
  bi.bmiHeader.biHeight = -pic.height;  // top-down
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, pic.width, pic.height, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT);
  GdiFlush();
  pic.px.assign(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + pic.width * pic.height);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return pic;
}

// For example "C:\Windows\Temp\velq_inst" when WindowsDir() is "C:\Windows".
std::string WorkFolder() { return WindowsDir() + "\\Temp\\velq_inst"; }

// Reads the per-user Shell Folders value through ReadRegString; empty when the value is missing.
std::string ShellFolder(const std::string& name) {
  return ReadRegString(HKEY_CURRENT_USER,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                       name)
      .value_or("");
}

std::string ProgramsFolder() { return ShellFolder("Programs"); }

// For app "Demo" this gives "<Windows>\Inst_Demo_remove.exe".
std::string InstalledUninstaller(const std::string& app) {
  return WindowsDir() + "\\Inst_" + app + "_remove.exe";
}

void RemoveInstalledUninstaller(const std::string& app) { DeleteTree(InstalledUninstaller(app)); }

// Every line, including the last, ends in CR LF; an empty vector gives "".
std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\r\n";
  return s;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// Names are quoted, dest is not, and the two flags are written as "1" or "0".
std::vector<std::string> Head(const std::string& app, const std::string& company,
                              const std::string& version, bool standardReg, bool refluma,
                              const std::string& dest) {
  return {";Manuelle Deinstallation:",
          ";Ziehen Sie diese Datei auf \"Inst_" + app + "_remove.exe\" im Windows-Ordner.",
          ";",
          "[Settings]",
          "Signature=\"#$Dravenz_Velkin$#\"",
          "AppName=\"" + app + "\"",
          "Company=\"" + company + "\"",
          "Version=\"" + version + "\"",
          std::string("StandardReg=") + (standardReg ? "1" : "0"),
          std::string("Refluma=") + (refluma ? "1" : "0"),
          "[Directories]",
          "MainDir=" + dest};
}

std::vector<std::string> Tail() {
  // When the Programs value is missing, this becomes Path="\(kein)".
  return {"[ProgramPath]", "Path=\"" + ProgramsFolder() + "\\(kein)\""};
}

// Splits on CR LF. Each line starting with "[" opens a section, and skipping is on while that
// header starts with "[Link". For example, "[A]\r\nx\r\n[Link1]\r\ny\r\n[B]" gives
// "[A]\r\nx\r\n[B]". A last line without CR LF is kept without one.
std::string WithoutShortcutSections(const std::string& bytes) {
  std::string out;
  bool skip = false;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\r\n", pos);
    std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? bytes.size() : end + 2;
    if (!line.empty() && line[0] == '[') skip = line.rfind("[Link", 0) == 0;
    if (!skip) out += line + (end == std::string::npos ? "" : "\r\n");
  }
  return out;
}

// COLORREF holds red in the low byte; this reorders to 0xRRGGBB, so RGB(1,2,3) becomes 0x010203
// and can be compared with captured DIB pixels.
DWORD ToRgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Scans the inclusive rectangle row by row. It returns the first pixel differing from want, such
// as "(3,5) is FF0000", "outside the client area" if the scan passes the picture's right or bottom
// edge first, or "" when all pixels match.
std::string OtherColourIn(const ClientPicture& pic, int left, int top, int right, int bottom,
                          DWORD want) {
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (x >= pic.width || y >= pic.height) return "outside the client area";
      if (pic.At(x, y) != want) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "(%d,%d) is %06lX", x, y,
                      static_cast<unsigned long>(pic.At(x, y)));
        return buf;
      }
    }
  }
  return "";
}

// Finds the leftmost and rightmost columns, within the inclusive rectangle, holding any pixel
// other than background; returns {-1,-1} when there is none.
std::pair<int, int> InkColumns(const ClientPicture& pic, int left, int top, int right, int bottom,
                               DWORD background) {
  std::pair<int, int> ink{-1, -1};
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (pic.At(x, y) == background) continue;
      if (ink.first < 0 || x < ink.first) ink.first = x;
      if (x > ink.second) ink.second = x;
    }
  }
  return ink;
}

int TextWidth(const std::string& text) {
  HDC screen = GetDC(nullptr);
  LOGFONTA lf{};
  // 8 pt at the screen's DPI as a character height: at 96 dpi MulDiv(8, 96, 72) rounds 10.67 to
  // 11, giving -11.
  lf.lfHeight = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynA(lf.lfFaceName, "Tahoma", LF_FACESIZE);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(screen, font);
  SIZE size{};
  GetTextExtentPoint32A(screen, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(screen, old);
  DeleteObject(font);
  ReleaseDC(nullptr, screen);
  return size.cx;
}

}  // namespace e2e
