// The preparation window: the program's main window. It is shown while the start-up reads the
// control file and prepares the pages, then stays hidden (but alive) until the program ends,
// because the ZIP component of the installation run sits on it.
#pragma once

#include "application.h"
#include "controls.h"
#include "forms.h"
#include "zipmaster.h"

class THauptprogramm : public TForm {
 public:
  THauptprogramm();

  TImage Image1{this, "Image1", 12, 12, 53, 53};
  TLabel Label1{this, "Label1", 78, 14, 290, 14, "Setup für %s"};
  TLabel Label2{this, "Label2", 78, 34, 290, 42,
                "Bitte warten, der Velkin-Assistent, der Sie durch die weitere Installation "
                "leiten wird, wird vorbereitet.",
                true};
  TLabel Label3{this, "Label3", 12, 86, 356, 14, ""};
  TProgressBar ProgressBar1{this, "ProgressBar1", 12, 104, 356, 16};
  TTimer Timer1{"Timer1", 1, true};
  TTimer Timer2{"Timer2", 10, false};
  // The ZIP component of the installation run: no extraction options, shows its own errors.
  TZipMaster ZipMaster1;

  void FormShow();
  void Timer1Timer();
  void Timer2Timer();
  void FormClose(TCloseAction& action);

 private:
  // The steps of the start-up after the control file was found.
  void Prepare();
  void Status(const std::string& text);
  void Bar(int position);
};

extern THauptprogramm* Hauptprogramm;
