// The welcome window: the uninstaller's main window. It checks the uninstall record named on the
// command line, puts the display title into the captions of all three windows and asks whether
// the application shall be removed.
#pragma once

#include "controls.h"
#include "forms.h"

class TWelcome : public TForm {
 public:
  TWelcome();

 private:
  // The window is white; its controls take the colour when they are made.
  int whiteBackground_ = (SetColor(clWhite), 0);

 public:
  TImage Image1{this, "Image1", 0, 0, 163, 313};
  TLabel Label1{this, "Label1", 176, 16, 300, 42,
                "Willkommen zum Velkin-Deinstallations Assistenten für %s", true};
  TLabel Label2{this, "Label2", 176, 68, 300, 28,
                "Mit diesem Programm können Sie %s von Ihrem Computer entfernen.", true};
  TLabel Label3{this, "Label3", 176, 108, 300, 84,
                "Bitte bestätigen Sie nochmals, dass Sie das Programm wirklich deinstallieren "
                "möchten. Wenn Sie auf [Ja] klicken, wird es von Ihrem Computer entfernt "
                "(Konfigurationsdateien können erhalten bleiben). Klicken Sie auf [Nein], wird "
                "die Deinstallation",
                true};
  // Placed after the end of Label3's last line by the constructor.
  TLabel Label4{this, "Label4", 176, 192, 60, 14, "beendet."};
  TLabel Label5{this, "Label5", 176, 236, 300, 28, "Wollen Sie %s deinstallieren?", true};

  TPanel Panel1{this, "Panel1"};
  TBevel Bevel1{&Panel1, "Bevel1", 0, 0, 492, 2, bsTopLine};
  TButton Button2{&Panel1, "Button2", 314, 9, 75, 23, "&Ja"};
  TButton Button1{&Panel1, "Button1", 403, 9, 75, 23, "&Nein"};

  void FormShow();
  void Button2Click();
  void Button1Click();
};

extern TWelcome* Welcome;
