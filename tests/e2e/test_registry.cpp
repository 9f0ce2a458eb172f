// The registry step of the real Setup.exe: listed values of every type, the application key and
// the Windows uninstall entry, the web-update registration, and the registry error box with what
// it changes (the uninstall record saved, the uninstaller placed). Each installation is checked
// in the registry and by its saved Uninstall.inf.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver.h"
#include "scenario.h"

using namespace e2e;

namespace {

// End-to-end tests of the registry step, each run against a freshly built medium. A test writes a
// Setup.inf, builds the medium with payload files, and seeds or clears the web-update list with
// PrepareRefluma. It then runs Setup through the wizard and reads back registry values and the
// saved Uninstall.inf. A Cleanup object created right after each unique app name deletes every key
// and the placed uninstaller the run may leave, whether the test passes, fails or stops at an
// ASSERT. Expected record lines are built in Uninstall.inf order (Head, files, registry,
// web-update, Tail) and compared line for line once the shortcut sections are removed.
const DWORD kRunTimeoutMs = 60000;
// The trailing backslash lets an app name be appended directly to form the entry key.
const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const char* const kRefluma = "Software\\Morvane\\VQ_REFLUMA";
const char* const kErrorText =
    "Beim Zugriff auf die Systemregistrierung trat ein Fehler auf!\r"
    "Es konnten keine Registry-Einträge erstellt werden!\r"
    "Zum deinstallieren der Software verwenden Sie bitte die entsprechende Verknüpfung im "
    "Startmenü!";

// A medium with this Setup.inf, the uninstaller entry and these payload files (target, content).
void BuildMedium(const Medium& m, const std::string& inf, const std::vector<Payload>& files) {
  m.Build(MediumJson(inf, files));
}

// The process id keeps names unique between runs, so keys left by an earlier run cannot satisfy or
// disturb a later one; Cleanup deletes by the same name.
std::string UniqueAppName(const std::string& tag) {
  return "VelkinReg " + tag + " " + std::to_string(GetCurrentProcessId());
}

// The wizard's entries: the user page's name and company typed in and no shortcuts wanted.
WizardEntries AsUser(const std::string& name, const std::string& company) {
  WizardEntries entries;
  entries.user = UserEntries{name, company};
  return entries;
}

// Answers the registry error box; the installation window then still shows stepLine.
void AnswerRegistryError(const Program& p, const std::string& stepLine) {
  // Waits up to kRunTimeoutMs for the box and checks its caption, text, icon and that OK is its
  // only button. The installation window's step line is checked before OK is pressed, while the
  // box is still open, because pressing OK lets the installation move on to the next step.
  MsgBox box = WaitMessageBox(p, kRunTimeoutMs);
  box.Expect("Registry-Fehler", kErrorText);
  EXPECT_TRUE(box.HasIcon());
  EXPECT_EQ(box.ButtonIds(), std::vector<int>{IDOK});
  Window install = WaitWindow(p, "TInstall", "Setup.");
  EXPECT_TRUE(install.FindChild("Static", stepLine)) << DescribeWindows(p.Pid());
  box.Press(IDOK);
}

char DecimalSeparator() {
  char buf[8] = {0};
  // Reads the user's decimal separator so Float and currency values can be written the way this
  // locale parses them; an empty or failed read falls back to '.'.
  GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf);
  return buf[0] ? buf[0] : '.';
}

// Record lines of one payload file "<dest>\a.txt" and no folders.
std::vector<std::string> OneFile(const std::string& dest) {
  return {"[Files]", "FileCount=1", "File1=" + dest + "\\a.txt", "[ExtraFiles]", "ExtraCount=1",
          "ExFile1=" + dest + "\\a.txt", "[ExtraDir]", "DirCount=0"};
}

// The saved record without the shortcut step's sections ([Links], [Link<n>]).
std::string RecordWithoutShortcuts(const std::string& dest) {
  // A missing Uninstall.inf becomes the "<fehlt>" marker, so the comparison fails with a readable
  // difference instead of matching an empty record.
  return WithoutShortcutSections(ReadFileBytes(dest + "\\Uninstall.inf").value_or("<fehlt>"));
}

