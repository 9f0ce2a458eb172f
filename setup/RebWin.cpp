#include "RebWin.h"

#include "Globals.h"
#include "PageFrame.h"

TRebootForm* RebootForm = nullptr;

TRebootForm::TRebootForm() : TForm("TRebootForm", "Neustart.", 492, 354) {
  PageFrame::Header(Panel3, Label1, Bevel2, PageFrame::kClientWidth);
  PageFrame::ButtonBar(Panel1, PageFrame::kClientWidth);
  PageFrame::ProductMark(Panel2, Label3, Label11);
  RadioButton1.SetChecked(true);

  Button1.OnClick = [this] { Button1Click(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
}

void TRebootForm::Button1Click() { QuitPrompt(); }

void TRebootForm::FormClose(TCloseAction& action) {
  action = caNone;
  QuitPrompt();
}
