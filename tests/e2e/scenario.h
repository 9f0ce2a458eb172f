// Pieces that the end-to-end tests of the setup program share: media descriptions for
// tools/make_medium.py, walking the wizard to the installation and ending it on the finish page,
// and the expected uninstall record.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "driver.h"

namespace e2e {

// The quit prompt's text, shown on every page of the wizard and on the installation window.
extern const char* const kQuitText;

// ---------------------------------------------------------------------------------------------
// Media

// JSON string for tools/make_medium.py. Texts are code-page bytes; characters above 127 go out
// as \u escapes of their code-page value (the test texts use only the Latin-1 range).
std::string Json(const std::string& s);

struct Payload {
  std::string target, content;
};

// A medium description: this Setup.inf, these payload files, the uninstaller entry
// "vq32u$$.ex_" unless withUninstaller is false, and further raw keys (", \"split\": 2").
std::string MediumJson(const std::string& setupInf, const std::vector<Payload>& files,
                       const std::string& moreKeys = "", bool withUninstaller = true);

// ---------------------------------------------------------------------------------------------
// Walking the wizard

struct UserEntries {
  std::string name, company;
};

// What is typed on the way. Without a group, "Keine Verknüpfungen" is ticked; without user
// entries, the user page is left as proposed.
struct WizardEntries {
  std::optional<std::string> group;
  std::optional<UserEntries> user;
};

// From the welcome page (no licence or information page) to the summary page's "&Installieren",
// which it clicks.
void ClickThroughToInstall(const Program& p, const std::string& destination,
                           const WizardEntries& entries = {});
// The same, then waits for the installation window and returns it.
Window WalkToInstall(const Program& p, const std::string& destination,
                     const WizardEntries& entries = {});

// Waits for the finish page (up to timeout_ms) and ends the program through "&Beenden".
void FinishAndEnd(Program& p, DWORD timeout_ms = 60000);

// Whether the process shows a window of this class.
bool IsVisible(DWORD pid, const std::string& cls);
inline bool IsVisible(const Program& p, const std::string& cls) { return IsVisible(p.Pid(), cls); }
// Fails for every message box the process shows.
void ExpectNoMessageBox(DWORD pid);
inline void ExpectNoMessageBox(const Program& p) { ExpectNoMessageBox(p.Pid()); }

// ---------------------------------------------------------------------------------------------
// Windows of a busy program

// The text as the window holds it (GetWindowText), read without a message to its program, which
// may be busy or waiting and handle none.
std::string HeldText(const Window& w);

// The screen's pixels of a window's client area (captured from the desktop, so what the program
// last painted, without asking it to paint), as 0x00RRGGBB.
struct ClientPicture {
  int width = 0, height = 0;
  std::vector<DWORD> px;
  DWORD At(int x, int y) const { return px[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};
ClientPicture CaptureClient(const Window& w);

// The installation bar's colour (BarColor1, RGB 51,102,153) as 0x00RRGGBB.
const DWORD kBarColor = 0x336699;
// A COLORREF as 0x00RRGGBB, the form of ClientPicture's pixels.
DWORD ToRgb(COLORREF c);
// Where the rectangle (left, top)-(right, bottom), edges included, holds a pixel of another
// colour than want; empty when none.
std::string OtherColourIn(const ClientPicture& pic, int left, int top, int right, int bottom,
                          DWORD want);
// The columns from the leftmost to the rightmost pixel that is not the background, within the
// rectangle; {-1, -1} when there is none.
std::pair<int, int> InkColumns(const ClientPicture& pic, int left, int top, int right, int bottom,
                               DWORD background);
// The width of a line of text in the windows' font, Tahoma 8 pt.
int TextWidth(const std::string& text);

// ---------------------------------------------------------------------------------------------
// What an installation leaves

// The setup program's work folder in the Windows folder.
std::string WorkFolder();
// A folder of the user's shell folders ("Programs", "Desktop", ...); empty when unknown.
std::string ShellFolder(const std::string& name);
std::string ProgramsFolder();
// The uninstaller that an installation of app placed in the Windows folder.
std::string InstalledUninstaller(const std::string& app);
void RemoveInstalledUninstaller(const std::string& app);

// Lines joined and ended by CR LF.
std::string Lines(const std::vector<std::string>& lines);
void Append(std::vector<std::string>& to, const std::vector<std::string>& more);
// The record's head up to MainDir.
std::vector<std::string> Head(const std::string& app, const std::string& company,
                              const std::string& version, bool standardReg, bool refluma,
                              const std::string& dest);
// The record's end when no program folder was chosen.
std::vector<std::string> Tail();
// The record without the shortcut step's sections ([Links], [Link<n>]).
std::string WithoutShortcutSections(const std::string& bytes);

}  // namespace e2e
