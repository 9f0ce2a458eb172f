// The finish page: the last window of a completed installation, and the first page after a
// restart ("/ready").
#pragma once

#include <string>

#include "controls.h"
#include "forms.h"

class TReady : public TForm {
 public:
  TReady();

 private:
  // The page is white; its controls take the colour when they are made.
  int whiteBackground_ = (SetColor(clWhite), 0);

 public:
  TImage Image1{this, "Image1", 0, 0, 163, 313};
  TLabel Label1{this, "Label1", 180, 16, 296, 30, "Die Installation von %s wurde beendet.", true};
  TLabel Label2{this, "Label2", 180, 60, 296, 44,
                "Sie können das Programm über die entsprechenden Symbole im Programmordner "
                "starten.",
                true};

  // Maker block: logo, the three links to its right, the company line under the logo.
  TImage Image2{this, "Image2", 176, 206, 128, 65};
  TLabel Label3{this, "Label3", 310, 212, 178, 14, "www.velkin.example.com"};
  TLabel Label8{this, "Label8", 310, 230, 178, 14, "www.morvane.example.org"};
  TLabel Label9{this, "Label9", 310, 248, 178, 14, "support@morvane.example.org"};
  TLabel Label4{this, "Label4", 176, 276, 200, 14, "Morvane Software GmbH"};
  TBevel Bevel1{this, "Bevel1", 172, 304, 312, 2, bsTopLine};

  TPanel Panel1{this, "Panel1"};
  TButton Button1{&Panel1, "Button1", 403, 9, 75, 23, "&Beenden"};

  void Button1Click();
  void FormClose(TCloseAction& action);
  void Label3Click();
  void Label8Click();
  void Label9Click();
};

// The address a link label opens. Its caption is the address without the scheme: a web site
// opens with "http://" in front, the support address with "mailto:".
std::string WebLinkAddress(const std::string& caption);
std::string MailLinkAddress(const std::string& caption);

// Hands the address to the shell's default action for its scheme. A link that cannot be opened
// (no browser or mail program) fails silently; the page stays as it is.
void OpenLink(const std::string& address);

extern TReady* Ready;
