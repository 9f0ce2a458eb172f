// The real uninstaller: the record check and its refusal boxes, a removal after an installation
// through the real Setup.exe (files, folders, registry values, application key, uninstall entry,
// shortcut, web-update registration), the finish page, and the batch file that deletes the
// uninstaller after "&Beenden" (and not after the close box).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "scenario.h"

using namespace e2e;

namespace {

const DWORD kRunTimeoutMs = 60000;
const std::string kSignature = "#$Dravenz_Velkin$#";
const char* const kWebUpdateKey = "Software\\Morvane\\VQ_REFLUMA";
const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

std::string UninstallExeUnix() {
  std::string p = GetEnv("VELKIN_UNINSTALL_EXE");
  if (p.empty()) Fail("VELKIN_UNINSTALL_EXE ist nicht gesetzt");
  return p;
}
std::string UninstallExe() { return ToWindowsPath(UninstallExeUnix()); }

std::string Pid() { return std::to_string(GetCurrentProcessId()); }

void SetIni(const std::string& file, const std::string& section, const std::string& key,
            const std::string& value) {
  ASSERT_TRUE(WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                         file.c_str()));
}

// Texts of the visible statics of a window.
bool HasText(const Window& w, const std::string& text) {
  for (const Window& c : w.Children("Static"))
    if (c.Text() == text) return true;
  return false;
}

// A copy of the uninstaller in a folder of the test, so that its own deletion at the end of a run
// never touches the built program.
std::string UninstallerCopy(const TempFolder& t) {
  const std::string exe = t.Path("Inst_Kopie_remove.exe");
  if (!FileExists(exe)) CopyOneFile(UninstallExe(), exe);
  return exe;
}

// Starts the uninstaller on a record, answers "&Ja", waits for the finish page and ends the
// program through its close box (no batch file).
void RemoveThroughFinishPage(const std::string& exe, const std::string& args,
                             const std::string& workDir = "") {
  Program p(exe, args, workDir);
  WaitWindow(p, "TWelcome", "Willkommen.").Child("Button", "&Ja").Click();
  Window fertig = WaitWindow(p, "TFertig", "Fertig.", kRunTimeoutMs);
  ExpectNoMessageBox(p);
  fertig.CloseBox();
  p.WaitExit();
}

// The head of a record written by hand.
std::vector<std::string> RecordHead(const std::string& app, const std::string& company,
                                    const std::string& standardReg, const std::string& mainDir) {
  return {"[Settings]", "Signature=\"" + kSignature + "\"", "AppName=\"" + app + "\"",
          "Company=\"" + company + "\"", "Version=\"1.0\"", "StandardReg=" + standardReg,
          "Refluma=0", "[Directories]", "MainDir=" + mainDir};
}

// The batch files that the uninstaller left in the temporary folder.
std::vector<std::string> BatchFiles() {
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  std::vector<std::string> out;
  for (const std::string& n : ListFolder(tmp))
    if (n.rfind("VQ_del", 0) == 0) out.push_back(n);
  return out;
}

}  // namespace

