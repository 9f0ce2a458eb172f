// The removal run's steps against real files, folders and the Wine prefix's real registry, below
// a folder and keys of this test program.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "registry.h"
#include "sysutils.h"
#include "uninstall/RemovalSteps.h"

using namespace uninst;

namespace {

// What the run showed, in order: "S:<step line>", "I:<item line>", "B:<bar>".
class Recorder : public TRemovalProgress {
 public:
  // Each callback appends one tagged entry, so tests compare the whole sequence of step lines,
  // item lines and bar values at once.
  std::vector<std::string> Shown;
  void SetStepLine(const std::string& t) override { Shown.push_back("S:" + t); }
  void SetItemLine(const std::string& t) override { Shown.push_back("I:" + t); }
  void SetBar(int p) override { Shown.push_back("B:" + std::to_string(p)); }
};

// The process id keeps the folder and registry key names of concurrent runs apart.
std::string Pid() { return std::to_string(GetCurrentProcessId()); }

// The helper shares the API's name, so its body calls ::WriteFile explicitly to reach the Windows
// function. CREATE_ALWAYS replaces any earlier content.
void WriteFile(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD n = 0;
  ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(h);
}

// Deletes depth-first: files and subfolders go before the folder itself, and "." and ".." are
// skipped to avoid recursing into itself or its parent. A path that doesn't exist leaves
// FindFirstFileA failing and RemoveDirectoryA doing nothing.
void DeleteTree(const std::string& path) {
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((path + "\\*").c_str(), &fd);
  if (f != INVALID_HANDLE_VALUE) {
    do {
      std::string n = fd.cFileName;
      if (n == "." || n == "..") continue;
      std::string p = path + "\\" + n;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        DeleteTree(p);
      else
        DeleteFileA(p.c_str());
    } while (FindNextFileA(f, &fd));
    FindClose(f);
  }
  RemoveDirectoryA(path.c_str());
}

// Registry helpers independent of TRegistry.
void RawWrite(HKEY root, const std::string& key, const std::string& name, const std::string& v) {
  // The stored size counts the terminating NUL, as REG_SZ expects. The key is created when
  // missing, including intermediate keys.
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(h, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                 static_cast<DWORD>(v.size() + 1));
  RegCloseKey(h);
}
// Writes a REG_DWORD where the code expects a string, which the type-error cases rely on.
void RawWriteDword(HKEY root, const std::string& key, const std::string& name, DWORD v) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(h, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
  RegCloseKey(h);
}
// Only tests whether the key can be opened for reading; the handle is closed at once.
bool RawKeyExists(HKEY root, const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}
// The text of a string value, or "<none>".
std::string RawRead(HKEY root, const std::string& key, const std::string& name) {
  char buf[512];
  DWORD size = sizeof buf, type = 0;
  if (RegGetValueA(root, key.c_str(), name.c_str(), RRF_RT_ANY, &type, buf, &size) !=
      ERROR_SUCCESS)
    return "<none>";
  return type == REG_SZ ? std::string(buf) : "<type " + std::to_string(type) + ">";
}

class RemovalTest : public ::testing::Test {
 protected:
  // Removes the folder and both hives' keys before creating anything, so leftovers of an earlier
  // run with the same process id cannot leak in.
  void SetUp() override {
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    dir_ = std::string(tmp) + "velkin_unin_removal_" + Pid();
    DeleteTree(dir_);
    CreateDirectoryA(dir_.c_str(), nullptr);
    record_ = dir_ + "\\Uninstall.inf";
    regBase_ = "Software\\VelkinTest\\test_uninstall_removal_" + Pid();
    RegDeleteTreeA(HKEY_CURRENT_USER, regBase_.c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, regBase_.c_str());
  }
  void TearDown() override {
    DeleteTree(dir_);
    RegDeleteTreeA(HKEY_CURRENT_USER, regBase_.c_str());
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, regBase_.c_str());
  }
  // Writes the record: "[Settings] Signature..." lines, each ended by CR LF.
  void Record(const std::vector<std::string>& lines) {
    // Each line ends in CR LF, and the whole file is replaced.
    std::string s;
    for (auto& l : lines) s += l + "\r\n";
    WriteFile(record_, s);
  }
  // Builds a full path below the test folder. Touch gives each file the single byte "x".
  std::string P(const std::string& rel) const { return dir_ + "\\" + rel; }
  void Touch(const std::string& rel) { WriteFile(P(rel), "x"); }
  void Mkdir(const std::string& rel) { CreateDirectoryA(P(rel).c_str(), nullptr); }
  bool Exists(const std::string& rel) const {
    return GetFileAttributesA(P(rel).c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  std::string dir_, record_, regBase_;
  Recorder shown_;
};

// Catches only the library's Exception type and returns its message. Any other exception reaches
// gtest. "<no exception>" means f returned normally.
template <typename F>
std::string MessageOf(F f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "<no exception>";
}

}  // namespace

// File2's quotes are stripped, and File3's space is kept. The item lines show only the file name.
// Each bar value is index*100/count truncated: 1*100/3 is 33, 2*100/3 is 66, and 3*100/3 is 100.
TEST_F(RemovalTest, FilesStepDeletesAndShowsEachItem) {
  Touch("a.txt");
  Touch("b.txt");
  Touch("c d.txt");
  Record({"[Files]", "FileCount=3", "File1=" + P("a.txt"), "File2=\"" + P("b.txt") + "\"",
          "File3=" + P("c d.txt")});
  TRemovalContext ctx(record_, shown_);
  DeleteFiles(ctx);
  EXPECT_FALSE(Exists("a.txt"));
  EXPECT_FALSE(Exists("b.txt"));
  EXPECT_FALSE(Exists("c d.txt"));
  EXPECT_EQ(shown_.Shown, (std::vector<std::string>{
                              "S:Dateien werden gelöscht...", "I:Datei a.txtwird gelöscht...",
                              "B:33", "I:Datei b.txtwird gelöscht...", "B:66",
                              "I:Datei c d.txtwird gelöscht...", "B:100"}));
}

TEST_F(RemovalTest, EmptyAndMissingCountsAndKeys) {
  // No [Files] at all: the step line only. A missing key reads "0": shown, nothing deleted, even
  // when a file named "0" lies in the working folder.
  Touch("0");
  SetCurrentDirectoryA(dir_.c_str());
  // ExtraCount=1 without ExFile1 shows "Datei 0" with bar 100. Link1 has no Path, so it shows
  // "Verknüpfung 0" with bar 1*100/2=50; Link2's file is deleted. Neither the missing entries nor
  // the link adds a collected folder.
  Record({"[ExtraFiles]", "ExtraCount=1", "[Links]", "LinkCount=2", "[Link1]", "[Link2]",
          "Path=\"" + P("x.lnk") + "\""});
  Touch("x.lnk");
  TRemovalContext ctx(record_, shown_);
  DeleteFiles(ctx);
  DeleteExtraFiles(ctx);
  DeleteShortcuts(ctx);
  EXPECT_TRUE(Exists("0"));
  EXPECT_FALSE(Exists("x.lnk"));
  EXPECT_EQ(ctx.Folders.Count(), 0);
  EXPECT_EQ(shown_.Shown,
            (std::vector<std::string>{"S:Dateien werden gelöscht...",
                                      "S:Extra-Dateien werden gelöscht...",
                                      "I:Datei 0wird gelöscht...", "B:100",
                                      "S:Verknüpfungen werden gelöscht...",
                                      "I:Verknüpfung 0wird gelöscht...", "B:50",
                                      "I:Verknüpfung x.lnkwird gelöscht...", "B:100"}));
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  SetCurrentDirectoryA(tmp);
}

// The count is converted before the step line is shown, so a bad count leaves nothing displayed.
TEST_F(RemovalTest, CountThatIsNoIntegerStopsTheStep) {
  Record({"[Files]", "FileCount=zwei"});
  TRemovalContext ctx(record_, shown_);
  EXPECT_EQ(MessageOf([&] { DeleteFiles(ctx); }), "'zwei' ist kein gültiger Integerwert");
  EXPECT_TRUE(shown_.Shown.empty());
}

// Folders are collected with a trailing backslash, in the order their files are met.
// RemoveCollectedFolders tries them in that order, and only empty folders go. Case two tries App
// while Sub still holds nothing but exists, so App stays. In case three the differently cased
// duplicate is dropped, App is never collected, and it stays.
TEST_F(RemovalTest, ExtraFilesCollectTheirFoldersOnceInOrder) {
  struct Case {
    std::vector<std::string> files;  // relative to the test folder
    std::vector<std::string> folders;
    bool subGone, appGone;
  };
  const std::vector<Case> cases = {
      // Sub first: both go. App first: App is tried while Sub still exists and stays.
      {{"App\\Sub\\a.txt", "App\\b.txt"}, {"App\\Sub\\", "App\\"}, true, true},
      {{"App\\b.txt", "App\\Sub\\a.txt"}, {"App\\", "App\\Sub\\"}, true, false},
      // The same folder in another letter case is collected once, as first met.
      {{"App\\Sub\\a.txt", "APP\\SUB\\b.txt"}, {"App\\Sub\\"}, true, false},
  };
  for (const Case& c : cases) {
    Mkdir("App");
    Mkdir("App\\Sub");
    std::vector<std::string> lines = {"[ExtraFiles]",
                                      "ExtraCount=" + std::to_string(c.files.size())};
    for (size_t i = 0; i < c.files.size(); ++i) {
      Touch(c.files[i]);
      lines.push_back("ExFile" + std::to_string(i + 1) + "=" + P(c.files[i]));
    }
    Record(lines);
    TRemovalContext ctx(record_, shown_);
    DeleteExtraFiles(ctx);
    std::vector<std::string> got(ctx.Folders.Lines());
    std::vector<std::string> want;
    for (auto& f : c.folders) want.push_back(P(f));
    EXPECT_EQ(got, want);
    RemoveCollectedFolders(ctx);
    EXPECT_EQ(!Exists("App\\Sub"), c.subGone) << c.files[0];
    EXPECT_EQ(!Exists("App"), c.appGone) << c.files[0];
    // Cleanup between cases. Calls on folders that are already gone simply fail.
    RemoveDirectoryA(P("App\\Sub").c_str());
    RemoveDirectoryA(P("App").c_str());
  }
}

TEST_F(RemovalTest, FoldersThatAreNeverRemoved) {
  TRemovalContext ctx(record_, shown_);
  // Empty, but a shell folder, the Windows folder, a drive root or not a full path.
  char buf[MAX_PATH];
  DWORD size = sizeof buf;
  // The test takes the real Programs folder of the current user from the Shell Folders key, so the
  // check runs against the system's own value.
  ASSERT_EQ(RegGetValueA(HKEY_CURRENT_USER,
                         "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                         "Programs", RRF_RT_REG_SZ, nullptr, buf, &size),
            ERROR_SUCCESS);
  const std::string programs = buf;
  EXPECT_TRUE(IsProtectedFolder(ctx, programs + "\\"));
  EXPECT_TRUE(IsProtectedFolder(ctx, GetWindowsFolder()));
  // A drive root counts as protected with or without the backslash and in any letter case.
  EXPECT_TRUE(IsProtectedFolder(ctx, "C:\\"));
  EXPECT_TRUE(IsProtectedFolder(ctx, "c:"));
  EXPECT_FALSE(IsProtectedFolder(ctx, P("App")));

  // A program group folder recorded without a group name is the Programs folder itself.
  ctx.ProtectedFolders.push_back(P("Programme"));
  Mkdir("Programme");
  Mkdir("rel");
  EXPECT_FALSE(RemoveFolderIfEmpty(ctx, P("Programme") + "\\"));
  EXPECT_TRUE(Exists("Programme"));
  SetCurrentDirectoryA(dir_.c_str());
  EXPECT_FALSE(RemoveFolderIfEmpty(ctx, "rel"));
  EXPECT_TRUE(Exists("rel"));
  EXPECT_FALSE(DeleteRecordedFile("Uninstall.inf"));
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  SetCurrentDirectoryA(tmp);
  Mkdir("leer");
  // A full path with a trailing backslash to an empty, unprotected folder is removed and reports
  // true.
  EXPECT_TRUE(RemoveFolderIfEmpty(ctx, P("leer\\")));
  EXPECT_FALSE(Exists("leer"));
}

// A protected folder is recognised by the folder the system resolves a path to, not by the text.
TEST_F(RemovalTest, ProtectedFoldersWhateverTheirSpelling) {
  TRemovalContext ctx(record_, shown_);
  ctx.ProtectedFolders.push_back(P("Programme"));
  Mkdir("Programme");
  Mkdir("Andere");
  char shortName[MAX_PATH];
  // "Programme" has nine letters, too long for an 8.3 name. The assertion makes sure the volume
  // really gives a different short spelling to test.
  const DWORD n = GetShortPathNameA(P("Programme").c_str(), shortName, sizeof shortName);
  ASSERT_TRUE(n > 0 && n < sizeof shortName);
  ASSERT_NE(std::string(shortName), P("Programme"));
  for (const std::string& spelling :
       {P("Programme"), P("Programme\\."), P("Programme\\.\\"), "\\\\?\\" + P("Programme"),
        "\\\\.\\" + P("Programme"), std::string(shortName), P("Programme\\..\\Programme"),
        P("Andere\\..\\programme\\"), P("PROGRAMME")}) {
    EXPECT_TRUE(IsProtectedFolder(ctx, spelling)) << spelling;
    EXPECT_FALSE(RemoveFolderIfEmpty(ctx, spelling)) << spelling;
    EXPECT_TRUE(Exists("Programme")) << spelling;
  }
  // A drive root however it is spelled.
  const std::string windows = GetWindowsFolder();
  // The Windows folder plus "\.." resolves to its drive root, and substr(0, 3) takes "X:\" from
  // it.
  EXPECT_TRUE(IsProtectedFolder(ctx, windows + "\\.."));
  EXPECT_TRUE(IsProtectedFolder(ctx, "\\\\?\\" + windows.substr(0, 3)));
  // Other folders spelled that way are still removed when empty, and a prefix in front of
  // anything but a full path names nothing.
  Mkdir("Leer");
  // After the prefix, "Leer" is no full path, so it names nothing and the existing folder stays.
  // The next call reaches the same folder through a full path with ".." and "\." and removes it.
  EXPECT_FALSE(RemoveFolderIfEmpty(ctx, "\\\\?\\Leer"));
  EXPECT_TRUE(RemoveFolderIfEmpty(ctx, "\\\\?\\" + P("Programme\\..\\Leer\\.")));
  EXPECT_FALSE(Exists("Leer"));
  EXPECT_TRUE(Exists("Programme"));
  EXPECT_FALSE(RemoveFolderIfEmpty(ctx, P("Leer")));  // gone already
}

// With Refluma=1 and a ProgramID, the ProgramN subkey whose UpdateID matches exactly, with case
// counting, is removed. Later subkeys shift down one number and SetupCount drops by one. A count
// of 0, a flag that is not 1, a missing ProgramID or a missing SetupCount change nothing, and no
// count is created.
TEST_F(RemovalTest, WebUpdateRegistrationIsRemovedAndTheRestRenumbered) {
  const std::string key = regBase_ + "\\VQ_REFLUMA";
  struct Case {
    std::string name;
    std::vector<std::string> settings;  // extra record lines
    std::string setupCount;             // "" = no value
    std::vector<std::string> ids;       // UpdateID of Program1..n
    std::string wantCount;
    std::vector<std::string> wantIds;  // UpdateID of Program1..n afterwards
  };
  const std::vector<Case> cases = {
      {"middle", {"Refluma=1", "[Refluma]", "ProgramID=B"}, "3", {"A", "B", "C"}, "2", {"A", "C"}},
      {"last", {"Refluma=1", "[Refluma]", "ProgramID=C"}, "3", {"A", "B", "C"}, "2", {"A", "B"}},
      {"no match", {"Refluma=1", "[Refluma]", "ProgramID=Z"}, "3", {"A", "B", "C"}, "3",
       {"A", "B", "C"}},
      {"case counts", {"Refluma=1", "[Refluma]", "ProgramID=b"}, "2", {"A", "B"}, "2", {"A", "B"}},
      {"count 0", {"Refluma=1", "[Refluma]", "ProgramID=A"}, "0", {"A"}, "0", {"A"}},
      {"flag off", {"Refluma=0", "[Refluma]", "ProgramID=A"}, "1", {"A"}, "1", {"A"}},
      {"flag no number", {"Refluma=ja", "[Refluma]", "ProgramID=A"}, "1", {"A"}, "1", {"A"}},
      {"no ProgramID", {"Refluma=1"}, "1", {"A"}, "1", {"A"}},
      {"no count", {"Refluma=1", "[Refluma]", "ProgramID=A"}, "", {"A"}, "<none>", {"A"}},
  };
  for (const Case& c : cases) {
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
    if (!c.setupCount.empty()) RawWrite(HKEY_LOCAL_MACHINE, key, "SetupCount", c.setupCount);
    for (size_t i = 0; i < c.ids.size(); ++i) {
      const std::string k = key + "\\Program" + std::to_string(i + 1);
      RawWrite(HKEY_LOCAL_MACHINE, k, "UpdateID", c.ids[i]);
      RawWrite(HKEY_LOCAL_MACHINE, k, "ProgramName", "Name " + c.ids[i]);
      // Each ProgramN gets a value and a nested subkey, so the renumbering must move whole
      // subtrees; the checks below read both.
      RawWrite(HKEY_LOCAL_MACHINE, k + "\\Extra", "Sub", "Unter " + c.ids[i]);
    }
    std::vector<std::string> lines = {"[Settings]"};
    lines.insert(lines.end(), c.settings.begin(), c.settings.end());
    Record(lines);
    TRemovalContext ctx(record_, shown_);
    // The leading backslash starts the path at the root. The step's results are read under
    // HKEY_LOCAL_MACHINE, where the test wrote the keys.
    ctx.WebUpdate = "\\" + key;
    RemoveWebUpdateRegistration(ctx);
    EXPECT_EQ(RawRead(HKEY_LOCAL_MACHINE, key, "SetupCount"), c.wantCount) << c.name;
    for (size_t i = 0; i < c.wantIds.size(); ++i) {
      const std::string k = key + "\\Program" + std::to_string(i + 1);
      EXPECT_EQ(RawRead(HKEY_LOCAL_MACHINE, k, "UpdateID"), c.wantIds[i]) << c.name << i;
      EXPECT_EQ(RawRead(HKEY_LOCAL_MACHINE, k, "ProgramName"), "Name " + c.wantIds[i]) << c.name;
      EXPECT_EQ(RawRead(HKEY_LOCAL_MACHINE, k + "\\Extra", "Sub"), "Unter " + c.wantIds[i])
          << c.name;
    }
    // The number one past the expected entries must not exist. After removing the middle of three,
    // for example, Program3 is gone.
    EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE,
                              key + "\\Program" + std::to_string(c.wantIds.size() + 1)))
        << c.name;
  }
  EXPECT_TRUE(shown_.Shown.empty());  // the step shows nothing of its own
}

