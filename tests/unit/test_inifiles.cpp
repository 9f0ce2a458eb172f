// TIniFile against real INI files read and written by the Windows profile functions.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classes.h"
#include "inifiles.h"
#include "sysutils.h"

namespace {

// Returns the same folder on every call: the static keeps the name after the first call, and the
// process id in it gives two test runs at once different folders.
std::string TempDir() {
  static std::string dir;
  if (dir.empty()) {
    char buf[MAX_PATH];
    GetTempPathA(sizeof buf, buf);
    dir = IncludeTrailingBackslash(buf) + "velkin_ini_" + IntToStr(GetCurrentProcessId());
    // The result is not checked, so a folder left by an earlier call or run does not stop the
    // tests.
    CreateDirectoryA(dir.c_str(), nullptr);
  }
  return dir;
}

// Each test writes its own file, so Windows' cached copy of another test's file never interferes.
std::string WriteIni(const std::string& name, const std::string& text) {
  const std::string path = TempDir() + "\\" + name;
  // CREATE_ALWAYS empties a file left by an earlier run, so the file holds exactly the given
  // bytes. Those bytes go out unchanged: "\r\n", NUL and bytes such as \xFC reach the file as
  // written in the test.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  EXPECT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written;
  WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
  return path;
}

// Gives the file's text as TStringList reads it, so a test can look for the exact lines the
// profile functions wrote.
std::string ReadBytes(const std::string& path) {
  TStringList l;
  l.LoadFromFile(path);
  return l.Text();
}

}  // namespace

// Each case is a rule of ReadString shown by one line of the file. Lines starting with ';' are no
// keys, so "comment" from "; comment=1" and "Commented" both give their defaults. "%s" in a value
// or default comes back as it stands.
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
  // FileName gives back the path exactly as it was passed in.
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
  // The trace names the section and key, so a failed comparison says which case it was.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(ini.ReadString(c.section, c.key, c.def), c.expected);
  }
}

// No file at all behaves like an empty one: every read gives its default and no section or value
// exists.
TEST(IniFile, MissingFileGivesDefaults) {
  TIniFile ini(TempDir() + "\\does_not_exist.inf");
  EXPECT_EQ(ini.ReadString("Settings", "AppName", "%s"), "%s");
  EXPECT_EQ(ini.ReadInteger("Settings", "StandardReg", 7), 7);
  EXPECT_FALSE(ini.SectionExists("Settings"));
  EXPECT_FALSE(ini.ValueExists("Settings", "AppName"));
}

// Numbers are read after the blanks are removed ("   42   " gives 42). Both "0x10" and "$10" give
// 16. Text that is no whole number in int range ("true", "1.5", "99999999999", empty) gives the
// default 5. ReadBool follows ReadInteger: non-zero is true and 0 is false.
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
  // For a key that is missing or holds no number, ReadBool gives its default, true here as well as
  // false.
  EXPECT_TRUE(ini.ReadBool("S", "Missing", true));
  EXPECT_TRUE(ini.ReadBool("S", "True", true));
}

TEST(IniFile, WriteAndStructure) {
  const std::string path = TempDir() + "\\write.inf";
  // The file is removed first, so the structure read back comes only from the writes below.
  DeleteFileA(path.c_str());
  {
    TIniFile ini(path);
    ini.WriteString("Settings", "AppName", "Demo \xE4");
    ini.WriteInteger("Settings", "StandardReg", -3);
    ini.WriteBool("Settings", "Refluma", true);
    ini.WriteString("Files", "File1", "C:\\x\\a.txt");
    ini.WriteString("Files", "File2", "C:\\x\\b.txt");
    // UpdateFile runs before the first object ends, so the second TIniFile reads what was written
    // from the file.
    ini.UpdateFile();
  }
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("Settings", "AppName", ""), "Demo \xE4");
  EXPECT_EQ(ini.ReadInteger("Settings", "StandardReg", 0), -3);
  EXPECT_TRUE(ini.ReadBool("Settings", "Refluma", false));
  // The raw bytes show that keys stay in the order written and the byte \xE4 is stored unchanged.
  EXPECT_NE(ReadBytes(path).find("[Settings]\r\nAppName=Demo \xE4\r\nStandardReg=-3\r\n"),
            std::string::npos);

  TStringList names;
  // The "stale" entry shows that ReadSection empties the list before filling it.
  names.Add("stale");
  ini.ReadSection("Files", names);
  EXPECT_EQ(names.Lines(), (std::vector<std::string>{"File1", "File2"}));
  ini.ReadSections(names);
  EXPECT_EQ(names.Lines(), (std::vector<std::string>{"Settings", "Files"}));
  // Section and key names are found whatever their letter case.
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

