/*
 * Builds the installation window: header, button bar and product mark come from PageFrame, and the
 * bar is set up for the activity animation, a two-colour range of 0 to 30 with no position text;
 * the run and the animation themselves are in InstallRun.cpp.
 */
#include "InstForm.h"

#include "Globals.h"
#include "PageFrame.h"

TInstall* Install = nullptr;

TInstall::TInstall() : TForm("TInstall", "Setup.", 492, 354) {
  PageFrame::Header(Panel3, Label1, Bevel2, PageFrame::kClientWidth);
  PageFrame::ButtonBar(Panel1, PageFrame::kClientWidth);
  PageFrame::ProductMark(Panel2, Label3, Label11);
  ProgressBar1.SetBounds(50, 201, 370, 17);
  ProgressBar1.SetBarColor1(10053171);
  ProgressBar1.SetBarColor2(13602864);
  ProgressBar1.SetBarColor3(clBtnFace);
  ProgressBar1.SetBarColorStyle(cs2Colors);
  ProgressBar1.SetBorderColor1(clGray);
  ProgressBar1.SetBorderColor2(clGray);
  ProgressBar1.SetMin(0);
  ProgressBar1.SetMax(30);
  ProgressBar1.SetPosTextSuffix("%");
  ProgressBar1.SetShowPosText(false);

  OnShow = [this] { FormShow(); };
  Timer1.OnTimer = [this] { Timer1Timer(); };
  Animation1.OnTimer = [this] { Animation1Timer(); };
  Button1.OnClick = [this] { Button1Click(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
}

// Cancel cannot interrupt the run: there is no point at which it could stop safely.
void TInstall::Button1Click() {}

void TInstall::FormClose(TCloseAction& action) {
  // The window never closes directly; Yes in the prompt ends the program instead, and the run
  // checks for that before it shows the last page.
  action = caNone;
  QuitPrompt();
}
