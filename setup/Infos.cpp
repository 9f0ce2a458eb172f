#include "Infos.h"

#include "Globals.h"
#include "License.h"
#include "PageFrame.h"
#include "Welcome.h"
#include "Ziel.h"

TSchritt3* Schritt3 = nullptr;

TSchritt3::TSchritt3()
    : TForm("TSchritt3", "Informationen.", PageFrame::kClientWidth, PageFrame::kClientHeight) {
  PageFrame::Header(Panel3, Label1, Bevel2, PageFrame::kClientWidth);
  PageFrame::ButtonBar(Panel1, PageFrame::kClientWidth);
  PageFrame::ProductMark(Panel2, Label3, Label11);

  Button4.OnClick = [this] { Button4Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button1.OnClick = [this] { Button1Click(); };
  OnClose = [this](TCloseAction& a) { FormClose(a); };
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
  Action = caNone;
  QuitPrompt();
}
