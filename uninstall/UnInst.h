// The progress window: performs the whole removal in one timer event, one second after "&Ja" on
// the welcome window has shown it, and then shows the finish page.
#pragma once

#include "controls.h"
#include "flatprogressbar.h"
#include "forms.h"

class TUnInst : public TForm {
 public:
  TUnInst();

  // White header bar.
  TPanel Panel3{this, "Panel3"};
  TLabel Label1{&Panel3, "Label1", 16, 10, 400, 14, "Deinstallationsstatus."};
  TLabel Label4{&Panel3, "Label4", 28, 28, 396, 26, "", true};
  TImage Image1{&Panel3, "Image1", 434, 2, 53, 53};
  TBevel Bevel2{this, "Bevel2", 0, 57, 492, 2, bsTopLine};

  TLabel Label12{this, "Label12", 24, 76, 444, 28,
                 "Der %s Deinstallations Assistent führt die gewünschten Operationen aus.", true};
  TLabel Label2{this, "Label2", 24, 124, 444, 14, "Setup bereitet die Deinstallation vor..."};
  TFlatProgressBar ProgressBar1{this, "ProgressBar1", 24, 144, 444, 18};
  TLabel Label5{this, "Label5", 24, 170, 444, 14, "Initialisierung..."};
  // The folder list of the run lives here, one folder per line; never shown.
  TMemo Memo1{this, "Memo1", 24, 200, 185, 89, false, false};

  // Bottom bar without buttons, with the greyed product mark.
  TPanel Panel1{this, "Panel1"};
  TBevel Bevel1{&Panel1, "Bevel1", 0, 0, 492, 2, bsTopLine};
  TLabel Label3{&Panel1, "Label3", 8, 14, 42, 13, "Velkin"};
  TLabel Label11{&Panel1, "Label11", 54, 14, 30, 13, "1.1"};

  TTimer Timer1{"Timer1", 1000, false};

  void FormShow();
  // The removal run (uninstall/RemovalSteps.cpp holds the steps).
  void Timer1Timer();
  void FormClose(TCloseAction& action);
};

extern TUnInst* UnInst;
