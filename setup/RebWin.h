// The restart page: shown instead of the finish page when the installed program needs a restart
// of Windows.
#pragma once

#include <string>

#include "controls.h"
#include "forms.h"

class TRebootForm : public TForm {
 public:
  TRebootForm();

  // Header band.
  TPanel Panel3{this, "Panel3"};
  TLabel Label1{&Panel3, "Label1", 16, 10, 400, 14, "Windows-Neustart."};
  TLabel Label4{&Panel3, "Label4", 28, 28, 396, 26,
                "Bitte geben Sie an, ob Windows neu gestartet werden soll.", true};
  TImage Image1{&Panel3, "Image1", 434, 2, 53, 53};
  TBevel Bevel2{this, "Bevel2", 0, 57, 492, 2, bsTopLine};

  TLabel Label2{this, "Label2", 24, 72, 444, 44,
                "Damit das installierte Programm ordnungsgemäß ausgeführt werden kann, muss "
                "Windows neu gestartet werden. Sie können entscheiden, ob das jetzt geschehen "
                "soll, oder ob Sie selbst später neu starten.",
                true};
  TLabel Label5{this, "Label5", 24, 130, 444, 14, "Soll Windows jetzt neu gestartet werden?"};
  TRadioButton RadioButton1{this, "RadioButton1", 40, 154, 420, 18,
                            "&Ja, Computer jetzt neu starten.", true};
  TRadioButton RadioButton2{this, "RadioButton2", 40, 178, 420, 18,
                            "&Nein, Computer wird später neu gestartet.", false};
  TLabel Label6{this, "Label6", 24, 222, 444, 28,
                "Klicken Sie auf [Weiter], sobald Sie bereit sind, mit dem Setup fortzufahren.",
                true};

  // Button bar with its line and the greyed product mark.
  TPanel Panel1{this, "Panel1"};
  TBevel Bevel1{&Panel1, "Bevel1", 0, 0, 492, 2, bsTopLine};
  TButton Button2{&Panel1, "Button2", 314, 9, 75, 23, "&Weiter"};
  TButton Button1{&Panel1, "Button1", 403, 9, 75, 23, "&Abbrechen"};
  TPanel Panel2{&Panel1, "Panel2"};
  TLabel Label3{&Panel2, "Label3", 0, 0, 42, 13, "Velkin"};
  TLabel Label11{&Panel2, "Label11", 46, 0, 30, 13, "1.2"};

  void Button1Click();
  void Button2Click();
  void FormClose(TCloseAction& action);
  // Enables the shutdown privilege, asks Windows to restart and keeps the program's windows
  // working until the quit message arrives; then asks the application to end.
  void RebootNow();
};

// Where the now path leaves the command that starts the setup program again after the restart.
extern const char* const kRunServicesOnceKey;  // below HKEY_LOCAL_MACHINE
extern const char* const kInstReadyValue;
// The command stored there: the program's own file in double quotes, then " /ready".
std::string ReadyCommand(const std::string& programPath);

extern TRebootForm* RebootForm;