// Started without a record, with a record that lacks the signature, and "&Nein": a box or the
// question, then the program ends and nothing changes.
TEST(Uninstall, RecordCheckAndRefusal) {
  {
    Program p(UninstallExe());
    ExpectProgramArch(p);
    MsgBox box = WaitMessageBox(p);
    box.Expect("Fehler beim Initialisieren",
               "Die Steuerdatei \"Uninstall.inf\" wurde nicht gefunden. Die Deinstallation kann "
               "nicht ausgeführt werden.");
    EXPECT_TRUE(box.HasIcon());
    EXPECT_EQ(box.ButtonIds(), std::vector<int>{IDOK});
    EXPECT_FALSE(FindTopLevel({"TWelcome", "", p.Pid()}));
    box.Press(IDOK);
    p.WaitExit();
  }
  TempFolder t("unin-check");
  const std::string victim = t.Path("bleibt.txt");
  WriteFileBytes(victim, "x");
  const std::string record = t.Path("Uninstall.inf");
  {
    // A folder of the record's name is no record.
    CreateFolders(t.Path("Ordner.inf"));
    Program p(UninstallExe(), "\"" + t.Path("Ordner.inf") + "\"");
    WaitMessageBox(p).Press(IDOK);
    p.WaitExit();
  }
  {
    WriteFileBytes(record, Lines({"[Settings]", "Signature=\"#$dravenz_velkin$#\"",
                                  "[Files]", "FileCount=1", "File1=" + victim}));
    Program p(UninstallExe(), "\"" + record + "\"");
    MsgBox box = WaitMessageBox(p);
    box.Expect("Fehlende Signatur",
               "Der Steuerdatei \"Uninstall.inf\" fehlt die korrekte Signatur. Es handelt sich "
               "hierbei wahrscheinlich\rnicht um eine Velkin-Installation oder es liegt ein "
               "Versionskonflikt vor.");
    EXPECT_TRUE(box.HasIcon());
    box.Press(IDOK);
    p.WaitExit();
  }
  {
    // Signature without quotes, no Version: the title ends in "2.0"; a second argument does
    // nothing. "&Nein" ends the program with everything in place.
    WriteFileBytes(record, Lines({"[Settings]", "Signature=" + kSignature, "AppName=\"Tex & 5%\"",
                                  "[Files]", "FileCount=1", "File1=" + victim}));
    Program p(UninstallExe(), "\"" + record + "\" zweites");
    Window w = WaitWindow(p, "TWelcome", "Willkommen.");
    EXPECT_TRUE(HasText(w, "Willkommen zum Velkin-Deinstallations Assistenten für Tex & 5% 2.0"));
    EXPECT_TRUE(HasText(w, "Mit diesem Programm können Sie Tex & 5% 2.0 von Ihrem Computer "
                           "entfernen."));
    EXPECT_TRUE(HasText(w, "Wollen Sie Tex & 5% 2.0 deinstallieren?"));
    EXPECT_TRUE(HasText(w, "beendet."));
    w.Child("Button", "&Nein").Click();
    p.WaitExit();
  }
  EXPECT_TRUE(FileExists(victim));
  EXPECT_TRUE(FileExists(record));
}

