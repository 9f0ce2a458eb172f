// The registry step of the installation run against the Wine prefix's real registry: listed
// values of every type, the application key, the Windows uninstall entry, the display icon and
// the web-update registration. Everything this program writes lies below one key of its own
// under HKEY_CURRENT_USER; HKEY_LOCAL_MACHINE is redirected there for the process, so that the
// machine-wide keys of other test programs are never touched.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "Globals.h"
#include "InstallContext.h"
#include "StepRegistry.h"
#include "StepWebUpdate.h"
#include "UninstallRecord.h"
#include "sysutils.h"
#include "uninstall/RemovalSteps.h"
#include "unit_support.h"

using unit::Lines;
using unit::RecordingDisplay;
using unit::WriteBytes;

namespace {

// The process id in the key keeps concurrently running test processes in separate trees.
const std::string kTestKey = "Software\\VelkinTest\\RegStep" + IntToStr(GetCurrentProcessId());
const std::string kMachineKey = kTestKey + "\\Machine";

// Recursively deletes a key and everything below it. Subkeys are fetched at index 0 each time
// because deleting one shifts the rest down. The recursion empties each child first because
// RegDeleteKeyA removes only keys without subkeys.
void DeleteTree(HKEY root, const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &h) == ERROR_SUCCESS) {
    char name[512];
    for (;;) {
      DWORD len = sizeof name;
      if (RegEnumKeyExA(h, 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        break;
      DeleteTree(h, name);
    }
    RegCloseKey(h);
  }
  // Reached even when the open failed, so a key that cannot be opened is still tried once.
  RegDeleteKeyA(root, key.c_str());
}

// HKEY_LOCAL_MACHINE of this process is HKEY_CURRENT_USER\<test key>\Machine for every test.
class RedirectedMachine : public ::testing::Environment {
 public:
  void SetUp() override {
    HKEY h = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kMachineKey.c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &h, nullptr),
              ERROR_SUCCESS);
    // From here on, every HKEY_LOCAL_MACHINE access in this process, including those made by the
    // code under test, lands in kMachineKey.
    ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, h), ERROR_SUCCESS);
    RegCloseKey(h);
  }
  void TearDown() override {
    // The override is removed before the tree is deleted, so later HKEY_LOCAL_MACHINE use in the
    // process sees the real key again.
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    DeleteTree(HKEY_CURRENT_USER, kTestKey);
    // Only when no other test program's key is left below it.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\VelkinTest");
  }
};
// Registered during static initialisation, so gtest runs the redirection before the first test.
// gtest takes ownership of the object.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new RedirectedMachine);

// A raw registry value: its type plus the exact stored bytes, terminators included. Comparing
// these catches a missing or extra NUL.
struct Value {
  DWORD type = REG_NONE;
  std::string data;
  bool operator==(const Value& o) const { return type == o.type && data == o.data; }
};

// Prints the bytes as hex, so a failed comparison shows terminators and binary data that would
// otherwise be invisible.
std::ostream& operator<<(std::ostream& os, const Value& v) {
  os << "type " << v.type << " [";
  for (unsigned char c : v.data) {
    char buf[4];
    // Two hex digits plus the NUL fit the 4-byte buffer.
    snprintf(buf, sizeof buf, "%02X", c);
    os << buf;
  }
  return os << "]";
}

// Raw value; nullopt when the key or the value is missing. Root HKEY_LOCAL_MACHINE reads the
// redirected key.
std::optional<Value> Read(HKEY root, const std::string& key, const std::string& name) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return std::nullopt;
  DWORD type = 0, size = 0;
  std::optional<Value> out;
  if (RegQueryValueExA(h, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    Value v;
    v.type = type;
    v.data.assign(size, '\0');
    RegQueryValueExA(h, name.c_str(), nullptr, &type,
                     reinterpret_cast<BYTE*>(v.data.empty() ? nullptr : &v.data[0]), &size);
    out = v;
  }
  RegCloseKey(h);
  return out;
}

