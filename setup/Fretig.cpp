#include "Fretig.h"

#include "Globals.h"
#include "PageFrame.h"

TReady* Ready = nullptr;

TReady::TReady() : TForm("TReady", "Fertig.", 492, 354) {
  PageFrame::ButtonBar(Panel1, PageFrame::kClientWidth);
  Panel1.SetColor(clBtnFace);
  Image1.Stretch = true;
  PageFrame::MakeBold(Label1);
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
