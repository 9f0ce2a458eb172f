/*
 * Navigation of the licence page: Next goes to the information page when that switch is on,
 * otherwise to the destination page; Back returns to the welcome page.
 */
#include "License.h"

#include "Globals.h"
#include "Infos.h"
#include "PageFrame.h"
#include "Welcome.h"
#include "Ziel.h"

TSchritt2* Schritt2 = nullptr;

TSchritt2::TSchritt2()
    : TForm("TSchritt2", "Lizenz.", PageFrame::kClientWidth, PageFrame::kClientHeight) {
  PageFrame::Build(*this, Label11);

  // Cancel's click runs Button3Click, the quit prompt.
  Button1.OnClick = [this] { Button3Click(); };
}

void TSchritt2::Button2Click() {
  if (Settings.Information) {
    Schritt3->Show();
  } else {
    Schritt4->Show();
  }
  Hide();
}

void TSchritt2::Button4Click() {
  Schritt1->Show();
  Hide();
}

void TSchritt2::Button3Click() { QuitPrompt(); }

void TSchritt2::FormClose(TCloseAction& Action) {
  Action = caNone;
  QuitPrompt();
}
