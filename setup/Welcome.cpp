#include "Welcome.h"

#include "Globals.h"
#include "Infos.h"
#include "License.h"
#include "PageFrame.h"
#include "Ziel.h"
#include "jpeg.h"

namespace {

// The side picture is stored with the program as the JPEG resource SIDE.
void LoadSidePicture(TBitmap& picture) {
  TJPEGImage jpeg;
  if (jpeg.LoadFromResource(nullptr, "SIDE")) picture.SetHandle(jpeg.CreateBitmap());
}

}  // namespace

TSchritt1* Schritt1 = nullptr;

TSchritt1::TSchritt1()
    : TForm("TSchritt1", "Willkommen.", PageFrame::kClientWidth, PageFrame::kClientHeight) {
  // White page with the side picture at the left; the button bar keeps the button colour.
  SetColor(clWhite);
  Image1.Stretch = true;
  LoadSidePicture(Image1.Picture());
  PageFrame::MakeBold(Label1);
  PageFrame::ButtonBar(Panel1, PageFrame::kClientWidth);

  Button2.OnClick = [this] { Button2Click(); };
  Button1.OnClick = [this] { Button1Click(); };
  OnClose = [this](TCloseAction& a) { FormClose(a); };
}

void TSchritt1::Button2Click() {
  if (Settings.License) {
    Schritt2->Show();
  } else if (Settings.Information) {
    Schritt3->Show();
  } else {
    Schritt4->Show();
  }
  Hide();
}

void TSchritt1::Button1Click() { QuitPrompt(); }

void TSchritt1::FormClose(TCloseAction& Action) {
  Action = caNone;
  QuitPrompt();
}