// The 3000 names with their separators take about 47,000 characters, so a reader that stopped
// early would lose the later ones. The count and the last name show the whole list arrived.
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
    // The message names the full path of the file that could not be written.
    EXPECT_EQ(e.Message(), "Schreiben in " + path + " nicht möglich");
  }
}

// The file read once into memory answers every question as the profile functions do.
TEST(MemIniFile, ReadsWhatTheProfileFunctionsRead) {
  const std::string longValue(3000, 'y');
  // The file mixes the awkward forms: a key before any section, "  2 =" with blanks, single and
  // unbalanced quotes, a key with no "=", "Dup" and "dup", a value past 2047 characters, and a
  // second "[ListFile]" that differs only in case. TIniFile is the reference for every answer.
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
  // Keys 4 to 7 do not exist, so the defaults with quotes or blanks are compared as given back.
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
  // The long value is cut to 2047 characters in memory too, not only in the profile functions.
  EXPECT_EQ(memory.ReadString("Listfile", "Long", "").size(), 2047u);

  // Read once: a later change of the file is not seen.
  WritePrivateProfileStringA("Listfile", "1", "changed", path.c_str());
  // The file was read once at construction, so the value written to disk afterwards is not seen.
  EXPECT_EQ(memory.ReadString("Listfile", "1", ""), "%selected%\\a.txt");

  // A file that does not exist reads as empty.
  TMemIniFile none(TempDir() + "\\none.inf");
  EXPECT_EQ(none.ReadString("Listfile", "FileCount", "1"), "1");
  EXPECT_FALSE(none.ValueExists("Listfile", "FileCount"));
}

