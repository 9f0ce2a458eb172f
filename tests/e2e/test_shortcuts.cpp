// Shortcuts made by the real Setup.exe: in the program group, on the desktop, in SendTo, in a
// named folder and in the program menu itself; the uninstall shortcut; "Keine Verknüpfungen".
// Every shortcut file is read back twice: through the shell's own link object and, from the
// host, with lnkinfo, which knows nothing of Windows. The record is compared byte for byte.
#include <gtest/gtest.h>
#include <objbase.h>
#include <shlguid.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver.h"
#include "scenario.h"

using namespace e2e;

namespace {

// Time in milliseconds (one minute) that FinishAndEnd gets to see an installation through and end
// the program.
const DWORD kRunTimeoutMs = 60000;

// A gtest global environment: SetUp runs once before the first test and TearDown once after the
// last, so COM is initialised on the test thread for the whole run. ReadWithShell's
// CoCreateInstance depends on this.
class ComEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void TearDown() override { CoUninitialize(); }
};
// Registering at static initialisation is what makes gtest run the environment; gtest takes
// ownership of the object, and the pointer is kept only so the call has somewhere to go.
const auto* const kCom = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

// A medium with one payload file, no registry entries and no extra folders; the links come as
// raw sections of Setup.inf.
std::string Describe(const std::string& app, bool uninstallShortcut, const std::string& links) {
  // Builds Setup.inf with CRLF line ends: Settings whose CreateUninstallShortcut is "1" or "0", a
  // Directories and a Registry section with count 0, then the caller's links text appended
  // verbatim. So the links argument must itself start with a [Links] section.
  std::string inf = "[Settings]\r\nAppName=" + app + "\r\nVersion=1.0\r\nCompany=Firma\r\n"
                    "StandardReg=0\r\nCreateUninstallShortcut=" +
                    (uninstallShortcut ? "1" : "0") +
                    "\r\n[Directories]\r\nFolderCount=0\r\n[Registry]\r\nRegCount=0\r\n" + links;
  // The one payload file is placed under the chosen destination as bin\app.exe; Record expects
  // exactly this path, once in Files and once in ExtraFiles.
  return MediumJson(inf, {{"%selected%\\bin\\app.exe", "MZ app"}});
}

// Shortcuts and the remove program are named after the application and land in shared folders such
// as the desktop, SendTo and the Windows folder. Adding the process id keeps the names of separate
// runs apart.
std::string UniqueAppName(const std::string& tag) {
  return "VelkinLnk " + tag + " " + std::to_string(GetCurrentProcessId());
}

// Installs from the medium. group: typed into the program-folder page's name field;
// noShortcuts: "Keine Verknüpfungen" ticked instead.
void Install(const Medium& m, const std::string& dest, const std::string& group,
             bool noShortcuts) {
  Program p = m.StartSetup();
  WizardEntries entries;
  // A group is handed to the wizard walk only when shortcuts are wanted; otherwise the entries
  // keep their defaults.
  if (!noShortcuts) entries.group = group;
  WalkToInstall(p, dest, entries);
  FinishAndEnd(p, kRunTimeoutMs);
}

// Builds the expected Uninstall.inf lines. The company "Firma" and version "1.0" match what
// Describe writes. The caller's link lines go between the ExtraDir section and ProgramPath.
// ProgramPath joins the Programs folder and groupLabel with a backslash; with an empty label,
// "C:\...\Programs" becomes "C:\...\Programs\".
std::vector<std::string> Record(const std::string& app, const std::string& dest,
                                const std::vector<std::string>& links,
                                const std::string& groupLabel) {
  std::vector<std::string> r = Head(app, "Firma", "1.0", false, false, dest);
  Append(r, {"[Files]", "FileCount=1", "File1=" + dest + "\\bin\\app.exe", "[ExtraFiles]",
             "ExtraCount=1", "ExFile1=" + dest + "\\bin\\app.exe", "[ExtraDir]", "DirCount=0"});
  Append(r, links);
  r.push_back("[ProgramPath]");
  r.push_back("Path=\"" + ShellFolder("Programs") + "\\" + groupLabel + "\"");
  return r;
}

// One shortcut as both readers fill it, so ExpectLink can compare field by field. Fields a reader
// cannot get stay empty.
struct Link {
  std::string file, target, args, workDir, description;
};

// ---------------------------------------------------------------------------------------------
// Reading a shortcut back

