// The installation run of the real Setup.exe: a medium is built, the wizard is walked as a person
// would, and then the machine is checked: placed files and folders, the installed uninstaller,
// the work folder, and the saved Uninstall.inf byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "driver.h"

using namespace e2e;

namespace {

const DWORD kRunTimeoutMs = 60000;

// ---------------------------------------------------------------------------------------------
// JSON for tools/make_medium.py. Texts are code-page bytes; characters above 127 go out as
// \u escapes (the test texts use only the Latin-1 range of the code page).

std::string Json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x80) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

struct Payload {
  std::string target, content;
};

struct MediumSpec {
  // [Settings] lines in order, as key/value pairs (AppName comes first and is unique per test).
  std::vector<std::pair<std::string, std::string>> settings;
  // Raw further sections of Setup.inf (appended as they stand).
  std::string extraInf;
  std::vector<Payload> files;
  std::string listfile;     // raw decoded list file instead of one made from files
  bool omitListfile = false;
  bool withUninstaller = true;
  int split = 0;
};

std::string Describe(const MediumSpec& m) {
  std::string inf = "[Settings]\r\n";
  for (auto& kv : m.settings) inf += kv.first + "=" + kv.second + "\r\n";
  if (m.split) inf += "Splitted=true\r\nSplitFileCount=" + std::to_string(m.split) + "\r\n";
  inf += m.extraInf;
  std::string j = "{\"setup_inf\": " + Json(inf);
  j += ", \"files\": [";
  for (size_t i = 0; i < m.files.size(); ++i) {
    if (i) j += ", ";
    j += "{\"target\": " + Json(m.files[i].target) + ", \"content\": " + Json(m.files[i].content) +
         "}";
  }
  j += "]";
  if (!m.listfile.empty()) j += ", \"listfile\": " + Json(m.listfile);
  if (m.omitListfile) j += ", \"omit_listfile\": true";
  if (m.withUninstaller)
    j += ", \"extra_entries\": [{\"name\": \"vq32u$$.ex_\", \"content\": \"MZ Deinstallation\"}]";
  if (m.split) j += ", \"split\": " + std::to_string(m.split);
  return j + "}";
}

// A unique application name per test, so that installed uninstallers never collide.
std::string UniqueAppName(const std::string& tag) {
  return "VelkinE2E " + tag + " " + std::to_string(GetCurrentProcessId());
}

// ---------------------------------------------------------------------------------------------
// Walking the wizard

Window Page(const Program& p, const std::string& cls) { return WaitWindow(p, cls); }

// From the welcome page to the summary page's Install; returns when the installation window is
// visible. No licence or information page (the media here have neither).
void WalkToInstall(const Program& p, const std::string& destination) {
  Page(p, "TSchritt1").Child("Button", "&Weiter").Click();
  Window ziel = Page(p, "TSchritt4");
  ziel.ChildAt("Edit", 0).SetText(destination);
  WaitUntil([&] { return ziel.ChildAt("Edit", 0).Text() == destination; }, 5000);
  ziel.Child("Button", "&Weiter").Click();
  Window menu = Page(p, "TSchritt6");
  menu.Child("Button", "Keine Verknüpfungen").SetChecked(true);
  menu.Child("Button", "&Weiter").Click();
  Page(p, "TSchritt5").Child("Button", "&Weiter").Click();
  Window summary = Page(p, "TSchritt7");
  summary.Child("Button", "&Installieren").Click();
  WaitWindow(p, "TInstall", "Setup.");
}

// Waits for the finish page and ends the program through its button.
void FinishAndEnd(Program& p) {
  Window ready = WaitWindow(p, "TReady", "", kRunTimeoutMs);
  EXPECT_FALSE(FindTopLevel({"TInstall", "", p.Pid()}));
  ready.Child("Button", "&Beenden").Click();
  p.WaitExit();
}

std::string WorkFolder() { return WindowsDir() + "\\Temp\\velq_inst"; }

