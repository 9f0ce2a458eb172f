// Program-folder page: the program group in the user's program menu, or no shortcuts at all.
#pragma once

#include <string>

#include "controls.h"
#include "forms.h"

// The program-folder page. PageFrame::Build gives it the shared frame and wires Back, Next and the
// close box; the constructor wires the list, the check box and Cancel.
class TSchritt6 : public TForm {
 public:
  TSchritt6();

  TPanel Panel3{this, "Panel3"};
  TLabel Label1{&Panel3, "Label1", 16, 10, 400, 14, "Programmordner auswählen."};
  TLabel Label4{&Panel3, "Label4", 28, 28, 396, 26, "Bitte wählen Sie einen Programmordner aus.",
                true};
  TImage Image1{&Panel3, "Image1", 433, 2, 53, 53};
  // The widths here are 491 instead of the frame's 492, to match the narrower client width that
  // the constructor passes.
  TBevel Bevel2{this, "Bevel2", 0, 57, 491, 2, bsTopLine};
  TLabel Label5{this, "Label5", 16, 64, 458, 40,
                "Setup fügt dem unten aufgeführtem Programmordner neue Symbole hinzu. Sie können "
                "einen neuen Ordnernamen eingeben oder einen vorhandenen Ordner aus der Liste "
                "auswählen.",
                true};
  TLabel Label6{this, "Label6", 16, 106, 200, 13, "&Programmunterordner:"};
  // Edit1 holds the group name; it is emptied and disabled while CheckBox1 is checked.
  TEdit Edit1{this, "Edit1", 16, 121, 458, 21};
  // Clicking an entry copies its text into Edit1.
  TListBox ListBox1{this, "ListBox1", 16, 147, 458, 114};
  TCheckBox CheckBox1{this, "CheckBox1", 16, 266, 200, 17, "Keine Verknüpfungen"};
  TLabel Label2{this, "Label2", 16, 292, 458, 13,
                "[Weiter] zum Fortfahren, [Abbrechen] zum Verlassen."};
  TPanel Panel1{this, "Panel1"};
  TBevel Bevel1{&Panel1, "Bevel1", 0, 0, 491, 2, bsTopLine};
  TButton Button4{&Panel1, "Button4", 238, 9, 75, 23, "&Zurück"};
  TButton Button2{&Panel1, "Button2", 313, 9, 75, 23, "&Weiter"};
  TButton Button1{&Panel1, "Button1", 402, 9, 75, 23, "&Abbrechen"};
  TPanel Panel2{&Panel1, "Panel2"};
  TLabel Label3{&Panel2, "Label3", 0, 0, 42, 13, "Velkin"};
  TLabel Label11{&Panel2, "Label11", 46, 0, 30, 13, "1.2"};

  void ListBox1Click();
  void CheckBox1Click();
  // Next applies the check box state to the field and the list again, without restoring
  // SavedGroupName, then shows Schritt5.
  void Button2Click();
  void Button4Click();
  void Button1Click();
  void FormClose(TCloseAction& Action);
};

extern TSchritt6* Schritt6;

// The name field's text from the moment "Keine Verknüpfungen" was last checked.
extern std::string SavedGroupName;
