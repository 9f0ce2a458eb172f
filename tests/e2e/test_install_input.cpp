// Input to the installation window while the run of the real Setup.exe is busy: the Cancel
// button and the close box. The run holds the program's thread and handles messages only while
// an archive entry is being extracted, so a click or close posted to the window waits for the
// next extraction. The media here carry enough payload files that many extractions are still to
// come when the input is posted, and each test posts only once the step line shows that payload
// files are being extracted. The lines change at most once per screen frame, so the extraction
// must last many frames for a watcher to see a given file: a few large files pass within one.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "scenario.h"

using namespace e2e;

namespace {

const DWORD kRunTimeoutMs = 90000;
const int kFileCount = 400;
const size_t kFileSize = 4096;

const char* const kExtracting = "Setup extrahiert Dateien...";

std::string UniqueAppName(const std::string& tag) {
  return "VelkinE2E input " + tag + " " + std::to_string(GetCurrentProcessId());
}

// The file's number, then filler up to the size.
std::string Content(int n, size_t size = kFileSize) {
  std::string s = std::to_string(n) + ":";
  s.resize(size, static_cast<char>('a' + n % 26));
  return s;
}
std::string Target(int n) { return "%selected%\\daten\\teil" + std::to_string(n) + ".bin"; }

// A medium with count payload files of size bytes each.
void BuildMedium(const Medium& m, const std::string& app, const std::string& directories,
                 int count = kFileCount, size_t size = kFileSize) {
  std::string inf = "[Settings]\r\nAppName=" + app +
                    "\r\nVersion=1.0\r\nCompany=Firma\r\nStandardReg=1\r\n"
                    "CreateUninstallShortcut=0\r\n" +
                    directories + "[Registry]\r\nRegCount=0\r\n[Links]\r\nLinkCount=0\r\n";
  std::vector<Payload> files;
  for (int n = 1; n <= count; ++n) files.push_back({Target(n), Content(n, size)});
  m.Build(MediumJson(inf, files));
}

int FileNumberIn(const std::string& itemLine) {
  const std::string mark = "\\daten\\teil";
  size_t at = itemLine.find(mark);
  if (at == std::string::npos) return 0;
  return atoi(itemLine.c_str() + at + mark.size());
}

// Waits until payload file 3 or later (of count, and 3 before the last at the latest) is being
// extracted (watched closely, since each phase of a file is short) and returns the item line
// seen then. The lines held before are collected.
std::string WaitForPayloadExtraction(const Program& p, const Window& install,
                                     std::vector<std::string>* seenItems = nullptr,
                                     int count = kFileCount) {
  Window step = install.Named("Label2"), item = install.Named("Label5");
  const DWORD start = GetTickCount();
  std::string lastItem;
  while (GetTickCount() - start < kRunTimeoutMs && p.Running()) {
    const std::string s = HeldText(step), i = HeldText(item);
    if (seenItems && i != lastItem) seenItems->push_back(i);
    lastItem = i;
    if (s == kExtracting && FileNumberIn(i) >= 3 && FileNumberIn(i) <= count - 3) return i;
    Sleep(1);
  }
  Fail("the payload files were never seen being extracted; last item line: " + lastItem);
}

void ExpectAllFilesPlaced(const std::string& dest, int count = kFileCount,
                          size_t size = kFileSize) {
  for (int n = 1; n <= count; ++n) {
    const std::string path = dest + "\\daten\\teil" + std::to_string(n) + ".bin";
    std::optional<std::string> got = ReadFileBytes(path);
    EXPECT_TRUE(got && *got == Content(n, size)) << path;
    EXPECT_FALSE(FileExists(dest + "\\" + std::to_string(n)));
  }
}

// The run made everything: files, the installed uninstaller and the record.
void ExpectCompleteInstallation(const std::string& app, const std::string& dest,
                                int count = kFileCount, size_t size = kFileSize) {
  ExpectAllFilesPlaced(dest, count, size);
  const std::string record = ReadFileBytes(dest + "\\Uninstall.inf").value_or("");
  const std::string last = std::to_string(count);
  EXPECT_NE(record.find("FileCount=" + last + "\r\n"), std::string::npos);
  EXPECT_NE(record.find("File" + last + "=" + dest + "\\daten\\teil" + last + ".bin\r\n"),
            std::string::npos);
  EXPECT_EQ(ReadFileBytes(InstalledUninstaller(app)).value_or("<fehlt>"),
            "MZ Deinstallation");
  EXPECT_FALSE(FileExists(dest + "\\vq32u$$.ex_"));
}

// Waits for the end of the program; fails when the finish page shows up meanwhile.
void ExpectEndWithoutFinishPage(Program& p) {
  const DWORD start = GetTickCount();
  while (p.Running() && GetTickCount() - start < kRunTimeoutMs) {
    EXPECT_FALSE(FindTopLevel({"TReady", "", p.Pid()})) << "the finish page was shown";
    if (FindTopLevel({"TReady", "", p.Pid()})) break;
    Sleep(5);
  }
  p.WaitExit();
}

MsgBox WaitQuitPrompt(const Program& p, DWORD timeout_ms = kRunTimeoutMs) {
  MsgBox prompt = WaitMessageBox(p, timeout_ms);
  EXPECT_EQ(prompt.Caption(), "Setup beenden");
  EXPECT_EQ(prompt.ButtonIds(), (std::vector<int>{IDYES, IDNO}));
  return prompt;
}

}  // namespace

