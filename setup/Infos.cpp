/*
 * Navigation of the information page: Next goes to the destination page, Back to the licence page
 * or the welcome page, and Cancel or closing the window opens the quit prompt.
 */
#include "Infos.h"

#include "Globals.h"
#include "License.h"
#include "PageFrame.h"
#include "Welcome.h"
#include "Ziel.h"

TSchritt3* Schritt3 = nullptr;

TSchritt3::TSchritt3()
    : TForm("TSchritt3", "Informationen.", PageFrame::kClientWidth, PageFrame::kClientHeight) {
  PageFrame::Build(*this, Label11);

  Button1.OnClick = [this] { Button1Click(); };
}

void TSchritt3::Button2Click() {
  Schritt4->Show();
  Hide();
}

void TSchritt3::Button4Click() {
  if (Settings.License) {
    Schritt2->Show();
  } else {
    Schritt1->Show();
  }
  Hide();
}

void TSchritt3::Button1Click() { QuitPrompt(); }

void TSchritt3::FormClose(TCloseAction& Action) {
  // caNone keeps the page open; only Yes in the prompt ends the program.
  Action = caNone;
  QuitPrompt();
}
