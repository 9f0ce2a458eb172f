// Component programs (from the archive's inner archive) and follow-up programs (from the medium)
// through the real Setup.exe. The programs are a stand-in that logs, for each start, its current
// folder, its own path and its arguments, then pauses and logs its end.
#include <gtest/gtest.h>

#include <algorithm>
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
                     const std::string& archiveKeys) {
  const std::string inf = "[Settings]\r\nAppName=" + app +
                          "\r\nStandardReg=0\r\nCreateUninstallShortcut=0\r\n"
                          "[Directories]\r\nFolderCount=0\r\n[Registry]\r\nRegCount=0\r\n"
                          "[Links]\r\nLinkCount=0\r\n" +
                          componentInstall;
  return MediumJson(inf, {{"%selected%\\a.txt", "a"}}, archiveKeys, false);
}

}  // namespace

// Two component programs, each in its own folder below the work folder, one after the other and
// each waited for; then, after the rest of the run, the follow-up program of the medium in the
// medium's folder; the one with another style does not run.
TEST(Components, ComponentAndFollowUpProgramsRunInOrderAndAreWaitedFor) {
  const std::string app = UniqueAppName("components");
  Medium m("components");
  TempFolder t("components-target");
  const std::string log = t.Path("marker.log");
  SetEnvironmentVariableA("VELKIN_MARKER_LOG", log.c_str());
  const std::string dest = t.Path("App");
  const std::string marker = Json(MarkerUnixPath());
  m.Build(Describe(app,
                   "[ComponentInstall]\r\nCmpCount=2\r\nCmpFile1=Treiber\\install.exe /s\r\n"
                   "ExStyle2=before_inst\r\nCmpFile2=Treiber\\install.exe /vorher\r\n",
                   ", \"components\": ["
                   "{\"files\": [{\"name\": \"setup.exe\", \"source\": " + marker + "}, "
                   "{\"name\": \"data.cab\", \"content\": \"Daten\"}], "
                   "\"executable\": \"setup.exe /q\"}, "
                   "{\"files\": [{\"name\": \"upd.exe\", \"source\": " + marker + "}], "
                   "\"executable\": \"upd.exe\"}]"));
  CreateFolders(m.Path("Treiber"));
  CopyOneFile(ToWindowsPath(MarkerUnixPath()), m.Path("Treiber\\install.exe"));

  Program p = m.StartSetup();
  WalkToInstall(p, dest);
  Window ready = WaitWindow(p, "TReady", "", kRunTimeoutMs);
  ready.Child("Button", "&Beenden").Click();
  p.WaitExit();

  const std::string w = Lower(WorkFolder());
  const std::string med = Lower(m.Folder());
  EXPECT_EQ(LogLines(log), (std::vector<std::string>{
                               "start|" + w + "\\apprun1|" + w + "\\apprun1\\setup.exe|/q",
                               "end|/q",
                               "start|" + w + "\\apprun2|" + w + "\\apprun2\\upd.exe|",
                               "end|",
                               "start|" + med + "|" + med + "\\treiber\\install.exe|/s",
                               "end|/s",
                           }));
  EXPECT_EQ(ReadFileBytes(dest + "\\a.txt").value_or("<fehlt>"), "a");
  // The programs' folders, the inner archive and its control file are gone with the work folder.
  EXPECT_FALSE(FolderExists(WorkFolder()));
  SetEnvironmentVariableA("VELKIN_MARKER_LOG", nullptr);
}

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
