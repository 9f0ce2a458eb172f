// The installation run: one pass of the installation window's one-shot timer, steps 0 to 12.
// Each step's work lives in the file of its concern; this file holds the order of the steps,
// their conditions and what each failure does.
#include <windows.h>

#include "Fretig.h"
#include "Globals.h"
#include "Hauptprogramm.h"
#include "InstForm.h"
#include "InstallRun.h"
#include "MediaAndArchive.h"
#include "PayloadFiles.h"
#include "RebWin.h"
#include "StepComponents.h"
#include "StepRegistry.h"
#include "StepShortcuts.h"
#include "StepWebUpdate.h"
#include "Uebersicht.h"
#include "UninstallRecord.h"
#include "Ziel.h"
#include "application.h"
#include "framepacer.h"
#include "sysutils.h"

namespace {

// The installation window's lines and bar. Nothing is painted by the message loop while the run
// holds the thread, so the run paints them itself: each change of text or position is made at
// once and painted within a screen frame, and the run flushes what waits before it goes on to
// its next step, waits for a program or shows a box.
class TInstallDisplay : public TProgressDisplay {
 public:
  // Every step line is followed by an item line (or by the flush at the step's end): painted on
  // its own, a new step line could stand for a frame above the last step's item line ("Setup
  // kopiert Dateien..." above "... wird extrahiert..."), a pair the run never shows.
  void SetStepLine(const std::string& text) override {
    Install->Label2.SetCaptionPaced(text, true);
  }
  void SetItemLine(const std::string& text) override { Install->Label5.SetCaptionPaced(text); }
  void SetBarPosition(int position) override { Install->ProgressBar1.SetPositionPaced(position); }
  void SwitchBarToPercent() override {
    TALProgressBar& bar = Install->ProgressBar1;
    Install->Animation1.SetEnabled(false);
    bar.SetMax(100);
    bar.SetMin(0);
    bar.SetDirection(pdLeftToRight);
    bar.SetBarColorStyle(cs1Color);
  }
  void RepaintWindow() override {
    FramePacer().Flush();
    Install->Repaint();
  }
  void Flush() override { FramePacer().Flush(); }
};

TInstallDisplay Display;
TInstallContext Context;

// Flips each time the animation has filled the bar, so that it fills from the other side next.
bool AnimationReversed = false;

std::string SummaryDestination() { return Schritt7->Label10.Caption(); }
std::string SummaryProgramGroup() { return Schritt7->Label11.Caption(); }
std::string SummaryUserName() { return Schritt7->Label8.Caption(); }
std::string SummaryUserCompany() { return Schritt7->Label9.Caption(); }

// Step 0.
void SetUpRun(TInstallContext& ctx) {
  Schritt7->Label10.SetCaption(TrimRight(Schritt7->Label10.Caption()));
  Schritt4->Edit1.SetText(TrimRight(Schritt4->Edit1.Text()));

  TALProgressBar& bar = Install->ProgressBar1;
  bar.SetMax(30);
  bar.SetMin(0);
  bar.SetDirection(pdLeftToRight);
  bar.SetBarColorStyle(cs2Colors);
  Install->Animation1.SetEnabled(true);

  ctx.SetupFolder = IncludeTrailingBackslash(ExtractFilePath(ParamStr(0)));
  ctx.Registry.reset(new TRegistry());
  ctx.ControlFile.reset(new TIniFile(ctx.SetupFolder + "Setup.inf"));

  ctx.WindowsFolder = GetWindowsFolder();
  ctx.WorkFolder = ctx.WindowsFolder + "\\Temp\\velq_inst";
  CreateDirectoryA(ctx.WorkFolder.c_str(), nullptr);
  ctx.ArchiveFolder = ctx.SetupFolder;

  ctx.Destination = SummaryDestination;
  ctx.ProgramGroupLabel = SummaryProgramGroup;
  ctx.UserName = SummaryUserName;
  ctx.UserCompany = SummaryUserCompany;
  ctx.Display = &Display;
  ctx.Zip = ZipComponent();
  ctx.Folders.reset(new TSystemFolderSource(SummaryDestination));
  ctx.Paths.reset(new TTargetPaths(*ctx.Folders));
  ctx.FileCount = 0;
  ctx.ExtraFileCount = 0;
  ctx.DisplayIconPath.clear();
}

// Step 6, the clean-up of steps 3 to 5; it also runs when one of them failed.
void CleanUpAfterFiles(TInstallContext& ctx) {
  AppendExtraFilesLines(ctx);
  // The display icon is one of the list file's entries; without the list file there is none.
  if (ctx.ListFile) WorkOutDisplayIconPath(ctx);
  ExtractUninstallerAndRemoveTemporaryFiles(ctx);
}

// Step 9: an error in the registry or the web-update registration does not end the run; the
// uninstall shortcut then stands in for the Windows uninstall entry.
void RegistryStepGuarded(TInstallContext& ctx) {
  try {
    WriteRegistryEntries(ctx);
    if (Settings.Refluma) RegisterWebUpdate(ctx);
  } catch (...) {
    Application->MessageBox(
        "Beim Zugriff auf die Systemregistrierung trat ein Fehler auf!\r"
        "Es konnten keine Registry-Einträge erstellt werden!\r"
        "Zum deinstallieren der Software verwenden Sie bitte die entsprechende Verknüpfung im "
        "Startmenü!",
        "Registry-Fehler", MB_OK | MB_ICONERROR);
    Settings.CreateUninstallShortcut = true;
  }
}

}  // namespace