std::string ProgramsFolder() {
  return ReadRegString(HKEY_CURRENT_USER,
                       "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                       "Programs")
      .value_or("");
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string s;
  for (auto& l : lines) s += l + "\r\n";
  return s;
}

// The record head for a control file with AppName, Company and Version.
std::vector<std::string> Head(const std::string& app, const std::string& company,
                              const std::string& version, bool standardReg,
                              const std::string& dest) {
  return {";Manuelle Deinstallation:",
          ";Ziehen Sie diese Datei auf \"Inst_" + app + "_remove.exe\" im Windows-Ordner.",
          ";",
          "[Settings]",
          "Signature=\"#$Dravenz_Velkin$#\"",
          "AppName=\"" + app + "\"",
          "Company=\"" + company + "\"",
          "Version=\"" + version + "\"",
          std::string("StandardReg=") + (standardReg ? "1" : "0"),
          "Refluma=0",
          "[Directories]",
          "MainDir=" + dest};
}

std::vector<std::string> Tail() {
  return {"[ProgramPath]", "Path=\"" + ProgramsFolder() + "\\(kein)\""};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The record without the shortcut step's sections ([Links], [Link<n>]), which the shortcut
// tests check.
std::string WithoutShortcutSections(const std::string& bytes) {
  std::string out;
  bool skip = false;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find("\r\n", pos);
    std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    pos = end == std::string::npos ? bytes.size() : end + 2;
    if (!line.empty() && line[0] == '[')
      skip = line == "[Links]" || (line.rfind("[Link", 0) == 0 && line != "[Links]");
    if (!skip) out += line + (end == std::string::npos ? "" : "\r\n");
  }
  return out;
}

// Removes what an installation left in the Windows folder.
void RemoveInstalledUninstaller(const std::string& app) {
  DeleteTree(WindowsDir() + "\\Inst_" + app + "_remove.exe");
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST(InstallRun, NonSplitMediumReachesTheFinishPage) {
  const std::string app = UniqueAppName("plain");
  Medium m("plain");
  TempFolder t("plain-target");
  const std::string dest = t.Path("Firma\\App 1.0");
  MediumSpec spec;
  spec.settings = {{"AppName", app}, {"Version", "1.0"}, {"Company", "Firma"},
                   {"StandardReg", "1"}, {"CreateUninstallShortcut", "0"}};
  spec.extraInf = "[Directories]\r\nFolderCount=1\r\nFolder1=\\Daten\\Vorlagen\r\n"
                  "[Registry]\r\nRegCount=0\r\n[Links]\r\nLinkCount=0\r\n";
  spec.files = {{"%selected%\\bin\\a.exe", "MZ a"}};
  m.Build(Describe(spec));

  Program p = m.StartSetup();
  WalkToInstall(p, dest);
  Window install = WaitWindow(p, "TInstall", "Setup.");
  FinishAndEnd(p);

  EXPECT_EQ(ReadFileBytes(dest + "\\bin\\a.exe").value_or("<fehlt>"), "MZ a");
  EXPECT_TRUE(FolderExists(dest + "\\Daten\\Vorlagen"));
  EXPECT_FALSE(FileExists(dest + "\\1"));
  EXPECT_FALSE(FileExists(dest + "\\vq32u$$.ex_"));
  EXPECT_EQ(ReadFileBytes(WindowsDir() + "\\Inst_" + app + "_remove.exe").value_or("<fehlt>"),
            "MZ Deinstallation");
  // The archive beside the setup program stays; the work folder is gone.
  EXPECT_TRUE(FileExists(m.Path("Setup.szp")));
  EXPECT_FALSE(FolderExists(WorkFolder()));

  std::vector<std::string> record = Head(app, "Firma", "1.0", true, dest);
  Append(record, {"[Files]", "FileCount=1", "File1=" + dest + "\\bin\\a.exe", "[ExtraFiles]",
                  "ExtraCount=1", "ExFile1=" + dest + "\\bin\\a.exe", "[ExtraDir]", "DirCount=1",
                  "Dir1=" + dest + "\\Daten\\Vorlagen"});
  Append(record, Tail());
  EXPECT_EQ(ReadFileBytes(dest + "\\Uninstall.inf").value_or("<fehlt>"), Lines(record));
  RemoveInstalledUninstaller(app);
}