std::string Text(HKEY root, const std::string& key, const std::string& name) {
  std::optional<RegValue> v = ReadRegValue(root, key, name);
  // Marker strings keep "missing", "wrong type" and real text apart in an equality check; for
  // example, a REG_DWORD value yields "<Typ 4>", never its number.
  if (!v) return "<fehlt>";
  if (v->type != REG_SZ) return "<Typ " + std::to_string(v->type) + ">";
  return v->Text();
}

// Value names come back in registry order, so both sides are sorted to compare sets.
std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The web-update program's list as a test wants it: a count and registrations 1 to count.
void PrepareRefluma(int count) {
  // The whole tree is deleted first so no earlier test's registrations leak in. A negative count
  // leaves no key at all. A count of 0 writes SetupCount=0 and no subkeys. A count of 3 writes
  // Program1 to Program3 with UpdateID alt1 to alt3.
  DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\Morvane");
  if (count < 0) return;
  WriteRegString(HKEY_LOCAL_MACHINE, kRefluma, "SetupCount", std::to_string(count));
  for (int i = 1; i <= count; ++i)
    WriteRegString(HKEY_LOCAL_MACHINE, std::string(kRefluma) + "\\Program" + std::to_string(i),
                   "UpdateID", "alt" + std::to_string(i));
}

// Its destructor also runs when an ASSERT returns early from a test. It covers every root the
// tests may create, including the "Software\1" key used when Setup.inf gives no company.
struct Cleanup {
  std::string app;
  ~Cleanup() {
    DeleteRegTree(HKEY_CURRENT_USER, "Software\\VelkinE2E\\" + app);
    DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\VelkinE2E\\" + app);
    DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\Testfirma\\" + app);
    DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\1\\" + app);
    DeleteRegTree(HKEY_LOCAL_MACHINE, kUninstallKey + app);
    DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\Morvane");
    DeleteTree(InstalledUninstaller(app));
  }
};

}  // namespace

