/*
 * Runs the start-up in the preparation window. Once the window is shown, Timer2 fires a single
 * time, checks for Setup.inf and runs Prepare, which reads the control file and the registry,
 * fills captions, pictures and lists on the other pages, and moves the bar up to 100 step by step.
 * Timer1 polls every tick until the bar is full, then shows the finish page or the welcome page
 * and hides this window. Closing stays refused until MayClose is non-zero, which EndProgram or a
 * missing control file sets.
 */
#include "Hauptprogramm.h"

#include "Fretig.h"
#include "Globals.h"
#include "InstForm.h"
#include "Infos.h"
#include "License.h"
#include "RebWin.h"
#include "StartMenu.h"
#include "StartupRules.h"
#include "Uebersicht.h"
#include "User.h"
#include "Welcome.h"
#include "Ziel.h"
#include "classes.h"
#include "inifiles.h"
#include "sysutils.h"

THauptprogramm* Hauptprogramm = nullptr;

namespace {
const char* const kMissingControlFile =
    "Die Steuerdatei \"Setup.inf\" wurde nicht gefunden. Setup kann nicht ausgeführt werden.\r"
    "Wenden Sie sich bitte an den Hersteller des zu installierenden Programms, um Hilfe zu "
    "erhalten!";

// Replaces a memo's text by a text file's lines, or by the notice when the file is missing.
void LoadText(TMemo& memo, const std::string& path, const std::string& notice) {
  if (FileExists(path)) {
    TStringList lines;
    lines.LoadFromFile(path);
    memo.SetLines(lines.Lines());
  } else {
    memo.SetText(notice);
  }
}

void FormatLabel(TLabel& label, const std::string& title) {
  label.SetCaption(startup::FormatCaption(label.Caption(), title));
}
}  // namespace

