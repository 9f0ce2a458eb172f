#include "RebWin.h"

#include "Globals.h"

TRebootForm* RebootForm = nullptr;

TRebootForm::TRebootForm() : TForm("TRebootForm", "Neustart.", 492, 354) {
  Panel3.SetBounds(0, 0, 492, 57);
  Panel3.SetColor(clWhite);
  Panel3.SetAlign(alTop);
  Label1.Font().SetStyle(fsBold);
  Label1.FontChanged();
  Panel2.SetBounds(4, 301, 68, 13);
  Label3.Font().SetStyle(fsBold);
  Label3.FontChanged();
  Label3.SetEnabled(false);
  Label11.SetEnabled(false);
  Panel1.SetBounds(0, 314, 492, 40);
  Panel1.SetAlign(alBottom);
  RadioButton1.SetChecked(true);

  Button1.OnClick = [this] { Button1Click(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
}

void TRebootForm::Button1Click() { QuitPrompt(); }

void TRebootForm::FormClose(TCloseAction& action) {
  action = caNone;
  QuitPrompt();
}