// Every type of listed value, the application key with the typed names, the full uninstall entry
// and a registration added to three that exist.
TEST(RegistryStep, ListedValuesStandardEntriesAndWebUpdate) {
  const std::string app = UniqueAppName("voll");
  Cleanup cleanup{app};
  Medium m("reg-voll");
  TempFolder t("reg-voll-target");
  const std::string dest = t.Path("App");
  // A one-character string, so it can be concatenated into the Float and currency values below.
  const std::string sep(1, DecimalSeparator());
  const std::string key = "Software\\VelkinE2E\\" + app;

  struct Row {
    std::string root, key, title, value, data;  // data "" : no Data key (String)
  };
  // The roots vary in case and spelling (hkcu, HKCU, HKEY_Current_User), the first key has a
  // leading backslash, and the Data names vary in case; all are expected to land under the same
  // HKCU key. The empty title in the last row targets the key's default value under HKLM.
  const std::vector<Row> rows = {
      {"hkcu", "\\" + key, "Pfad", "%selected%\\daten", ""},
      {"HKCU", key, "Prozent", "100%", "STRING"},
      {"HKCU", key, "Wahr", "TRUE", "string"},
      {"HKCU", key, "Faktor", "1" + sep + "5", "Float"},
      {"HKCU", key, "Preis", "1" + sep + "5", "currency"},
      {"HKCU", key, "An", "true", "Boolean"},
      {"HKCU", key, "Aus", "FALSE", "BOOL"},
      {"HKCU", key, "Klein", "TRUE", "bool"},
      {"HKEY_Current_User", key + "\\Leer", "Zahl", "5", "REG_DWORD"},
      {"HKEY_LOCAL_MACHINE", key, "", "%windir%", ""},
  };
  // RegCount is taken from rows.size(), here 10, so adding a row keeps the count and the [Reg<n>]
  // sections in step.
  std::string inf = "[Settings]\r\nAppName=" + app +
                    "\r\nVersion=4.2\r\nCompany=Testfirma\r\nStandardReg=1\r\n"
                    "ExtendedUninstall=1\r\nRefluma=1\r\nCreateUninstallShortcut=0\r\n"
                    "[Directories]\r\nFolderCount=0\r\n[Links]\r\nLinkCount=0\r\n"
                    "[Registry]\r\nRegCount=" +
                    std::to_string(rows.size()) + "\r\n";
  // The expected record keeps only Root, Key and Title of each entry, never Value or Data.
  std::vector<std::string> regLines = {"[Registry]", "RegCount=" + std::to_string(rows.size())};
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    const std::string n = std::to_string(i + 1);
    inf += "[Reg" + n + "]\r\nRoot=" + r.root + "\r\nKey=" + r.key + "\r\nTitle=" + r.title +
           "\r\nValue=" + r.value + "\r\n";
    if (!r.data.empty()) inf += "Data=" + r.data + "\r\n";
    Append(regLines, {"[Reg" + n + "]", "Root=" + r.root, "Key=" + r.key, "Title=" + r.title});
  }
  // The expectations below tie DisplayIcon=2 to the second payload file, bin\Start.EXE, stored
  // with ",0".
  inf += "[UninstallInfo]\r\nDisplayName=Anzeige %selected%\r\nDisplayIcon=2\r\n"
         "DisplayVersion=4.2.0\r\nPublisher=Testfirma GmbH\r\nHelpLink=https://example.com/hilfe\r\n"
         "URLInfoAbout=https://example.com/\r\n"
         "[Refluma]\r\nUpdateCount=3\r\nCompanyName=Testfirma 100%\r\nCurrentVersion=4.2\r\n"
         "ProgramName=Prog\r\nTitleDetectionString=Prog -\r\nUpdateID=" + app + "-ID\r\n";
  BuildMedium(m, inf, {{"%selected%\\a.txt", "a"}, {"%selected%\\bin\\Start.EXE", "MZ"}});
  // Three existing registrations, so the new one is expected as number 4.
  PrepareRefluma(3);

  Program p = m.StartSetup();
  // The company is typed with a percent sign and is expected cut before it in the application key
  // ("Muster 50"). The listed value "100%" is likewise expected as "100".
  WalkToInstall(p, dest, AsUser("Erika Muster", "Muster 50% AG"));
  FinishAndEnd(p);

  // The listed values.
  EXPECT_EQ(Text(HKEY_CURRENT_USER, key, "Pfad"), dest + "\\\\daten");
  EXPECT_EQ(Text(HKEY_CURRENT_USER, key, "Prozent"), "100");
  EXPECT_EQ(Text(HKEY_CURRENT_USER, key, "Wahr"), "TRUE");
  std::optional<RegValue> factor = ReadRegValue(HKEY_CURRENT_USER, key, "Faktor");
  ASSERT_TRUE(factor);
  EXPECT_EQ(factor->type, static_cast<DWORD>(REG_BINARY));
  // Float and currency values are compared as their exact 8 raw bytes of REG_BINARY.
  EXPECT_EQ(factor->data, std::string("\0\0\0\0\0\0\xF8\x3F", 8));
  std::optional<RegValue> price = ReadRegValue(HKEY_CURRENT_USER, key, "Preis");
  ASSERT_TRUE(price);
  EXPECT_EQ(price->type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(price->data, std::string("\x98\x3A\0\0\0\0\0\0", 8));
  std::optional<RegValue> on = ReadRegValue(HKEY_CURRENT_USER, key, "An");
  std::optional<RegValue> off = ReadRegValue(HKEY_CURRENT_USER, key, "Aus");
  ASSERT_TRUE(on && off);
  EXPECT_EQ(on->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(on->Dword(), 1u);
  EXPECT_EQ(off->type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(off->Dword(), 0u);
  // Exactly these seven names: the default value goes to HKLM, and the REG_DWORD row goes to the
  // Leer subkey.
  EXPECT_EQ(Sorted(RegValueNames(HKEY_CURRENT_USER, key)),
            Sorted({"Pfad", "Prozent", "Wahr", "Faktor", "Preis", "An", "Aus"}));
  EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, key + "\\Leer"));
  // The Leer key is expected to exist without any value from its REG_DWORD row.
  EXPECT_TRUE(RegValueNames(HKEY_CURRENT_USER, key + "\\Leer").empty());
  // %windir% expands with a trailing backslash as well.
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, key, ""), WindowsDir() + "\\");

  // The application key and the uninstall entry.
  const std::string appKey = "Software\\Testfirma\\" + app + "\\4.2";
  // The key path is Software, then Company, then AppName, then Version, and it holds only these
  // two values.
  EXPECT_EQ(Sorted(RegValueNames(HKEY_LOCAL_MACHINE, appKey)), Sorted({"Company", "Name"}));
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, appKey, "Company"), "Muster 50");
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, appKey, "Name"), "Erika Muster");
  const std::string entry = kUninstallKey + app;
  // UninstallString quotes the uninstaller placed in the Windows folder and, as its argument, the
  // saved record. URLUpdateInfo is expected as "1" although [UninstallInfo] gives none.
  const std::vector<std::pair<std::string, std::string>> entryValues = {
      {"DisplayName", "Anzeige " + dest + "\\"},
      {"UninstallString",
       "\"" + WindowsDir() + "\\Inst_" + app + "_remove.exe\" \"" + dest + "\\Uninstall.inf\""},
      {"DisplayIcon", dest + "\\bin\\Start.EXE,0"},
      {"DisplayVersion", "4.2.0"},
      {"Publisher", "Testfirma GmbH"},
      {"HelpLink", "https://example.com/hilfe"},
      {"URLInfoAbout", "https://example.com/"},
      {"URLUpdateInfo", "1"}};
  std::vector<std::string> names;
  for (auto& v : entryValues) {
    names.push_back(v.first);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, entry, v.first), v.second) << v.first;
  }
  // The sorted name lists check that no value outside this list was written.
  EXPECT_EQ(Sorted(RegValueNames(HKEY_LOCAL_MACHINE, entry)), Sorted(names));

  // The web-update registration: number 4 after the three present.
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kRefluma, "SetupCount"), "4");
  const std::string reg4 = std::string(kRefluma) + "\\Program4";
  // Unlike the company name in the application key, CompanyName keeps its percent sign.
  const std::vector<std::pair<std::string, std::string>> reflumaValues = {
      {"Asked", "3"},
      {"CompanyName", "Testfirma 100%"},
      {"CurrentVersion", "4.2"},
      {"InstallPath", dest},
      {"ProgramName", "Prog"},
      {"ProgramPath", ProgramsFolder() + "\\(kein)"},
      {"TitleDetectionString", "Prog -"},
      {"UpdateCount", "3"},
      {"UpdateID", app + "-ID"}};
  names.clear();
  for (auto& v : reflumaValues) {
    names.push_back(v.first);
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, reg4, v.first), v.second) << v.first;
  }
  EXPECT_EQ(Sorted(RegValueNames(HKEY_LOCAL_MACHINE, reg4)), Sorted(names));
  // Existing registrations stay untouched.
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, std::string(kRefluma) + "\\Program3", "UpdateID"), "alt3");

  std::vector<std::string> record = Head(app, "Testfirma", "4.2", true, true, dest);
  Append(record, {"[Files]", "FileCount=2", "File1=" + dest + "\\a.txt",
                  "File2=" + dest + "\\bin\\Start.EXE", "[ExtraFiles]", "ExtraCount=2",
                  "ExFile1=" + dest + "\\a.txt", "ExFile2=" + dest + "\\bin\\Start.EXE",
                  "[ExtraDir]", "DirCount=0"});
  Append(record, regLines);
  // The record's web-update section keeps only the UpdateID, stored as ProgramID.
  Append(record, {"[Refluma]", "ProgramID=" + app + "-ID"});
  Append(record, Tail());
  EXPECT_EQ(RecordWithoutShortcuts(dest), Lines(record));
}

