// TRegistry against the Wine prefix's real registry, below a key of this test program.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "classes.h"
#include "registry.h"
#include "sysutils.h"

namespace {

// The path starts with a backslash, so TRegistry treats it as absolute from its root key. The raw
// helpers get it through Base(), with that first backslash removed.
const std::string kBase = "\\Software\\VelkinTest\\test_registry";

class RegistryTest : public ::testing::Test {
protected:
  // The tree is also cleared before each test, so keys left behind by an aborted run cannot make
  // OpenKey(..., false) find something that should be missing.
  void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, kBase.substr(1).c_str()); }
  void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, kBase.substr(1).c_str()); }

  // Raw access, independent of the class under test.
  static HKEY RawCreate(const std::string& path) {
    HKEY h = nullptr;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void. On failure the test goes on with a null handle.
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &h, nullptr),
              ERROR_SUCCESS);
    return h;
  }
  static bool RawExists(const std::string& path) {
    HKEY h = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
      return false;
    RegCloseKey(h);
    return true;
  }
  static std::string Base() { return kBase.substr(1); }
};

// Runs f and returns the message of the ERegistryException it throws. Other exception types
// propagate out of the helper. A call that throws nothing yields "<no exception>", so the
// comparison fails with a readable value.
template <typename F>
std::string MessageOf(F f) {
  try {
    f();
  } catch (const ERegistryException& e) {
    return e.Message();
  }
  return "<no exception>";
}

}  // namespace