// One installation through the real Setup.exe, the record completed by what the other steps of
// an installation add, then the whole removal and the self-deletion.
TEST(Uninstall, RemovalAfterARealInstallationAndSelfDeletion) {
  const std::string app = "VelkinE2E unin " + Pid();
  const std::string company = "VelkinE2E Firma " + Pid();
  Medium m("unin");
  TempFolder t("unin-target");
  const std::string dest = t.Path("App Ziel");
  std::string inf = Lines({"[Settings]", "AppName=" + app, "Version=1.0", "Company=" + company,
                           "StandardReg=1", "CreateUninstallShortcut=0", "Refluma=0",
                           "[Directories]", "FolderCount=2", "Folder1=\\Daten",
                           "Folder2=\\Daten\\Leer", "[Registry]", "RegCount=0", "[Links]",
                           "LinkCount=0"});
  m.Build(MediumJson(inf, {{"%selected%\\bin\\a.exe", "MZ a"}, {"%selected%\\Daten\\d.txt", "d"}},
                     ", \"uninstaller\": " + Json(UninstallExeUnix()), false));

  Program setup = m.StartSetup();
  ClickThroughToInstall(setup, dest);
  FinishAndEnd(setup, kRunTimeoutMs);

  const std::string uninstaller = InstalledUninstaller(app);
  const std::string record = dest + "\\Uninstall.inf";
  ASSERT_TRUE(FileExists(uninstaller));
  ASSERT_TRUE(FileExists(record));
  ASSERT_TRUE(FileExists(dest + "\\bin\\a.exe"));
  WriteFileBytes(dest + "\\eigene.txt", "vom Benutzer");  // not in the record: stays

  // What the registry, web-update and shortcut steps of an installation leave: registry values,
  // the application key (two versions), the uninstall entry, three web-update registrations
  // (this one the second), a shortcut in a program group.
  const std::string values = "Software\\VelkinE2E\\unin" + Pid();
  WriteRegString(HKEY_CURRENT_USER, values, "Pfad", dest);
  WriteRegString(HKEY_CURRENT_USER, values, "Bleibt", "1");
  WriteRegString(HKEY_LOCAL_MACHINE, "Software\\" + company + "\\" + app + "\\1.0", "Name", "N");
  WriteRegString(HKEY_LOCAL_MACHINE, "Software\\" + company + "\\" + app + "\\0.9", "Name", "N");
  WriteRegString(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + app, "DisplayName", app);
  const bool hadWebUpdate = RegKeyExists(HKEY_LOCAL_MACHINE, kWebUpdateKey);
  ASSERT_FALSE(hadWebUpdate && ReadRegString(HKEY_LOCAL_MACHINE, kWebUpdateKey, "SetupCount"))
      << "a web-update registration list exists already";
  WriteRegString(HKEY_LOCAL_MACHINE, kWebUpdateKey, "SetupCount", "3");
  for (int i = 1; i <= 3; ++i) {
    const std::string k = std::string(kWebUpdateKey) + "\\Program" + std::to_string(i);
    WriteRegString(HKEY_LOCAL_MACHINE, k, "UpdateID", i == 2 ? "UNIN-" + Pid() : "ID" +
                                                                      std::to_string(i));
    WriteRegString(HKEY_LOCAL_MACHINE, k, "ProgramName", "P" + std::to_string(i));
  }
  const std::string programs =
      ReadRegString(HKEY_CURRENT_USER,
                    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                    "Programs")
          .value_or("");
  const std::string group = programs + "\\VelkinE2E Gruppe " + Pid();
  CreateFolders(group);
  WriteFileBytes(group + "\\" + app + ".lnk", "L");
  SetIni(record, "Settings", "Refluma", "1");
  SetIni(record, "Refluma", "ProgramID", "UNIN-" + Pid());
  SetIni(record, "Registry", "RegCount", "1");
  SetIni(record, "Reg1", "Root", "HKCU");
  SetIni(record, "Reg1", "Key", values);
  SetIni(record, "Reg1", "Title", "Pfad");
  SetIni(record, "Links", "LinkCount", "1");
  SetIni(record, "Link1", "Path", "\"" + group + "\\" + app + ".lnk\"");
  SetIni(record, "ProgramPath", "Path", "\"" + group + "\"");
  for (const std::string& b : BatchFiles()) DeleteTree(std::string(getenv("TEMP")) + "\\" + b);

  // The removal, by the uninstaller that the installation placed.
  Program p(uninstaller, "\"" + record + "\"");
  ExpectProgramArch(p);
  Window welcome = WaitWindow(p, "TWelcome", "Willkommen.");
  EXPECT_TRUE(HasText(welcome, "Wollen Sie " + app + " 1.0 deinstallieren?"));
  welcome.Child("Button", "&Ja").Click();
  Window progress = WaitWindow(p, "TUnInst", "Deinstallieren.");
  EXPECT_FALSE(welcome.Visible());
  EXPECT_TRUE(HasText(progress, "Der " + app + " 1.0 Deinstallations Assistent führt die "
                                               "gewünschten Operationen aus."));
  // Its close box does nothing.
  progress.CloseBox();
  Window fertig = WaitWindow(p, "TFertig", "Fertig.", kRunTimeoutMs);
  EXPECT_FALSE(progress.Visible());
  EXPECT_TRUE(progress.Exists());
  EXPECT_EQ(progress.ChildAt("TFlatProgressBar", 0).ProgressPos(), 100);
  // The registry step came last: its step line, and the item line emptied.
  EXPECT_TRUE(HasText(progress, "Registry-Werte werden gelöscht..."));
  EXPECT_FALSE(HasText(progress, "Verknüpfung " + app + ".lnkwird gelöscht..."));
  EXPECT_TRUE(HasText(fertig, "Die Deinstallation von " + app +
                                  " 1.0 wurde erfolgreich durchgeführt."));

  // Files, folders, record; what the record did not list stays with its folder.
  EXPECT_FALSE(FileExists(dest + "\\bin\\a.exe"));
  EXPECT_FALSE(FolderExists(dest + "\\bin"));
  // Folders go in record order, each only when empty at that moment: Daten is tried while
  // Daten\Leer still exists, so it stays (empty).
  EXPECT_FALSE(FolderExists(dest + "\\Daten\\Leer"));
  EXPECT_EQ(ListFolder(dest + "\\Daten"), std::vector<std::string>{});
  EXPECT_FALSE(FileExists(record));
  EXPECT_EQ(ListFolder(dest), (std::vector<std::string>{"Daten", "eigene.txt"}));
  EXPECT_FALSE(FolderExists(group));
  // Registry.
  EXPECT_FALSE(ReadRegString(HKEY_CURRENT_USER, values, "Pfad"));
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, values, "Bleibt").value_or(""), "1");
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\" + company + "\\" + app));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + app));
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, kWebUpdateKey, "SetupCount").value_or(""), "2");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, std::string(kWebUpdateKey) + "\\Program2",
                          "UpdateID").value_or(""), "ID3");
  EXPECT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, std::string(kWebUpdateKey) + "\\Program2",
                          "ProgramName").value_or(""), "P3");
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kWebUpdateKey) + "\\Program3"));
  // The uninstaller is still there while it runs.
  EXPECT_TRUE(FileExists(uninstaller));

  fertig.Child("Button", "&Beenden").Click();
  p.WaitExit();
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(uninstaller); }, 30000))
      << "the batch file did not delete " << uninstaller;
  EXPECT_TRUE(WaitUntil([&] { return BatchFiles().empty(); }, 30000));

  DeleteRegTree(HKEY_CURRENT_USER, "Software\\VelkinE2E");
  DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\" + company);
  if (!hadWebUpdate) DeleteRegTree(HKEY_LOCAL_MACHINE, kWebUpdateKey);
  DeleteTree(uninstaller);
}