// The application key without a company or version in the control file, and the uninstall entry
// without the extended values and without an icon.
TEST(RegistryStep, StandardEntriesWithoutExtendedValues) {
  const std::string app = UniqueAppName("standard");
  Cleanup cleanup{app};
  Medium m("reg-standard");
  TempFolder t("reg-standard-target");
  const std::string dest = t.Path("App");
  BuildMedium(m,
              "[Settings]\r\nAppName=" + app +
                  "\r\nStandardReg=1\r\nExtendedUninstall=0\r\n"
                  "[Directories]\r\nFolderCount=0\r\n[Links]\r\nLinkCount=0\r\n"
                  "[Registry]\r\nRegCount=0\r\n"
                  "[UninstallInfo]\r\nDisplayIcon=[Velkin]\r\nPublisher=Niemand\r\n",
              {{"%selected%\\a.txt", "a"}});

  Program p = m.StartSetup();
  WalkToInstall(p, dest, AsUser("Max", ""));
  FinishAndEnd(p);

  // With neither Company nor Version in Setup.inf, the key is expected under "1" for both, that is
  // Software\1\<app>\1.
  const std::string appKey = "Software\\1\\" + app + "\\1";
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, appKey, "Company"), "");
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, appKey, "Name"), "Max");
  const std::string entry = kUninstallKey + app;
  // With ExtendedUninstall=0, DisplayIcon and Publisher from [UninstallInfo] are not written, and
  // DisplayName, not given, is expected as "1".
  EXPECT_EQ(Sorted(RegValueNames(HKEY_LOCAL_MACHINE, entry)),
            Sorted({"DisplayName", "UninstallString"}));
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, entry, "DisplayName"), "1");
  EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, entry, "UninstallString"),
            "\"" + WindowsDir() + "\\Inst_" + app + "_remove.exe\" \"" + dest + "\\Uninstall.inf\"");

  std::vector<std::string> record = Head(app, "", "", true, false, dest);
  Append(record, OneFile(dest));
  Append(record, Tail());
  EXPECT_EQ(RecordWithoutShortcuts(dest), Lines(record));
  DeleteRegTree(HKEY_LOCAL_MACHINE, "Software\\1\\" + app);
}