// Cancel during an extraction: the click is handled and changes nothing; the run goes on to the
// finish page with every file. The item line named one file after the other on the way.
TEST(InstallInput, CancelDuringAnExtractionChangesNothing) {
  const std::string app = UniqueAppName("cancel");
  Medium m("input-cancel");
  TempFolder t("input-cancel-target");
  const std::string dest = t.Path("App");
  BuildMedium(m, app, "[Directories]\r\nFolderCount=0\r\n");

  Program p = m.StartSetup();
  Window install = WalkToInstall(p, dest);
  Window cancel = install.Child("Button", "&Abbrechen");
  std::vector<std::string> items;
  WaitForPayloadExtraction(p, install, &items);
  cancel.Click();
  cancel.ClickMouse();

  Window ready = WaitWindow(p, "TReady", "", kRunTimeoutMs);
  EXPECT_FALSE(FindTopLevel({"TInstall", "", p.Pid()}));
  EXPECT_FALSE(FindTopLevel({"#32770", "", p.Pid()}));
  ready.Child("Button", "&Beenden").Click();
  p.WaitExit();

  // The item line moved from file to file.
  EXPECT_EQ(items.front(), "Initialisierung...");
  EXPECT_GE(FileNumberIn(items.back()), 3) << items.back();
  ExpectCompleteInstallation(app, dest);
  RemoveInstalledUninstaller(app);
}

// The lines change together: whenever the window holds a step line of the file step, the item
// line belongs to it (a file being extracted, the folders being made or a file being copied, an
// extracted copy being removed), never the item line of the step before. Watched all through
// the file step of a medium of a few hundred files, where the lines change far more often than
// the screen shows them.
TEST(InstallInput, TheItemLineAlwaysBelongsToTheStepLine) {
  const std::string app = UniqueAppName("pairs");
  Medium m("input-pairs");
  TempFolder t("input-pairs-target");
  const std::string dest = t.Path("App");
  BuildMedium(m, app, "[Directories]\r\nFolderCount=0\r\n");

  Program p = m.StartSetup();
  Window install = WalkToInstall(p, dest);
  const Window step = install.Named("Label2"), item = install.Named("Label5");
  auto endsWith = [](const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  };
  struct Pair {
    const char* step;
    std::vector<std::string> itemEnds;  // what the item line may end with under it
  };
  const std::vector<Pair> pairs = {
      {kExtracting, {"\" wird extrahiert..."}},
      {"Setup kopiert Dateien...", {"Verzeichnisse aktualisieren...", "\" wird kopiert..."}},
      {"Setup entfernt temporäre Dateien...", {"\" wird entfernt..."}}};
  std::vector<std::string> wrong;
  int seen = 0;
  std::string lastStep, lastItem;
  const DWORD start = GetTickCount();
  while (!FindTopLevel({"TReady", "", p.Pid()}) && p.Running() &&
         GetTickCount() - start < kRunTimeoutMs) {
    // Two windows cannot take their texts at one instant: a pair is judged only when it stood
    // for two looks a millisecond apart, not while the window was taking a new pair.
    const std::string s = HeldText(step), i = HeldText(item);
    const bool stood = s == lastStep && i == lastItem;
    lastStep = s;
    lastItem = i;
    Sleep(1);
    if (!stood) continue;
    for (const Pair& pair : pairs) {
      if (s != pair.step) continue;
      ++seen;
      bool fits = false;
      for (const std::string& end : pair.itemEnds) fits = fits || endsWith(i, end);
      if (!fits && wrong.size() < 5) wrong.push_back(s + " / " + i);
    }
  }
  EXPECT_GT(seen, 20) << "the file step was hardly seen";
  EXPECT_EQ(wrong, std::vector<std::string>{});
  Window ready = WaitWindow(p, "TReady", "", kRunTimeoutMs);
  ready.Child("Button", "&Beenden").Click();
  p.WaitExit();
  ExpectCompleteInstallation(app, dest);
  RemoveInstalledUninstaller(app);
}