// Payload files that were not placed: entry 1 is damaged, entry 2 is missing from the archive;
// both targets are files of the user's that were there before. The record lists them without a
// path, and the removal leaves them with their old content; the placed file goes.
TEST(Uninstall, FilesThatWereNotPlacedAreNotDeleted) {
  const std::string app = "VelkinE2E ungesetzt " + Pid();
  Medium m("unplaced");
  TempFolder t("unplaced-target");
  const std::string dest = t.Path("App");
  const std::string inf = Lines({"[Settings]", "AppName=" + app, "Version=1.0", "Company=Firma",
                                 "StandardReg=1", "CreateUninstallShortcut=0", "[Directories]",
                                 "FolderCount=0", "[Registry]", "RegCount=0", "[Links]",
                                 "LinkCount=0"});
  m.Build(MediumJson(inf, {{"%selected%\\existing.txt", "neuer Inhalt, beschädigt"}},
                     ", \"uninstaller\": " + Json(UninstallExeUnix()) +
                         ", \"listfile\": " +
                         Json("[Listfile]\r\nFileCount=3\r\n1=%selected%\\existing.txt\r\n"
                              "2=%selected%\\fehlt.txt\r\n3=%selected%\\gut.txt\r\n") +
                         ", \"extra_entries\": [{\"name\": \"3\", \"content\": \"gut\"}]"
                         ", \"store\": true, \"damage\": \"crc\"",
                     false));
  CreateFolders(dest);
  WriteFileBytes(dest + "\\existing.txt", "alter Inhalt");
  WriteFileBytes(dest + "\\fehlt.txt", "alter Inhalt 2");

  Program setup = m.StartSetup();
  ClickThroughToInstall(setup, dest);
  // The ZIP component reports the damaged entry in its own box; the run goes on.
  MsgBox zipBox = WaitMessageBox(setup, kRunTimeoutMs);
  EXPECT_EQ(zipBox.Text().rfind("Error 100", 0), 0u) << zipBox.Text();
  zipBox.Press(IDOK);
  FinishAndEnd(setup, kRunTimeoutMs);

  const std::string uninstaller = InstalledUninstaller(app);
  const std::string record = dest + "\\Uninstall.inf";
  ASSERT_TRUE(FileExists(uninstaller));
  EXPECT_EQ(ReadFileBytes(dest + "\\existing.txt").value_or("<fehlt>"), "alter Inhalt");
  EXPECT_EQ(ReadFileBytes(dest + "\\fehlt.txt").value_or("<fehlt>"), "alter Inhalt 2");
  EXPECT_EQ(ReadFileBytes(dest + "\\gut.txt").value_or("<fehlt>"), "gut");
  std::vector<std::string> expected = Head(app, "Firma", "1.0", true, false, dest);
  Append(expected, {"[Files]", "FileCount=3", "File1=", "File2=", "File3=" + dest + "\\gut.txt",
                    "[ExtraFiles]", "ExtraCount=3", "ExFile1=", "ExFile2=",
                    "ExFile3=" + dest + "\\gut.txt", "[ExtraDir]", "DirCount=0"});
  Append(expected, Tail());
  EXPECT_EQ(ReadFileBytes(record).value_or("<fehlt>"), Lines(expected));

  Program p(uninstaller, "\"" + record + "\"");
  WaitWindow(p, "TWelcome", "Willkommen.").Child("Button", "&Ja").Click();
  Window fertig = WaitWindow(p, "TFertig", "Fertig.", kRunTimeoutMs);
  fertig.Child("Button", "&Beenden").Click();
  p.WaitExit();

  EXPECT_EQ(ReadFileBytes(dest + "\\existing.txt").value_or("<fehlt>"), "alter Inhalt");
  EXPECT_EQ(ReadFileBytes(dest + "\\fehlt.txt").value_or("<fehlt>"), "alter Inhalt 2");
  EXPECT_FALSE(FileExists(dest + "\\gut.txt"));
  EXPECT_FALSE(FileExists(record));
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(uninstaller); }, 30000));
  DeleteTree(uninstaller);
}