// Non-integer and wrongly typed values raise with the library's messages. The third block still
// has a DWORD UpdateID but fails on SetupCount, which shows the count is read before any entry.
TEST_F(RemovalTest, WebUpdateFailuresStopTheRun) {
  const std::string key = regBase_ + "\\VQ_REFLUMA";
  Record({"[Settings]", "Refluma=1", "[Refluma]", "ProgramID=A"});
  RawWrite(HKEY_LOCAL_MACHINE, key, "SetupCount", "drei");
  {
    TRemovalContext ctx(record_, shown_);
    ctx.WebUpdate = "\\" + key;
    EXPECT_EQ(MessageOf([&] { RemoveWebUpdateRegistration(ctx); }),
              "'drei' ist kein gültiger Integerwert");
  }
  RawWrite(HKEY_LOCAL_MACHINE, key, "SetupCount", "1");
  RawWriteDword(HKEY_LOCAL_MACHINE, key + "\\Program1", "UpdateID", 7);
  {
    TRemovalContext ctx(record_, shown_);
    ctx.WebUpdate = "\\" + key;
    EXPECT_EQ(MessageOf([&] { RemoveWebUpdateRegistration(ctx); }),
              "Ungültiger Datentyp für 'UpdateID'");
  }
  RawWriteDword(HKEY_LOCAL_MACHINE, key, "SetupCount", 1);
  {
    TRemovalContext ctx(record_, shown_);
    ctx.WebUpdate = "\\" + key;
    EXPECT_EQ(MessageOf([&] { RemoveWebUpdateRegistration(ctx); }),
              "Ungültiger Datentyp für 'SetupCount'");
  }
  // The key gone altogether: nothing to do.
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, key.c_str());
  TRemovalContext ctx(record_, shown_);
  ctx.WebUpdate = "\\" + key;
  // A missing key is no error, and the step does not recreate it.
  EXPECT_EQ(MessageOf([&] { RemoveWebUpdateRegistration(ctx); }), "<no exception>");
  EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, key));
}

