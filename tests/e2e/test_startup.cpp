// The setup program's start: the control file, the first page, the quit question and the finish
// page's end, on the real Setup.exe.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "scenario.h"

using namespace e2e;

namespace {

// Both sentences are separated by a lone "\r" and must match the box text exactly.
const char* const kMissingText =
    "Die Steuerdatei \"Setup.inf\" wurde nicht gefunden. Setup kann nicht ausgeführt werden.\r"
    "Wenden Sie sich bitte an den Hersteller des zu installierenden Programms, um Hilfe zu "
    "erhalten!";

// A window of the program, visible or not.
Window AnyWindow(const Program& p, const std::string& cls) {
  // Passing false includes hidden windows. The pages other than the current one exist from the
  // start but are not shown, and their texts are read from them.
  Window w = FindTopLevel({cls, "", p.Pid(), false});
  if (!w) Fail("no window " + cls);
  return w;
}

// Prefixes the section header, so callers give only the key=value lines.
std::vector<std::string> Inf(const std::vector<std::string>& settings) {
  std::vector<std::string> lines = {"[Settings]"};
  lines.insert(lines.end(), settings.begin(), settings.end());
  return lines;
}

}  // namespace

TEST(Startup, MissingControlFileEndsTheProgram) {
  // With "/ready" too, the missing control file is reported before any page is chosen.
  for (const std::string args : {"", "/ready"}) {
    SCOPED_TRACE("arguments: " + args);
    Medium m("nocontrol");
    m.CopySetup();
    Program p = m.StartSetup(args);
    MsgBox box = WaitMessageBox(p);
    box.Expect("Fehler beim Initialisieren", kMissingText);
    // The box has only an OK button, and HasIcon checks it shows an icon.
    EXPECT_EQ(box.ButtonIds(), std::vector<int>{IDOK});
    EXPECT_TRUE(box.HasIcon());
    box.Press(IDOK);
    p.WaitExit();
    // Even with "/ready" the finish page never appears.
    EXPECT_FALSE(IsVisible(p, "TReady"));
  }
}

TEST(Startup, FirstPageDependsOnExactReadyArgument) {
  struct Case {
    std::string args;
    std::string page;
  };
  // Only an exact, lower-case "/ready" as the first argument picks the finish page. A trailing
  // argument does not matter ("/ready extra"), but a changed case, a missing slash, a quoted
  // "/ready " with a blank, or "/ready" in second place all give the welcome page.
  const std::vector<Case> cases = {
      {"", "TSchritt1"},          {"/ready", "TReady"},       {"/ready extra", "TReady"},
      {"/READY", "TSchritt1"},    {"\"/ready \"", "TSchritt1"}, {"ready", "TSchritt1"},
      {"x /ready", "TSchritt1"},
  };
  Medium m("firstpage");
  m.CopySetup();
  m.WriteLines("Setup.inf", Inf({"AppName=Startseite", "Version=3.1", "Company=Morvane"}));
  for (const Case& c : cases) {
    SCOPED_TRACE("arguments: " + c.args);
    Program p = m.StartSetup(c.args);
    Window page = WaitWindow(p, c.page);
    // The page not chosen must stay hidden.
    const std::string other = c.page == "TReady" ? "TSchritt1" : "TReady";
    EXPECT_FALSE(IsVisible(p, other));
    // The page is shown first, then the preparation window hidden.
    EXPECT_TRUE(WaitUntil([&] { return !IsVisible(p, "THauptprogramm"); }, 5000));
    // The start-up ran in full either way.
    EXPECT_EQ(AnyWindow(p, "TReady").Named("Label1").Text(),
              "Die Installation von Startseite 3.1 wurde beendet.");
    // The preparation window's progress bar reached 100 whichever page was chosen.
    EXPECT_EQ(AnyWindow(p, "THauptprogramm").Named("ProgressBar1").ProgressPos(), 100);
    // Killed rather than ended, since ending is covered elsewhere; the same medium serves the next
    // case.
    p.Kill();
  }
}