TEST_F(RegistryTest, OpenCreateAndPaths) {
  TRegistry reg;
  EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  // OpenKey with create=false on a missing path returns false, creates nothing and leaves
  // CurrentKey null.
  EXPECT_FALSE(reg.OpenKey(kBase + "\\A", false));  // not there, not created
  EXPECT_FALSE(RawExists(Base() + "\\A"));
  EXPECT_EQ(reg.CurrentKey(), nullptr);

  // The trailing backslash is ignored. CurrentPath is reported relative to the root, without a
  // leading backslash, which is why it is compared with Base().
  ASSERT_TRUE(reg.OpenKey(kBase + "\\A\\B\\", true));  // every missing level is made
  EXPECT_TRUE(RawExists(Base() + "\\A\\B"));
  EXPECT_EQ(reg.CurrentPath(), Base() + "\\A\\B");

  // Relative to the open key.
  ASSERT_TRUE(reg.OpenKey("C", true));
  EXPECT_EQ(reg.CurrentPath(), Base() + "\\A\\B\\C");
  EXPECT_TRUE(RawExists(Base() + "\\A\\B\\C"));

  // A key that cannot be opened leaves the open key as it was.
  EXPECT_FALSE(reg.OpenKey("\\Software\\VelkinTest\\no\\such\\key", false));
  EXPECT_EQ(reg.CurrentPath(), Base() + "\\A\\B\\C");
  reg.WriteString("still", "here");
  EXPECT_EQ(reg.ReadString("still"), "here");

  // Absolute again.
  ASSERT_TRUE(reg.OpenKey(kBase + "\\A", false));
  EXPECT_EQ(reg.CurrentPath(), Base() + "\\A");
  EXPECT_TRUE(reg.KeyExists("B"));
  // KeyExists resolves relative names against the open key A and absolute names against the root.
  // "C" lives below B, not below A, so it is reported missing.
  EXPECT_TRUE(reg.KeyExists(kBase + "\\A\\B\\C"));
  EXPECT_FALSE(reg.KeyExists("C"));
  EXPECT_TRUE(reg.HasSubKeys());

  reg.CloseKey();
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  EXPECT_EQ(reg.CurrentPath(), "");
  EXPECT_FALSE(reg.HasSubKeys());
  // Without an open key a relative name is taken from the root.
  ASSERT_TRUE(reg.OpenKey(Base() + "\\A", false));
  EXPECT_EQ(reg.CurrentPath(), Base() + "\\A");

  // SetRootKey also drops the open key, as the null CurrentKey afterwards shows.
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  EXPECT_EQ(reg.CurrentKey(), nullptr);
  EXPECT_EQ(reg.RootKey(), HKEY_LOCAL_MACHINE);
  // OpenKeyReadOnly gives a key that can be read, but WriteString on it throws the "could not set"
  // message.
  EXPECT_TRUE(reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion"));
  EXPECT_FALSE(reg.ReadString("ProgramFilesDir").empty());
  // A read-only key refuses writes.
  EXPECT_EQ(MessageOf([&] { reg.WriteString("VelkinTestValue", "x"); }),
            "Konnte Daten für 'VelkinTestValue' nicht setzen");
}

TEST_F(RegistryTest, ValuesAndTypes) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kBase + "\\Values", true));
  // \xFC is a single byte in the ANSI code page. The value must round-trip byte for byte through
  // the A-functions.
  reg.WriteString("Text", "C:\\Program Files\\M\xFCller");
  reg.WriteString("Empty", "");
  reg.WriteExpandString("Expand", "%SystemRoot%\\x");
  reg.WriteInteger("Number", -5);
  reg.WriteString("", "default value");

  EXPECT_EQ(reg.ReadString("Text"), "C:\\Program Files\\M\xFCller");
  // Value names are matched case-insensitively by the registry, so "text" finds "Text".
  EXPECT_EQ(reg.ReadString("text"), "C:\\Program Files\\M\xFCller");
  EXPECT_EQ(reg.ReadString("Empty"), "");
  EXPECT_EQ(reg.ReadString("Expand"), "%SystemRoot%\\x");  // not expanded
  // The empty name addresses the key's default value.
  EXPECT_EQ(reg.ReadString(""), "default value");
  // A missing value reads as an empty string. ReadInteger on a missing value throws instead, as
  // checked further down.
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_EQ(reg.ReadInteger("Number"), -5);
  EXPECT_EQ(reg.GetDataType("Text"), static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(reg.GetDataType("Expand"), static_cast<DWORD>(REG_EXPAND_SZ));
  EXPECT_EQ(reg.GetDataType("Number"), static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(reg.GetDataType("Missing"), static_cast<DWORD>(REG_NONE));
  EXPECT_TRUE(reg.ValueExists("Empty"));
  EXPECT_FALSE(reg.ValueExists("Missing"));

  // Check the stored bytes from outside the class.
  HKEY h = RawCreate(Base() + "\\Values");
  char buf[64];
  DWORD type = 0, size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(h, "Text", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // The size returned includes the terminating zero, so the class stores the string plus exactly
  // one NUL.
  EXPECT_EQ(std::string(buf, size), std::string("C:\\Program Files\\M\xFCller") + '\0');

  // Values of other types written from outside.
  const BYTE bin[] = {1, 2, 3, 4};
  RegSetValueExA(h, "Binary", 0, REG_BINARY, bin, sizeof bin);
  RegSetValueExA(h, "Multi", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>("a\0b\0"), 5);
  // NoZero is stored without a terminator. ReadString must not read past its 3 bytes and still
  // returns "abc".
  RegSetValueExA(h, "NoZero", 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3);
  // With an embedded zero, reading stops at the first NUL, giving "ab" out of the 6 stored bytes.
  RegSetValueExA(h, "Embedded", 0, REG_SZ, reinterpret_cast<const BYTE*>("ab\0cd"), 6);
  // A 5000-character value checks that ReadString returns the whole text, not a truncated prefix.
  const std::string big(5000, 'q');
  RegSetValueExA(h, "Big", 0, REG_SZ, reinterpret_cast<const BYTE*>(big.c_str()),
                 static_cast<DWORD>(big.size() + 1));
  RegCloseKey(h);

  EXPECT_EQ(reg.ReadString("NoZero"), "abc");
  EXPECT_EQ(reg.ReadString("Embedded"), "ab");
  EXPECT_EQ(reg.ReadString("Big"), big);
  // Each wrong type throws the same message with the value name inserted. For ReadString that
  // covers REG_DWORD, REG_BINARY and REG_MULTI_SZ; for ReadInteger it covers REG_SZ, REG_BINARY
  // and a missing value.
  EXPECT_EQ(MessageOf([&] { reg.ReadString("Number"); }), "Ungültiger Datentyp für 'Number'");
  EXPECT_EQ(MessageOf([&] { reg.ReadString("Binary"); }), "Ungültiger Datentyp für 'Binary'");
  EXPECT_EQ(MessageOf([&] { reg.ReadString("Multi"); }), "Ungültiger Datentyp für 'Multi'");
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Text"); }), "Ungültiger Datentyp für 'Text'");
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Binary"); }), "Ungültiger Datentyp für 'Binary'");
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("Missing"); }), "Ungültiger Datentyp für 'Missing'");

  // Overwriting changes the type.
  reg.WriteString("Number", "12");
  EXPECT_EQ(reg.ReadString("Number"), "12");

  TStringList names;
  reg.GetValueNames(names);
  // Only membership is checked, because the key also holds "NoZero", "Embedded" and the default
  // value. Their order is not fixed either.
  for (const char* n : {"Text", "Empty", "Expand", "Number", "Binary", "Multi", "Big"})
    EXPECT_GE(names.IndexOf(n), 0) << n;

  // DeleteValue returns true only while the value exists; the second call finds nothing and
  // returns false.
  EXPECT_TRUE(reg.DeleteValue("Text"));
  EXPECT_FALSE(reg.DeleteValue("Text"));
  EXPECT_FALSE(reg.ValueExists("Text"));
}