TInstallContext& InstallContext() { return Context; }

void TInstall::FormShow() { Timer1.SetEnabled(true); }

// An error that leaves this handler ends the run with the standard error box; the window then
// stays as it is, and its timer stays off, so the run never starts again.
void TInstall::Timer1Timer() {
  TInstallContext& ctx = Context;
  // The timer ticks inside the quit prompt's box too. The installation must not start behind an
  // open question whether to quit: the timer stays on and the run starts once No has been
  // answered; after Yes the program is ending and nothing starts.
  if (QuitPromptOpen() || Application->Terminated()) return;

  // 0: set-up, once.
  Timer1.SetEnabled(false);
  SetUpRun(ctx);

  // What a step showed last is on the screen before the next step begins.
  TProgressDisplay& display = Display;

  // 1: joining of split media; giving up ends the program once the run has returned.
  if (Settings.Splitted && !JoinSplitMedia(ctx, Handle())) return;
  display.Flush();

  // 2: record head, destination folder.
  AppendRecordHead(ctx);
  ForceDirectories(ctx.Destination());

  // 3 to 5: list file, payload files, component programs; 6: their clean-up.
  try {
    ReadListFile(ctx);
    display.Flush();
    PlacePayloadFiles(ctx);
    display.Flush();
    RunComponentPrograms(ctx);
    display.Flush();
  } catch (...) {
    display.Flush();
    CleanUpAfterFiles(ctx);
    throw;
  }
  CleanUpAfterFiles(ctx);

  // 7: folders.
  CreateExtraFolders(ctx);
  display.Flush();
  // 8: placement of the uninstaller. When neither option asks for it yet, the extracted copy
  // waits for the registry step: a failure there turns the uninstall shortcut on, and that
  // shortcut and the record must find an installed uninstaller.
  const bool placeNow = Settings.StandardReg || Settings.CreateUninstallShortcut;
  if (placeNow) PlaceUninstaller(ctx);
  // 9: registry entries and web-update registration.
  RegistryStepGuarded(ctx);
  if (!placeNow) PlaceUninstaller(ctx);
  display.Flush();
  // 10: shortcuts.
  CreateShortcuts(ctx);
  // 11: follow-up programs.
  RunFollowUpPrograms(ctx);

  // 12: end.
  AppendProgramPathLines(ctx);
  SaveRecordIfWanted(ctx);
  Display.SetStepLine("Fertig.");
  display.Flush();
  Hide();
  // Quit was chosen while the run was busy: the program ends now, and the last page would only
  // flash up and vanish.
  if (Application->Terminated()) return;
  if (Settings.Reboot) {
    RebootForm->Show();
  } else {
    Ready->Show();
  }
}

void TInstall::Animation1Timer() {
  TALProgressBar& bar = ProgressBar1;
  bar.SetPosition(bar.Position() + 1);
  if (bar.Position() == bar.Max()) {
    AnimationReversed = !AnimationReversed;
    bar.SetDirection(AnimationReversed ? pdRightToLeft : pdLeftToRight);
    bar.SetPosition(bar.Min());
  }
}
