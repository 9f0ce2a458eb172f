#include "Ziel.h"

#include "Globals.h"
#include "Infos.h"
#include "License.h"
#include "PageFrame.h"
#include "StartMenu.h"
#include "Welcome.h"

TSchritt4* Schritt4 = nullptr;

namespace {

// Blanks and control characters: every character up to and including the blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string TrimRightBlanks(std::string s) {
  while (!s.empty() && IsBlank(s.back())) s.pop_back();
  return s;
}

bool IsBlankText(const std::string& s) {
  for (char c : s) {
    if (!IsBlank(c)) return false;
  }
  return true;
}

bool FolderExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::string ProposedPath(const std::string& pickedFolder, const std::string& company,
                         const std::string& title) {
  std::string companyPart = IsBlankText(company) ? std::string() : "\\" + company;
  std::string titlePart = IsBlankText(title) ? std::string() : "\\" + title;
  std::string folder = pickedFolder;
  // A drive root "D:\" becomes "D:", a folder "C:\Programme\" becomes "C:\Programme".
  if (!folder.empty() && folder.back() == '\\') folder.back() = ' ';
  return TrimRightBlanks(folder) + companyPart + titlePart;
}

TSchritt4::TSchritt4()
    : TForm("TSchritt4", "Installationsverzeichnis.", PageFrame::kClientWidth,
            PageFrame::kClientHeight) {
  PageFrame::Header(Panel3, Label1, Bevel2, PageFrame::kClientWidth);
  PageFrame::ButtonBar(Panel1, PageFrame::kClientWidth);
  PageFrame::ProductMark(Panel2, Label3, Label11);

  OnShow = [this] { FormShow(); };
  Edit1.OnKeyUp = [this](WORD key) { Edit1KeyUp(key); };
  LsDirTree211.OnMouseUp = [this](int b, int x, int y) { LsDirTree211MouseUp(b, x, y); };
  LsDirTree211.OnKeyUp = [this](WORD key) { LsDirTree211KeyUp(key); };
  Button4.OnClick = [this] { Button4Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button1.OnClick = [this] { Button1Click(); };
  OnClose = [this](TCloseAction& a) { FormClose(a); };
}

void TSchritt4::Pfaderstellung() {
  std::string picked = LsDirTree211.SelectedPath();
  // Without an existing picked folder (nothing picked yet, the computer node, a drive without a
  // medium) the path field keeps what it holds.
  if (picked.empty() || !FolderExists(picked)) return;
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