TEST(Startup, ControlFileFillsThePages) {
  Medium m("fill");
  m.CopySetup();
  // An empty AppName, a Company of blanks, "TRUE" for the licence and "yes" for the information,
  // to see how each value is taken.
  m.WriteLines("Setup.inf", Inf({"AppName=", "Version=1.0", "Company=   ", "License=TRUE",
                                 "Information=yes", "StandardReg=1"}));
  Program p = m.StartSetup();
  WaitWindow(p, "TSchritt1");
  // The empty AppName keeps both blanks around it: "Setup für " + "" + " " + "1.0". The welcome
  // labels below show only one blank, so they are joined differently.
  EXPECT_EQ(AnyWindow(p, "THauptprogramm").Named("Label1").Text(), "Setup für  1.0");
  EXPECT_EQ(AnyWindow(p, "TInstall").Named("Label12").Text(),
            " 1.0 Setup führt die gewünschten Operationen aus.");
  EXPECT_EQ(AnyWindow(p, "TReady").Named("Label1").Text(),
            "Die Installation von  1.0 wurde beendet.");
  Window welcome = AnyWindow(p, "TSchritt1");
  EXPECT_EQ(welcome.Named("Label1").Text(), "Willkommen zum Velkin-Assistenten für 1.0");
  EXPECT_EQ(welcome.Named("Label2").Text(), "Es wird jetzt 1.0 auf Ihrem Computer installiert.");
  EXPECT_EQ(AnyWindow(p, "TSchritt4").Named("Label4").Text(),
            "Bitte geben Sie an, in welchem Verzeichnis Sie 1.0 installieren wollen:");
  // A blank company gives the display title as the program-folder name.
  EXPECT_EQ(AnyWindow(p, "TSchritt6").Named("Edit1").Text(), "1.0");
  // The licence is on but its text is missing; the information is off ("yes").
  EXPECT_EQ(AnyWindow(p, "TSchritt2").Named("Memo1").Text(),
            "Setup konnte keine Lizenzangaben finden.");
  // The information page stays empty.
  EXPECT_EQ(AnyWindow(p, "TSchritt3").Named("Memo1").Text(), "");
  p.Kill();
}

TEST(Startup, TextsAndProgramGroupsReachTheirPages) {
  Medium m("texts");
  m.CopySetup();
  // A percent sign in the name must come through unchanged on every page.
  m.WriteLines("Setup.inf", Inf({"AppName=Demo 50%", "Version=2.5", "Company=Morvane Test",
                                 "Information=true", "License=True"}));
  // A non-ASCII line checks that the licence text keeps its characters; the memo joins the lines
  // with CRLF.
  m.WriteLines("License.txt", {"Lizenz Zeile 1", "Größe: 2"});
  m.WriteLines("Information.txt", {"Hinweis"});
  // The group list on the program-folder page comes from the Programs folder, so a fresh, uniquely
  // named folder is made there first.
  const std::string programs =
      ReadRegString(HKEY_CURRENT_USER,
                    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                    "Programs")
          .value_or("");
  ASSERT_FALSE(programs.empty());
  const std::string name = "Velkin Startgruppe " + std::to_string(GetCurrentProcessId());
  const std::string group = JoinPath(programs, name);
  CreateFolders(group);
  Program p = m.StartSetup();
  WaitWindow(p, "TSchritt1");
  EXPECT_EQ(AnyWindow(p, "TSchritt1").Named("Label1").Text(),
            "Willkommen zum Velkin-Assistenten für Demo 50% 2.5");
  EXPECT_EQ(AnyWindow(p, "TSchritt2").Named("Memo1").Text(), "Lizenz Zeile 1\r\nGröße: 2");
  EXPECT_EQ(AnyWindow(p, "TSchritt3").Named("Memo1").Text(), "Hinweis");
  EXPECT_EQ(AnyWindow(p, "TSchritt6").Named("Edit1").Text(), "Morvane Test");
  std::vector<std::string> groups = AnyWindow(p, "TSchritt6").Named("ListBox1").ListItems();
  // The new folder must be among the offered groups.
  EXPECT_NE(std::find(groups.begin(), groups.end(), name), groups.end());
  p.Kill();
  // Removed again because it lies in the user's real Programs folder.
  DeleteTree(group);
}

