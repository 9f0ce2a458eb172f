/*
 * Holds the setup program's shared state and the helpers every page uses to end the program, find
 * its own folder and load its pictures; EndProgram and QuitPrompt work through MayClose, which the
 * preparation window's close handler checks.
 */
#include "Globals.h"

#include <windows.h>

#include "Hauptprogramm.h"
#include "application.h"
#include "graphics.h"
#include "jpeg.h"

int MayClose = 0;
TStartupSettings Settings;
std::string DisplayTitle;
std::string ProgramFilesFolder;
std::string ProgramsFolder;

std::string SetupFolder() {
  char path[MAX_PATH * 4];
  // n is the length of the program's full path; for "C:\Media\Setup.exe" the result is
  // "C:\Media\".
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s(path, n);
  std::string::size_type slash = s.find_last_of('\\');
  if (slash == std::string::npos) return std::string();
  return s.substr(0, slash + 1);
}

void EndProgram() {
  MayClose = -1;
  if (Hauptprogramm) Hauptprogramm->Close();
}

namespace {
bool quitPromptOpen = false;
}

bool QuitPromptOpen() { return quitPromptOpen; }

void QuitPrompt() {
  // The destructor puts back the flag's earlier value when the box returns, also when it throws.
  struct OpenFlag {
    bool before = quitPromptOpen;
    OpenFlag() { quitPromptOpen = true; }
    ~OpenFlag() { quitPromptOpen = before; }
  } open;
  int answer = Application->MessageBox(
      "Das Setup ist noch nicht vollständig.\rWenn Sie jetzt beenden, wird das Programm nicht auf "
      "Ihrem Computer installiert.\r\rSie können Setup zu einem späteren Zeitpunkt neu starten, um "
      "die Installation fortzusetzen.\rSoll Setup jetzt beendet werden?",
      "Setup beenden", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1);
  if (answer == IDYES) EndProgram();
}

bool LoadResourcePicture(const char* name, TBitmap& picture) {
  TJPEGImage jpeg;
  if (!jpeg.LoadFromResource(nullptr, name)) return false;
  HBITMAP bmp = jpeg.CreateBitmap();
  // On either failure the bitmap is left as it was.
  if (!bmp) return false;
  picture.SetHandle(bmp);
  return true;
}