bool KeyExists(HKEY root, const std::string& key) {
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

std::vector<std::string> ValueNames(HKEY root, const std::string& key) {
  std::vector<std::string> names;
  HKEY h = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return names;
  char name[512];
  for (DWORD i = 0;; ++i) {
    // len is in/out and comes back as the name length without the NUL, so it must be reset before
    // each call.
    DWORD len = sizeof name;
    if (RegEnumValueA(h, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    names.emplace_back(name, len);
  }
  RegCloseKey(h);
  // The registry keeps no order of its own that callers could rely on.
  std::sort(names.begin(), names.end());
  return names;
}

// Returns 0 both for a missing key and for a key without subkeys.
DWORD SubKeyCount(HKEY root, const std::string& key) {
  HKEY h = nullptr;
  DWORD count = 0;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return 0;
  RegQueryInfoKeyA(h, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  RegCloseKey(h);
  return count;
}

// Writes the bytes exactly as given, so callers append the '\0' themselves when a REG_SZ should
// carry one.
void Put(HKEY root, const std::string& key, const std::string& name, DWORD type,
         const std::string& data) {
  HKEY h = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h,
                            nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(h, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                 static_cast<DWORD>(data.size()));
  RegCloseKey(h);
}

// Sz adds the terminator to match the stored bytes that Read returns. Dword takes the four bytes
// in host order.
Value Sz(const std::string& text) { return {REG_SZ, text + std::string(1, '\0')}; }
Value Dword(DWORD v) { return {REG_DWORD, std::string(reinterpret_cast<const char*>(&v), 4)}; }
Value Binary(std::initializer_list<int> bytes) {
  Value v{REG_BINARY, ""};
  for (int b : bytes) v.data += static_cast<char>(b);
  return v;
}

// Fixed folders make placeholder expansion predictable: %windir% gives C:\WIN and the destination
// is C:\Ziel.
class FixedFolders : public TFolderSource {
 public:
  std::string WindowsFolder() override { return "C:\\WIN"; }
  std::string DestinationFolder() override { return "C:\\Ziel"; }
  std::string RegistryText(HKEY, const std::string&, const std::string&) override { return ""; }
};

std::string TempFolder() { return unit::TempRoot("velkin_regstep_"); }

// An installation context on a control file and a list file of the test, with the summary
// page's user name and company, and the start-up settings restored afterwards.
struct StepRun {
  FixedFolders folders;
  RecordingDisplay display;
  TInstallContext ctx;
  TStartupSettings saved = Settings;

  StepRun(const std::string& inf, const std::string& list = "[Listfile]\r\nFileCount=0\r\n") {
    static int serial = 0;
    const std::string base = TempFolder() + "\\run" + IntToStr(++serial);
    WriteBytes(base + ".inf", inf);
    WriteBytes(base + ".lst", list);
    ctx.ControlFile.reset(new TIniFile(base + ".inf"));
    ctx.ListFile.reset(new TMemIniFile(base + ".lst"));
    ctx.Registry.reset(new TRegistry());
    ctx.WindowsFolder = "C:\\WIN";
    ctx.Destination = [] { return std::string("C:\\Ziel"); };
    ctx.ProgramGroupLabel = [] { return std::string("Gruppe"); };
    ctx.UserName = [] { return std::string("Erika Muster"); };
    ctx.UserCompany = [] { return std::string("Muster 50% AG"); };
    ctx.Display = &display;
    ctx.Paths.reset(new TTargetPaths(folders));
    Settings = TStartupSettings();
    Settings.Company = "Firma";
  }
  ~StepRun() { Settings = saved; }
};

// Ends in a backslash so an entry name can be appended directly.
const char* const kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Numbers of FLOAT and CURRENCY value texts

TEST(RegistryNumbers, FloatTexts) {
  struct Case {
    const char* text;
    char separator;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"1,5", ',', true, 1.5},       {"1.5", ',', false, 0},       {"1.5", '.', true, 1.5},
      {" -2,5E3 ", ',', true, -2500}, {"1e-2", '.', true, 0.01},    {"+3", ',', true, 3},
      {"5,", ',', true, 5},           {",5", ',', true, 0.5},       {",", ',', false, 0},
      {"", ',', false, 0},            {"  ", ',', false, 0},        {"1,5,0", ',', false, 0},
      {"1.000,5", ',', false, 0},     {"1E", '.', false, 0},        {"1e+", '.', false, 0},
      {"1e400", '.', false, 0},       {"1 2", '.', false, 0},       {"0x10", '.', false, 0},
      {"1\t", '.', false, 0},         {"1,5e-1", ',', true, 0.15},
  };
  for (const Case& c : cases) {
    double v = -1;
    EXPECT_EQ(TextToFloat(c.text, c.separator, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

// Values are scaled by 10000 and the remainder rounds half to even. "0,00015" is 1.5 units and
// becomes 2; "0,00025" is 2.5 units and also becomes 2; "0,000251" becomes 3.
// "922337203685477,5807" is exactly LLONG_MAX, one unit more overflows, and the negative "...5808"
// fits as LLONG_MIN.
TEST(RegistryNumbers, CurrencyTextsRoundHalvesToEven) {
  struct Case {
    const char* text;
    bool ok;
    long long scaled;
  };
  const Case cases[] = {
      {"1,5", true, 15000},
      {"12", true, 120000},
      {"-1", true, -10000},
      {"0,00005", true, 0},
      {"0,00015", true, 2},
      {"0,00025", true, 2},
      {"0,000251", true, 3},
      {"-0,00015", true, -2},
      {"0,000049999", true, 0},
      {"1E-5", true, 0},
      {"5E-5", true, 0},
      {"2,5E-4", true, 2},
      {"3,5e-4", true, 4},
      {"0,0000", true, 0},
      {"922337203685477,5807", true, LLONG_MAX},
      {"922337203685477,58074", true, LLONG_MAX},
      {"922337203685477,5808", false, 0},
      {"-922337203685477,5808", true, LLONG_MIN},
      {"1E30", false, 0},
      {"abc", false, 0},
      {"1.5", false, 0},
  };
  for (const Case& c : cases) {
    // v starts at a value no case expects, so a success that left v unset would be caught.
    long long v = 12345;
    EXPECT_EQ(TextToCurrency(c.text, ',', v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.scaled) << c.text;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// One value

TEST(MakeRegEntrie, WritesEachTypeAndRootAsNamed) {
  // The decimal separator comes from the user's locale, so the Float and Currency rows hold on any
  // system.
  const std::string sep(1, UserDecimalSeparator());
  const std::string cu = "\\" + kTestKey + "\\Rows\\";  // below HKEY_CURRENT_USER
  const std::string lm = "\\Rows\\";                     // below the redirected machine key
  struct Case {
    const char* type;
    const char* root;
    bool machine;  // the value lands under HKEY_LOCAL_MACHINE
    const char* name;
    std::string text;
    std::optional<Value> expected;  // nullopt: the key is made and holds no value
  };
  // Rows as expected here: %windir% expands with its trailing backslash kept, so the literal
  // backslash after it doubles. A lone "%" is dropped. In "a %selected% b %windir%" only the first
  // placeholder is replaced.
  const std::vector<Case> cases = {
      {"String", "HKCU", false, "V", "%windir%\\x", Sz("C:\\WIN\\\\x")},
      {"string", "hkcu", false, "V", "%programfiles%app", Sz("app")},
      {"STRING", "HKCU", false, "V", "100%", Sz("100")},
      {"String", "HKCU", false, "V", "a %selected% b %windir%", Sz("a C:\\Ziel\\ b %windir%")},
      {"String", "HKCU", false, "V", "tRuE", Sz("tRuE")},
      {"String", "HKCU", false, "", "unbenannt", Sz("unbenannt")},
      {"Boolean", "HKCU", false, "V", "tRUE", Dword(1)},
      {"BOOLEAN", "HKCU", false, "V", "false", Dword(0)},
      {"boolean", "HKCU", false, "V", "1", std::nullopt},
      {"BOOL", "HKCU", false, "V", "True", Dword(1)},
      {"bool", "HKCU", false, "V", "TRUE", std::nullopt},
      {"Bool", "HKCU", false, "V", "TRUE", std::nullopt},
      {"Float", "HKCU", false, "V", "1" + sep + "5", Binary({0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
      {"float", "HKCU", false, "V", " -2 ", Binary({0, 0, 0, 0, 0, 0, 0, 0xC0})},
      {"Currency", "HKCU", false, "V", "1" + sep + "5", Binary({0x98, 0x3A, 0, 0, 0, 0, 0, 0})},
      {"CURRENCY", "HKCU", false, "V", "-1",
       Binary({0xF0, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
      {"REG_DWORD", "HKCU", false, "V", "5", std::nullopt},
      {"", "HKCU", false, "V", "5", std::nullopt},
      {"String", "hklm", true, "V", "klein", Sz("klein")},
      {"String", "HKEY_Local_Machine", true, "V", "lang", Sz("lang")},
      {"String", "HKEY_CURRENT_USER", false, "V", "lang", Sz("lang")},
      {"String", "HK LM", false, "V", "unbekannt", Sz("unbekannt")},
      {"String", " HKLM", false, "V", "Leerzeichen", Sz("Leerzeichen")},
      {"String", "", false, "V", "leer", Sz("leer")},
  };
  int row = 0;
  for (const Case& c : cases) {
    const std::string key = (c.machine ? lm : cu) + "Row" + IntToStr(++row);
    SCOPED_TRACE(std::string(c.type) + " " + c.root + " \"" + c.text + "\"");
    FixedFolders folders;
    TTargetPaths paths(folders);
    MakeRegEntrie(paths, c.type, c.root, key, c.name, c.text);
    const HKEY root = c.machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    EXPECT_TRUE(KeyExists(root, key.substr(1)));
    const std::optional<Value> got = Read(root, key.substr(1), c.name);
    EXPECT_EQ(got.has_value(), c.expected.has_value());
    if (got && c.expected) {
      EXPECT_EQ(*got, *c.expected);
    }
    // The other root holds nothing of it.
    EXPECT_FALSE(KeyExists(c.machine ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, key.substr(1)));
    // BaseFolder of the paths object stays empty after each call.
    EXPECT_TRUE(paths.BaseFolder().empty());
  }
}

TEST(MakeRegEntrie, TextsThatAreNoNumbersAndRefusedWritesRaise) {
  FixedFolders folders;
  TTargetPaths paths(folders);
  const std::string key = "\\" + kTestKey + "\\Fails";
  // A Float or Currency text that does not parse throws EConvertError, and so does a number
  // written with the other separator. Nothing is written for any of them, as the empty value list
  // below shows.
  EXPECT_THROW(MakeRegEntrie(paths, "Float", "HKCU", key, "F", "1x5"), EConvertError);
  EXPECT_THROW(MakeRegEntrie(paths, "Currency", "HKCU", key, "C", ""), EConvertError);
  const char other = UserDecimalSeparator() == ',' ? '.' : ',';
  EXPECT_THROW(MakeRegEntrie(paths, "Float", "HKCU", key, "F", std::string("1") + other + "5"),
               EConvertError);
  EXPECT_TRUE(ValueNames(HKEY_CURRENT_USER, key.substr(1)).empty());

  // Below a volatile key no lasting key can be made: the write fails, while a type that writes
  // nothing fails nothing.
  HKEY h = nullptr;
  // The registry refuses to create a non-volatile key below a volatile one, which gives a reliable
  // failing write.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (kTestKey + "\\Fluechtig").c_str(), 0, nullptr,
                            REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &h, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(h);
  const std::string below = "\\" + kTestKey + "\\Fluechtig\\Kind";
  EXPECT_THROW(MakeRegEntrie(paths, "String", "HKCU", below, "S", "x"), ERegistryException);
  EXPECT_THROW(MakeRegEntrie(paths, "Boolean", "HKCU", below, "B", "TRUE"), ERegistryException);
  EXPECT_NO_THROW(MakeRegEntrie(paths, "Boolean", "HKCU", below, "B", "ja"));
  EXPECT_NO_THROW(MakeRegEntrie(paths, "Text", "HKCU", below, "T", "x"));
}

// ---------------------------------------------------------------------------------------------
// The display-icon path

TEST(DisplayIcon, SentinelOrResolvedListEntry) {
  // Entry 1 uses %selected%, entry 2 is relative, and entry 3 names only the Windows folder, not a
  // file.
  const std::string list =
      "[Listfile]\r\nFileCount=3\r\n1=%selected%\\bin\\App.EXE\r\n2=Ziel\\hilfe\\b.ico\r\n"
      "3=%windir%\r\n";
  struct Case {
    const char* uninstallInfo;  // [UninstallInfo] lines
    std::string expected;
  };
  // Without a DisplayIcon line, or with text that is not the exact sentinel and not a number, the
  // resolved entry 1 is used. The sentinel comparison is case-sensitive.
  const Case cases[] = {
      {"", "C:\\Ziel\\bin\\App.EXE"},
      {"DisplayIcon=[Velkin]\r\n", "[Velkin]"},
      {"DisplayIcon=[velkin]\r\n", "C:\\Ziel\\bin\\App.EXE"},
      {"DisplayIcon= [Velkin]\r\n", "[Velkin]"},  // the profile reader drops the blank
      {"DisplayIcon=zwei\r\n", "C:\\Ziel\\bin\\App.EXE"},
      // Relative: below the folder of the last placeholder met (%windir% before it here).
      {"DisplayIcon=2\r\n", "C:\\WIN\\hilfe\\b.ico"},
      // An entry that names no file, or no entry at all: no icon.
      {"DisplayIcon=3\r\n", "[Velkin]"},
      {"DisplayIcon=9\r\n", "[Velkin]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uninstallInfo);
    StepRun run(std::string("[UninstallInfo]\r\n") + c.uninstallInfo, list);
    // Resolving a %windir% path first sets the folder that the relative entry 2 is then placed
    // under.
    run.ctx.Paths->ResolveTargetSpec("%windir%\\System\\x.dll");
    WorkOutDisplayIconPath(run.ctx);
    EXPECT_EQ(run.ctx.DisplayIconPath, c.expected);
    // Working out the icon path writes nothing to the uninstall record.
    EXPECT_EQ(run.ctx.Record.Count(), 0);
  }
}

// ---------------------------------------------------------------------------------------------
// The registry step

TEST(RegistryStep, ListedValuesAndTheirRecordLines) {
  struct Case {
    const char* name;
    std::string inf;
    std::vector<std::string> record;
    bool fails;
  };
  // k is absolute from HKEY_CURRENT_USER. The suffixes 0 and 3 keep the keys of the count-0 and
  // failing cases apart from the rest.
  const std::string k = "\\" + kTestKey + "\\Liste";
  const std::vector<Case> cases = {
      {"no [Registry]: one value with every default",
       "[Settings]\r\nAppName=App\r\n",
       {"[Registry]", "RegCount=1", "[Reg1]", "Root=HKLM", "Key=", "Title="},
       false},
      {"count 0", "[Registry]\r\nRegCount=0\r\n[Reg1]\r\nRoot=HKCU\r\nKey=" + k + "0\r\n", {},
       false},
      {"negative count", "[Registry]\r\nRegCount=-2\r\n[Reg1]\r\nRoot=HKCU\r\nKey=" + k + "0\r\n",
       {"[Registry]", "RegCount=-2"},
       false},
      {"two values, the root recorded as written",
       "[Registry]\r\nRegCount=2\r\n[Reg1]\r\nRoot=hkcu\r\nKey=" + k +
           "\r\nTitle=Pfad\r\nValue=%selected%\\daten\r\n[Reg2]\r\nRoot=HKEY_Current_User\r\nKey=" +
           k + "\r\nTitle=Aktiv\r\nValue=True\r\nData=Boolean\r\n",
       {"[Registry]", "RegCount=2", "[Reg1]", "Root=hkcu", "Key=" + k, "Title=Pfad", "[Reg2]",
        "Root=HKEY_Current_User", "Key=" + k, "Title=Aktiv"},
       false},
      {"count that is no number", "[Registry]\r\nRegCount=zwei\r\n", {}, true},
      {"error in the second of three",
       "[Registry]\r\nRegCount=3\r\n[Reg1]\r\nRoot=HKCU\r\nKey=" + k +
           "3\r\nTitle=Eins\r\nValue=1\r\n[Reg2]\r\nRoot=HKCU\r\nKey=" + k +
           "3\r\nTitle=Zwei\r\nValue=kein\r\nData=Float\r\n[Reg3]\r\nRoot=HKCU\r\nKey=" + k +
           "3\r\nTitle=Drei\r\nValue=3\r\n",
       {"[Registry]", "RegCount=3", "[Reg1]", "Root=HKCU", "Key=" + k + "3", "Title=Eins",
        "[Reg2]", "Root=HKCU", "Key=" + k + "3", "Title=Zwei"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The standard entries must not be reached after a failure.
    StepRun run("[Settings]\r\nAppName=Liste\r\nCompany=Firma\r\nVersion=1\r\n" + c.inf);
    Settings.StandardReg = true;
    if (c.fails) {
      EXPECT_ANY_THROW(WriteRegistryEntries(run.ctx));
    } else {
      EXPECT_NO_THROW(WriteRegistryEntries(run.ctx));
    }
    EXPECT_EQ(Lines(run.ctx.Record), c.record);
    // The application key Software\Firma\Liste\1 appears only when the step ran to its standard
    // entries, that is, only when no listed value failed.
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Firma\\Liste\\1"), !c.fails);
    DeleteTree(HKEY_LOCAL_MACHINE, "Software\\Firma");
  }

  // What the values became.
  const std::string key = kTestKey + "\\Liste";
  // This is the value written by the first case, the one with no [Registry] section.
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "", ""), Sz(""));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, key, "Pfad"), Sz("C:\\Ziel\\\\daten"));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, key, "Aktiv"), Dword(1));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, key + "0"));
  EXPECT_EQ(ValueNames(HKEY_CURRENT_USER, key + "3"), std::vector<std::string>{"Eins"});
}

TEST(RegistryStep, ANumberlessCountFailsBeforeTheStepLine) {
  StepRun run("[Registry]\r\nRegCount=1x\r\n");
  // The count conversion fails before any display call, so no step line is shown. A valid count
  // shows the step line and then an empty item line.
  EXPECT_THROW(WriteRegistryEntries(run.ctx), EConvertError);
  EXPECT_TRUE(run.display.events.empty());
  StepRun ok("[Registry]\r\nRegCount=0\r\n");
  WriteRegistryEntries(ok.ctx);
  EXPECT_EQ(ok.display.events, (std::vector<std::string>{
                                   "step:Setup aktualisiert die Registrierungsdaten...", "item:"}));
}

TEST(RegistryStep, ApplicationKeyAndUninstallEntry) {
  struct Case {
    const char* name;
    std::string settings;  // [Settings] lines of Setup.inf
    std::string startupCompany;
    bool standard, extended;
    std::string icon;  // display-icon path
    std::string appKey, entry;
    std::vector<std::pair<std::string, std::string>> entryValues;  // in writing order
  };
  // The uninstall command quotes the remover in the Windows folder, named after AppName, and the
  // Uninstall.inf in the destination.
  const std::string uninstallString =
      "\"C:\\WIN\\Inst_Voll_remove.exe\" \"C:\\Ziel\\Uninstall.inf\"";
  // Rows as expected here: an .exe icon in any letter case gets ",0" appended, a .dll path is kept
  // as is, and the sentinel adds no DisplayIcon value. ExtendedUninstall adds the version,
  // publisher, links and the expanded URLInfoAbout.
  const std::vector<Case> cases = {
      {"standard and extended", "AppName=Voll\r\nCompany=Firma\r\nVersion=2.0\r\n", "Firma", true,
       true, "C:\\Ziel\\bin\\App.eXe", "Software\\Firma\\Voll\\2.0", "Voll",
       {{"DisplayName", "Voller Name"},
        {"UninstallString", uninstallString},
        {"DisplayIcon", "C:\\Ziel\\bin\\App.eXe,0"},
        {"DisplayVersion", "2.0.1"},
        {"Publisher", "Firma GmbH"},
        {"HelpLink", "1"},
        {"URLInfoAbout", "https://example.com/C:\\Ziel\\"},
        {"URLUpdateInfo", "1"}}},
      {"standard only, icon from a library",
       "AppName=Voll\r\nCompany=Firma\r\nVersion=2.0\r\n", "Firma", true, false,
       "C:\\Ziel\\app.dll", "Software\\Firma\\Voll\\2.0", "Voll",
       {{"DisplayName", "Voller Name"},
        {"UninstallString", uninstallString},
        {"DisplayIcon", "C:\\Ziel\\app.dll"}}},
      {"no AppName, Company or Version; no icon", "", "%s", true, false, "[Velkin]",
       "Software\\1\\1\\1", "1",
       {{"DisplayName", "Voller Name"},
        {"UninstallString", "\"C:\\WIN\\Inst_1_remove.exe\" \"C:\\Ziel\\Uninstall.inf\""}}},
      {"blank company", "AppName=Voll\r\nCompany=   \r\nVersion=2.0\r\n", "", true, false,
       "[Velkin]", "Software\\<unknown company>\\Voll\\2.0", "Voll",
       {{"DisplayName", "Voller Name"}, {"UninstallString", uninstallString}}},
      {"StandardReg off", "AppName=Voll\r\nCompany=Firma\r\nVersion=2.0\r\n", "Firma", false,
       true, "C:\\Ziel\\a.exe", "Software\\Firma\\Voll\\2.0", "Voll", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepRun run("[Settings]\r\n" + c.settings +
            "[Registry]\r\nRegCount=0\r\n[UninstallInfo]\r\nDisplayName=Voller Name\r\n"
            "DisplayVersion=2.0.1\r\nPublisher=Firma GmbH\r\nURLInfoAbout=https://example.com/"
            "%selected%\r\n");
    Settings.Company = c.startupCompany;
    Settings.StandardReg = c.standard;
    Settings.ExtendedUninstall = c.extended;
    run.ctx.DisplayIconPath = c.icon;
    WriteRegistryEntries(run.ctx);

    const std::string entry = kUninstall + c.entry;
    if (!c.standard) {
      EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "Software"));
      continue;
    }
    EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, c.appKey),
              (std::vector<std::string>{"Company", "Name"}));
    // The typed texts pass the placeholder expansion: "% AG" is an unknown token.
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, c.appKey, "Company"), Sz("Muster 50"));
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, c.appKey, "Name"), Sz("Erika Muster"));
    std::vector<std::string> names;
    for (auto& v : c.entryValues) {
      names.push_back(v.first);
      EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, entry, v.first), Sz(v.second)) << v.first;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, entry), names);
    // The standard entries add no lines to the uninstall record.
    EXPECT_TRUE(run.ctx.Record.Count() == 0);
    DeleteTree(HKEY_LOCAL_MACHINE, "Software");
  }
}

TEST(RegistryStep, AnEmptyAppNameNeverWritesOntoTheListOfInstalledPrograms) {
  StepRun run("[Settings]\r\nAppName=\r\nCompany=Firma\r\nVersion=3\r\n[Registry]\r\nRegCount=0\r\n");
  Settings.StandardReg = true;
  EXPECT_THROW(WriteRegistryEntries(run.ctx), ERegistryException);
  // The application key Software\Firma\3 is already made when the empty AppName causes the throw,
  // but the list of installed programs stays empty.
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Firma\\3"));
  EXPECT_TRUE(ValueNames(HKEY_LOCAL_MACHINE, kUninstall).empty());
  DeleteTree(HKEY_LOCAL_MACHINE, "Software");
}

namespace {

// Discards all progress output, so the uninstaller step can run without a window.
class NoProgress : public uninst::TRemovalProgress {
 public:
  void SetStepLine(const std::string&) override {}
  void SetItemLine(const std::string&) override {}
  void SetBar(int) override {}
};

// The uninstaller's registry step on a record that names these keys.
void RemoveAsTheUninstaller(const std::string& company, const std::string& app) {
  static int serial = 0;
  const std::string record = TempFolder() + "\\record" + IntToStr(++serial) + ".inf";
  WriteBytes(record, "[Settings]\r\nStandardReg=1\r\nCompany=\"" + company + "\"\r\nAppName=\"" +
                         app + "\"\r\nVersion=\"2.0\"\r\n");
  NoProgress progress;
  uninst::TRemovalContext ctx(record, progress);
  uninst::RemoveRegistryEntries(ctx);
}

}  // namespace

// Names with backslashes, points or nothing between two backslashes: the uninstaller removes
// the application key and the uninstall entry that the setup program made for them, and never
// a key above them or beside them.
TEST(RegistryStep, TheUninstallerRemovesExactlyTheKeysMadeForAName) {
  struct Case {
    const char* name;
    std::string company, app;
    std::string appKey, entry;     // as made, below HKEY_LOCAL_MACHINE
    std::vector<std::string> stay;  // keys above them
  };
  // Doubled backslashes collapse into one level, and "." and ".." stay literal names. The stay
  // list holds the parents that the uninstaller must leave in place.
  const std::vector<Case> cases = {
      {"nested", "Firma", "Paket\\Werkzeug", "Software\\Firma\\Paket\\Werkzeug",
       "Paket\\Werkzeug", {"Software\\Firma\\Paket", kUninstall + std::string("Paket")}},
      {"leading and trailing", "\\Firma\\", "\\Voll\\", "Software\\Firma\\Voll", "Voll",
       {"Software\\Firma"}},
      {"doubled", "Fir\\\\ma", "Vo\\\\ll", "Software\\Fir\\ma\\Vo\\ll", "Vo\\ll",
       {"Software\\Fir\\ma", kUninstall + std::string("Vo")}},
      {"point", "Firma", ".", "Software\\Firma\\.", ".", {"Software\\Firma"}},
      {"two points", "..", "..", "Software\\..\\..", "..", {"Software\\.."}},
      {"two points below a name", "Firma", "a\\..", "Software\\Firma\\a\\..", "a\\..",
       {"Software\\Firma\\a", kUninstall + std::string("a")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An unrelated program's uninstall entry and application key are written for every case, to
    // show that removal never spreads to siblings.
    Put(HKEY_LOCAL_MACHINE, kUninstall + std::string("Anderes"), "DisplayName", REG_SZ, "A");
    Put(HKEY_LOCAL_MACHINE, "Software\\Anderes", "Name", REG_SZ, "A");
    StepRun run("[Settings]\r\nAppName=" + c.app + "\r\nCompany=" + c.company +
                "\r\nVersion=2.0\r\n[Registry]\r\nRegCount=0\r\n");
    Settings.Company = c.company;
    Settings.StandardReg = true;
    // NoDisplayIcon keeps the entry down to exactly DisplayName and UninstallString.
    run.ctx.DisplayIconPath = NoDisplayIcon;
    WriteRegistryEntries(run.ctx);
    ASSERT_EQ(ValueNames(HKEY_LOCAL_MACHINE, c.appKey + "\\2.0"),
              (std::vector<std::string>{"Company", "Name"}));
    ASSERT_EQ(ValueNames(HKEY_LOCAL_MACHINE, kUninstall + c.entry),
              (std::vector<std::string>{"DisplayName", "UninstallString"}));

    RemoveAsTheUninstaller(c.company, c.app);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, c.appKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstall + c.entry));
    for (const std::string& k : c.stay) EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, k)) << k;
    EXPECT_TRUE(Read(HKEY_LOCAL_MACHINE, kUninstall + std::string("Anderes"), "DisplayName"));
    EXPECT_TRUE(Read(HKEY_LOCAL_MACHINE, "Software\\Anderes", "Name"));
    DeleteTree(HKEY_LOCAL_MACHINE, "Software");
  }

  // A name of backslashes alone names no key of its own: the setup program writes no uninstall
  // entry for it, and the uninstaller removes neither the list of installed programs nor the
  // company's key.
  for (const std::string& app : {std::string("\\"), std::string("")}) {
    Put(HKEY_LOCAL_MACHINE, kUninstall + std::string("Anderes"), "DisplayName", REG_SZ, "A");
    StepRun run("[Settings]\r\nAppName=" + app +
                "\r\nCompany=Firma\r\nVersion=2.0\r\n[Registry]\r\nRegCount=0\r\n");
    Settings.StandardReg = true;
    EXPECT_THROW(WriteRegistryEntries(run.ctx), ERegistryException);
    ASSERT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Firma\\2.0"));
    RemoveAsTheUninstaller("Firma", app);
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Firma\\2.0")) << app;
    EXPECT_TRUE(Read(HKEY_LOCAL_MACHINE, kUninstall + std::string("Anderes"), "DisplayName"));
    RemoveAsTheUninstaller("\\", "Firma");
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, "Software\\Firma\\2.0")) << app;
    DeleteTree(HKEY_LOCAL_MACHINE, "Software");
  }
}