TEST(Startup, QuitQuestionNoKeepsThePageYesEndsTheProgram) {
  Medium m("quit");
  m.CopySetup();
  m.WriteLines("Setup.inf", Inf({"AppName=Abbruchtest", "Version=1.0", "Company=Morvane Quit",
                                 "StandardReg=1", "CreateUninstallShortcut=1"}));
  Program p = m.StartSetup();
  Window page = WaitWindow(p, "TSchritt1", "Willkommen.");

  // Cancel, then No.
  page.Named("Button1").Click();
  MsgBox box = WaitMessageBox(p);
  box.Expect("Setup beenden", kQuitText);
  EXPECT_EQ(box.ButtonIds(), (std::vector<int>{IDYES, IDNO}));
  box.Press(IDNO);
  EXPECT_TRUE(page.Visible());
  EXPECT_TRUE(p.Running());

  // The close box, then No.
  page.CloseBox();
  box = WaitMessageBox(p);
  box.Expect("Setup beenden", kQuitText);
  box.Press(IDNO);
  EXPECT_TRUE(page.Visible());
  EXPECT_TRUE(p.Running());

  // The close box, then Yes: the program ends and nothing is installed.
  page.CloseBox();
  WaitMessageBox(p).Press(IDYES);
  p.WaitExit();
  // Yes on the welcome page leaves no traces: no program folder, no uninstall key and no company
  // key.
  EXPECT_FALSE(FolderExists("C:\\Program Files\\Morvane Quit"));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Abbruchtest"));
  EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "Software\\Morvane Quit"));
}

TEST(Startup, FinishPageEndsWithoutAQuestion) {
  Medium m("finish");
  m.CopySetup();
  m.WriteLines("Setup.inf", Inf({"AppName=Fertigtest", "Version=1.0"}));
  {
    Program p = m.StartSetup("/ready");
    Window ready = WaitWindow(p, "TReady", "Fertig.");
    ready.Named("Button1").Click();
    EXPECT_TRUE(p.Wait(10000));
    // The finish page ends without the quit question.
    ExpectNoMessageBox(p);
  }
  {
    Program p = m.StartSetup("/ready");
    // The close box ends the finish page just as Button1 does.
    WaitWindow(p, "TReady", "Fertig.").CloseBox();
    EXPECT_TRUE(p.Wait(10000));
  }
}

TEST(Startup, ErrorAfterTheControlFileReportsAndEnds) {
  // A registered owner that is no text: the standard error box, then the program ends.
  const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion";
  HKEY h;
  // Opened in the registry view RegView chooses, and kept open for the Restore object to close.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_ALL_ACCESS | RegView(), &h),
            ERROR_SUCCESS);
  // Puts the value back however the test ends.
  struct Restore {
    HKEY h;
    std::optional<RegValue> saved;
    ~Restore() {
      if (saved) {
        RegSetValueExA(h, "RegisteredOwner", 0, saved->type,
                       reinterpret_cast<const BYTE*>(saved->data.data()),
                       static_cast<DWORD>(saved->data.size()));
      } else {
        RegDeleteValueA(h, "RegisteredOwner");
      }
      RegCloseKey(h);
    }
  } restore{h, ReadRegValue(HKEY_LOCAL_MACHINE, key, "RegisteredOwner")};
  DWORD one = 1;
  // A REG_DWORD where text is expected triggers the error while the start-up reads the owner.
  RegSetValueExA(h, "RegisteredOwner", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), sizeof one);

  Medium m("regerror");
  m.CopySetup();
  m.WriteLines("Setup.inf", Inf({"AppName=Fehlertest", "Version=1.0"}));
  Program p = m.StartSetup();
  MsgBox box = WaitMessageBox(p);
  // No full stop is added after a closing quote (it sorts before the full stop).
  box.Expect("Velkin", "Ungültiger Datentyp für 'RegisteredOwner'");
  box.Press(IDOK);
  p.WaitExit();
  // After the error the welcome page is never shown.
  EXPECT_FALSE(IsVisible(p, "TSchritt1"));
}
