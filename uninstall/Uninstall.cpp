// The uninstaller's entry: the application object, its title, the three windows (the welcome
// window first, which makes it the main window) and the message loop.
#include <windows.h>

#include "Fertig.h"
#include "UnInst.h"
#include "UninstallRules.h"
#include "Welcome.h"
#include "application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TApplication app;
  app.Initialize();
  app.SetTitle(uninst::ApplicationTitle);
  app.CreateForm(Welcome);
  app.CreateForm(UnInst);
  app.CreateForm(Fertig);
  app.Run();
  return 0;
}
