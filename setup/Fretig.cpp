#include "Fretig.h"

#include <windows.h>
#include <shellapi.h>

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
  Label3.OnClick = [this] { Label3Click(); };
  Label8.OnClick = [this] { Label8Click(); };
  Label9.OnClick = [this] { Label9Click(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
}

void TReady::Button1Click() { EndProgram(); }

// The close box ends the program like "&Beenden"; the page's own close action stays (hide).
void TReady::FormClose(TCloseAction& action) {
  (void)action;
  EndProgram();
}

void TReady::Label3Click() { OpenLink(WebLinkAddress(Label3.Caption())); }

void TReady::Label8Click() { OpenLink(WebLinkAddress(Label8.Caption())); }

void TReady::Label9Click() { OpenLink(MailLinkAddress(Label9.Caption())); }

std::string WebLinkAddress(const std::string& caption) { return "http://" + caption; }

std::string MailLinkAddress(const std::string& caption) { return "mailto:" + caption; }

void OpenLink(const std::string& address) {
  // No owner and no verb: the default action of the address's scheme. The browser or mail
  // program decides how its own window appears; a missing handler simply does nothing.
  ShellExecuteA(nullptr, nullptr, address.c_str(), nullptr, nullptr, SW_HIDE);
}
