// Information page: shown only when the start-up setting Information is on.
#pragma once

#include "controls.h"
#include "forms.h"

class TSchritt3 : public TForm {
 public:
  TSchritt3();

  TPanel Panel3{this, "Panel3"};
  TLabel Label1{&Panel3, "Label1", 16, 10, 400, 14, "Information."};
  TLabel Label4{&Panel3, "Label4", 28, 28, 396, 26,
                "Lesen Sie bitte folgende wichtige Informationen bevor Sie fortfahren.", true};
  // Receives the preparation window's logo during the start-up.
  TImage Image1{&Panel3, "Image1", 434, 2, 53, 53};
  TBevel Bevel2{this, "Bevel2", 0, 57, 492, 2, bsTopLine};
  // Filled during the start-up with Information.txt, or with a notice when that file is missing.
  TMemo Memo1{this, "Memo1", 16, 68, 460, 190, true, true};
  TLabel Label2{this, "Label2", 16, 266, 460, 40,
                "Klicken Sie auf [Weiter], sobald Sie bereit sind, mit dem Setup fortzufahren.",
                true};
  TPanel Panel1{this, "Panel1"};
  TBevel Bevel1{&Panel1, "Bevel1", 0, 0, 492, 2, bsTopLine};
  // Goes back to the licence page when the licence switch is on, otherwise to the welcome page.
  TButton Button4{&Panel1, "Button4", 239, 9, 75, 23, "&Zurück"};
  TButton Button2{&Panel1, "Button2", 314, 9, 75, 23, "&Weiter"};
  // Opens the quit prompt, as closing the window does.
  TButton Button1{&Panel1, "Button1", 403, 9, 75, 23, "&Abbrechen"};
  TPanel Panel2{&Panel1, "Panel2"};
  TLabel Label3{&Panel2, "Label3", 0, 0, 42, 13, "Velkin"};
  // Handed to PageFrame::Build by the constructor.
  TLabel Label11{&Panel2, "Label11", 46, 0, 30, 13, "1.2"};

  void Button2Click();
  void Button4Click();
  void Button1Click();
  void FormClose(TCloseAction& Action);
};

extern TSchritt3* Schritt3;