THauptprogramm::THauptprogramm()
    : TForm("THauptprogramm", "Bitte warten...", 380, 132, bsDialog, false) {
  Label1.Font().SetStyle(fsBold);
  Label1.FontChanged();
  // Without a LOGO picture the image keeps its 53 x 53 bounds; with one it takes the picture's own
  // size.
  if (LoadResourcePicture("LOGO", Image1.Picture())) {
    Image1.SetBounds(Image1.Left(), Image1.Top(), Image1.Picture().Width(),
                     Image1.Picture().Height());
  }
  OnShow = [this] { FormShow(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
  Timer1.OnTimer = [this] { Timer1Timer(); };
  Timer2.OnTimer = [this] { Timer2Timer(); };
}

void THauptprogramm::FormShow() {
  Timer1.SetEnabled(true);
  Timer2.SetEnabled(true);
}

void THauptprogramm::Timer1Timer() {
  // Does nothing until the bar stands at its maximum; Prepare moves it there last, after the pages
  // are filled, so after a failed start-up this timer just keeps polling until EndProgram closes
  // the window.
  if (ProgressBar1.Position() != ProgressBar1.Max()) return;
  Timer1.SetEnabled(false);
  std::vector<std::string> args;
  for (int i = 1; i <= ParamCount(); ++i) args.push_back(ParamStr(i));
  // The command-line arguments decide whether this is the start after a restart.
  if (startup::IsReadyStart(args)) {
    Ready->Show();
  } else {
    Schritt1->Show();
  }
  Hide();
}

void THauptprogramm::FormClose(TCloseAction& action) {
  action = MayClose != 0 ? caFree : caNone;
}

void THauptprogramm::Timer2Timer() {
  // Turned off first so the start-up runs only once, even while it shows a box.
  Timer2.SetEnabled(false);
  if (!FileExists(SetupFolder() + "Setup.inf")) {
    Application->MessageBox(kMissingControlFile, "Fehler beim Initialisieren",
                            MB_OK | MB_ICONERROR);
    // Set before Terminate so that the close which follows is granted.
    MayClose = -1;
    Application->Terminate();
    return;
  }
  try {
    Prepare();
  } catch (const std::exception& e) {
    // The preparation window has no close box and the wizard never appears after a failed
    // start-up, so the program would be left without a way out: report and end.
    Application->HandleException(e);
    EndProgram();
  }
}

void THauptprogramm::Status(const std::string& text) { Label3.SetCaption(text); }

void THauptprogramm::Bar(int position) { ProgressBar1.SetPosition(position); }

void THauptprogramm::Prepare() {
  const std::string folder = SetupFolder();

  // The side picture goes to the finish page, the logo to every page with a header band.
  Ready->Image1.SetPicture(Schritt1->Image1.Picture());
  for (TImage* image : {&Schritt4->Image1, &Schritt5->Image1, &Install->Image1, &Schritt2->Image1,
                        &Schritt6->Image1, &Schritt3->Image1, &Schritt7->Image1,
                        &RebootForm->Image1}) {
    image->SetPicture(Image1.Picture());
  }

  // From here closing is refused again until EndProgram or a failure grants it.
  MayClose = 0;
  // The extraction engine is looked for beside the program first.
  ZipMaster1.DLLDirectory = folder;

  TIniFile ini(folder + "Setup.inf");
  startup::ReadTitleAndMedia(ini, Settings);
  const std::string title = startup::JoinTitle(Settings.AppName, Settings.Version);
  // The untrimmed join is used for the first three captions; DisplayTitle is replaced by its
  // trimmed form once the company and switches are read, and the later captions use that.
  DisplayTitle = title;
  FormatLabel(Label1, title);
  FormatLabel(Install->Label12, title);
  FormatLabel(Ready->Label1, title);
  // Paints the new caption at once, before the reads that follow.
  Repaint();

  Status("Setup initialisiert Steuerdatei...");
  Bar(10);
  startup::ReadCompanyAndSwitches(ini, Settings);
  Bar(20);
  DisplayTitle = Trim(title);
  Settings.Company = Trim(Settings.Company);

  const startup::TRegistryDefaults reg = startup::ReadRegistryDefaults();
  Schritt5->Edit1.SetText(reg.Owner);
  Schritt5->Edit2.SetText(reg.Organization);
  ProgramFilesFolder = reg.ProgramFilesFolder;
  ProgramsFolder = reg.ProgramsFolder;

  Status("Setup liest Anwendungsname...");
  FormatLabel(Schritt1->Label2, DisplayTitle);
  FormatLabel(Schritt1->Label1, DisplayTitle);
  FormatLabel(Schritt4->Label4, DisplayTitle);

  // A path of one character or less, or a folder that does not exist, leaves the destination tree
  // where it opened.
  if (ProgramFilesFolder.size() > 1 && DirectoryExists(ProgramFilesFolder)) {
    Schritt4->LsDirTree211.OpenPath(ProgramFilesFolder);
  }

  // Without a Programs folder the list stays empty.
  for (const std::string& group : startup::ListProgramGroups(ProgramsFolder)) {
    Schritt6->ListBox1.Add(group);
  }

  Schritt6->Edit1.SetText(Settings.Company);
  // An empty or blank company gives way to the display title as the edit box's text.
  if (Trim(Schritt6->Edit1.Text()).empty()) Schritt6->Edit1.SetText(DisplayTitle);

  Bar(30);
  Status("Setup liest Optionen...");
  Settings.License = startup::ReadLicenseSwitch(ini);
  // The memo is loaded only when the switch is on; otherwise it keeps its text.
  if (Settings.License) {
    LoadText(Schritt2->Memo1, folder + "License.txt", "Setup konnte keine Lizenzangaben finden.");
  }
  Settings.Information = startup::ReadInformationSwitch(ini);
  if (Settings.Information) {
    LoadText(Schritt3->Memo1, folder + "Information.txt",
             "Setup konnte keine Informationen finden.");
  }

  Bar(40);
  Status("Setup erstellt Dateilisten...");
  // These positions only move the bar; no work happens between them.
  for (int position : {50, 70, 80, 90}) Bar(position);
  Status("Setup startet...");
  Bar(100);
}
