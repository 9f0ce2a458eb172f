// Component programs (from the archive's inner archive) and follow-up programs (from the medium)
// through the real Setup.exe. The programs are a stand-in that logs, for each start, its current
// folder, its own path and its arguments, then pauses and logs its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"
#include "scenario.h"

using namespace e2e;

namespace {

const DWORD kRunTimeoutMs = 60000;

std::string MarkerUnixPath() { return COMPONENT_MARKER_EXE; }

std::string UniqueAppName(const std::string& tag) {
  return "VelkinE2E " + tag + " " + std::to_string(GetCurrentProcessId());
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The lines of the stand-in's log, in lower case, folders without a trailing backslash.
std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  const std::string text = ReadFileBytes(path).value_or("");
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = Lower(text.substr(pos, end - pos));
    const size_t bar = line.find("\\|");
    if (bar != std::string::npos) line.erase(bar, 1);
    lines.push_back(line);
    pos = end + 2;
  }
  return lines;
}

// The medium: [Settings] without an uninstall record, no folders, registry values or shortcuts,
// one payload file, then what the case adds.
std::string Describe(const std::string& app, const std::string& componentInstall,
                     const std::string& archiveKeys,
                     const std::vector<Payload>& files = {{"%selected%\\a.txt", "a"}}) {
  const std::string inf = "[Settings]\r\nAppName=" + app +
                          "\r\nStandardReg=0\r\nCreateUninstallShortcut=0\r\n"
                          "[Directories]\r\nFolderCount=0\r\n[Registry]\r\nRegCount=0\r\n"
                          "[Links]\r\nLinkCount=0\r\n" +
                          componentInstall;
  return MediumJson(inf, files, archiveKeys, false);
}

}  // namespace

// A component program of the inner archive: its entries (the first is the stand-in program, the
// others are data files) and its command text in "$$exec.ini".
struct ComponentCase {
  std::vector<std::string> entries;
  std::string executable;
  std::string arguments;  // as the program sees them
};

struct ComponentsCase {
  const char* name;
  std::vector<ComponentCase> components;
};

class ComponentPrograms : public ::testing::TestWithParam<ComponentsCase> {};

