// The finish page and the restart page of the real Setup.exe: a "/ready" start, and an
// installation whose control file asks for a restart of Windows, decided later, abandoned, or
// carried out now.
//
// Restarting now really asks Windows (here: Wine) to restart, which ends every program with a
// window in the prefix, starts the run-once commands and so the setup program again. This test
// program therefore runs in a Wine prefix of its own (tests/own-prefix.sh); it has no window
// itself, so the restart leaves it running to check what happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "scenario.h"

using namespace e2e;

namespace {

const DWORD kRunTimeoutMs = 60000;
const char* const kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce";
const char* const kDesignHint =
    "Sie können das Programm über die entsprechenden Symbole im Programmordner starten.";
const char* const kRestartHint =
    "Sie können das Programm nach dem Windows-Neustart über die entsprechenden Symbole im "
    "Programmordner starten.";

bool InstReadyExists() {
  return ReadRegValue(HKEY_LOCAL_MACHINE, kRunOnceKey, "InstReady").has_value();
}

// A medium with one payload file whose control file asks for a restart.
void BuildRestartMedium(const Medium& m, const std::string& app) {
  const std::string inf =
      "[Settings]\r\nAppName=" + app + "\r\nVersion=2.0\r\nCompany=Morvane Neustart\r\n"
      "Reboot=true\r\nStandardReg=0\r\nCreateUninstallShortcut=0\r\n"
      "[Directories]\r\nFolderCount=0\r\n[Registry]\r\nRegCount=0\r\n[Links]\r\nLinkCount=0\r\n";
  m.Build(MediumJson(inf, {{"%selected%\\neu.txt", "neu"}}));
}

// From the welcome page through the installation to the restart page.
Window InstallToRestartPage(const Program& p, const std::string& destination) {
  ClickThroughToInstall(p, destination);
  Window page = WaitWindow(p, "TRebootForm", "Neustart.", kRunTimeoutMs);
  EXPECT_FALSE(IsVisible(p.Pid(), "TReady"));
  EXPECT_FALSE(IsVisible(p.Pid(), "TInstall"));
  EXPECT_EQ(ReadFileBytes(destination + "\\neu.txt").value_or("<fehlt>"), "neu");
  return page;
}

class RestartPage : public ::testing::Test {
 protected:
  void SetUp() override { DeleteRegValue(); }
  void TearDown() override { DeleteRegValue(); }
  static void DeleteRegValue() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, KEY_SET_VALUE | RegView(), &key) ==
        ERROR_SUCCESS) {
      RegDeleteValueA(key, "InstReady");
      RegCloseKey(key);
    }
  }
};

}  // namespace

TEST(FinishPage, ReadyStartShowsTheDesignText) {
  Medium m("ready");
  m.CopySetup();
  m.WriteLines("Setup.inf", {"[Settings]", "AppName=Fertigseite", "Version=4.2"});
  Program p = m.StartSetup("/ready");
  Window ready = WaitWindow(p, "TReady", "Fertig.");
  EXPECT_EQ(ready.Named("Label1").Text(), "Die Installation von Fertigseite 4.2 wurde beendet.");
  EXPECT_EQ(ready.Named("Label2").Text(), kDesignHint);
  // The links show their addresses without the scheme.
  for (const char* link : {"Label3", "Label8", "Label9"}) {
    const std::string text = ready.Named(link).Text();
    EXPECT_EQ(text.find("://"), std::string::npos) << link << ": " << text;
    EXPECT_EQ(text.find("mailto:"), std::string::npos) << link << ": " << text;
  }
  ready.Named("Button1").Click();
  EXPECT_TRUE(p.Wait(10000));
}