// ---------------------------------------------------------------------------------------------
// The web-update registration

namespace {

const char* const kRefluma = "Software\\Morvane\\VQ_REFLUMA";

// A fresh TRegistry starts at HKEY_CURRENT_USER, so this reads the current user's Programs folder.
// ProgramPath is expected as that folder plus the program group label.
std::string ProgramsFolderNow() {
  TRegistry reg;
  reg.OpenKey(ShellFoldersKey, false);
  return reg.ReadString("Programs");
}

}  // namespace

// The registration count SetupCount is a REG_SZ number n. The new registration goes to subkey
// Program<n+1>, and the count is raised to match. Texts are stored without placeholder expansion,
// as "100%" and "%windir%" show. A missing UpdateCount gives "1" for both Asked and UpdateCount.
TEST(WebUpdate, AddsRegistrationCountPlusOne) {
  struct Case {
    const char* name;
    int existing;  // registrations present before
    std::string refluma;
    std::vector<std::pair<std::string, std::string>> values;
  };
  const std::string path = ProgramsFolderNow() + "\\Gruppe";
  const std::vector<Case> cases = {
      {"three present", 3,
       "[Refluma]\r\nUpdateCount=7\r\nCompanyName=Firma 100%\r\nCurrentVersion=%windir%\r\n"
       "ProgramName=Prog\r\nTitleDetectionString=Prog -\r\nUpdateID=ID-42\r\n",
       {{"Asked", "7"},
        {"CompanyName", "Firma 100%"},
        {"CurrentVersion", "%windir%"},
        {"InstallPath", "C:\\Ziel"},
        {"ProgramName", "Prog"},
        {"ProgramPath", path},
        {"TitleDetectionString", "Prog -"},
        {"UpdateCount", "7"},
        {"UpdateID", "ID-42"}}},
      {"count 0, no [Refluma] section", 0, "",
       {{"Asked", "1"},
        {"CompanyName", ""},
        {"CurrentVersion", ""},
        {"InstallPath", "C:\\Ziel"},
        {"ProgramName", ""},
        {"ProgramPath", path},
        {"TitleDetectionString", ""},
        {"UpdateCount", "1"},
        {"UpdateID", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteTree(HKEY_LOCAL_MACHINE, "Software\\Morvane");
    // The count is stored with its terminator, like a string written through TRegistry.
    Put(HKEY_LOCAL_MACHINE, kRefluma, "SetupCount", REG_SZ, IntToStr(c.existing) + '\0');
    for (int i = 1; i <= c.existing; ++i)
      Put(HKEY_LOCAL_MACHINE, std::string(kRefluma) + "\\Program" + IntToStr(i), "UpdateID", REG_SZ,
          "alt" + IntToStr(i) + '\0');
    StepRun run(c.refluma);
    // The record already ends with the [Registry] section. The step must append its own section
    // and a ProgramID line after it.
    run.ctx.Record.Add("[Registry]");
    RegisterWebUpdate(run.ctx);

    const std::string number = IntToStr(c.existing + 1);
    const std::string sub = std::string(kRefluma) + "\\Program" + number;
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, kRefluma, "SetupCount"), Sz(number));
    std::vector<std::string> names;
    for (auto& v : c.values) {
      names.push_back(v.first);
      EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, sub, v.first), Sz(v.second)) << v.first;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ValueNames(HKEY_LOCAL_MACHINE, sub), names);
    for (int i = 1; i <= c.existing; ++i)
      EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, std::string(kRefluma) + "\\Program" + IntToStr(i),
                     "UpdateID"),
                Sz("alt" + IntToStr(i)));
    // The last expected pair is UpdateID, so ProgramID equals the section's UpdateID.
    EXPECT_EQ(Lines(run.ctx.Record),
              (std::vector<std::string>{"[Registry]", "[Refluma]",
                                        "ProgramID=" + c.values.back().second}));
    EXPECT_EQ(run.display.events,
              (std::vector<std::string>{"step:Setup registriert die Anwendung für Refluma...",
                                        "item:"}));
    // The run's registry object stays on the new registration.
    EXPECT_EQ(run.ctx.Registry->CurrentPath(), sub);
  }
  DeleteTree(HKEY_LOCAL_MACHINE, "Software\\Morvane");
}