// The component programs, each in its own folder below the work folder, one after the other and
// each waited for; then, after the rest of the run, the follow-up program of the medium in the
// medium's folder; the one with another style does not run.
TEST_P(ComponentPrograms, RunInOrderAndAreWaitedForThenTheFollowUpProgram) {
  const ComponentsCase& c = GetParam();
  const std::string app = UniqueAppName(std::string("components ") + c.name);
  Medium m("components");
  TempFolder t("components-target");
  const std::string log = t.Path("marker.log");
  SetEnvironmentVariableA("VELKIN_MARKER_LOG", log.c_str());
  const std::string dest = t.Path("App");
  const std::string marker = Json(MarkerUnixPath());
  std::string components;
  for (const ComponentCase& comp : c.components) {
    std::string files;
    for (const std::string& entry : comp.entries) {
      files += files.empty() ? "" : ", ";
      files += "{\"name\": " + Json(entry) + ", " +
               (files.empty() ? "\"source\": " + marker
                              : "\"content\": " + Json("Daten von " + entry)) +
               "}";
    }
    components += components.empty() ? "" : ", ";
    components += "{\"files\": [" + files + "], \"executable\": " + Json(comp.executable) + "}";
  }
  m.Build(Describe(app,
                   "[ComponentInstall]\r\nCmpCount=2\r\nCmpFile1=Treiber\\install.exe /s\r\n"
                   "ExStyle2=before_inst\r\nCmpFile2=Treiber\\install.exe /vorher\r\n",
                   ", \"components\": [" + components + "]"));
  CreateFolders(m.Path("Treiber"));
  CopyOneFile(ToWindowsPath(MarkerUnixPath()), m.Path("Treiber\\install.exe"));

  Program p = m.StartSetup();
  WalkToInstall(p, dest);
  Window ready = WaitWindow(p, "TReady", "", kRunTimeoutMs);
  ready.Child("Button", "&Beenden").Click();
  p.WaitExit();

  const std::string w = Lower(WorkFolder());
  const std::string med = Lower(m.Folder());
  std::vector<std::string> expected;
  for (size_t n = 1; n <= c.components.size(); ++n) {
    const ComponentCase& comp = c.components[n - 1];
    const std::string folder = w + "\\apprun" + std::to_string(n);
    expected.push_back("start|" + folder + "|" + folder + "\\" + Lower(comp.entries.front()) +
                       "|" + comp.arguments);
    expected.push_back("end|" + comp.arguments);
  }
  expected.push_back("start|" + med + "|" + med + "\\treiber\\install.exe|/s");
  expected.push_back("end|/s");
  EXPECT_EQ(LogLines(log), expected);
  EXPECT_EQ(ReadFileBytes(dest + "\\a.txt").value_or("<fehlt>"), "a");
  // The programs' folders, the inner archive and its control file are gone with the work folder.
  EXPECT_FALSE(FolderExists(WorkFolder()));
  SetEnvironmentVariableA("VELKIN_MARKER_LOG", nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Media, ComponentPrograms,
    ::testing::Values(
        ComponentsCase{"TwoPrograms",
                       {{{"setup.exe", "data.cab"}, "setup.exe /q", "/q"},
                        {{"upd.exe"}, "upd.exe", ""}}},
        // Three programs: the first of two entries with an argument, the last named without its
        // ".exe" and with two data entries of its own.
        ComponentsCase{"ThreePrograms",
                       {{{"setup.exe", "data.cab"}, "setup.exe /q", "/q"},
                        {{"upd.exe"}, "upd.exe", ""},
                        {{"dxsetup.exe", "dx.cab", "dx.inf"}, "dxsetup /silent", "/silent"}}}),
    [](const ::testing::TestParamInfo<ComponentsCase>& info) { return info.param.name; });

// An archive without an inner archive: the ZIP component reports the missing archive file, the
// run goes on; a CmpCount that is no number then stops the run before the record is saved.
TEST(Components, MissingInnerArchiveAndAFollowUpCountThatIsNoNumber) {
  const std::string app = UniqueAppName("nocomponents");
  Medium m("nocomponents");
  TempFolder t("nocomponents-target");
  const std::string dest = t.Path("App");
  m.Build(Describe(app, "[ComponentInstall]\r\nCmpCount=zwei\r\nCmpFile1=fehlt.exe\r\n",
                   ", \"omit_to_execute\": true"));

  Program p = m.StartSetup();
  WalkToInstall(p, dest);
  MsgBox zip = WaitMessageBox(p, kRunTimeoutMs);
  zip.Expect("ZipMaster", "Error 10002: Archive not found: " + WorkFolder() + "\\to_execute");
  zip.Press(IDOK);
  MsgBox error = WaitMessageBox(p, kRunTimeoutMs);
  error.Expect("Velkin", "'zwei' ist kein gültiger Integerwert.");
  error.Press(IDOK);

  // The run has stopped in the follow-up step: the installation window stays, no record.
  Window install = WaitWindow(p, "TInstall", "Setup.");
  EXPECT_FALSE(FindTopLevel({"TReady", "", p.Pid()}));
  EXPECT_EQ(ReadFileBytes(dest + "\\a.txt").value_or("<fehlt>"), "a");
  EXPECT_FALSE(FileExists(dest + "\\Uninstall.inf"));
  EXPECT_FALSE(FolderExists(WorkFolder()));
  install.CloseBox();
  MsgBox prompt = WaitMessageBox(p);
  EXPECT_EQ(prompt.Caption(), "Setup beenden");
  prompt.Press(IDYES);
  p.WaitExit();
}

// ---------------------------------------------------------------------------------------------
// The installation window while it waits for a component program

namespace {

const char* const kComponentsStep = "Systemkomponenten werden installiert...";

}  // namespace

// A medium of a few hundred payload files, so that the lines change far more often than the
// screen shows them, and a component program that runs until the test lets it end. While the
// installation waits for it, the window on the screen shows the last state of the file step's
// bar (full) and the component step's lines: its step line, an empty item line. Texts painted
// earlier and not replaced on the screen (the file step's "Setup entfernt temporäre
// Dateien..." and its item line) would show up there.
TEST(Components, TheScreenShowsTheLastStateWhileAComponentRuns) {
  const int fileCount = 300;
  const std::string app = UniqueAppName("screen");
  Medium m("components-screen");
  TempFolder t("components-screen-target");
  const std::string log = t.Path("marker.log");
  const std::string go = t.Path("weiter.txt");
  ASSERT_EQ(go.find(' '), std::string::npos) << go;
  SetEnvironmentVariableA("VELKIN_MARKER_LOG", log.c_str());
  const std::string dest = t.Path("App");
  std::vector<Payload> files;
  for (int n = 1; n <= fileCount; ++n)
    files.push_back({"%selected%\\daten\\d" + std::to_string(n) + ".txt", "Datei " +
                                                                             std::to_string(n)});
  m.Build(Describe(app, "",
                   ", \"components\": [{\"files\": [{\"name\": \"setup.exe\", \"source\": " +
                       Json(MarkerUnixPath()) + "}], \"executable\": " +
                       Json("setup.exe /wait:" + go) + "}]",
                   files));

  Program p = m.StartSetup();
  Window install = WalkToInstall(p, dest);
  // Out of the way of other programs' windows, which open centred; the run starts a second
  // after the window has appeared.
  SetWindowPos(install.Handle(), HWND_TOPMOST, 500, 340, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_TRUE(WaitUntil([&] { return !LogLines(log).empty(); }, kRunTimeoutMs))
      << "the component program was not started";

  const Window step = install.Named("Label2"), item = install.Named("Label5");
  EXPECT_EQ(HeldText(step), kComponentsStep);
  EXPECT_EQ(HeldText(item), "");

  // The window's background, to the left of the lines.
  const DWORD face = ToRgb(GetSysColor(COLOR_BTNFACE));
  // Step line: client (50,178), 418 x 14; item line: (50,226), 418 x 14; the bar's inner area:
  // (51,202)-(418,216).
  const int want = TextWidth(kComponentsStep);
  // A stale text of the file step would be told from the component step's by its width.
  ASSERT_GT(std::abs(TextWidth("Setup entfernt temporäre Dateien...") - want), 6);
  ClientPicture pic;
  std::string bar, itemLine;
  std::pair<int, int> ink;
  // What the program painted last reaches the screen shortly; it paints nothing more while it
  // waits.
  WaitUntil([&] {
    pic = CaptureClient(install);
    bar = OtherColourIn(pic, 51, 202, 418, 216, kBarColor);
    itemLine = OtherColourIn(pic, 50, 226, 467, 239, face);
    ink = InkColumns(pic, 50, 178, 467, 191, face);
    return bar.empty() && itemLine.empty() && std::abs(ink.second + 1 - ink.first - want) <= 3;
  }, 3000);
  EXPECT_EQ(OtherColourIn(pic, 10, 178, 40, 239, face), "") << "the background is not clBtnFace";
  EXPECT_EQ(bar, "") << "the bar is not full";
  EXPECT_EQ(itemLine, "") << "the item line is not empty";
  EXPECT_LE(ink.first, 52) << "the step line does not start at the left";
  EXPECT_NEAR(ink.second + 1 - ink.first, want, 3) << "the step line's ink from " << ink.first
                                                   << " to " << ink.second;
  SetWindowPos(install.Handle(), HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);

  WriteFileBytes(go, "");
  Window ready = WaitWindow(p, "TReady", "", kRunTimeoutMs);
  ready.Child("Button", "&Beenden").Click();
  p.WaitExit();

  const std::string w = Lower(WorkFolder());
  EXPECT_EQ(LogLines(log),
            (std::vector<std::string>{"start|" + w + "\\apprun1|" + w + "\\apprun1\\setup.exe|" +
                                          Lower("/wait:" + go),
                                      "end|" + Lower("/wait:" + go)}));
  for (int n = 1; n <= fileCount; ++n) {
    const std::string path = dest + "\\daten\\d" + std::to_string(n) + ".txt";
    EXPECT_EQ(ReadFileBytes(path).value_or("<fehlt>"), "Datei " + std::to_string(n)) << path;
  }
  EXPECT_FALSE(FolderExists(WorkFolder()));
  SetEnvironmentVariableA("VELKIN_MARKER_LOG", nullptr);
}