// Through the shell's link object.
Link ReadWithShell(const std::string& file) {
  Link l;
  l.file = file;
  IShellLinkA* link = nullptr;
  IPersistFile* persist = nullptr;
  // Without a link object nothing in this test can be checked, so Fail ends the test here.
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              reinterpret_cast<void**>(&link))))
    Fail("Das Verknüpfungsobjekt kann nicht erstellt werden");
  // The result is not checked. If the query fails, persist stays null and the else branch below
  // reports the file as unreadable.
  link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
  // IPersistFile::Load takes a wide path. One wide character per ANSI byte, plus the terminator,
  // is always enough room. With a length of -1 the returned count includes the terminator, hence
  // the "- 1".
  std::wstring wide(file.size() + 1, L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, &wide[0],
                                  static_cast<int>(wide.size())) - 1);
  if (persist && SUCCEEDED(persist->Load(wide.c_str(), STGM_READ))) {
    // A single buffer serves all four getters; each successful call overwrites it before its value
    // is copied out.
    char buf[INFOTIPSIZE + 1];
    WIN32_FIND_DATAA fd;
    // SLGP_RAWPATH returns the target as stored in the link, without expanding environment
    // strings. This makes it comparable with lnkinfo's "Local path".
    if (SUCCEEDED(link->GetPath(buf, sizeof buf, &fd, SLGP_RAWPATH))) l.target = buf;
    if (SUCCEEDED(link->GetArguments(buf, sizeof buf))) l.args = buf;
    if (SUCCEEDED(link->GetWorkingDirectory(buf, sizeof buf))) l.workDir = buf;
    if (SUCCEEDED(link->GetDescription(buf, sizeof buf))) l.description = buf;
  } else {
    ADD_FAILURE() << "nicht lesbar: " << file;
  }
  if (persist) persist->Release();
  link->Release();
  return l;
}

// The host's path of a file, whatever drive it lies on.
std::string HostPath(const std::string& windowsPath) {
  // wine_get_unix_file_name is a Wine export of kernel32 and is not declared in the Windows
  // headers, so it is looked up at run time. Where it is absent the test fails.
  typedef char*(__cdecl * UnixName)(const wchar_t*);
  auto toUnix = reinterpret_cast<UnixName>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
  if (!toUnix) Fail("wine_get_unix_file_name fehlt");
  std::wstring wide(windowsPath.size() + 1, L'\0');
  wide.resize(MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, &wide[0],
                                  static_cast<int>(wide.size())) - 1);
  char* unix = toUnix(wide.c_str());
  if (!unix) Fail("kein Unix-Pfad für " + windowsPath);
  std::string s = unix;
  // The Unix name returned by Wine is allocated on the process heap and must be freed there.
  HeapFree(GetProcessHeap(), 0, unix);
  return s;
}

// lnkinfo writes UTF-8, while the shell reader returns ANSI strings. Converting to code page 1252
// lets both be compared byte for byte with the same expected strings. For example, the "ü" of
// "Hilfe für Anwender" is two bytes in UTF-8 and one in 1252. Empty input gives an empty result.
std::string Utf8ToCodePage(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
  int m = WideCharToMultiByte(1252, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
  std::string out(m, '\0');
  WideCharToMultiByte(1252, 0, w.data(), n, &out[0], m, nullptr, nullptr);
  return out;
}

// With lnkinfo on the host: the fields of its "Link information" block.
Link ReadWithLnkinfo(const std::string& file) {
  Link l;
  l.file = file;
  TempFolder out("lnkinfo");
  const std::string report = out.Path("report.txt");
  // The host paths are wrapped in single quotes so that folders with blanks survive the shell. A
  // non-zero exit returns a Link with only the file set, and ExpectLink then reports every field
  // as different.
  if (RunHostCommand("{ /usr/bin/lnkinfo '" + HostPath(file) + "' >'" + HostPath(report) +
                     "'; }") != 0)
    return l;
  const std::string text = Utf8ToCodePage(ReadFileBytes(report).value_or(""));
  size_t pos = 0;
  // Splits the report into lines; a last line without a newline is still read.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    // Only "key: value" lines carry fields; headings and blank lines have no ": " and are skipped.
    size_t colon = line.find(": ");
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    // lnkinfo indents its fields with tabs, so tabs are stripped from the key before it is
    // matched. If a key appears twice, the later value wins.
    key.erase(std::remove(key.begin(), key.end(), '\t'), key.end());
    const std::string value = line.substr(colon + 2);
    if (key == "Local path") l.target = value;
    if (key == "Command line arguments") l.args = value;
    if (key == "Working directory") l.workDir = value;
    if (key == "Description") l.description = value;
  }
  return l;
}

