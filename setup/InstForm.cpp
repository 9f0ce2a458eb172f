#include "InstForm.h"

#include "Globals.h"

TInstall* Install = nullptr;

TInstall::TInstall() : TForm("TInstall", "Setup.", 492, 354) {
  Panel3.SetBounds(0, 0, 492, 57);
  Panel3.SetColor(clWhite);
  Panel3.SetAlign(alTop);
  Label1.Font().SetStyle(fsBold);
  Label1.FontChanged();
  ProgressBar1Slot.SetBounds(24, 144, 444, 18);
  Panel2.SetBounds(4, 301, 68, 13);
  Label3.Font().SetStyle(fsBold);
  Label3.FontChanged();
  Label3.SetEnabled(false);
  Label11.SetEnabled(false);
  Panel1.SetBounds(0, 314, 492, 40);
  Panel1.SetAlign(alBottom);

  Button1.OnClick = [this] { Button1Click(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
}

// Cancel cannot interrupt the run: there is no point at which it could stop safely.
void TInstall::Button1Click() {}

void TInstall::FormClose(TCloseAction& action) {
  action = caNone;
  QuitPrompt();
}
