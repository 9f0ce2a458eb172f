// The setup program's entry: the application object, its title, the eleven windows in the order
// the program relies on (the first becomes the main window), and the message loop.
#include <windows.h>

#include "Fretig.h"
#include "Globals.h"
#include "Hauptprogramm.h"
#include "Infos.h"
#include "InstForm.h"
#include "License.h"
#include "RebWin.h"
#include "StartMenu.h"
#include "Uebersicht.h"
#include "User.h"
#include "Welcome.h"
#include "Ziel.h"
#include "application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  TApplication app;
  app.Initialize();
  app.SetTitle("Velkin");
  app.CreateForm(Hauptprogramm);
  app.CreateForm(Schritt1);
  LoadResourcePicture("SIDE", Schritt1->Image1.Picture());
  app.CreateForm(Schritt2);
  app.CreateForm(Schritt3);
  app.CreateForm(Schritt4);
  app.CreateForm(Schritt5);
  app.CreateForm(Schritt7);
  app.CreateForm(Schritt6);
  app.CreateForm(Install);
  app.CreateForm(Ready);
  app.CreateForm(RebootForm);
  app.Run();
  return 0;
}