// Missing key, missing count, a non-numeric text and a REG_DWORD count all throw. No Program
// subkey is created and nothing is added to the record.
TEST(WebUpdate, WithoutANumericCountNothingIsRegistered) {
  struct Case {
    const char* name;
    bool key;
    DWORD type;
    std::string data;
  };
  const DWORD three = 3;
  const Case cases[] = {
      {"no key", false, REG_NONE, ""},
      {"key without count", true, REG_NONE, ""},
      {"count that is no number", true, REG_SZ, std::string("drei") + '\0'},
      {"count of another type", true, REG_DWORD, std::string(reinterpret_cast<const char*>(&three), 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteTree(HKEY_LOCAL_MACHINE, "Software\\Morvane");
    if (c.key) Put(HKEY_LOCAL_MACHINE, kRefluma, "Unbeteiligt", REG_SZ, std::string("x") + '\0');
    if (c.type != REG_NONE) Put(HKEY_LOCAL_MACHINE, kRefluma, "SetupCount", c.type, c.data);
    StepRun run("[Refluma]\r\nUpdateID=ID-1\r\n");
    EXPECT_ANY_THROW(RegisterWebUpdate(run.ctx));
    // The key exists (made when missing); the count and everything else are unchanged.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kRefluma));
    const std::optional<Value> count = Read(HKEY_LOCAL_MACHINE, kRefluma, "SetupCount");
    EXPECT_EQ(count.has_value(), c.type != REG_NONE);
    if (count) {
      EXPECT_EQ(*count, (Value{c.type, c.data}));
    }
    EXPECT_EQ(SubKeyCount(HKEY_LOCAL_MACHINE, kRefluma), 0u);
    EXPECT_EQ(run.ctx.Record.Count(), 0);
  }
  DeleteTree(HKEY_LOCAL_MACHINE, "Software\\Morvane");
}