// A record of a large installation: sections far longer than the first read of a list, and the
// section after them, are read completely, with and without blanks around the "=".
TEST(MemIniFile, LongSectionsAreReadCompletely) {
  // Odd numbers get " = " and even ones "=". For example, i = 1 gives "File1 =
  // C:\Programme\App\d0\datei1.bin" and i = 20000 gives
  // "File20000=C:\Programme\App\d200\datei20000.bin". The section after them is read as well.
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

namespace {

// The names a file's lines give, crudely: section names between "[" and "]", key names before
// "=" or whole lines. The comparison asks for each of them in several spellings.
void CollectNames(const std::string& text, std::vector<std::string>& sections,
                  std::vector<std::string>& keys) {
  size_t i = 0;
  // The "<=" also visits the text after the last break, so a last line without a break is
  // collected.
  while (i <= text.size()) {
    // CR and LF each end a line, so "\r\n" leaves an empty piece between them, which the Trim
    // check skips.
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(i, end - i);
    i = end + 1;
    const size_t nul = line.find('\0');
    // Whatever follows a NUL on a line is dropped from the names taken from it.
    if (nul != std::string::npos) line.resize(nul);
    const std::string t = Trim(line);
    if (t.empty()) continue;
    if (t[0] == '[') {
      const size_t close = t.find(']');
      // A header with no "]" gives the rest of the line; "[S]x" gives "S".
      sections.push_back(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    }
    // Every line, a header too, also gives a key: the untrimmed text before the first "=", or the
    // whole line when it has none. "  2 =  x" gives "  2 ".
    keys.push_back(line.substr(0, line.find('=')));
  }
}

// Swaps the case of ASCII letters only, so "File1" becomes "fILE1" while bytes such as \xE4 stay
// as they are.
std::string Flipped(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Writes control bytes, bytes above 126 and the backslash as \xNN, for example a tab as \x09 and
// '\' as \x5c. This keeps NULs, umlauts and a literal "\x" readable and unambiguous in failure
// messages.
std::string Shown(const std::string& s) {
  std::string r;
  for (unsigned char c : s) {
    if (c < 32 || c > 126 || c == '\\') {
      char b[8];
      wsprintfA(b, "\\x%02x", c);
      r += b;
    } else {
      r += static_cast<char>(c);
    }
  }
  return r;
}

// Asks the in-memory reader and the profile functions the same questions about one file: every
// section and key name its lines give, as written and in other letter case with blanks around,
// and a few names the programs read; each with defaults that the profile functions change
// (trailing blanks, quotes) and one they keep. Adds the number of questions to asked.
void CompareWithProfile(const std::string& name, const std::string& text, int& asked) {
  const std::string path = WriteIni(name, text);
  // The fixed names add the empty section and names the programs read, even when the file lacks
  // them.
  std::vector<std::string> sections{"", "S", "Files"};
  std::vector<std::string> keys{"FileCount", "File1", "1", "k"};
  CollectNames(text, sections, keys);
  for (std::vector<std::string>* names : {&sections, &keys}) {
    std::sort(names->begin(), names->end());
    names->erase(std::unique(names->begin(), names->end()), names->end());
    // The count is taken before the loop, so only the original names get a variant. "File1" adds "
    // fILE1\t", which tests case and blanks around the name together.
    const size_t count = names->size();
    for (size_t i = 0; i < count; ++i) names->push_back(" " + Flipped((*names)[i]) + "\t");
  }
  TIniFile profile(path);
  TMemIniFile memory(path);
  for (const std::string& s : sections) {
    for (const std::string& k : keys) {
      SCOPED_TRACE(name + ": [" + Shown(s) + "] " + Shown(k));
      // "d" is given back as is. The other two carry quotes and trailing blanks, whose handling in
      // a default must match too.
      for (const char* def : {"d", "\"q\"  ", "'x'"}) {
        // Both answers go through Shown, so a difference in NULs or high bytes is readable in the
        // message.
        ASSERT_EQ(Shown(memory.ReadString(s, k, def)), Shown(profile.ReadString(s, k, def)))
            << "default " << def;
      }
      ASSERT_EQ(memory.ValueExists(s, k), profile.ValueExists(s, k));
      ++asked;
    }
  }
}

std::string Nul(const std::string& before, const std::string& after) {
  // The NUL is added as a one-character string, because inside a C string literal it would end the
  // text before the concatenation. Nul("k", "junk=1") gives "k", NUL, "junk=1".
  return before + std::string(1, '\0') + after;
}

}  // namespace

// The forms a line can take, read by the profile functions and from memory, compared answer by
// answer.
TEST(MemIniFile, AnswersEveryKeyAsTheProfileFunctions) {
  // Quoted values of 2046, 2047 and 2048 characters around the 2047 cut show whether quotes are
  // taken off before or after the cut.
  const std::string q2046(2046, 'x'), q2047(2047, 'y');
  struct Case {
    const char* name;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"key-alone-first", "[Listfile]\r\nFileCount\r\nFileCount=3\r\n1\r\n1=C:\\a.txt\r\n"},
      {"key-alone-after", "[Listfile]\r\nFileCount=3\r\nFileCount\r\n1=C:\\a.txt\r\n1\r\n"},
      {"key-trailing-blanks", "[Files]\r\nFileCount  \r\nFileCount=2\r\nFile1 \t\r\nFile1=C:\\x\r\n"},
      {"key-nul", "[Files]\r\n" + Nul("File1", "") + "\r\nFile1=C:\\x\r\n" + Nul("k", "junk=1") +
                      "\r\nk=2\r\n" + Nul("v=a", "b") + "\r\n"},
      {"nul-lines", "[S]\r\nk=1\r\n" + Nul("", "") + "\r\nm=2\r\n" + Nul("", "x") + "\r\nn=3\r\n" +
                        Nul("", "=4") + "\r\no=5\r\n=6\r\n=\r\n"},
      {"empty-name-first", "[S]\r\n=7\r\nk=2\r\n[T]\r\n\r\n=\r\nk\r\nk=3\r\n"},
      {"duplicates", "[Files]\r\nFile1=a\r\nfile1=b\r\nFILE1\r\n[files]\r\nFile2=c\r\n"
                     "[FILES]\r\nFile1=d\r\n[Other]\r\nk=1\r\n[other]\r\nk=2\r\n"},
      {"case", "[LiStFiLe]\r\nfILECOUNT=4\r\n[\xC4]\r\nk=1\r\n[\xE4]\r\nk=2\r\n\xC4=3\r\n\xE4=4\r\n"},
      {"quotes", "[S]\r\nk=\"a b\"\r\n2='c'\r\n3=\"d'\r\n4=\"\r\n5=\"\"\r\n6=\"\"e\"\"\r\n"
                 "7=\" \"\r\n8=\"f\"g\"\r\n9=''\r\nStandardReg=\"1\"\r\n"},
      {"empty-and-long", "[S]\r\nk=\r\n1=   \r\n2=" + std::string(3000, 'l') + "\r\n3=\"" + q2046 +
                             "\"\r\n4=\"" + q2047 + "\"\r\n5=\"" + q2047 + "x\"\r\n6=" +
                             std::string(2047, 'm') + "\r\n7='" + q2047 + "'\r\n"},
      {"line-ends-cr", "[S]\rk=1\r1=2\r[Files]\rFile1=C:\\cr\r"},
      {"line-ends-lf", "[S]\nk=1\n1=2\n[Files]\nFile1=C:\\lf\n"},
      {"line-ends-mixed", "[S]\r\nk=1\n1=2\r[Files]\n\rFile1=C:\\mixed\r\n\r\nFile2=b\n"},
      {"last-line-without-break", "[S]\r\nk=1\r\n2=last"},
      {"blanks", "[ S ]\r\n  k  =  v  \r\n\t1\t=\t\"w\"\t\r\n\v2\f=\f3\x1a\r\n \xA0" "4\xA0=\xA0" "5\xA0\r\n"},
      {"comments", ";k=1\r\n[S]\r\n;k=2\r\nk=3\r\n ;1=4\r\n1=5\r\n;\r\n;2\r\n2=6\r\n"},
      {"before-sections", "k=top\r\n1=one\r\n[]\r\nk=empty section\r\n[S]\r\nk=s\r\n"},
      {"headers", "[S]x\r\nk=1\r\n[Un\r\nk=2\r\n[T]]\r\n1=3\r\n[\r\n2=4\r\n[]]\r\n]=5\r\n"},
      {"empty-section-name-first", "[" + Nul("", "x") + "]\r\nk=1\r\n[S]\r\nk=2\r\n[Files]\r\nFile1=f\r\n"},
      {"equals", "[S]\r\nk==\r\n1=a=b\r\n2 = = c\r\n"},
      {"utf8", "\xEF\xBB\xBF[S]\r\nk=\xC3\xA4\r\nk\xC4\xB1=1\r\nki=2\r\n[s\xC4\xB1]\r\n1=3\r\n"},
      {"empty-file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int asked = 0;
    CompareWithProfile(std::string("cmp-") + c.name + ".ini", c.text, asked);
    // A failed ASSERT inside the helper stops the whole test, so the first difference is not
    // buried under later ones.
    if (HasFatalFailure()) return;
    EXPECT_GT(asked, 0);
  }
  // A file that does not exist, beside an existing folder and inside a missing one.
  for (const std::string& path : {TempDir() + "\\absent.ini", TempDir() + "\\no\\absent.ini"}) {
    TIniFile profile(path);
    TMemIniFile memory(path);
    for (const char* def : {"d", "\"q\"  ", "a  "})
      EXPECT_EQ(memory.ReadString("S", "k", def), profile.ReadString("S", "k", def)) << path;
  }
}

// What a person who edits a list file or a record by hand sees: the first line of a name wins,
// also a line of the name alone, which gives the default.
TEST(MemIniFile, TheFirstLineOfANameAnswers) {
  TMemIniFile ini(WriteIni(
      "first.ini", "[Listfile]\r\nFileCount\r\nFileCount=3\r\n1 \t\r\n1=C:\\a.txt\r\n" +
                       Nul("2", "") + "\r\n2=C:\\b.txt\r\n3=C:\\c.txt\r\n3\r\n"));
  // A line of the name alone comes first, so FileCount gives the default 1 and counts as absent,
  // although "FileCount=3" follows.
  EXPECT_EQ(ini.ReadInteger("Listfile", "FileCount", 1), 1);
  EXPECT_FALSE(ini.ValueExists("Listfile", "FileCount"));
  EXPECT_EQ(ini.ReadString("Listfile", "1", ""), "");
  // "2" followed by a NUL is still a line of the name alone, so the default "none" answers.
  EXPECT_EQ(ini.ReadString("Listfile", "2", "none"), "none");
  // For "3" the line with a value comes first, so it wins; " 3 " with blanks is found as well.
  EXPECT_EQ(ini.ReadString("listfile", "3", ""), "C:\\c.txt");
  EXPECT_TRUE(ini.ValueExists("LISTFILE", " 3 "));
}

// Random files of the line forms above, compared like the table: what the table misses in the
// way lines combine.
TEST(MemIniFile, RandomFilesAnswerAsTheProfileFunctions) {
  const std::vector<std::string> parts = {
      "[S]", "[s]", "[Files]", "[ Files ]", "[", "]", "[]", "k", "K", "File1", "1", "=", "==",
      "v", "\"", "'", " ", "\t", ";", "\x1a", std::string(1, '\0'), "\xE4", "\xC4", "a b",
      std::string(700, 'z')};
  // "\r\n" is listed twice, so it is chosen twice as often. The empty end joins a line to the
  // next.
  const std::vector<std::string> ends = {"\r\n", "\r\n", "\n", "\r", ""};
  unsigned seed = 12345;
  // A fixed linear congruential generator with a fixed seed builds the same 60 files on every run,
  // so a failure can be repeated. The low bits of such a generator repeat quickly, so bits from 8
  // upward are used.
  auto next = [&seed](size_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<size_t>((seed >> 8) % n);
  };
  int asked = 0;
  for (int file = 0; file < 60; ++file) {
    std::string text;
    // Each file has 1 to 12 lines, each made of 1 to 4 pieces.
    const size_t lines = 1 + next(12);
    for (size_t l = 0; l < lines; ++l) {
      const size_t pieces = 1 + next(4);
      for (size_t p = 0; p < pieces; ++p) text += parts[next(parts.size())];
      text += ends[next(ends.size())];
    }
    SCOPED_TRACE("file " + IntToStr(file) + ": " + Shown(text));
    CompareWithProfile("random" + IntToStr(file) + ".ini", text, asked);
    if (HasFatalFailure()) return;
  }
  // Checks that the 60 files together asked more than 1000 questions, so the comparison was not
  // left nearly empty.
  EXPECT_GT(asked, 1000);
}