TEST_F(RemovalTest, RegistryValuesApplicationKeyAndUninstallEntry) {
  const std::string vals = regBase_ + "\\Werte";
  const std::string uninstallKey =
      "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VelkinUnitApp" + Pid();
  const std::string appName = "VelkinUnitApp" + Pid();
  const std::string companyName = "VelkinUnitFirma" + Pid();
  const std::string appKey = "Software\\" + companyName + "\\" + appName;

  // Four HKCU values, two versions below the application key, and an uninstall entry named after
  // the application. Each case below starts from this state.
  auto prepare = [&] {
    RawWrite(HKEY_CURRENT_USER, vals, "Eins", "1");
    RawWrite(HKEY_CURRENT_USER, vals, "Zwei", "2");
    RawWrite(HKEY_CURRENT_USER, vals, "Drei", "3");
    RawWrite(HKEY_CURRENT_USER, vals, "Bleibt", "4");
    RawWrite(HKEY_LOCAL_MACHINE, appKey + "\\1.0", "Company", "Firma");
    RawWrite(HKEY_LOCAL_MACHINE, appKey + "\\1.0", "Name", "Benutzer");
    RawWrite(HKEY_LOCAL_MACHINE, appKey + "\\2.0", "Name", "andere Version");
    RawWrite(HKEY_LOCAL_MACHINE, uninstallKey, "DisplayName", appName);
    RawWrite(HKEY_LOCAL_MACHINE, uninstallKey, "UninstallString", "x");
  };
  // Reg1 uses a lower-case root and a key with a leading backslash. Reg2 has an unknown root, and
  // Reg3 spells the full hive name. Reg4 has no Title, so "Bleibt" must survive.
  auto records = [&](const std::string& standardReg, const std::string& company,
                     const std::string& app) {
    Record({"[Settings]", "StandardReg=" + standardReg, "Company=\"" + company + "\"",
            "AppName=\"" + app + "\"", "Version=\"1.0\"", "[Registry]", "RegCount=4", "[Reg1]",
            "Root=hkcu", "Key=\\" + vals, "Title=Eins", "[Reg2]", "Root=Unbekannt", "Key=" + vals,
            "Title=Zwei", "[Reg3]", "Root=HKEY_CURRENT_USER", "Key=" + vals, "Title=Drei",
            "[Reg4]", "Root=HKCU", "Key=" + vals});
  };

  // StandardReg off: nothing is touched, and nothing is shown.
  prepare();
  records("0", companyName, appName);
  {
    TRemovalContext ctx(record_, shown_);
    RemoveRegistryEntries(ctx);
  }
  EXPECT_TRUE(shown_.Shown.empty());
  EXPECT_EQ(RawRead(HKEY_CURRENT_USER, vals, "Eins"), "1");
  EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, appKey));
  EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, uninstallKey));

  // On: each value is taken from its hive's root (unknown root: HKEY_CURRENT_USER); an entry
  // without Title is skipped; the key stays; the application key goes with every version.
  records("1", companyName, appName);
  {
    TRemovalContext ctx(record_, shown_);
    RemoveRegistryEntries(ctx);
    // The step leaves the registry object with no key open.
    EXPECT_EQ(ctx.Reg.CurrentKey(), nullptr);
  }
  // The step line and one empty item line are shown, with no bar value.
  EXPECT_EQ(shown_.Shown,
            (std::vector<std::string>{"S:Registry-Werte werden gelöscht...", "I:"}));
  EXPECT_EQ(RawRead(HKEY_CURRENT_USER, vals, "Eins"), "<none>");
  EXPECT_EQ(RawRead(HKEY_CURRENT_USER, vals, "Zwei"), "<none>");
  EXPECT_EQ(RawRead(HKEY_CURRENT_USER, vals, "Drei"), "<none>");
  EXPECT_EQ(RawRead(HKEY_CURRENT_USER, vals, "Bleibt"), "4");
  EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, appKey));
  // The whole application key goes with both versions, while the company key above it stays.
  EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, "Software\\" + companyName));
  EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, uninstallKey));

  // Empty Company: the application key stays, the entry goes. Empty AppName, or one of
  // backslashes only: both stay. A company holding a backslash names nested keys, and the key
  // below them goes, not the keys above.
  struct Case {
    std::string company, app;
    bool appKeyStays, entryStays;
  };
  for (const Case& c : std::vector<Case>{{"", appName, true, false},
                                         {"\\", appName, true, false},
                                         {companyName, "", true, true},
                                         {companyName, "\\\\", true, true},
                                         {companyName + "\\" + appName, "1.0", true, true}}) {
    prepare();
    // Where a company of backslashes alone would put the application's key: it stays.
    RawWrite(HKEY_LOCAL_MACHINE, "Software\\" + appName + "\\1.0", "Name", "Benutzer");
    records("1", c.company, c.app);
    TRemovalContext ctx(record_, shown_);
    RemoveRegistryEntries(ctx);
    EXPECT_EQ(RawKeyExists(HKEY_LOCAL_MACHINE, appKey), c.appKeyStays) << c.company << c.app;
    EXPECT_EQ(RawKeyExists(HKEY_LOCAL_MACHINE, uninstallKey), c.entryStays) << c.company << c.app;
    EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, "Software\\" + companyName));
    EXPECT_TRUE(RawKeyExists(HKEY_LOCAL_MACHINE, "Software\\" + appName + "\\1.0"))
        << c.company << c.app;
    // The planted key is removed so each case starts without it.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, ("Software\\" + appName).c_str());
  }
  EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, appKey + "\\1.0"));
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, ("Software\\" + companyName).c_str());
  RegDeleteTreeA(HKEY_LOCAL_MACHINE, uninstallKey.c_str());

  // Keys that are not there: their values, the application key and the entry are gone already,
  // and nothing is made.
  RegDeleteTreeA(HKEY_CURRENT_USER, vals.c_str());
  records("1", companyName, appName);
  {
    TRemovalContext ctx(record_, shown_);
    RemoveRegistryEntries(ctx);
  }
  EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, vals));
  EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, "Software\\" + companyName));
  EXPECT_FALSE(RawKeyExists(HKEY_LOCAL_MACHINE, uninstallKey));

  // RegCount no integer: the step stops with the key closed.
  Record({"[Settings]", "StandardReg=1", "[Registry]", "RegCount=x"});
  TRemovalContext ctx(record_, shown_);
  EXPECT_EQ(MessageOf([&] { RemoveRegistryEntries(ctx); }), "'x' ist kein gültiger Integerwert");
  EXPECT_EQ(ctx.Reg.CurrentKey(), nullptr);
}