// Checks each expected shortcut with both readers. The ASSERT only leaves this helper, so the
// calling test goes on with the next link. SCOPED_TRACE puts the file name on every failure.
void ExpectLink(const Link& want) {
  SCOPED_TRACE(want.file);
  ASSERT_TRUE(FileExists(want.file));
  for (const Link& got : {ReadWithShell(want.file), ReadWithLnkinfo(want.file)}) {
    EXPECT_EQ(got.target, want.target);
    EXPECT_EQ(got.args, want.args);
    EXPECT_EQ(got.workDir, want.workDir);
    EXPECT_EQ(got.description, want.description);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST(Shortcuts, EveryLinkFolderAndTheUninstallShortcut) {
  const std::string app = UniqueAppName("alle");
  // The id also goes into every shortcut title that lands in a shared folder, so a parallel run
  // cannot collide with it.
  const std::string id = std::to_string(GetCurrentProcessId());
  const std::string group = "VelkinLnk Gruppe " + id;
  Medium m("lnk-all");
  TempFolder t("lnk-all-target");
  TempFolder named("lnk-named");
  const std::string dest = t.Path("App");
  const std::string windows = WindowsDir();
  const std::string programs = ShellFolder("Programs");
  const std::string desktop = ShellFolder("Desktop");
  const std::string sendTo = ShellFolder("SendTo");
  // Each of these folders takes a shortcut below; an empty path would make the expected file names
  // meaningless.
  ASSERT_FALSE(programs.empty() || desktop.empty() || sendTo.empty());

  // Link1's %InstStandard% resolves to the program group typed into the wizard, which is why
  // made[0] lies in groupFolder.
  const std::string links =
      "[Links]\r\nLinkCount=6\r\n"
      "[Link1]\r\nFolder=%InstStandard%\r\nTitle=Anwendung\r\nFile=%selected%\\bin\\app.exe\r\n"
      "Params=-a \"b c\"\r\nComment=Startet die Anwendung\r\n"
      // Relative to the base folder that the payload and the first link left: the destination.
      "[Link2]\r\nFolder=%desktop%\r\nTitle=VelkinLnk Hilfe " + id +
      "\r\nFile=x\\doc\\Lies mich.txt\r\nComment=Hilfe für Anwender\r\n"
      "[Link3]\r\nFolder=%SENDTO%\r\nTitle=VelkinLnk Senden " + id +
      "\r\nFile=%selected%\\bin\\app.exe\r\nParams=/senden\r\n"
      // No title.
      "[Link4]\r\nFolder=" + named.Folder() + "\r\nFile=%windir%\\notepad.exe\r\n"
      // A folder that does not exist: no shortcut, but its path is recorded.
      "[Link5]\r\nFolder=" + named.Path("fehlt") + "\r\nTitle=Fehlt\r\nFile=C:\\x.exe\r\n"
      // Relative again, now to the Windows folder that Link4 left.
      "[Link6]\r\nFolder=%Programs%\r\nTitle=VelkinLnk Direkt " + id +
      "\r\nFile=y\\zwei.exe\r\n";
  m.Build(Describe(app, true, links));
  // The group name is typed on the program-folder page, so Link1 and the uninstall shortcut end up
  // in Programs\<group>.
  Install(m, dest, group, false);

  const std::string groupFolder = programs + "\\" + group;
  // Expected shortcuts in creation order, the uninstall shortcut last. Link5 is not here because
  // its folder does not exist. The working directory is the target's folder with a trailing
  // backslash, except for the uninstall shortcut, which gets the Windows folder without one.
  const std::vector<Link> made = {
      {groupFolder + "\\Anwendung.lnk", dest + "\\bin\\app.exe", "-a \"b c\"", dest + "\\bin\\",
       "Startet die Anwendung"},
      {desktop + "\\VelkinLnk Hilfe " + id + ".lnk", dest + "\\doc\\Lies mich.txt", "",
       dest + "\\doc\\", "Hilfe für Anwender"},
      {sendTo + "\\VelkinLnk Senden " + id + ".lnk", dest + "\\bin\\app.exe", "/senden",
       dest + "\\bin\\", ""},
      {named.Path("Link.lnk"), windows + "\\notepad.exe", "", windows + "\\", ""},
      {programs + "\\VelkinLnk Direkt " + id + ".lnk", windows + "\\zwei.exe", "", windows + "\\",
       ""},
      // The shell keeps the target without the double quotes it was given in.
      {groupFolder + "\\" + app + " 1.0 deinstallieren.lnk",
       windows + "\\Inst_" + app + "_remove.exe", "\"" + dest + "\\Uninstall.inf\"", windows,
       "Deinstallation (Velkin)"},
  };
  for (const Link& l : made) ExpectLink(l);
  // The group holds Link1 and the uninstall shortcut and nothing else.
  EXPECT_EQ(ListFolder(groupFolder), (std::vector<std::string>{
                                         "Anwendung.lnk", app + " 1.0 deinstallieren.lnk"}));
  // Link4 has no title, so its file is named "Link.lnk".
  EXPECT_EQ(ListFolder(named.Folder()), std::vector<std::string>{"Link.lnk"});

  // The record counts 7 links: the six from the control file plus the uninstall shortcut appended
  // as Link7. Link5 has a Path line even though no file was made.
  EXPECT_EQ(ReadFileBytes(dest + "\\Uninstall.inf").value_or("<fehlt>"),
            Lines(Record(app, dest,
                         {"[Links]", "LinkCount=7",
                          "[Link1]", "Path=\"" + made[0].file + "\"",
                          "[Link2]", "Path=\"" + made[1].file + "\"",
                          "[Link3]", "Path=\"" + made[2].file + "\"",
                          "[Link4]", "Path=\"" + made[3].file + "\"",
                          "[Link5]", "Path=\"" + named.Path("fehlt\\Fehlt.lnk") + "\"",
                          "[Link6]", "Path=\"" + made[4].file + "\"",
                          "[Link7]", "Path=\"" + made[5].file + "\""},
                         group)));

  // These files lie in shared folders that TempFolder does not clean up, so they are removed by
  // hand. This includes the remove program in the Windows folder.
  for (const Link& l : made) DeleteTree(l.file);
  DeleteTree(groupFolder);
  DeleteTree(windows + "\\Inst_" + app + "_remove.exe");
}

TEST(Shortcuts, NoShortcutsWantedAndOnlyTheUninstallShortcut) {
  const std::string programs = ShellFolder("Programs");
  const std::string windows = WindowsDir();
  ASSERT_FALSE(programs.empty());

  {
    SCOPED_TRACE("Keine Verknüpfungen, LinkCount 2");
    const std::string app = UniqueAppName("kein");
    Medium m("lnk-none");
    TempFolder t("lnk-none-target");
    TempFolder named("lnk-none-named");
    const std::string dest = t.Path("App");
    // Noted beforehand, so that the check below only runs when the test did not find a "(kein)"
    // folder already present.
    const bool keinExisted = FolderExists(programs + "\\(kein)");
    m.Build(Describe(app, true,
                     "[Links]\r\nLinkCount=2\r\n"
                     "[Link1]\r\nFolder=%InstStandard%\r\nTitle=Eins\r\nFile=%selected%\\a.exe\r\n"
                     "[Link2]\r\nFolder=" + named.Folder() +
                         "\r\nTitle=Zwei\r\nFile=%selected%\\b.exe\r\n"));
    // An empty group with noShortcuts set: the "Keine Verknüpfungen" path of the wizard.
    Install(m, dest, "", true);

    // No folder is made for "(kein)"; the uninstall shortcut can only land in one that exists.
    const std::string uninstallLink = programs + "\\(kein)\\" + app + " 1.0 deinstallieren.lnk";
    if (!keinExisted) {
      EXPECT_FALSE(FolderExists(programs + "\\(kein)"));
    }
    EXPECT_FALSE(FileExists(uninstallLink));
    // Even Link2, whose folder exists, is not made when no shortcuts are wanted.
    EXPECT_TRUE(ListFolder(named.Folder()).empty());
    // Link1 and Link2 are recorded as empty sections, while the uninstall shortcut still gets
    // Link3 and a Path, although its file was never saved. ProgramPath names the "(kein)" group.
    EXPECT_EQ(ReadFileBytes(dest + "\\Uninstall.inf").value_or("<fehlt>"),
              Lines(Record(app, dest,
                           {"[Links]", "LinkCount=3", "[Link1]", "[Link2]", "[Link3]",
                            "Path=\"" + uninstallLink + "\""},
                           "(kein)")));
    DeleteTree(windows + "\\Inst_" + app + "_remove.exe");
  }
  {
    SCOPED_TRACE("LinkCount 0 with the uninstall shortcut");
    const std::string app = UniqueAppName("null");
    const std::string group = "VelkinLnk Null " + std::to_string(GetCurrentProcessId());
    Medium m("lnk-zero");
    TempFolder t("lnk-zero-target");
    const std::string dest = t.Path("App");
    // No links at all: the uninstall shortcut is the only link, and it becomes Link1.
    m.Build(Describe(app, true, "[Links]\r\nLinkCount=0\r\n"));
    Install(m, dest, group, false);

    const std::string groupFolder = programs + "\\" + group;
    const std::string uninstallLink = groupFolder + "\\" + app + " 1.0 deinstallieren.lnk";
    EXPECT_EQ(ListFolder(groupFolder),
              std::vector<std::string>{app + " 1.0 deinstallieren.lnk"});
    ExpectLink({uninstallLink, windows + "\\Inst_" + app + "_remove.exe",
                "\"" + dest + "\\Uninstall.inf\"", windows, "Deinstallation (Velkin)"});
    // LinkCount 1 comes from the uninstall shortcut alone.
    EXPECT_EQ(ReadFileBytes(dest + "\\Uninstall.inf").value_or("<fehlt>"),
              Lines(Record(app, dest, {"[Links]", "LinkCount=1", "[Link1]",
                                       "Path=\"" + uninstallLink + "\""},
                           group)));
    DeleteTree(groupFolder);
    DeleteTree(windows + "\\Inst_" + app + "_remove.exe");
  }
}

namespace {

// Takes a value of the user's Shell Folders key away for as long as it lives.
class ShellFolderRemoved {
 public:
  // The old value is read before it is deleted so the destructor can put it back. Deleting fails
  // quietly if the key cannot be opened.
  explicit ShellFolderRemoved(const std::string& name) : name_(name) {
    value_ = ReadRegString(HKEY_CURRENT_USER, kKey, name).value_or("");
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueA(key, name.c_str());
      RegCloseKey(key);
    }
  }
  // Writes the value back only if one was read. A value that was missing or empty before stays
  // absent.
  ~ShellFolderRemoved() {
    if (!value_.empty()) WriteRegString(HKEY_CURRENT_USER, kKey, name_, value_);
  }
  // Lets the test check that the value it removed is the Programs folder it expects to come back.
  const std::string& Value() const { return value_; }

 private:
  static constexpr const char* kKey =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
  std::string name_, value_;
};

}  // namespace

// The record joins a shortcut's folder and its file name with a backslash, also after a folder
// that ends with one, and an empty program group leaves the Programs folder followed by two.
// A title that is given but empty names the file "Link.lnk". Without a Programs folder nothing
// goes into the program menu: no group, no shortcut there and no Path line for it.
TEST(Shortcuts, HowTheRecordJoinsFoldersAndNames) {
  const std::string programs = ShellFolder("Programs");
  const std::string windows = WindowsDir();
  const std::string id = std::to_string(GetCurrentProcessId());
  ASSERT_FALSE(programs.empty());
  {
    SCOPED_TRACE("a folder ending in a backslash, an empty title, an empty program group");
    const std::string app = UniqueAppName("fuge");
    Medium m("lnk-join");
    TempFolder t("lnk-join-target");
    TempFolder named("lnk-join-named");
    TempFolder other("lnk-join-other");
    const std::string dest = t.Path("App");
    // Link1's folder ends in a backslash, Link2 has an empty title, and Link3 goes to
    // %InstStandard% while the program group is left empty.
    m.Build(Describe(app, true,
                     "[Links]\r\nLinkCount=3\r\n"
                     "[Link1]\r\nFolder=" + named.Folder() + "\\\r\nTitle=Schräg\r\n"
                     "File=%selected%\\bin\\app.exe\r\n"
                     "[Link2]\r\nFolder=" + other.Folder() + "\r\nTitle=\r\n"
                     "File=%selected%\\bin\\app.exe\r\n"
                     "[Link3]\r\nFolder=%InstStandard%\r\nTitle=VelkinLnk Menü " + id + "\r\n"
                     "File=%selected%\\bin\\app.exe\r\n"));
    // The group name is empty but shortcuts are wanted, so %InstStandard% falls back to the
    // Programs folder itself.
    Install(m, dest, "", false);

    // The recorded form has two backslashes, from Programs + "\" + empty group + "\"; the file
    // itself is saved with a single one, as checked below.
    const std::string menuLink = programs + "\\\\VelkinLnk Menü " + id + ".lnk";
    const std::string uninstallLink = programs + "\\\\" + app + " 1.0 deinstallieren.lnk";
    // ProgramPath with an empty label comes out as the Programs folder followed by one backslash.
    EXPECT_EQ(ReadFileBytes(dest + "\\Uninstall.inf").value_or("<fehlt>"),
              Lines(Record(app, dest,
                           {"[Links]", "LinkCount=4",
                            "[Link1]", "Path=\"" + named.Folder() + "\\\\Schräg.lnk\"",
                            "[Link2]", "Path=\"" + other.Folder() + "\\Link.lnk\"",
                            "[Link3]", "Path=\"" + menuLink + "\"",
                            "[Link4]", "Path=\"" + uninstallLink + "\""},
                           "")));
    // Each names the file that was saved.
    const Link app1{"", dest + "\\bin\\app.exe", "", dest + "\\bin\\", ""};
    for (const std::string& file : {named.Path("Schräg.lnk"), other.Path("Link.lnk"),
                                    programs + "\\VelkinLnk Menü " + id + ".lnk"}) {
      Link l = app1;
      l.file = file;
      ExpectLink(l);
    }
    ExpectLink({programs + "\\" + app + " 1.0 deinstallieren.lnk",
                windows + "\\Inst_" + app + "_remove.exe", "\"" + dest + "\\Uninstall.inf\"",
                windows, "Deinstallation (Velkin)"});
    EXPECT_EQ(ListFolder(named.Folder()), std::vector<std::string>{"Schräg.lnk"});
    EXPECT_EQ(ListFolder(other.Folder()), std::vector<std::string>{"Link.lnk"});
    DeleteTree(menuLink);
    DeleteTree(uninstallLink);
    DeleteTree(windows + "\\Inst_" + app + "_remove.exe");
  }
  {
    SCOPED_TRACE("no Programs folder");
    const std::string app = UniqueAppName("ohne");
    const std::string group = "VelkinLnk Ohne " + id;
    Medium m("lnk-noprograms");
    TempFolder t("lnk-noprograms-target");
    TempFolder named("lnk-noprograms-named");
    const std::string dest = t.Path("App");
    m.Build(Describe(app, true,
                     "[Links]\r\nLinkCount=3\r\n"
                     "[Link1]\r\nFolder=%InstStandard%\r\nTitle=Gruppe\r\nFile=%selected%\\a.exe\r\n"
                     "[Link2]\r\nFolder=%Programs%\r\nTitle=VelkinLnk Ohne " + id +
                         "\r\nFile=%selected%\\b.exe\r\n"
                     "[Link3]\r\nFolder=" + named.Folder() + "\r\nTitle=Da\r\nFile=%selected%\\c.exe\r\n"));
    {
      // The value stays removed only while the installation runs. Even if the ASSERT below leaves
      // the test, the destructor restores it.
      ShellFolderRemoved removed("Programs");
      ASSERT_EQ(removed.Value(), programs);
      Install(m, dest, group, false);
    }
    // Checks the restore worked, so later tests see the Programs folder again.
    ASSERT_EQ(ShellFolder("Programs"), programs);

    EXPECT_FALSE(FolderExists(programs + "\\" + group));
    EXPECT_FALSE(FileExists(programs + "\\VelkinLnk Ohne " + id + ".lnk"));
    EXPECT_EQ(ListFolder(named.Folder()), std::vector<std::string>{"Da.lnk"});
    // Built by hand rather than with Record because there is no Programs folder to prefix.
    // ProgramPath becomes "\" + group. Link1 and Link2 would have gone into the program menu and
    // Link4 is the uninstall shortcut, so only Link3 has a Path.
    std::vector<std::string> record = Head(app, "Firma", "1.0", false, false, dest);
    Append(record, {"[Files]", "FileCount=1", "File1=" + dest + "\\bin\\app.exe", "[ExtraFiles]",
                    "ExtraCount=1", "ExFile1=" + dest + "\\bin\\app.exe", "[ExtraDir]",
                    "DirCount=0", "[Links]", "LinkCount=4", "[Link1]", "[Link2]", "[Link3]",
                    "Path=\"" + named.Folder() + "\\Da.lnk\"", "[Link4]", "[ProgramPath]",
                    "Path=\"\\" + group + "\""});
    EXPECT_EQ(ReadFileBytes(dest + "\\Uninstall.inf").value_or("<fehlt>"), Lines(record));
    DeleteTree(windows + "\\Inst_" + app + "_remove.exe");
  }
}