// Targets taken against the current folder of the copy (the destination): "C:..\x" lands one
// folder above it, "C:sub\x" below it, and a dotted one where its dots lead. The record names
// each by its full path, so the installed uninstaller, which runs in another folder, removes
// exactly these files and leaves the file beside them.
TEST(Uninstall, DriveRelativeTargetsAreRemovedAfterTheInstallation) {
  const std::string app = "VelkinE2E laufwerk " + Pid();
  Medium m("driverel");
  TempFolder t("driverel-target");
  const std::string dest = t.Path("App");
  const std::string drive = dest.substr(0, 2);
  const std::string inf = Lines({"[Settings]", "AppName=" + app, "Version=1.0", "Company=Firma",
                                 "StandardReg=1", "CreateUninstallShortcut=0", "[Directories]",
                                 "FolderCount=0", "[Registry]", "RegCount=0", "[Links]",
                                 "LinkCount=0"});
  m.Build(MediumJson(inf,
                     {{drive + "..\\oben.txt", "oben"},
                      {drive + "Unter\\unten.txt", "unten"},
                      {"%selected%\\x\\..\\.\\punkt.txt", "punkt"}},
                     ", \"uninstaller\": " + Json(UninstallExeUnix()), false));
  WriteFileBytes(t.Path("daneben.txt"), "bleibt");

  Program setup = m.StartSetup();
  ClickThroughToInstall(setup, dest);
  FinishAndEnd(setup, kRunTimeoutMs);
  const std::string uninstaller = InstalledUninstaller(app);
  ASSERT_TRUE(FileExists(uninstaller));
  EXPECT_EQ(ReadFileBytes(t.Path("oben.txt")).value_or("<fehlt>"), "oben");
  EXPECT_EQ(ReadFileBytes(dest + "\\Unter\\unten.txt").value_or("<fehlt>"), "unten");
  EXPECT_EQ(ReadFileBytes(dest + "\\punkt.txt").value_or("<fehlt>"), "punkt");

  Program p(uninstaller, "\"" + dest + "\\Uninstall.inf\"");
  WaitWindow(p, "TWelcome", "Willkommen.").Child("Button", "&Ja").Click();
  Window fertig = WaitWindow(p, "TFertig", "Fertig.", kRunTimeoutMs);
  ExpectNoMessageBox(p);
  fertig.Child("Button", "&Beenden").Click();
  p.WaitExit();

  EXPECT_FALSE(FileExists(t.Path("oben.txt")));
  EXPECT_FALSE(FileExists(dest + "\\Unter\\unten.txt"));
  EXPECT_FALSE(FileExists(dest + "\\punkt.txt"));
  EXPECT_EQ(ReadFileBytes(t.Path("daneben.txt")).value_or("<fehlt>"), "bleibt");
  EXPECT_FALSE(FileExists(dest + "\\Uninstall.inf"));
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(uninstaller); }, 30000));
  DeleteTree(uninstaller);
}