TEST_F(RestartPage, LaterShowsTheFinishPageWithTheRestartHint) {
  Medium m("later");
  BuildRestartMedium(m, "Spaeter");
  TempFolder t("later-target");
  Program p = m.StartSetup();
  Window page = InstallToRestartPage(p, t.Path("Ziel"));

  page.Named("RadioButton2").Click();
  EXPECT_TRUE(WaitUntil([&] { return page.Named("RadioButton2").Checked(); }, 5000));
  EXPECT_FALSE(page.Named("RadioButton1").Checked());
  page.Named("Button2").Click();

  Window ready = WaitWindow(p, "TReady", "Fertig.");
  EXPECT_EQ(ready.Named("Label2").Text(), kRestartHint);
  EXPECT_EQ(ready.Named("Label1").Text(), "Die Installation von Spaeter 2.0 wurde beendet.");
  EXPECT_TRUE(WaitUntil([&] { return !IsVisible(p.Pid(), "TRebootForm"); }, 5000));
  EXPECT_FALSE(InstReadyExists());

  ready.Named("Button1").Click();
  EXPECT_TRUE(p.Wait(10000));
  ExpectNoMessageBox(p.Pid());
}

TEST_F(RestartPage, CancelNoKeepsThePageCancelYesEndsWithoutRestart) {
  Medium m("cancel");
  BuildRestartMedium(m, "Abbruch");
  TempFolder t("cancel-target");
  Program p = m.StartSetup();
  Window page = InstallToRestartPage(p, t.Path("Ziel"));

  page.Named("Button1").Click();
  MsgBox box = WaitMessageBox(p);
  box.Expect("Setup beenden", kQuitText);
  EXPECT_EQ(box.ButtonIds(), (std::vector<int>{IDYES, IDNO}));
  box.Press(IDNO);
  EXPECT_TRUE(page.Visible());
  EXPECT_TRUE(page.Named("RadioButton1").Checked());
  EXPECT_TRUE(p.Running());

  page.CloseBox();
  WaitMessageBox(p).Press(IDNO);
  EXPECT_TRUE(page.Visible());
  EXPECT_TRUE(p.Running());

  page.Named("Button1").Click();
  WaitMessageBox(p).Press(IDYES);
  p.WaitExit();
  EXPECT_FALSE(InstReadyExists());
}

// Next with "now": the program stores its own command under RunServicesOnce and asks Windows to
// restart. Wine ends the program and, acting as a fresh start, runs that command: the setup
// program starts again from its folder (a path with blanks) with "/ready" and greets with the
// finish page and its design texts.
TEST_F(RestartPage, NowRestartsAndTheProgramComesBackOnTheFinishPage) {
  Medium m("now");
  BuildRestartMedium(m, "Sofort");
  TempFolder t("now");
  const std::string folder = t.Path("Setup mit Leerzeichen");
  CopyTree(m.Folder(), folder);
  Program p(JoinPath(folder, "Setup.exe"), "", folder);
  Window page = InstallToRestartPage(p, t.Path("Ziel"));
  EXPECT_TRUE(page.Named("RadioButton1").Checked());

  page.Named("Button2").Click();

  // The restart ends the program that asked for it.
  EXPECT_TRUE(p.Wait(kRunTimeoutMs)) << DescribeWindows(p.Pid());
  // The program started again by the run-once command.
  Window ready = WaitWindow({"TReady", "Fertig.", 0, true}, kRunTimeoutMs);
  EXPECT_NE(ready.ProcessId(), p.Pid());
  EXPECT_EQ(ready.Named("Label1").Text(), "Die Installation von Sofort 2.0 wurde beendet.");
  EXPECT_EQ(ready.Named("Label2").Text(), kDesignHint);
  EXPECT_FALSE(IsVisible(ready.ProcessId(), "TSchritt1"));
  // A run-once command runs once: it is gone from the registry.
  EXPECT_FALSE(InstReadyExists());

  HANDLE again = OpenProcess(SYNCHRONIZE, FALSE, ready.ProcessId());
  ready.Named("Button1").Click();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(WaitForSingleObject(again, 10000), WAIT_OBJECT_0);
  CloseHandle(again);
}
