// The start-up's rules on real INI files, the Wine prefix's real registry and real folders.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "StartupRules.h"
#include "inifiles.h"
#include "sysutils.h"

namespace {

// A folder of this test program's own below the temp folder.
std::string TestFolder() {
  // The folder name is kept in a static, so it is built and created only once per process; the
  // process id in the name keeps two test runs apart, and a failing CreateDirectoryA (for example
  // when the folder already exists) is ignored.
  static std::string folder;
  if (folder.empty()) {
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    folder = std::string(tmp) + "velkin_test_startup_rules_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  return folder;
}

std::string WriteInf(const std::string& name, const std::string& content) {
  std::string path = TestFolder() + "\\" + name;
  // The temporary stream writes in binary mode so the "\r\n" line ends reach the file exactly as
  // given, and it is closed at the end of this statement, before any reader opens the file.
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

TStartupSettings Read(const std::string& content) {
  // The counter gives each call a file name of its own (Setup1.inf, Setup2.inf, ...), so no read
  // can see content left under the same name by an earlier case.
  static int n = 0;
  TIniFile ini(WriteInf("Setup" + std::to_string(++n) + ".inf", content));
  return startup::ReadStartupSettings(ini);
}

}  // namespace

// Without a [Settings] section, AppName and Company fall back to "%s", Version to "2.0",
// SplitFileCount to 0, and every switch stays off.
TEST(StartupSettings, NoSettingsSectionGivesTheDefaults) {
  TStartupSettings s = Read("[Directories]\r\nDirCount=0\r\n");
  EXPECT_EQ(s.AppName, "%s");
  EXPECT_EQ(s.Version, "2.0");
  EXPECT_EQ(s.Company, "%s");
  // JoinTitle puts one blank between name and version: "%s" + " " + "2.0" gives "%s 2.0".
  EXPECT_EQ(startup::JoinTitle(s.AppName, s.Version), "%s 2.0");
  EXPECT_FALSE(s.Reboot);
  EXPECT_FALSE(s.Splitted);
  EXPECT_EQ(s.SplitFileCount, 0);
  EXPECT_FALSE(s.CreateUninstallShortcut);
  EXPECT_FALSE(s.ExtendedUninstall);
  EXPECT_FALSE(s.StandardReg);
  EXPECT_FALSE(s.Refluma);
  EXPECT_FALSE(s.License);
  EXPECT_FALSE(s.Information);
}

TEST(StartupSettings, EmptyAppNameWithVersion) {
  // An empty AppName still keeps the joining blank, so the title is " 1.0"; FormatCaption inserts
  // it unchanged, which leaves two blanks after "für", and only trimming the title first removes
  // the leading one.
  TStartupSettings s = Read("[Settings]\r\nAppName=\r\nVersion=1.0\r\n");
  const std::string title = startup::JoinTitle(s.AppName, s.Version);
  EXPECT_EQ(title, " 1.0");
  EXPECT_EQ(startup::FormatCaption("Setup für %s", title), "Setup für  1.0");
  EXPECT_EQ(startup::FormatCaption("%s Setup führt die gewünschten Operationen aus.", title),
            " 1.0 Setup führt die gewünschten Operationen aus.");
  EXPECT_EQ(startup::FormatCaption("Es wird jetzt %s auf Ihrem Computer installiert.",
                                   Trim(title)),
            "Es wird jetzt 1.0 auf Ihrem Computer installiert.");
}

// Reboot and Splitted are on only for the exact lowercase "true"; License and Information take
// "true" in any case but not numbers or "yes"; the other four are numbers where any non-zero value
// counts, including -1, "0x10" and "$10", while empty text or words count as off.
TEST(StartupSettings, SwitchKinds) {
  struct Case {
    std::string key, value;
    bool on;
  };
  const std::vector<Case> cases = {
      {"Reboot", "true", true},          {"Reboot", "True", false},
      {"Reboot", "TRUE", false},         {"Reboot", "1", false},
      {"Splitted", "true", true},        {"Splitted", "True", false},
      {"Splitted", "TRUE", false},       {"Splitted", "1", false},
      {"License", "TRUE", true},         {"License", "true", true},
      {"License", "True", true},         {"License", "1", false},
      {"License", "yes", false},         {"Information", "TRUE", true},
      {"Information", "true", true},     {"Information", "True", true},
      {"Information", "1", false},       {"Information", "yes", false},
      {"StandardReg", "1", true},        {"StandardReg", "-1", true},
      {"StandardReg", "0x10", true},     {"StandardReg", "$10", true},
      {"StandardReg", "0", false},       {"StandardReg", "true", false},
      {"StandardReg", "", false},        {"CreateUninstallShortcut", "1", true},
      {"CreateUninstallShortcut", "true", false},
      {"ExtendedUninstall", "0x10", true},
      {"ExtendedUninstall", "0", false}, {"Refluma", "-1", true},
      {"Refluma", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + "=" + c.value);
    TStartupSettings s = Read("[Settings]\r\n" + c.key + "=" + c.value + "\r\n");
    // The field is picked by key name; any key not named earlier in the chain falls through to
    // Refluma.
    bool got = c.key == "Reboot"                    ? s.Reboot
               : c.key == "Splitted"                ? s.Splitted
               : c.key == "License"                 ? s.License
               : c.key == "Information"             ? s.Information
               : c.key == "StandardReg"             ? s.StandardReg
               : c.key == "CreateUninstallShortcut" ? s.CreateUninstallShortcut
               : c.key == "ExtendedUninstall"       ? s.ExtendedUninstall
                                                    : s.Refluma;
    EXPECT_EQ(got, c.on);
  }
}

// SplitFileCount is only read when Splitted is on, and then defaults to 1; "True" does not switch
// splitting on, so a given count of 3 still gives 0.
TEST(StartupSettings, SplitFileCountOnlyWhenSplit) {
  EXPECT_EQ(Read("[Settings]\r\nSplitted=true\r\n").SplitFileCount, 1);
  EXPECT_EQ(Read("[Settings]\r\nSplitted=true\r\nSplitFileCount=3\r\n").SplitFileCount, 3);
  EXPECT_EQ(Read("[Settings]\r\nSplitFileCount=3\r\n").SplitFileCount, 0);
  EXPECT_EQ(Read("[Settings]\r\nSplitted=True\r\nSplitFileCount=3\r\n").SplitFileCount, 0);
}

// Company is trimmed, then surrounding quotes are removed and the inner text trimmed again: "\"
// Morvane \"" becomes "Morvane", and blanks alone become an empty name; inner blanks between words
// are kept.
TEST(StartupSettings, CompanyIsTrimmedAndQuotesRemoved) {
  EXPECT_EQ(Read("[Settings]\r\nCompany=   \r\n").Company, "");
  EXPECT_EQ(Read("[Settings]\r\nCompany=\"  Morvane \"\r\n").Company, "Morvane");
  EXPECT_EQ(Read("[Settings]\r\nCompany=Morvane Software\r\n").Company, "Morvane Software");
}

TEST(StartupTitle, TrimAndPercentInTitle) {
  // Quoted values keep their inner blanks, so the untrimmed title can carry them.
  TStartupSettings s = Read("[Settings]\r\nAppName=\" Demo 50%\"\r\nVersion=\"1.0\t \"\r\n");
  const std::string title = startup::JoinTitle(s.AppName, s.Version);
  EXPECT_EQ(title, " Demo 50% 1.0\t ");
  EXPECT_EQ(Trim(title), "Demo 50% 1.0");
  EXPECT_EQ(startup::FormatCaption("Setup für %s", title), "Setup für  Demo 50% 1.0\t ");
  // A percent sign in the inserted argument is not read as a format: "100%s" appears unchanged in
  // the caption.
  EXPECT_EQ(startup::FormatCaption("Willkommen zum Velkin-Assistenten für %s", "100%s"),
            "Willkommen zum Velkin-Assistenten für 100%s");
}

// Only an exact, case-sensitive "/ready" as the first element counts; an empty list, other case, a
// trailing blank or a later position all give false.
TEST(StartupTitle, ReadyOnlyAsExactFirstArgument) {
  using V = std::vector<std::string>;
  EXPECT_TRUE(startup::IsReadyStart(V{"/ready"}));
  EXPECT_TRUE(startup::IsReadyStart(V{"/ready", "x"}));
  EXPECT_FALSE(startup::IsReadyStart(V{}));
  EXPECT_FALSE(startup::IsReadyStart(V{"/READY"}));
  EXPECT_FALSE(startup::IsReadyStart(V{"/ready "}));
  EXPECT_FALSE(startup::IsReadyStart(V{"ready"}));
  EXPECT_FALSE(startup::IsReadyStart(V{"x", "/ready"}));
}

// ---------------------------------------------------------------------------------------------
// Registry defaults: the values live in the prefix's real HKEY_LOCAL_MACHINE keys, so each test
// saves them and puts them back.

namespace {

// The owner and organisation are looked up in this key first and in the NT key below only as a
// fallback.
const char* const kWin = "Software\\Microsoft\\Windows\\CurrentVersion";
const char* const kNT = "Software\\Microsoft\\Windows NT\\CurrentVersion";

// Type and raw bytes are kept as read, so Restore can write the value back exactly, or delete it
// when present is false.
struct SavedValue {
  std::string key, name;
  bool present = false;
  DWORD type = 0;
  std::vector<BYTE> data;
};

// When the key cannot be opened, present stays false, so Restore later deletes the value rather
// than writing one.
SavedValue Save(const std::string& key, const std::string& name) {
  SavedValue v{key, name};
  HKEY h;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return v;
  DWORD size = 0;
  // The first query only asks for the size; the second fills the buffer sized from it.
  if (RegQueryValueExA(h, name.c_str(), nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS) {
    v.present = true;
    v.data.resize(size);
    RegQueryValueExA(h, name.c_str(), nullptr, &v.type, v.data.data(), &size);
  }
  RegCloseKey(h);
  return v;
}

void Restore(const SavedValue& v) {
  HKEY h;
  // RegCreateKeyExA opens the key or creates it, so restoring works even when the key did not
  // exist before.
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, v.key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &h, nullptr) != ERROR_SUCCESS)
    return;
  if (v.present) {
    RegSetValueExA(h, v.name.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
  } else {
    RegDeleteValueA(h, v.name.c_str());
  }
  RegCloseKey(h);
}

// Writes a text value, or deletes the value when text is null.
void Put(const char* key, const char* name, const char* text) {
  HKEY h;
  // A failed ASSERT here returns from Put only; the calling test goes on with the next step.
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                            nullptr),
            ERROR_SUCCESS);
  if (text) {
    // The size counts the terminating null, as a REG_SZ value stores it.
    RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(strlen(text) + 1));
  } else {
    RegDeleteValueA(h, name);
  }
  RegCloseKey(h);
}