// The close box during an extraction asks the quit prompt while the run waits at that point.
// No: the run goes on unchanged to the finish page. Yes: the run still goes on to its end and
// makes everything, then the program ends without showing the finish page.
TEST(InstallInput, CloseBoxDuringAnExtraction) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "Yes" : "No");
    const std::string app = UniqueAppName(yes ? "closeyes" : "closeno");
    Medium m("input-close");
    TempFolder t("input-close-target");
    const std::string dest = t.Path("App");
    BuildMedium(m, app, "[Directories]\r\nFolderCount=1\r\nFolder1=\\Vorlagen\r\n");

    Program p = m.StartSetup();
    Window install = WalkToInstall(p, dest);
    WaitForPayloadExtraction(p, install);
    install.CloseBox();

    MsgBox prompt = WaitQuitPrompt(p);
    // The run waits inside the extraction of a payload file while the prompt is open.
    const std::string item = HeldText(install.Named("Label5"));
    EXPECT_EQ(HeldText(install.Named("Label2")), kExtracting);
    EXPECT_GE(FileNumberIn(item), 3) << item;
    EXPECT_TRUE(install.Visible());
    EXPECT_FALSE(FileExists(dest + "\\Uninstall.inf"));
    prompt.Press(yes ? IDYES : IDNO);

    if (yes) {
      ExpectEndWithoutFinishPage(p);
    } else {
      Window ready = WaitWindow(p, "TReady", "", kRunTimeoutMs);
      ready.Child("Button", "&Beenden").Click();
      p.WaitExit();
    }
    ExpectCompleteInstallation(app, dest);
    EXPECT_TRUE(FolderExists(dest + "\\Vorlagen"));
    EXPECT_FALSE(FolderExists(WindowsDir() + "\\Temp\\velq_inst"));
    RemoveInstalledUninstaller(app);
  }
}

// The same on a medium of several thousand small payload files, where an extraction reports
// far more often than the ZIP component looks for window messages: the close box still brings
// the quit prompt within a few seconds, while the run is in the middle of the file step. After
// No the run completes with every file.
TEST(InstallInput, CloseBoxDuringAnExtractionOfManySmallFiles) {
  const int count = 3000;
  const size_t size = 24;
  const std::string app = UniqueAppName("closemany");
  Medium m("input-closemany");
  TempFolder t("input-closemany-target");
  const std::string dest = t.Path("App");
  BuildMedium(m, app, "[Directories]\r\nFolderCount=0\r\n", count, size);

  Program p = m.StartSetup();
  Window install = WalkToInstall(p, dest);
  const int closedAt = FileNumberIn(WaitForPayloadExtraction(p, install, nullptr, count));
  install.CloseBox();

  MsgBox prompt = WaitQuitPrompt(p, kDefaultTimeoutMs);
  // The run waits inside the extraction of a payload file, at or after the one seen when the
  // close box was pressed, with files still to come.
  const std::string item = HeldText(install.Named("Label5"));
  EXPECT_EQ(HeldText(install.Named("Label2")), kExtracting);
  const int waitingAt = FileNumberIn(item);
  EXPECT_GE(waitingAt, closedAt) << item;
  EXPECT_LT(waitingAt, count) << item;
  EXPECT_FALSE(FileExists(dest + "\\daten\\teil" + std::to_string(count) + ".bin"));
  EXPECT_FALSE(FileExists(dest + "\\Uninstall.inf"));
  EXPECT_TRUE(install.Visible());
  prompt.Press(IDNO);

  Window ready = WaitWindow(p, "TReady", "", 4 * kRunTimeoutMs);
  EXPECT_FALSE(FindTopLevel({"#32770", "", p.Pid()}));
  ready.Child("Button", "&Beenden").Click();
  p.WaitExit();
  ExpectCompleteInstallation(app, dest, count, size);
  EXPECT_FALSE(FolderExists(WindowsDir() + "\\Temp\\velq_inst"));
  RemoveInstalledUninstaller(app);
}

