#include "Globals.h"

#include <windows.h>

#include "application.h"
#include "forms.h"

int MayClose = 0;
TStartupSettings Settings{};
std::string DisplayTitle;

std::string SetupFolder() {
  char buf[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, buf, MAX_PATH);
  std::string s(buf);
  size_t p = s.find_last_of('\\');
  return p == std::string::npos ? std::string() : s.substr(0, p + 1);
}

void QuitPrompt() {
  int r = Application->MessageBox(
      "Das Setup ist noch nicht vollständig.\rWenn Sie jetzt beenden, wird das Programm nicht auf "
      "Ihrem Computer installiert.\r\rSie können Setup zu einem späteren Zeitpunkt neu starten, "
      "um die Installation fortzusetzen.\rSoll Setup jetzt beendet werden?",
      "Setup beenden", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1);
  if (r != IDYES) return;
  MayClose = -1;
  if (Application->MainForm()) Application->MainForm()->Close();
}