// A computer without the web-update program, neither StandardReg nor the uninstall shortcut
// asked for: the listed value is written, the registration fails, and from then on the uninstall
// shortcut is on, so that the record is saved and the uninstaller placed.
TEST(RegistryStep, WebUpdateWithoutItsCountShowsTheErrorBox) {
  const std::string app = UniqueAppName("ohne");
  Cleanup cleanup{app};
  Medium m("reg-ohne");
  TempFolder t("reg-ohne-target");
  const std::string dest = t.Path("App");
  const std::string key = "Software\\VelkinE2E\\" + app;
  BuildMedium(m,
              "[Settings]\r\nAppName=" + app +
                  "\r\nCompany=Testfirma\r\nVersion=1.0\r\nStandardReg=0\r\nRefluma=1\r\n"
                  "CreateUninstallShortcut=0\r\nExtendedUninstall=1\r\n"
                  "[Directories]\r\nFolderCount=0\r\n[Links]\r\nLinkCount=0\r\n"
                  "[Registry]\r\nRegCount=1\r\n[Reg1]\r\nRoot=HKCU\r\nKey=" + key +
                  "\r\nTitle=Eins\r\nValue=eins\r\n[Refluma]\r\nUpdateID=X\r\n",
              {{"%selected%\\a.txt", "a"}});
  // No web-update key at all, so SetupCount cannot be read.
  PrepareRefluma(-1);

  Program p = m.StartSetup();
  WalkToInstall(p, dest, AsUser("Max", "Firma"));
  // The box is expected during the web-update registration, after the listed value has been
  // written.
  AnswerRegistryError(p, "Setup registriert die Anwendung für Refluma...");
  FinishAndEnd(p);

  EXPECT_EQ(Text(HKEY_CURRENT_USER, key, "Eins"), "eins");
  // The registration key was made, and stays empty.
  EXPECT_TRUE(RegKeyExists(HKEY_LOCAL_MACHINE, kRefluma));
  EXPECT_TRUE(RegValueNames(HKEY_LOCAL_MACHINE, kRefluma).empty());
  EXPECT_TRUE(RegSubKeys(HKEY_LOCAL_MACHINE, kRefluma).empty());
  // StandardReg=0 means no application key. The uninstall entry is not expected either, although
  // ExtendedUninstall=1.
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\Testfirma\\" + app));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey + app));
  // The uninstaller is expected to be placed with exactly these bytes, and no file named
  // vq32u$$.ex_ is to remain in the target folder.
  EXPECT_EQ(ReadFileBytes(InstalledUninstaller(app)).value_or("<fehlt>"),
            "MZ Deinstallation");
  EXPECT_FALSE(FileExists(dest + "\\vq32u$$.ex_"));

  std::vector<std::string> record = Head(app, "Testfirma", "1.0", false, true, dest);
  Append(record, OneFile(dest));
  Append(record, {"[Registry]", "RegCount=1", "[Reg1]", "Root=HKCU", "Key=" + key, "Title=Eins"});
  Append(record, Tail());
  EXPECT_EQ(RecordWithoutShortcuts(dest), Lines(record));
}

