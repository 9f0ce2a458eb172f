#include "User.h"

#include "Globals.h"
#include "PageFrame.h"
#include "StartMenu.h"
#include "Uebersicht.h"

TSchritt5* Schritt5 = nullptr;

TSchritt5::TSchritt5()
    : TForm("TSchritt5", "Benutzer.", PageFrame::kClientWidth, PageFrame::kClientHeight) {
  PageFrame::Header(Panel3, Label1, Bevel2, PageFrame::kClientWidth);
  PageFrame::ButtonBar(Panel1, PageFrame::kClientWidth);
  PageFrame::ProductMark(Panel2, Label3, Label11);

  Button4.OnClick = [this] { Button4Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button1.OnClick = [this] { Button1Click(); };
  OnClose = [this](TCloseAction& a) { FormClose(a); };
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
