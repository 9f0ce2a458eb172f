// Welcome page: the first page of the wizard.
#pragma once

#include "controls.h"
#include "forms.h"

// First wizard page, so it has no Zurück button; Weiter goes to the first of the license and
// information pages whose setting is on, else to the destination page.
class TSchritt1 : public TForm {
 public:
  TSchritt1();

  // Stretched over the left strip; the texts start at x 176, just right of its width of 163.
  TImage Image1{this, "Image1", 0, 0, 163, 313};
  TLabel Label1{this, "Label1", 176, 16, 300, 42, "Willkommen zum Velkin-Assistenten für %s", true};
  TLabel Label2{this, "Label2", 176, 68, 300, 28,
                "Es wird jetzt %s auf Ihrem Computer installiert.", true};
  TLabel Label3{this, "Label3", 176, 108, 300, 56,
                "Sie sollten alle anderen Anwendungen beenden, bevor Sie mit dem Setup fortfahren. "
                "So können etwaige Konflikte während der Installation vermieden werden.",
                true};
  TLabel Label4{this, "Label4", 176, 288, 312, 13,
                "[Weiter] zum Fortfahren, [Abbrechen] zum Verlassen."};
  TPanel Panel1{this, "Panel1"};
  TBevel Bevel1{&Panel1, "Bevel1", 0, 0, 492, 2, bsTopLine};
  TButton Button2{&Panel1, "Button2", 314, 9, 75, 23, "&Weiter"};
  TButton Button1{&Panel1, "Button1", 403, 9, 75, 23, "&Abbrechen"};

  void Button2Click();
  void Button1Click();
  void FormClose(TCloseAction& Action);
};

extern TSchritt1* Schritt1;
