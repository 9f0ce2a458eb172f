// Summary page: the collected values before the installation starts. Its value labels carry the
// user's choices into the installation run.
#pragma once

#include "controls.h"
#include "forms.h"

// Summary page: FormShow copies the destination page's path, the program-folder choice and the
// user page's name and company into the empty value labels each time it is shown.
class TSchritt7 : public TForm {
 public:
  TSchritt7();

  TPanel Panel3{this, "Panel3"};
  TLabel Label1{&Panel3, "Label1", 16, 10, 400, 14, "Installationsdaten prüfen."};
  TLabel Label4{&Panel3, "Label4", 28, 28, 396, 26,
                "Bitte überprüfen Sie nochmals die Richtigkeit der Informationen für das Setup.",
                true};
  TImage Image1{&Panel3, "Image1", 434, 2, 53, 53};
  TBevel Bevel2{this, "Bevel2", 0, 57, 492, 2, bsTopLine};
  TLabel Label2{this, "Label2", 8, 88, 144, 13, "Installationspfad:", false, taRightJustify};
  // Installation path: the destination page's path field as it was when this page was last shown.
  TLabel Label10{this, "Label10", 160, 88, 316, 13, ""};
  TLabel Label7{this, "Label7", 8, 112, 144, 13, "Programmunterordner:", false, taRightJustify};
  // Shows (kein) instead of the folder name when the program-folder page's no-shortcuts box is
  // checked.
  TLabel Label11{this, "Label11", 160, 112, 316, 13, ""};
  TLabel Label5{this, "Label5", 8, 136, 144, 13, "Name:", false, taRightJustify};
  TLabel Label8{this, "Label8", 160, 136, 316, 13, ""};
  TLabel Label6{this, "Label6", 8, 160, 144, 13, "Firma:", false, taRightJustify};
  TLabel Label9{this, "Label9", 160, 160, 316, 13, ""};
  TLabel Label12{this, "Label12", 16, 252, 460, 54,
                 "Wenn alle Daten korrekt sind, klicken Sie bitte auf [Installieren], um das Setup "
                 "zu starten. Klicken Sie auf [Zurück], um die letzten Angaben nochmals aufzunehmen "
                 "und auf [Abbrechen], um Setup zu beenden.",
                 true};
  TPanel Panel1{this, "Panel1"};
  TBevel Bevel1{&Panel1, "Bevel1", 0, 0, 492, 2, bsTopLine};
  // Zurück returns to the user page (Schritt5), the page directly before this one.
  TButton Button4{&Panel1, "Button4", 239, 9, 75, 23, "&Zurück"};
  TButton Button2{&Panel1, "Button2", 314, 9, 75, 23, "&Installieren"};
  TButton Button1{&Panel1, "Button1", 403, 9, 75, 23, "&Abbrechen"};
  TPanel Panel2{&Panel1, "Panel2"};
  TLabel Label3{&Panel2, "Label3", 0, 0, 42, 13, "Velkin"};
  // Handed to PageFrame::Build in the constructor.
  TLabel Label13{&Panel2, "Label13", 46, 0, 30, 13, "1.2"};

  void FormShow();
  void Button2Click();
  void Button4Click();
  void Button1Click();
  // Sets caNone so the window never closes by itself; leaving goes through the quit prompt.
  void FormClose(TCloseAction& Action);
};

extern TSchritt7* Schritt7;
