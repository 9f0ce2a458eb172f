// The finish page: tells the user that the removal is done, carries the maker's block, and ends
// the uninstaller. "&Beenden" leaves a batch file behind that deletes the uninstaller's own file.
#pragma once

#include <string>

#include "controls.h"
#include "forms.h"

class TFertig : public TForm {
 public:
  TFertig();

 private:
  int whiteBackground_ = (SetColor(clWhite), 0);

 public:
  TImage Image1{this, "Image1", 0, 0, 163, 313};
  TLabel Label1{this, "Label1", 180, 16, 296, 30,
                "Die Deinstallation von %s wurde erfolgreich durchgeführt.", true};
  TLabel Label2{this, "Label2", 180, 56, 296, 70,
                "Die Programmdateien, Verknüpfungen und Registry-Einträge wurden entfernt. Es "
                "kann dennnoch sein, dass einige Reste (insbesondere leere Ordner) erhalten "
                "geblieben sind. Sie können diese Dateireste nach einem Neustart gefahrlos "
                "löschen.",
                true};
  // The maker's block: heading, logo, address, web link, one under the other.
  TLabel Label3{this, "Label3", 180, 136, 296, 42,
                "Sollten Sie an Velkin, dem kostenlosen Installationsprogramm von Morvane, "
                "Interesse haben, wenden Sie sich bitte an:",
                true};
  TImage Image2{this, "Image2", 180, 182, 93, 45};
  TLabel Label4{this, "Label4", 180, 232, 200, 14, "Beispielweg 7"};
  TLabel Label5{this, "Label5", 180, 248, 200, 14, "12345 Musterstadt"};
  TLabel Label8{this, "Label8", 180, 268, 200, 14, "www.morvane.example.org"};

  TPanel Panel1{this, "Panel1"};
  TBevel Bevel1{&Panel1, "Bevel1", 0, 0, 492, 2, bsTopLine};
  TButton Button1{&Panel1, "Button1", 403, 9, 75, 23, "&Beenden"};

  void Button1Click();
  void FormClose(TCloseAction& action);
  void Label8Click();
};

// The maker's web site that the link opens.
extern const char* const MakerWebSite;

extern TFertig* Fertig;