// Without an open key, reads give empty or false results and writes throw. GetKeyNames still
// clears the list it is given, so the stale entry disappears.
TEST_F(RegistryTest, NoOpenKey) {
  TRegistry reg;
  EXPECT_FALSE(reg.ValueExists("x"));
  EXPECT_EQ(reg.ReadString("x"), "");
  EXPECT_EQ(MessageOf([&] { reg.ReadInteger("x"); }), "Ungültiger Datentyp für 'x'");
  EXPECT_EQ(MessageOf([&] { reg.WriteString("x", "y"); }), "Konnte Daten für 'x' nicht setzen");
  EXPECT_EQ(MessageOf([&] { reg.WriteInteger("x", 1); }), "Konnte Daten für 'x' nicht setzen");
  EXPECT_FALSE(reg.DeleteValue("x"));
  TStringList names;
  names.Add("stale");
  reg.GetKeyNames(names);
  EXPECT_EQ(names.Count(), 0);
}

TEST_F(RegistryTest, DeleteKeyRecursive) {
  for (const char* p : {"\\Del\\App\\1.0\\Deep", "\\Del\\App\\2.0", "\\Del\\Keep"}) {
    // RawCreate makes every missing intermediate level. Each leaf gets a value so the deletion has
    // data to remove along with the keys.
    HKEY h = RawCreate(Base() + p);
    RegSetValueExA(h, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    RegCloseKey(h);
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(kBase + "\\Del", false));
  TStringList names;
  reg.GetKeyNames(names);
  // Sorted because registry enumeration order is not something to compare against.
  names.Sort();
  EXPECT_EQ(names.Lines(), (std::vector<std::string>{"App", "Keep"}));

  // The absolute path with a trailing backslash removes App together with 1.0\Deep and 2.0, and
  // leaves its sibling Keep alone.
  EXPECT_TRUE(reg.DeleteKey(kBase + "\\Del\\App\\"));  // absolute, with everything below
  EXPECT_FALSE(RawExists(Base() + "\\Del\\App"));
  EXPECT_TRUE(RawExists(Base() + "\\Del\\Keep"));
  EXPECT_FALSE(reg.DeleteKey(kBase + "\\Del\\App"));  // already gone

  EXPECT_TRUE(reg.DeleteKey("Keep"));  // relative to the open key
  EXPECT_FALSE(RawExists(Base() + "\\Del\\Keep"));
  EXPECT_FALSE(reg.HasSubKeys());
  // An empty name refuses to delete. Del, the currently open key, still exists afterwards.
  EXPECT_FALSE(reg.DeleteKey(""));  // never the open key or a root itself
  EXPECT_TRUE(RawExists(Base() + "\\Del"));
}

// Empty names between backslashes name nothing; "." and ".." are names like any other, so a
// path never leads above the key it starts from.
TEST_F(RegistryTest, PathsWithEmptyNamesAndDots) {
  TRegistry reg;
  // Runs of backslashes collapse, so the key made is Dop\pelt, two levels deep, not levels with
  // empty names.
  ASSERT_TRUE(reg.OpenKey(kBase + "\\\\Dop\\\\\\pelt\\\\", true));
  EXPECT_EQ(reg.CurrentPath(), Base() + "\\Dop\\pelt");
  EXPECT_TRUE(RawExists(Base() + "\\Dop\\pelt"));
  EXPECT_TRUE(reg.KeyExists(kBase + "\\Dop\\\\pelt"));

  // "." and ".." become literal key names: Punkt gets a child ".", which gets a child "..", which
  // gets a child "x".
  ASSERT_TRUE(reg.OpenKey(kBase + "\\Punkt\\.\\..\\x", true));
  reg.WriteString("v", "1");
  HKEY h = RawCreate(Base() + "\\Punkt");
  HKEY dot = nullptr, dotdot = nullptr;
  // The raw API opens "." and "..\x" as plain names too. This confirms the chain exists as stored
  // names rather than as navigation.
  EXPECT_EQ(RegOpenKeyExA(h, ".", 0, KEY_READ, &dot), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyExA(dot, "..\\x", 0, KEY_READ, &dotdot), ERROR_SUCCESS);
  RegCloseKey(dotdot);
  RegCloseKey(dot);
  RegCloseKey(h);
  // ".." never climbed to Base(), so no x key was made there.
  EXPECT_FALSE(RawExists(Base() + "\\x"));

  // Only the ".." child of "." is removed. "." and the unrelated Dop key remain.
  EXPECT_TRUE(reg.DeleteKey(kBase + "\\Punkt\\.\\.."));
  EXPECT_TRUE(RawExists(Base() + "\\Punkt\\."));
  EXPECT_FALSE(RawExists(Base() + "\\Punkt\\.\\.."));
  EXPECT_TRUE(RawExists(Base() + "\\Dop"));
}

TEST(NamesAKey, AnythingButBackslashes) {
  // A name counts as naming a key when at least one character is not a backslash; even a single
  // blank qualifies.
  for (const char* name : {"a", "\\a", "a\\", "\\\\a\\\\b", ".", "..", " "})
    EXPECT_TRUE(NamesAKey(name)) << name;
  for (const char* name : {"", "\\", "\\\\\\"}) EXPECT_FALSE(NamesAKey(name)) << name;
}

TEST(RootFromName, Table) {
  struct Case {
    const char* name;
    HKEY key;
    bool known;
  };
  // Both the short and the long root names are accepted in any letter case. Anything else,
  // including a trailing blank or a path after the name, yields HKEY_CURRENT_USER with known set
  // to false.
  const Case cases[] = {
      {"HKCR", HKEY_CLASSES_ROOT, true},
      {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT, true},
      {"HKCU", HKEY_CURRENT_USER, true},
      {"hkey_current_user", HKEY_CURRENT_USER, true},
      {"HKLM", HKEY_LOCAL_MACHINE, true},
      {"hklm", HKEY_LOCAL_MACHINE, true},
      {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE, true},
      {"HKU", HKEY_USERS, true},
      {"HKEY_USERS", HKEY_USERS, true},
      {"HKCC", HKEY_CURRENT_CONFIG, true},
      {"Hkey_Current_Config", HKEY_CURRENT_CONFIG, true},
      {"HKDD", HKEY_DYN_DATA, true},
      {"HKEY_DYN_DATA", HKEY_DYN_DATA, true},
      {"", HKEY_CURRENT_USER, false},
      {"HKLM ", HKEY_CURRENT_USER, false},
      {"HKEY_LOCAL", HKEY_CURRENT_USER, false},
      {"HKEY_LOCAL_MACHINE\\Software", HKEY_CURRENT_USER, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting known at the opposite of the expected result shows that RootFromName writes the
    // flag in both directions.
    bool known = !c.known;
    EXPECT_EQ(RootFromName(c.name, &known), c.key);
    EXPECT_EQ(known, c.known);
    // The one-argument overload returns the same key, including the HKEY_CURRENT_USER fallback.
    EXPECT_EQ(RootFromName(c.name), c.key);
  }
}