// Failures among the listed values end the registry step there: no application key, no
// uninstall entry, no registration.
TEST(RegistryStep, FailuresAmongTheListedValues) {
  struct Case {
    const char* name;
    std::string registry;  // [Registry] and [Reg<n>] text; "<key>" stands for the test's key
    std::vector<std::string> recordLines;
    std::vector<std::string> values;  // value names written below the key
    std::string stepLine;             // shown while the box is open
  };
  // Chooses the separator this locale does not use ('.' where it uses ',', else ','), so "1", bad,
  // "5" with Data=Float cannot be parsed.
  const std::string bad(1, DecimalSeparator() == ',' ? '.' : ',');
  // In the first case the count is not a number, and the box appears while the step line still
  // reads the directory step. In the second case Reg1 is written, Reg2 fails, and Reg3 is neither
  // written nor put in the record.
  const std::vector<Case> cases = {
      {"count that is no number", "[Registry]\r\nRegCount=zwei\r\n", {}, {},
       "Setup erstellt Verzeichnisse..."},
      {"second of three fails",
       "[Registry]\r\nRegCount=3\r\n[Reg1]\r\nRoot=HKCU\r\nKey=<key>\r\nTitle=Eins\r\n"
       "Value=1\r\n[Reg2]\r\nRoot=HKCU\r\nKey=<key>\r\nTitle=Zwei\r\nValue=1" + bad +
           "5\r\nData=Float\r\n[Reg3]\r\nRoot=HKCU\r\nKey=<key>\r\nTitle=Drei\r\nValue=3\r\n",
       {"[Registry]", "RegCount=3", "[Reg1]", "Root=HKCU", "Key=<key>", "Title=Eins", "[Reg2]",
        "Root=HKCU", "Key=<key>", "Title=Zwei"},
       {"Eins"},
       "Setup aktualisiert die Registrierungsdaten..."},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The serial gives each case its own app name and keys, so the second case cannot see values
    // from the first.
    const std::string app = UniqueAppName("fehler" + std::to_string(++serial));
    Cleanup cleanup{app};
    const std::string key = "Software\\VelkinE2E\\" + app;
    auto fill = [&](std::string s) {
      // Replaces every "<key>" (5 characters) with the test's key; searching restarts at the
      // beginning each time, which works because the key itself never contains "<key>".
      for (size_t p; (p = s.find("<key>")) != std::string::npos;) s.replace(p, 5, key);
      return s;
    };
    Medium m("reg-fehler");
    TempFolder t("reg-fehler-target");
    const std::string dest = t.Path("App");
    BuildMedium(m,
                "[Settings]\r\nAppName=" + app +
                    "\r\nCompany=Testfirma\r\nVersion=1.0\r\nStandardReg=1\r\nRefluma=1\r\n"
                    "ExtendedUninstall=1\r\n[Directories]\r\nFolderCount=0\r\n"
                    "[Links]\r\nLinkCount=0\r\n" + fill(c.registry),
                {{"%selected%\\a.txt", "a"}});
    // Five registrations, expected unchanged: SetupCount stays 5 and no Program6 appears.
    PrepareRefluma(5);

    Program p = m.StartSetup();
    WalkToInstall(p, dest, AsUser("Max", "Firma"));
    AnswerRegistryError(p, c.stepLine);
    FinishAndEnd(p);

    // Compared in registry order without sorting, which holds because each case expects at most
    // one name.
    EXPECT_EQ(RegValueNames(HKEY_CURRENT_USER, key), c.values);
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\Testfirma\\" + app));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, kUninstallKey + app));
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, kRefluma, "SetupCount"), "5");
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, std::string(kRefluma) + "\\Program6"));
    // The uninstaller is placed even though the registry step ended early.
    EXPECT_TRUE(FileExists(InstalledUninstaller(app)));

    std::vector<std::string> record = Head(app, "Testfirma", "1.0", true, true, dest);
    Append(record, OneFile(dest));
    for (const std::string& line : c.recordLines) record.push_back(fill(line));
    Append(record, Tail());
    EXPECT_EQ(RecordWithoutShortcuts(dest), Lines(record));
  }
}
