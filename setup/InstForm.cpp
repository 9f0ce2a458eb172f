#include "InstForm.h"

#include "Globals.h"
#include "PageFrame.h"

TInstall* Install = nullptr;

TInstall::TInstall() : TForm("TInstall", "Setup.", 492, 354) {
  PageFrame::Header(Panel3, Label1, Bevel2, PageFrame::kClientWidth);
  PageFrame::ButtonBar(Panel1, PageFrame::kClientWidth);
  PageFrame::ProductMark(Panel2, Label3, Label11);
  ProgressBar1Slot.SetBounds(24, 144, 444, 18);

  Button1.OnClick = [this] { Button1Click(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
}

// Cancel cannot interrupt the run: there is no point at which it could stop safely.
void TInstall::Button1Click() {}

void TInstall::FormClose(TCloseAction& action) {
  action = caNone;
  QuitPrompt();
}
