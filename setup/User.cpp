/*
 * User-data page: Weiter goes on to the summary page, Zurück back to Schritt6, and both Abbrechen
 * and closing the window open the quit prompt instead of closing.
 */
#include "User.h"

#include "Globals.h"
#include "PageFrame.h"
#include "StartMenu.h"
#include "Uebersicht.h"

TSchritt5* Schritt5 = nullptr;

TSchritt5::TSchritt5()
    : TForm("TSchritt5", "Benutzer.", PageFrame::kClientWidth, PageFrame::kClientHeight) {
  PageFrame::Build(*this, Label11);

  Button1.OnClick = [this] { Button1Click(); };
}

void TSchritt5::Button2Click() {
  Schritt7->Show();
  Hide();
}

void TSchritt5::Button4Click() {
  Schritt6->Show();
  Hide();
}

void TSchritt5::Button1Click() { QuitPrompt(); }

void TSchritt5::FormClose(TCloseAction& Action) {
  Action = caNone;
  QuitPrompt();
}