// Before each test the four values (two names in each of two keys) are saved, and TearDown writes
// them back even when the test fails, since the prefix's registry is shared.
class RegistryDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* key : {kWin, kNT})
      for (const char* name : {"RegisteredOwner", "RegisteredOrganization"})
        saved_.push_back(Save(key, name));
  }
  void TearDown() override {
    for (const SavedValue& v : saved_) Restore(v);
  }
  std::vector<SavedValue> saved_;
};

}  // namespace

// Only when both values in the first key are missing or empty is the NT key read; if the first key
// has either one, the other comes back empty even though the NT key holds it.
TEST_F(RegistryDefaults, OwnerAndOrganisationFromTheirKeys) {
  struct Case {
    const char* what;
    const char *winOwner, *winOrg, *ntOwner, *ntOrg;
    std::string owner, org;
  };
  const std::vector<Case> cases = {
      {"both in the first key", "Anna", "Firma A", "Nina", "Firma N", "Anna", "Firma A"},
      {"owner only in the first key: no second read", "Anna", nullptr, "Nina", "Firma N", "Anna",
       ""},
      {"organisation only in the first key", nullptr, "Firma A", "Nina", "Firma N", "", "Firma A"},
      {"both empty in the first key: the second key", "", "", "Nina", "Firma N", "Nina",
       "Firma N"},
      {"both missing in the first key: the second key", nullptr, nullptr, "Nina", "Firma N", "Nina",
       "Firma N"},
      {"split: the second key has only the owner", nullptr, nullptr, "Nina", nullptr, "Nina", ""},
      {"nothing anywhere", nullptr, nullptr, nullptr, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(kWin, "RegisteredOwner", c.winOwner);
    Put(kWin, "RegisteredOrganization", c.winOrg);
    Put(kNT, "RegisteredOwner", c.ntOwner);
    Put(kNT, "RegisteredOrganization", c.ntOrg);
    startup::TRegistryDefaults d = startup::ReadRegistryDefaults();
    EXPECT_EQ(d.Owner, c.owner);
    EXPECT_EQ(d.Organization, c.org);
  }
}

// The Program Files folder must read as the prefix's fixed path, and the Programs folder must name
// a folder that really exists.
TEST_F(RegistryDefaults, FoldersFromTheRegistry) {
  startup::TRegistryDefaults d = startup::ReadRegistryDefaults();
  EXPECT_EQ(d.ProgramFilesFolder, "C:\\Program Files");
  EXPECT_FALSE(d.ProgramsFolder.empty());
  EXPECT_TRUE(DirectoryExists(d.ProgramsFolder)) << d.ProgramsFolder;
}

TEST_F(RegistryDefaults, ValueOfAnotherTypeRaisesTheRegistryError) {
  HKEY h;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kWin, 0, KEY_ALL_ACCESS, &h), ERROR_SUCCESS);
  DWORD one = 1;
  // A REG_DWORD where a string is expected makes ReadRegistryDefaults raise; TearDown puts the
  // original value back afterwards.
  RegSetValueExA(h, "RegisteredOwner", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), sizeof one);
  RegCloseKey(h);
  try {
    startup::ReadRegistryDefaults();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Ungültiger Datentyp für 'RegisteredOwner'");
  }
}

