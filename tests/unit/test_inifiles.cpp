// TIniFile against real INI files read and written by the Windows profile functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "classes.h"
#include "inifiles.h"
#include "sysutils.h"

namespace {

std::string TempDir() {
  static std::string dir;
  if (dir.empty()) {
    char buf[MAX_PATH];
    GetTempPathA(sizeof buf, buf);
    dir = IncludeTrailingBackslash(buf) + "velkin_ini_" + IntToStr(GetCurrentProcessId());
    CreateDirectoryA(dir.c_str(), nullptr);
  }
  return dir;
}

// Each test writes its own file, so Windows' cached copy of another test's file never interferes.
std::string WriteIni(const std::string& name, const std::string& text) {
  const std::string path = TempDir() + "\\" + name;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
  return path;
}

std::string ReadBytes(const std::string& path) {
  TStringList l;
  l.LoadFromFile(path);
  return l.Text();
}

}  // namespace

TEST(IniFile, ReadStringRules) {
  const std::string longValue(3000, 'x');
  const std::string path = WriteIni(
      "read.inf",
      "; comment=1\r\n"
      "[Settings]\r\n"
      "AppName=\"Quoted Name\"\r\n"
      "Version=  2.5  \r\n"
      "Empty=\r\n"
      "QuotedEmpty=\"\"\r\n"
      "QuotedBlanks=\" a \"\r\n"
      "Inner=a\"b\"c\r\n"
      "TwoPairs=\"a\" \"b\"\r\n"
      "Umlaut=M\xFCller \xE4\r\n"
      "Percent=100% %s\r\n"
      "Long=" + longValue + "\r\n"
      ";Commented=yes\r\n"
      "\r\n"
      "[Other]\r\n"
      "AppName=other\r\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.FileName(), path);

  struct Case {
    const char* section;
    const char* key;
    const char* def;
    std::string expected;
  };
  const Case cases[] = {
      {"Settings", "AppName", "%s", "Quoted Name"},
      {"settings", "APPNAME", "%s", "Quoted Name"},  // names ignore case
      {"Settings", "Version", "2.0", "2.5"},          // blanks around the value removed
      {"Settings", "Empty", "def", ""},               // present and empty: empty text
      {"Settings", "QuotedEmpty", "def", ""},
      {"Settings", "QuotedBlanks", "def", " a "},  // quotes keep the inner blanks
      {"Settings", "Inner", "def", "a\"b\"c"},
      {"Settings", "TwoPairs", "def", "a\" \"b"},  // only the enclosing pair goes
      {"Settings", "Umlaut", "def", "M\xFCller \xE4"},
      {"Settings", "Percent", "def", "100% %s"},
      {"Settings", "Missing", "2.0", "2.0"},
      {"Settings", "Commented", "no", "no"},
      {"Settings", "comment", "no", "no"},
      {"NoSection", "AppName", "%s", "%s"},
      {"Other", "AppName", "%s", "other"},
      {"Settings", "Long", "", std::string(2047, 'x')},  // values are cut at 2047 characters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.ReadString(c.section, c.key, c.def), c.expected);
  }
}

TEST(IniFile, MissingFileGivesDefaults) {
  TIniFile ini(TempDir() + "\\does_not_exist.inf");
  EXPECT_EQ(ini.ReadString("Settings", "AppName", "%s"), "%s");
  EXPECT_EQ(ini.ReadInteger("Settings", "StandardReg", 7), 7);
  EXPECT_FALSE(ini.SectionExists("Settings"));
  EXPECT_FALSE(ini.ValueExists("Settings", "AppName"));
}

TEST(IniFile, ReadIntegerAndBool) {
  const std::string path = WriteIni("int.inf",
                                    "[S]\r\n"
                                    "One=1\r\n"
                                    "MinusOne=-1\r\n"
                                    "Zero=0\r\n"
                                    "Hex=0x10\r\n"
                                    "Dollar=$10\r\n"
                                    "Quoted=\"12\"\r\n"
                                    "Spaced=   42   \r\n"
                                    "True=true\r\n"
                                    "Empty=\r\n"
                                    "Float=1.5\r\n"
                                    "Big=99999999999\r\n");
  TIniFile ini(path);
  struct Case {
    const char* key;
    int value;  // read with the default 5
    bool flag;  // read with the default false
  };
  const Case cases[] = {
      {"One", 1, true},      {"MinusOne", -1, true}, {"Zero", 0, false},  {"Hex", 16, true},
      {"Dollar", 16, true},  {"Quoted", 12, true},   {"Spaced", 42, true}, {"True", 5, false},
      {"Empty", 5, false},   {"Float", 5, false},    {"Big", 5, false},   {"Missing", 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ini.ReadInteger("S", c.key, 5), c.value);
    EXPECT_EQ(ini.ReadBool("S", c.key, false), c.flag);
  }
  EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
  EXPECT_TRUE(ini.ReadBool("S", "True", true));
}

TEST(IniFile, WriteAndStructure) {
  const std::string path = TempDir() + "\\write.inf";
  DeleteFileA(path.c_str());
  {
    TIniFile ini(path);
    ini.WriteString("Settings", "AppName", "Demo \xE4");
    ini.WriteInteger("Settings", "StandardReg", -3);
    ini.WriteBool("Settings", "Refluma", true);
    ini.WriteString("Files", "File1", "C:\\x\\a.txt");
    ini.WriteString("Files", "File2", "C:\\x\\b.txt");
    ini.UpdateFile();
  }
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Settings", "AppName", ""), "Demo \xE4");
  EXPECT_EQ(ini.ReadInteger("Settings", "StandardReg", 0), -3);
  EXPECT_TRUE(ini.ReadBool("Settings", "Refluma", false));
  EXPECT_NE(ReadBytes(path).find("[Settings]\r\nAppName=Demo \xE4\r\nStandardReg=-3\r\n"),
            std::string::npos);

  TStringList names;
  names.Add("stale");
  ini.ReadSection("Files", names);
  EXPECT_EQ(names.Lines(), (std::vector<std::string>{"File1", "File2"}));
  ini.ReadSections(names);
  EXPECT_EQ(names.Lines(), (std::vector<std::string>{"Settings", "Files"}));
  EXPECT_TRUE(ini.SectionExists("files"));
  EXPECT_FALSE(ini.SectionExists("Links"));
  EXPECT_TRUE(ini.ValueExists("Files", "file2"));
  EXPECT_FALSE(ini.ValueExists("Files", "File3"));

  ini.DeleteKey("Files", "File1");
  ini.ReadSection("Files", names);
  EXPECT_EQ(names.Lines(), (std::vector<std::string>{"File2"}));
  ini.EraseSection("Files");
  EXPECT_FALSE(ini.SectionExists("Files"));
  EXPECT_EQ(ini.ReadString("Files", "File2", "gone"), "gone");
  EXPECT_EQ(ini.ReadString("Settings", "AppName", ""), "Demo \xE4");
}

TEST(IniFile, ManyKeysAreAllListed) {
  std::string text = "[Big]\r\n";
  for (int i = 0; i < 3000; ++i) text += "LongKeyName" + IntToStr(i) + "=v\r\n";
  TIniFile ini(WriteIni("many.inf", text));
  TStringList names;
  ini.ReadSection("Big", names);
  ASSERT_EQ(names.Count(), 3000);
  EXPECT_EQ(names[2999], "LongKeyName2999");
}

TEST(IniFile, WriteIntoMissingFolderFails) {
  const std::string path = TempDir() + "\\no_such_dir\\w.inf";
  TIniFile ini(path);
  try {
    ini.WriteString("S", "K", "V");
    FAIL() << "no exception";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Schreiben in " + path + " nicht möglich");
  }
}

// The file read once into memory answers every question as the profile functions do.
TEST(MemIniFile, ReadsWhatTheProfileFunctionsRead) {
  const std::string longValue(3000, 'y');
  const std::string path = WriteIni(
      "mem.inf",
      "; comment=1\r\n"
      "top=before any section\r\n"
      "[Listfile]\r\n"
      "FileCount=3\r\n"
      "1=%selected%\\a.txt\r\n"
      "  2 =  C:\\Daten\\b.txt  \r\n"
      "3=\"C:\\Quoted Folder\\c.txt\"\r\n"
      "Single='single quoted'\r\n"
      "Mixed=\"open only\r\n"
      "QuotedBlanks=\" a \"\r\n"
      "TwoPairs=\"a\" \"b\"\r\n"
      "Empty=\r\n"
      "NoValue\r\n"
      "Dup=first\r\n"
      "dup=second\r\n"
      "Umlaut=M\xFC" "ller\r\n"
      "Long=" + longValue + "\r\n"
      ";Commented=yes\r\n"
      "\r\n"
      "[ListFile]\r\n"
      "FileCount=99\r\n"
      "Later=only in the second section of that name\r\n"
      "[Other]\r\n"
      "FileCount=0x10\r\n"
      "Eq=a=b\r\n"
      "[Empty Section]\r\n");
  TIniFile profile(path);
  TMemIniFile memory(path);
  struct Case {
    const char* section;
    const char* key;
    const char* def;
  };
  const std::vector<Case> cases = {
      {"Listfile", "FileCount", "1"},  {"LISTFILE", "filecount", "1"}, {"ListFile", "1", ""},
      {"Listfile", "2", ""},           {"Listfile", "3", ""},          {"Listfile", "Single", ""},
      {"Listfile", "Mixed", ""},       {"Listfile", "QuotedBlanks", ""},
      {"Listfile", "TwoPairs", ""},    {"Listfile", "Empty", "d"},     {"Listfile", "NoValue", "d"},
      {"Listfile", "Dup", ""},         {"Listfile", "Umlaut", ""},     {"Listfile", "Long", ""},
      {"Listfile", "Commented", "d"},  {"Listfile", "Later", "d"},     {"Listfile", "4", ""},
      {"Listfile", "top", "d"},        {"Other", "FileCount", "1"},    {"Other", "Eq", ""},
      {"Missing", "FileCount", "1"},   {"Empty Section", "x", "0"},    {"Listfile", "5", "\"q\""},
      {"Listfile", "6", "trailing  "}, {"Listfile", "7", "   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(memory.ReadString(c.section, c.key, c.def), profile.ReadString(c.section, c.key, c.def));
    EXPECT_EQ(memory.ValueExists(c.section, c.key), profile.ValueExists(c.section, c.key));
    EXPECT_EQ(memory.ReadInteger(c.section, c.key, -7), profile.ReadInteger(c.section, c.key, -7));
  }
  EXPECT_EQ(memory.ReadString("Listfile", "Long", "").size(), 2047u);

  // Read once: a later change of the file is not seen.
  WritePrivateProfileStringA("Listfile", "1", "changed", path.c_str());
  EXPECT_EQ(memory.ReadString("Listfile", "1", ""), "%selected%\\a.txt");

  // A file that does not exist reads as empty.
  TMemIniFile none(TempDir() + "\\none.inf");
  EXPECT_EQ(none.ReadString("Listfile", "FileCount", "1"), "1");
  EXPECT_FALSE(none.ValueExists("Listfile", "FileCount"));
}

// A record of a large installation: sections far longer than the first read of a list, and the
// section after them, are read completely, with and without blanks around the "=".
TEST(MemIniFile, LongSectionsAreReadCompletely) {
  std::string text = "[Files]\r\nFileCount=20000\r\n";
  for (int i = 1; i <= 20000; ++i)
    text += "File" + IntToStr(i) + (i % 2 ? " = " : "=") + "C:\\Programme\\App\\d" +
            IntToStr(i / 100) + "\\datei" + IntToStr(i) + ".bin\r\n";
  text += "[ExtraFiles]\r\nExtraCount=1\r\nExFile1=C:\\Programme\\App\\extra.txt\r\n";
  TMemIniFile record(WriteIni("long.inf", text));
  EXPECT_EQ(record.ReadString("Files", "FileCount", ""), "20000");
  for (int i : {1, 2, 9999, 20000})
    EXPECT_EQ(record.ReadString("Files", "File" + IntToStr(i), ""),
              "C:\\Programme\\App\\d" + IntToStr(i / 100) + "\\datei" + IntToStr(i) + ".bin")
        << i;
  EXPECT_EQ(record.ReadString("ExtraFiles", "ExFile1", ""), "C:\\Programme\\App\\extra.txt");
}
