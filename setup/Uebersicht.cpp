#include "Uebersicht.h"

#include "Globals.h"
#include "InstForm.h"
#include "PageFrame.h"
#include "StartMenu.h"
#include "User.h"
#include "Ziel.h"

TSchritt7* Schritt7 = nullptr;

TSchritt7::TSchritt7()
    : TForm("TSchritt7", "Übersicht.", PageFrame::kClientWidth, PageFrame::kClientHeight) {
  PageFrame::Build(*this, Label13);

  OnShow = [this] { FormShow(); };
  Button1.OnClick = [this] { Button1Click(); };
}

// Refreshed on every showing, so that going back and changing an entry shows the new value.
void TSchritt7::FormShow() {
  Label8.SetCaption(Schritt5->Edit1.Text());
  Label9.SetCaption(Schritt5->Edit2.Text());
  Label10.SetCaption(Schritt4->Edit1.Text());
  Label11.SetCaption(Schritt6->CheckBox1.Checked() ? "(kein)" : Schritt6->Edit1.Text());
}

void TSchritt7::Button2Click() {
  // The installation window's show event starts the installation run.
  Install->Show();
  Hide();
}

void TSchritt7::Button4Click() {
  Schritt5->Show();
  Hide();
}

void TSchritt7::Button1Click() { QuitPrompt(); }

void TSchritt7::FormClose(TCloseAction& Action) {
  Action = caNone;
  QuitPrompt();
}