TEST_F(RemovalTest, WholeRunEndsWithFoldersAndRecord) {
  Mkdir("Main");
  Mkdir("Main\\Daten");
  Mkdir("Group");
  Touch("Main\\a.txt");
  Touch("Main\\Daten\\d.txt");
  Touch("Group\\App.lnk");
  const std::string rec = P("Main\\Uninstall.inf");
  // Pointing record_ into Main makes Record write there, so the folder still holds the record when
  // the run tries to remove it. TearDown's DeleteTree clears it either way.
  record_ = rec;
  Record({"[Settings]", "Signature=\"#$Dravenz_Velkin$#\"", "StandardReg=0", "[Directories]",
          "MainDir=" + P("Main"), "[Files]", "FileCount=2", "File1=" + P("Main\\a.txt"),
          "File2=" + P("Main\\Daten\\d.txt"), "[ExtraFiles]", "ExtraCount=2",
          "ExFile1=" + P("Main\\a.txt"), "ExFile2=" + P("Main\\Daten\\d.txt"), "[ExtraDir]",
          "DirCount=1", "Dir1=" + P("Main\\Daten"), "[Links]", "LinkCount=1", "[Link1]",
          "Path=\"" + P("Group\\App.lnk") + "\"", "[ProgramPath]", "Path=\"" + P("Group") + "\""});
  int ends = 0;
  {
    TRemovalContext ctx(rec, shown_);
    // The callback counts how often the run's end is reached, which must be exactly once.
    RunRemoval(ctx, [&] { ++ends; });
  }
  EXPECT_EQ(ends, 1);
  // The main folder held the record when its removal was tried: it stays, empty.
  EXPECT_TRUE(Exists("Main"));
  EXPECT_FALSE(Exists("Main\\Uninstall.inf"));
  // Daten goes because its file was deleted and it is listed under ExtraDir. Group goes once its
  // only link is deleted.
  EXPECT_FALSE(Exists("Main\\Daten"));
  EXPECT_FALSE(Exists("Group"));

  // DirCount no integer: the end still runs (record deleted, finish shown), then the error.
  Mkdir("M2");
  record_ = P("M2\\Uninstall.inf");
  Record({"[ExtraDir]", "DirCount=viele", "[Directories]", "MainDir=" + P("M2")});
  ends = 0;
  // A fresh context reads the second record; the callback must still run once before the error
  // comes out.
  TRemovalContext ctx(record_, shown_);
  EXPECT_EQ(MessageOf([&] { RunRemoval(ctx, [&] { ++ends; }); }),
            "'viele' ist kein gültiger Integerwert");
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(Exists("M2\\Uninstall.inf"));
}
