#include "Fretig.h"

#include "Globals.h"

TReady* Ready = nullptr;

TReady::TReady() : TForm("TReady", "Fertig.", 492, 354) {
  Panel1.SetBounds(0, 314, 492, 40);
  Panel1.SetColor(clBtnFace);
  Panel1.SetAlign(alBottom);
  Image1.Stretch = true;
  Image1.SetAlign(alLeft);
  Label1.Font().SetStyle(fsBold);
  Label1.FontChanged();
  for (TLabel* link : {&Label3, &Label8, &Label9}) {
    link->Font().SetName("MS Sans Serif");
    link->Font().SetSize(8);
    link->Font().SetColor(clNavy);
    link->Font().SetStyle(fsUnderline);
    link->FontChanged();
    link->SetCursorHand();
    link->SetShowAccelChar(false);
  }
  LoadResourcePicture("MAKER", Image2.Picture());

  Button1.OnClick = [this] { Button1Click(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
}

void TReady::Button1Click() { EndProgram(); }

// The close box ends the program like "&Beenden"; the page's own close action stays (hide).
void TReady::FormClose(TCloseAction& action) {
  (void)action;
  EndProgram();
}