// A record by hand: a DirCount that is no integer shows the finish page and then the error box;
// the finish page's close box ends the program without the batch file.
TEST(Uninstall, FinishCloseBoxKeepsTheUninstaller) {
  TempFolder t("unin-close");
  const std::string exe = t.Path("Inst_Schliessen_remove.exe");
  CopyOneFile(UninstallExe(), exe);
  CreateFolders(t.Path("Main"));
  WriteFileBytes(t.Path("Main\\a.txt"), "a");
  const std::string record = t.Path("Main\\Uninstall.inf");
  WriteFileBytes(record, Lines({"[Settings]", "Signature=\"" + kSignature + "\"",
                                "AppName=\"Schliessen\"", "Version=\"2\"", "StandardReg=0",
                                "[Directories]", "MainDir=" + t.Path("Main"), "[Files]",
                                "FileCount=1", "File1=" + t.Path("Main\\a.txt"), "[ExtraDir]",
                                "DirCount=viele"}));
  Program p(exe, "\"" + record + "\"");
  WaitWindow(p, "TWelcome").Child("Button", "&Ja").Click();
  Window fertig = WaitWindow(p, "TFertig", "Fertig.", kRunTimeoutMs);
  MsgBox box = WaitMessageBox(p);
  box.Expect("Velkin UnInstaller", "'viele' ist kein gültiger Integerwert.");
  box.Press(IDOK);
  EXPECT_FALSE(FileExists(t.Path("Main\\a.txt")));
  EXPECT_FALSE(FileExists(record));
  EXPECT_TRUE(FolderExists(t.Path("Main")));  // held the record when its removal was tried
  RemoveDirectoryA(t.Path("Main").c_str());
  fertig.CloseBox();
  p.WaitExit();
  EXPECT_TRUE(BatchFiles().empty());
  EXPECT_TRUE(FileExists(exe));
}

// A record named without a folder is the one in the working folder, for the welcome window, the
// removal and the final deletion alike, also when the Windows folder holds a record of that name.
TEST(Uninstall, RecordNamedWithoutAFolderIsTheOneInTheWorkingFolder) {
  TempFolder t("unin-relativ");
  const std::string name = "VelkinE2E-" + Pid() + ".inf";
  const std::string here = t.Path(name);
  const std::string there = WindowsDir() + "\\" + name;
  const std::string hereFile = t.Path("hier.txt"), thereFile = t.Path("dort.txt");
  WriteFileBytes(hereFile, "h");
  WriteFileBytes(thereFile, "d");
  std::vector<std::string> hereRecord = RecordHead("Hier", "F", "0", t.Folder());
  Append(hereRecord, {"[Files]", "FileCount=1", "File1=" + hereFile});
  WriteFileBytes(here, Lines(hereRecord));
  std::vector<std::string> thereRecord = RecordHead("Dort", "F", "0", t.Folder());
  Append(thereRecord, {"[Files]", "FileCount=1", "File1=" + thereFile});
  WriteFileBytes(there, Lines(thereRecord));

  Program p(UninstallerCopy(t), "\"" + name + "\"", t.Folder());
  Window welcome = WaitWindow(p, "TWelcome", "Willkommen.");
  EXPECT_TRUE(HasText(welcome, "Wollen Sie Hier 1.0 deinstallieren?"));
  welcome.Child("Button", "&Ja").Click();
  Window fertig = WaitWindow(p, "TFertig", "Fertig.", kRunTimeoutMs);
  EXPECT_TRUE(HasText(fertig, "Die Deinstallation von Hier 1.0 wurde erfolgreich durchgeführt."));
  fertig.CloseBox();
  p.WaitExit();
  EXPECT_FALSE(FileExists(hereFile));
  EXPECT_FALSE(FileExists(here));
  EXPECT_TRUE(FileExists(thereFile));
  EXPECT_TRUE(FileExists(there));
  DeleteTree(there);
}

