/*
 * Sets up the finish page: it loads both pictures from resources, makes the heading bold, and
 * styles the link label as an underlined navy label with a hand cursor. The button panel runs
 * along the bottom strip. The button writes a batch that deletes the program's own file, starts
 * it, then closes Welcome. Closing the window closes Welcome without that batch.
 */
#include "Fertig.h"

#include <windows.h>
#include <shellapi.h>

#include "SelfDelete.h"
#include "UninstallRules.h"
#include "Welcome.h"

TFertig* Fertig = nullptr;
const char* const MakerWebSite = "http://www.morvane.example.org/";

namespace {

const int kClientWidth = 492;
const int kClientHeight = 354;
const int kBarTop = 313;

}  // namespace

TFertig::TFertig() : TForm("TFertig", "Fertig.", kClientWidth, kClientHeight) {
  Image1.Stretch = true;
  uninst::LoadResourcePicture("SIDE", Image1.Picture());
  Image2.Stretch = true;
  uninst::LoadResourcePicture("MAKER", Image2.Picture());
  Label1.Font().SetStyle(Label1.Font().Style() | fsBold);
  Label1.FontChanged();
  Label1.SetShowAccelChar(false);
  Label8.Font().SetName("MS Sans Serif");
  Label8.Font().SetSize(8);
  Label8.Font().SetColor(clNavy);
  Label8.Font().SetStyle(fsUnderline);
  Label8.FontChanged();
  Label8.SetCursorHand();
  Label8.SetShowAccelChar(false);
  // The bar spans the full width from kBarTop to the bottom: 354 - 313 = 41 pixels high.
  Panel1.SetBounds(0, kBarTop, kClientWidth, kClientHeight - kBarTop);
  Panel1.SetColor(clBtnFace);

  Button1.OnClick = [this] { Button1Click(); };
  Label8.OnClick = [this] { Label8Click(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
}

void TFertig::Button1Click() {
  // The batch must be on disk before it is started, so it is written first and its path handed on.
  const std::string batch = uninst::WriteSelfDeleteBatch(uninst::OwnProgramPath());
  uninst::StartSelfDeleteBatch(batch);
  Welcome->Close();
}

// The close box ends the program without the batch file: the uninstaller's file stays.
void TFertig::FormClose(TCloseAction& action) {
  (void)action;
  Welcome->Close();
}

void TFertig::Label8Click() { ShellExecuteA(nullptr, nullptr, MakerWebSite, nullptr, nullptr, 0); }
