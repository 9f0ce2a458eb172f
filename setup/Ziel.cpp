/*
 * Destination-folder page that keeps the directory tree and the path field in step. Showing the
 * page, or releasing a mouse button or key in the tree, proposes <picked folder>\<company>\<title>
 * in the field. Each key released in the field opens the typed path in the tree. Weiter goes to
 * Schritt6, and Zurück goes back to the information, license or welcome page, whichever is enabled
 * first.
 */
#include "Ziel.h"

#include "Globals.h"
#include "Infos.h"
#include "License.h"
#include "PageFrame.h"
#include "StartMenu.h"
#include "Welcome.h"
#include "sysutils.h"

TSchritt4* Schritt4 = nullptr;

std::string ProposedPath(const std::string& pickedFolder, const std::string& company,
                         const std::string& title) {
  std::string companyPart = Trim(company).empty() ? std::string() : "\\" + company;
  std::string titlePart = Trim(title).empty() ? std::string() : "\\" + title;
  std::string folder = pickedFolder;
  // A drive root "D:\" becomes "D:", a folder "C:\Programme\" becomes "C:\Programme".
  if (!folder.empty() && folder.back() == '\\') folder.back() = ' ';
  return TrimRight(folder) + companyPart + titlePart;
}

TSchritt4::TSchritt4()
    : TForm("TSchritt4", "Installationsverzeichnis.", PageFrame::kClientWidth,
            PageFrame::kClientHeight) {
  PageFrame::Build(*this, Label11);

  OnShow = [this] { FormShow(); };
  Edit1.OnKeyUp = [this](WORD key) { Edit1KeyUp(key); };
  LsDirTree211.OnMouseUp = [this](int b, int x, int y) { LsDirTree211MouseUp(b, x, y); };
  LsDirTree211.OnKeyUp = [this](WORD key) { LsDirTree211KeyUp(key); };
  Button1.OnClick = [this] { Button1Click(); };
}

void TSchritt4::Pfaderstellung() {
  std::string picked = LsDirTree211.SelectedPath();
  // Without an existing picked folder (nothing picked yet, the computer node, a drive without a
  // medium) the path field keeps what it holds.
  if (picked.empty() || !DirectoryExists(picked)) return;
  // Replaces whatever was typed in the field whenever the tree is used or the page is shown again.
  Edit1.SetText(ProposedPath(picked, Settings.Company, DisplayTitle));
}

void TSchritt4::FormShow() { Pfaderstellung(); }

void TSchritt4::LsDirTree211MouseUp(int Button, int X, int Y) {
  (void)Button;
  (void)X;
  (void)Y;
  Pfaderstellung();
}

void TSchritt4::LsDirTree211KeyUp(WORD Key) {
  (void)Key;
  Pfaderstellung();
}

void TSchritt4::Edit1KeyUp(WORD Key) {
  (void)Key;
  LsDirTree211.OpenPath(Edit1.Text());
}

void TSchritt4::Button2Click() {
  Schritt6->Show();
  Hide();
}

void TSchritt4::Button4Click() {
  if (Settings.Information) {
    Schritt3->Show();
  } else if (Settings.License) {
    Schritt2->Show();
  } else {
    Schritt1->Show();
  }
  Hide();
}

void TSchritt4::Button1Click() { QuitPrompt(); }

void TSchritt4::FormClose(TCloseAction& Action) {
  Action = caNone;
  QuitPrompt();
}
