// The installation window: shows the progress of the installation run.
#pragma once

#include "ALProgressBar.h"
#include "controls.h"
#include "forms.h"

class TInstall : public TForm {
 public:
  TInstall();

  // Header band.
  TPanel Panel3{this, "Panel3"};
  TLabel Label1{&Panel3, "Label1", 16, 10, 400, 14, "Setup Status."};
  TLabel Label4{&Panel3, "Label4", 28, 28, 396, 26, "", true};
  TImage Image1{&Panel3, "Image1", 434, 2, 53, 53};
  TBevel Bevel2{this, "Bevel2", 0, 57, 492, 2, bsTopLine};

  TLabel Label12{this, "Label12", 24, 76, 444, 28,
                 "%s Setup führt die gewünschten Operationen aus.", true};
  // Step line above the bar, item line below it, both starting at the bar's left edge; the item
  // line reaches to the right margin, as it often names long paths. The bar's bounds are set in
  // the constructor: left 50, top 201, 370 x 17 (368 inner columns).
  TLabel Label2{this, "Label2", 50, 178, 418, 14, "Setup bereitet die Installation vor..."};
  TALProgressBar ProgressBar1{this, "ProgressBar1"};
  TLabel Label5{this, "Label5", 50, 226, 418, 14, "Initialisierung..."};

  // Button bar with its line and the greyed product mark.
  TPanel Panel1{this, "Panel1"};
  TBevel Bevel1{&Panel1, "Bevel1", 0, 0, 492, 2, bsTopLine};
  TButton Button1{&Panel1, "Button1", 403, 9, 75, 23, "&Abbrechen"};
  TPanel Panel2{&Panel1, "Panel2"};
  TLabel Label3{&Panel2, "Label3", 0, 0, 42, 13, "Velkin"};
  TLabel Label11{&Panel2, "Label11", 46, 0, 30, 13, "1.2"};

  TTimer Timer1{"Timer1", 1000, false};
  TTimer Animation1{"Animation1", 1, true};

  void FormShow();
  // The installation run (setup/InstallRun.cpp).
  void Timer1Timer();
  void Animation1Timer();
  void Button1Click();
  void FormClose(TCloseAction& action);
};

extern TInstall* Install;