// ---------------------------------------------------------------------------------------------
// Program-group list.

namespace {
// Attributes of 0 leave the new folder as created; hidden or system attributes are set afterwards.
std::string MakeFolder(const std::string& path, DWORD attributes = 0) {
  CreateDirectoryA(path.c_str(), nullptr);
  if (attributes) SetFileAttributesA(path.c_str(), attributes);
  return path;
}
}  // namespace

// Only direct subfolders that are neither hidden nor system are listed, sorted without regard to
// case (Alpha, beta, gamma, Zubehör); files and nested folders are left out, and a trailing
// backslash on the root gives the same list.
TEST(ProgramGroups, VisibleSubFoldersSortedWithoutCase) {
  const std::string root = MakeFolder(TestFolder() + "\\Programs1");
  MakeFolder(root + "\\beta");
  MakeFolder(root + "\\Alpha");
  MakeFolder(root + "\\Zubehör");
  MakeFolder(root + "\\gamma");
  MakeFolder(root + "\\Versteckt", FILE_ATTRIBUTE_HIDDEN);
  MakeFolder(root + "\\System", FILE_ATTRIBUTE_SYSTEM);
  MakeFolder(root + "\\Alpha\\Unterordner");
  std::ofstream(root + "\\Datei.lnk") << "x";
  const std::vector<std::string> expected = {"Alpha", "beta", "gamma", "Zubehör"};
  EXPECT_EQ(startup::ListProgramGroups(root), expected);
  EXPECT_EQ(startup::ListProgramGroups(root + "\\"), expected);
}

// A folder holding only hidden or system subfolders, an empty folder, and an empty path all give
// an empty list without raising.
TEST(ProgramGroups, OnlyHiddenFoldersOrNoneGiveAnEmptyList) {
  const std::string hidden = MakeFolder(TestFolder() + "\\Programs2");
  MakeFolder(hidden + "\\Versteckt", FILE_ATTRIBUTE_HIDDEN);
  MakeFolder(hidden + "\\System", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_TRUE(startup::ListProgramGroups(hidden).empty());
  EXPECT_TRUE(startup::ListProgramGroups(MakeFolder(TestFolder() + "\\Programs3")).empty());
  // No Programs folder in the registry: no list.
  EXPECT_TRUE(startup::ListProgramGroups("").empty());
}

TEST(ProgramGroups, AFolderThatCannotBeListedRaises) {
  // A path naming a folder that does not exist raises EInOutError, unlike the empty path above.
  EXPECT_THROW(startup::ListProgramGroups(TestFolder() + "\\gibt es nicht"), EInOutError);
}
