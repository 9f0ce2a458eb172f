/*
 * Runs the program-folder page. A list click copies the chosen group into the name field. The
 * no-shortcuts box empties and disables the field and the list, and keeps the typed name in
 * SavedGroupName so it can be put back when the box is unchecked.
 */
#include "StartMenu.h"

#include "Globals.h"
#include "PageFrame.h"
#include "User.h"
#include "Ziel.h"

TSchritt6* Schritt6 = nullptr;
std::string SavedGroupName;

TSchritt6::TSchritt6()
    : TForm("TSchritt6", "Programmordner.", PageFrame::kClientWidth - 1,
            PageFrame::kClientHeight) {
  // This page is one pixel narrower than the others, and its frame is built to that width.
  PageFrame::Build(*this, Label11, PageFrame::kClientWidth - 1);

  ListBox1.OnClick = [this] { ListBox1Click(); };
  CheckBox1.OnClick = [this] { CheckBox1Click(); };
  Button1.OnClick = [this] { Button1Click(); };
}

void TSchritt6::ListBox1Click() {
  int i = ListBox1.ItemIndex();
  if (i >= 0) Edit1.SetText(ListBox1.Item(i));
}

void TSchritt6::CheckBox1Click() {
  if (CheckBox1.Checked()) {
    SavedGroupName = Edit1.Text();
    Edit1.SetText("");
    Edit1.SetEnabled(false);
    ListBox1.SetEnabled(false);
  } else {
    Edit1.SetEnabled(true);
    Edit1.SetText(SavedGroupName);
    ListBox1.SetEnabled(true);
  }
}

void TSchritt6::Button2Click() {
  if (CheckBox1.Checked()) {
    Edit1.SetText("");
    Edit1.SetEnabled(false);
    ListBox1.SetEnabled(false);
  } else {
    Edit1.SetEnabled(true);
    ListBox1.SetEnabled(true);
  }
  Schritt5->Show();
  Hide();
}

void TSchritt6::Button4Click() {
  Schritt4->Show();
  Hide();
}

void TSchritt6::Button1Click() { QuitPrompt(); }

void TSchritt6::FormClose(TCloseAction& Action) {
  // caNone keeps the window open here; the close box only brings up the quit prompt.
  Action = caNone;
  QuitPrompt();
}
