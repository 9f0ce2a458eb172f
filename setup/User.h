// User-data page: the user's name and company.
#pragma once

#include "controls.h"
#include "forms.h"

// Holds no logic of its own for the typed values; the summary page reads Edit1 and Edit2 directly
// when it is shown.
class TSchritt5 : public TForm {
 public:
  TSchritt5();

  TPanel Panel3{this, "Panel3"};
  TLabel Label1{&Panel3, "Label1", 16, 10, 400, 14, "Benutzerdaten angeben."};
  TLabel Label4{&Panel3, "Label4", 28, 28, 396, 26,
                "Bitte geben Sie Ihren Namen und (ggf.) Ihre Firma in den entsprechenden "
                "Eingabefeldern an.",
                true};
  TImage Image1{&Panel3, "Image1", 434, 2, 53, 53};
  TBevel Bevel2{this, "Bevel2", 0, 57, 492, 2, bsTopLine};
  TLabel Label5{this, "Label5", 24, 100, 80, 13, "Name:", false, taRightJustify};
  // Read by the summary page into its Name label.
  TEdit Edit1{this, "Edit1", 112, 96, 300, 21};
  TLabel Label6{this, "Label6", 24, 132, 80, 13, "Firma:", false, taRightJustify};
  // The company is optional, as the prompt says; an empty field simply leaves the summary's Firma
  // line blank.
  TEdit Edit2{this, "Edit2", 112, 128, 300, 21};
  TLabel Label2{this, "Label2", 16, 266, 460, 40,
                "Klicken Sie nachdem Sie alle Angaben gemacht haben auf [Weiter], um fortzufahren "
                "oder auf [Abbrechen], um zu beenden.",
                true};
  TPanel Panel1{this, "Panel1"};
  TBevel Bevel1{&Panel1, "Bevel1", 0, 0, 492, 2, bsTopLine};
  TButton Button4{&Panel1, "Button4", 239, 9, 75, 23, "&Zurück"};
  // Weiter goes to the summary page; no field is checked before leaving.
  TButton Button2{&Panel1, "Button2", 314, 9, 75, 23, "&Weiter"};
  TButton Button1{&Panel1, "Button1", 403, 9, 75, 23, "&Abbrechen"};
  TPanel Panel2{&Panel1, "Panel2"};
  TLabel Label3{&Panel2, "Label3", 0, 0, 42, 13, "Velkin"};
  TLabel Label11{&Panel2, "Label11", 46, 0, 30, 13, "1.2"};

  void Button2Click();
  void Button4Click();
  void Button1Click();
  // Sets caNone so closing the window only opens the quit prompt.
  void FormClose(TCloseAction& Action);
};

extern TSchritt5* Schritt5;
