// The installation window: shows the progress of the installation run.
#pragma once

#include "controls.h"
#include "forms.h"

class TInstall : public TForm {
 public:
  TInstall();

  // Header band.
  TPanel Panel3{this, "Panel3"};
  TLabel Label1{&Panel3, "Label1", 16, 8, 380, 14, "Setup Status."};
  TLabel Label4{&Panel3, "Label4", 24, 24, 390, 28, "", true};
  TImage Image1{&Panel3, "Image1", 432, 2, 53, 53};
  TBevel Bevel2{this, "Bevel2", 0, 57, 492, 2, bsTopLine};

  TLabel Label12{this, "Label12", 24, 76, 444, 28,
                 "%s Setup führt die gewünschten Operationen aus.", true};
  TLabel Label2{this, "Label2", 24, 124, 444, 14, "Setup bereitet die Installation vor..."};
  // PROGRESS-BAR SLOT: ProgressBar1 (TALProgressBar, setup/ALProgressBar.h) takes this place:
  // BarColor1 10053171, BarColor2 13602864, BarColor3 clBtnFace, cs2Colors, borders clGray,
  // Max 30, PosTextSuffix "%", ShowPosText false.
  TPanel ProgressBar1Slot{this, "ProgressBar1Slot"};
  TLabel Label5{this, "Label5", 24, 170, 444, 14, "Initialisierung..."};

  // Line above the button bar, with the product mark set into it at the left.
  TBevel Bevel1{this, "Bevel1", 0, 307, 492, 2, bsTopLine};
  TPanel Panel2{this, "Panel2"};
  TLabel Label3{&Panel2, "Label3", 2, 0, 40, 13, "Velkin"};
  TLabel Label11{&Panel2, "Label11", 44, 0, 24, 13, "1.2"};

  TPanel Panel1{this, "Panel1"};
  TButton Button1{&Panel1, "Button1", 405, 8, 75, 25, "&Abbrechen"};

  TTimer Timer1{"Timer1", 1000, false};
  TTimer Animation1{"Animation1", 1, true};

  void Button1Click();
  void FormClose(TCloseAction& action);
};

extern TInstall* Install;