// After Yes during the run, the boxes that the rest of the run shows stay until they are
// answered: here the extraction component's own box (the uninstaller's entry cannot be written,
// a folder of its name is in the way) and the standard error box of a folder count that is no
// number. The program ends after the stopped run, without a further question.
TEST(InstallInput, BoxesAfterYesStayUntilAnswered) {
  const std::string app = UniqueAppName("boxes");
  Medium m("input-boxes");
  TempFolder t("input-boxes-target");
  const std::string dest = t.Path("App");
  BuildMedium(m, app, "[Directories]\r\nFolderCount=zwei\r\n");
  CreateFolders(dest + "\\vq32u$$.ex_");

  Program p = m.StartSetup();
  Window install = WalkToInstall(p, dest);
  WaitForPayloadExtraction(p, install);
  install.CloseBox();
  WaitQuitPrompt(p).Press(IDYES);

  MsgBox component = WaitMessageBox(p, kRunTimeoutMs);
  EXPECT_EQ(component.Caption(), "ZipMaster");
  EXPECT_NE(component.Text().find("vq32u$$.ex_"), std::string::npos) << component.Text();
  Sleep(300);  // a box closed by the pending quit would be gone by now
  EXPECT_TRUE(component.window().Visible());
  component.Press(IDOK);

  MsgBox error = WaitMessageBox(p, kRunTimeoutMs);
  error.Expect("Velkin", "'zwei' ist kein gültiger Integerwert.");
  Sleep(300);
  EXPECT_TRUE(error.window().Visible());
  error.Press(IDOK);
  p.WaitExit();

  ExpectAllFilesPlaced(dest);
  EXPECT_FALSE(FileExists(dest + "\\Uninstall.inf"));
  RemoveInstalledUninstaller(app);
}

// A run that has stopped with an error (an empty destination): the window stays with the lines
// of the moment, Cancel does nothing, the close box asks the quit prompt; No keeps the window,
// Yes ends the program.
TEST(InstallInput, CloseBoxAfterTheRunHasStopped) {
  const std::string app = UniqueAppName("stopped");
  Medium m("input-stopped");
  BuildMedium(m, app, "[Directories]\r\nFolderCount=0\r\n");

  Program p = m.StartSetup();
  Window install = WalkToInstall(p, "");
  MsgBox error = WaitMessageBox(p, kRunTimeoutMs);
  error.Expect("Velkin", "Das Verzeichnis kann nicht erstellt werden.");
  error.Press(IDOK);

  EXPECT_TRUE(install.Visible());
  EXPECT_EQ(install.Named("Label2").Text(), "Setup bereitet die Installation vor...");
  EXPECT_EQ(install.Named("Label5").Text(), "Initialisierung...");
  install.Child("Button", "&Abbrechen").Click();
  Sleep(300);
  EXPECT_TRUE(install.Visible());
  EXPECT_FALSE(FindTopLevel({"#32770", "", p.Pid()}));

  install.CloseBox();
  WaitQuitPrompt(p).Press(IDNO);
  Sleep(300);
  EXPECT_TRUE(p.Running());
  EXPECT_TRUE(install.Visible());

  install.CloseBox();
  WaitQuitPrompt(p).Press(IDYES);
  p.WaitExit();
  EXPECT_FALSE(FileExists(InstalledUninstaller(app)));
}

// The close box while the window waits for the run to start: the run does not start behind the
// open prompt; after No it starts and completes.
TEST(InstallInput, CloseBoxBeforeTheRunStarts) {
  const std::string app = UniqueAppName("waiting");
  Medium m("input-waiting");
  TempFolder t("input-waiting-target");
  const std::string dest = t.Path("App");
  BuildMedium(m, app, "[Directories]\r\nFolderCount=0\r\n");

  Program p = m.StartSetup();
  Window install = WalkToInstall(p, dest);
  install.CloseBox();
  MsgBox prompt = WaitQuitPrompt(p);
  Sleep(2000);  // the run would have started a second after the window appeared
  EXPECT_EQ(install.Named("Label2").Text(), "Setup bereitet die Installation vor...");
  EXPECT_FALSE(FolderExists(dest));
  prompt.Press(IDNO);

  Window ready = WaitWindow(p, "TReady", "", kRunTimeoutMs);
  ready.Child("Button", "&Beenden").Click();
  p.WaitExit();
  ExpectCompleteInstallation(app, dest);
  RemoveInstalledUninstaller(app);
}
