// Destination page: the folder into which the application is installed.
#pragma once

#include "controls.h"
#include "foldertree.h"
#include "forms.h"

class TSchritt4 : public TForm {
 public:
  TSchritt4();

  TPanel Panel3{this, "Panel3"};
  TLabel Label1{&Panel3, "Label1", 16, 10, 400, 14, "Zielverzeichnis wählen."};
  TLabel Label4{&Panel3, "Label4", 28, 28, 396, 26,
                "Bitte geben Sie an, in welchem Verzeichnis Sie %s installieren wollen:", true};
  TImage Image1{&Panel3, "Image1", 434, 2, 53, 53};
  TBevel Bevel2{this, "Bevel2", 0, 57, 492, 2, bsTopLine};
  TEdit Edit1{this, "Edit1", 16, 70, 460, 21};
  TLsDirTree21 LsDirTree211{this, "LsDirTree211", 16, 98, 460, 184};
  TLabel Label2{this, "Label2", 16, 291, 460, 13,
                "[Weiter] zum Fortfahren, [Abbrechen] zum Verlassen."};
  TPanel Panel1{this, "Panel1"};
  TBevel Bevel1{&Panel1, "Bevel1", 0, 0, 492, 2, bsTopLine};
  TButton Button4{&Panel1, "Button4", 239, 9, 75, 23, "&Zurück"};
  TButton Button2{&Panel1, "Button2", 314, 9, 75, 23, "&Weiter"};
  TButton Button1{&Panel1, "Button1", 403, 9, 75, 23, "&Abbrechen"};
  TPanel Panel2{&Panel1, "Panel2"};
  TLabel Label3{&Panel2, "Label3", 0, 0, 42, 13, "Velkin"};
  TLabel Label11{&Panel2, "Label11", 46, 0, 30, 13, "1.2"};

  // Writes the proposed path (picked folder, company, display title) into the path field.
  void Pfaderstellung();

  void FormShow();
  void LsDirTree211MouseUp(int Button, int X, int Y);
  void LsDirTree211KeyUp(WORD Key);
  void Edit1KeyUp(WORD Key);
  void Button2Click();
  void Button4Click();
  void Button1Click();
  void FormClose(TCloseAction& Action);
};

extern TSchritt4* Schritt4;

// The proposed destination path: the picked folder without its trailing backslash (and without
// blanks and control characters at its right end), then "\" and the company when it is not
// blank, then "\" and the display title when it is not blank.
std::string ProposedPath(const std::string& pickedFolder, const std::string& company,
                         const std::string& title);