// A record edited by hand: the first line of a name answers, also one without "=" (the name
// alone, with blanks after it), which gives the default; a later line of that name is never
// read. So File1 names no file, ExtraCount counts none and StandardReg is off: those files and
// the registry value stay, and only File2 goes.
TEST(Uninstall, TheFirstLineOfANameAnswersInAHandEditedRecord) {
  TempFolder t("unin-first");
  const std::string values = "Software\\VelkinE2E erste " + Pid();
  WriteRegString(HKEY_CURRENT_USER, values, "Wert", "bleibt");
  for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) WriteFileBytes(t.Path(name), name);
  std::vector<std::string> record = {
      "[Settings]", "Signature=\"" + kSignature + "\"", "AppName=\"Erste\"", "Company=\"\"",
      "Version=\"1.0\"", "StandardReg", "StandardReg=1", "Refluma=0", "[Directories]",
      "MainDir=" + t.Folder(), "[Files]", "FileCount=2", "File1", "File1=" + t.Path("a.txt"),
      "File2=" + t.Path("b.txt"), "[ExtraFiles]", "ExtraCount ", "ExtraCount=2",
      "ExFile1=" + t.Path("c.txt"), "ExFile2=" + t.Path("d.txt"), "[Registry]", "RegCount=1",
      "[Reg1]", "Root=HKCU", "Key=" + values, "Title=Wert"};
  WriteFileBytes(t.Path("Uninstall.inf"), Lines(record));
  RemoveThroughFinishPage(UninstallerCopy(t), "\"" + t.Path("Uninstall.inf") + "\"");
  EXPECT_TRUE(FileExists(t.Path("a.txt")));
  EXPECT_FALSE(FileExists(t.Path("b.txt")));
  EXPECT_TRUE(FileExists(t.Path("c.txt")));
  EXPECT_TRUE(FileExists(t.Path("d.txt")));
  EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, values, "Wert").value_or("<fehlt>"), "bleibt");
  EXPECT_FALSE(FileExists(t.Path("Uninstall.inf")));
  DeleteRegTree(HKEY_CURRENT_USER, values);
}

// Values of keys that do not exist, and an application key and uninstall entry that are gone
// already: nothing to remove, and no key is made on the way.
TEST(Uninstall, MissingKeysStayMissing) {
  TempFolder t("unin-fehlt");
  const std::string values = "Software\\VelkinE2E fehlt " + Pid();
  const std::string app = "VelkinE2E fehlt " + Pid();
  const std::string company = "VelkinE2E Firma fehlt " + Pid();
  std::vector<std::string> record = RecordHead(app, company, "1", t.Folder());
  Append(record, {"[Registry]", "RegCount=2", "[Reg1]", "Root=HKCU", "Key=" + values + "\\Werte",
                  "Title=Wert", "[Reg2]", "Root=HKLM", "Key=\\" + values, "Title=Wert"});
  WriteFileBytes(t.Path("Uninstall.inf"), Lines(record));
  RemoveThroughFinishPage(UninstallerCopy(t), "\"" + t.Path("Uninstall.inf") + "\"");
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, values));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, values));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\" + company));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + app));
  DeleteRegTree(HKEY_CURRENT_USER, values);
  DeleteRegTree(HKEY_LOCAL_MACHINE, values);
  DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\" + company);
  DeleteRegTree(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + app);
}

