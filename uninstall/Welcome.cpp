#include "Welcome.h"

#include "Fertig.h"
#include "UnInst.h"
#include "UninstallRules.h"
#include "application.h"
#include "inifiles.h"
#include "sysutils.h"

TWelcome* Welcome = nullptr;

namespace {

const int kClientWidth = 492;
const int kClientHeight = 354;
const int kBarTop = 313;

void MakeBold(TControl& c) {
  c.Font().SetStyle(c.Font().Style() | fsBold);
  c.FontChanged();
}

// Moves `tail` to the end of the last line of the word-wrapped label `head`, so that the two read
// as one sentence. The line breaks are worked out the way the label breaks them: at blanks, as
// many words per line as fit into its width.
void PlaceAfterLastLine(TLabel& head, TLabel& tail) {
  HDC dc = GetDC(head.Handle());
  HGDIOBJ old = SelectObject(dc, head.Font().Handle());
  auto width = [dc](const std::string& s) {
    SIZE size{0, 0};
    GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size);
    return static_cast<int>(size.cx);
  };
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  const std::string text = head.Caption();
  std::string line;
  int lines = 1;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(pos, end - pos);
    const std::string candidate = line.empty() ? word : line + " " + word;
    if (!line.empty() && width(candidate) > head.Width()) {
      ++lines;
      line = word;
    } else {
      line = candidate;
    }
    pos = end + 1;
  }
  const int x = head.Left() + width(line + " ");
  const int y = head.Top() + (lines - 1) * tm.tmHeight;
  const int w = width(tail.Caption()) + 4;
  SelectObject(dc, old);
  ReleaseDC(head.Handle(), dc);
  // The head ends with its last line, so that it does not cover the tail.
  head.SetHeight(lines * tm.tmHeight);
  if (x + w <= head.Left() + head.Width())
    tail.SetBounds(x, y, w, tm.tmHeight);
  else
    tail.SetBounds(head.Left(), y + tm.tmHeight, w, tm.tmHeight);
  SetWindowPos(tail.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

TWelcome::TWelcome() : TForm("TWelcome", "Willkommen.", kClientWidth, kClientHeight) {
  Image1.Stretch = true;
  uninst::LoadResourcePicture("SIDE", Image1.Picture());
  MakeBold(Label1);
  Panel1.SetBounds(0, kBarTop, kClientWidth, kClientHeight - kBarTop);
  Panel1.SetColor(clBtnFace);
  PlaceAfterLastLine(Label3, Label4);
  // The title captions show the application's name as it is, "&" included.
  for (TLabel* label : {&Label1, &Label2, &Label5}) label->SetShowAccelChar(false);

  OnShow = [this] { FormShow(); };
  Button2.OnClick = [this] { Button2Click(); };
  Button1.OnClick = [this] { Button1Click(); };
}

void TWelcome::FormShow() {
  const std::string path = uninst::RecordPath();
  if (ParamCount() < 1 || !FileExists(path)) {
    Application->MessageBox(
        "Die Steuerdatei \"Uninstall.inf\" wurde nicht gefunden. Die Deinstallation kann nicht "
        "ausgeführt werden.",
        "Fehler beim Initialisieren", MB_OK | MB_ICONERROR);
    Close();
    Hide();  // nothing is shown on the way out
    return;
  }
  TIniFile record(path);
  if (!uninst::HasValidSignature(record)) {
    Application->MessageBox(
        "Der Steuerdatei \"Uninstall.inf\" fehlt die korrekte Signatur. Es handelt sich hierbei "
        "wahrscheinlich\rnicht um eine Velkin-Installation oder es liegt ein Versionskonflikt "
        "vor.",
        "Fehlende Signatur", MB_OK | MB_ICONERROR);
    Close();
    Hide();
    return;
  }
  const std::string title = uninst::DisplayTitle(record);
  for (TLabel* label : {&Label1, &Label2, &Fertig->Label1, &UnInst->Label12, &Label5})
    label->SetCaption(Format(label->Caption(), title));
}

void TWelcome::Button2Click() {
  Hide();
  UnInst->Show();
}

void TWelcome::Button1Click() { Close(); }
