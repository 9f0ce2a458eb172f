#include "License.h"

#include "Globals.h"
#include "Infos.h"
#include "PageFrame.h"
#include "Welcome.h"
#include "Ziel.h"

TSchritt2* Schritt2 = nullptr;

TSchritt2::TSchritt2()
    : TForm("TSchritt2", "Lizenz.", PageFrame::kClientWidth, PageFrame::kClientHeight) {
  PageFrame::Header(Panel3, Label1, Bevel2, PageFrame::kClientWidth);
  PageFrame::ButtonBar(Panel1, PageFrame::kClientWidth);
  PageFrame::ProductMark(Panel2, Label3, Label11);

  Button4.OnClick = [this] { Button4Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button1.OnClick = [this] { Button3Click(); };
  OnClose = [this](TCloseAction& a) { FormClose(a); };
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