// An application name with a backslash: the setup program makes nested keys of it, and the
// uninstaller removes exactly those, so the program leaves the list of installed programs.
TEST(Uninstall, ApplicationNameWithABackslashIsRemovedFromTheList) {
  const std::string outer = "VelkinE2E Paket " + Pid();
  const std::string app = outer + "\\Werkzeug";
  const std::string company = "VelkinE2E Firma " + Pid();
  Medium m("unin-bs");
  TempFolder t("unin-bs-target");
  const std::string dest = t.Path("Ziel");
  const std::string inf = Lines({"[Settings]", "AppName=" + app, "Version=1.0", "Company=" + company,
                                 "StandardReg=1", "CreateUninstallShortcut=0", "Refluma=0",
                                 "[Registry]", "RegCount=0", "[Links]", "LinkCount=0",
                                 "[UninstallInfo]", "DisplayName=Werkzeug " + Pid()});
  m.Build(MediumJson(inf, {{"%selected%\\a.txt", "a"}}, ", \"uninstaller\": " +
                                                            Json(UninstallExeUnix()), false));
  Program setup = m.StartSetup();
  ClickThroughToInstall(setup, dest);
  FinishAndEnd(setup, kRunTimeoutMs);

  const std::string entry = std::string(kUninstallKey) + "\\" + app;
  const std::string appKey = "Software\\" + company + "\\" + app;
  ASSERT_EQ(ReadRegString(HKEY_LOCAL_MACHINE, entry, "DisplayName").value_or(""),
            "Werkzeug " + Pid());
  ASSERT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, appKey + "\\1.0"));
  ASSERT_TRUE(FileExists(dest + "\\Uninstall.inf"));

  RemoveThroughFinishPage(UninstallerCopy(t), "\"" + dest + "\\Uninstall.inf\"");
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, entry));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, appKey));
  EXPECT_FALSE(FileExists(dest + "\\a.txt"));
  // Only the keys named by the whole name go; what lies above them stays.
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + outer));
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\" + company + "\\" + outer));
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
  DeleteRegTree(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\" + outer);
  DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\" + company);
}

// An empty shell folder named in the record stays, however the record spells it.
TEST(Uninstall, ShellFolderStaysWhateverItsSpelling) {
  const std::string favorites = ShellFolder("Favorites");
  ASSERT_FALSE(favorites.empty());
  ASSERT_TRUE(FolderExists(favorites));
  ASSERT_EQ(ListFolder(favorites), std::vector<std::string>{}) << "the test needs it empty";
  char shortName[MAX_PATH];
  const DWORD n = GetShortPathNameA(favorites.c_str(), shortName, sizeof shortName);
  ASSERT_TRUE(n > 0 && n < sizeof shortName);
  ASSERT_NE(std::string(shortName), favorites);
  const size_t cut = favorites.rfind('\\');
  const std::string leaf = favorites.substr(cut + 1);

  TempFolder t("unin-shell");
  struct Case {
    const char* name;
    std::string spelling;
  };
  for (const Case& c : std::vector<Case>{{"plain", favorites},
                                         {"with \\.", favorites + "\\."},
                                         {"with \\\\?\\", "\\\\?\\" + favorites},
                                         {"short name", shortName},
                                         {"with \\..\\", favorites + "\\..\\" + leaf}}) {
    SCOPED_TRACE(c.name);
    CreateFolders(t.Path("Main"));
    std::vector<std::string> record = RecordHead("Schale", "F", "0", t.Path("Main"));
    Append(record, {"[ExtraDir]", "DirCount=2", "Dir1=" + c.spelling, "Dir2=" + t.Path("Leer"),
                    "[ProgramPath]", "Path=\"" + c.spelling + "\""});
    CreateFolders(t.Path("Leer"));
    WriteFileBytes(t.Path("Main\\Uninstall.inf"), Lines(record));
    RemoveThroughFinishPage(UninstallerCopy(t), "\"" + t.Path("Main\\Uninstall.inf") + "\"");
    EXPECT_TRUE(FolderExists(favorites)) << c.spelling;
    EXPECT_FALSE(FolderExists(t.Path("Leer")));  // the run did remove empty folders
    CreateFolders(favorites);
  }
}
