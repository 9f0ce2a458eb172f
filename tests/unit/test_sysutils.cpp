// Conversions, trimming, formatting, file helpers and the command line of lib/sysutils.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "sysutils.h"

namespace {

// One conversion case: the input text, whether it must be accepted, and the expected value. The
// value is only checked when valid is true.
struct IntCase {
  const char* text;
  bool valid;
  int value;
};

// Accepted forms are leading spaces (not tabs), an optional sign, decimal digits, and hex with a
// 0x, 0X or $ prefix. Hex is read as a 32-bit pattern, so $FFFFFFFF gives -1 and 0x80000000 gives
// INT_MIN. Decimal 2147483648 and 33-bit hex such as 0x100000000 are rejected. Trailing blanks,
// bare prefixes or signs, fractions, exponents and trailing letters are also rejected.
const IntCase kIntCases[] = {
    {"1", true, 1},
    {"-1", true, -1},
    {"+5", true, 5},
    {"0", true, 0},
    {"0x10", true, 16},
    {"0X1f", true, 31},
    {"$10", true, 16},
    {"$ff", true, 255},
    {"-$10", true, -16},
    {"-0x10", true, -16},
    {"$FFFFFFFF", true, -1},
    {"0x80000000", true, INT_MIN},
    {" 7", true, 7},
    {"   -12", true, -12},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, INT_MIN},
    {"007", true, 7},
    {"", false, 0},
    {" ", false, 0},
    {"true", false, 0},
    {"1.5", false, 0},
    {"0x", false, 0},
    {"$", false, 0},
    {"-", false, 0},
    {"7 ", false, 0},
    {"\t7", false, 0},
    {"1e3", false, 0},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"99999999999999999999", false, 0},
    {"0x100000000", false, 0},
    {"$G", false, 0},
    {"12abc", false, 0},
};

}  // namespace

// Each accepted row must give the same value through TryStrToInt, StrToInt and StrToIntDef. Each
// rejected row must make StrToIntDef return its default of 99, and must make StrToInt throw
// EConvertError.
TEST(SysUtilsInt, StrToIntTable) {
  for (const IntCase& c : kIntCases) {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    // The seed 12345 matches no expected value, so a success result that never writes v still
    // fails the comparison below.
    int v = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.valid);
    if (c.valid) {
      EXPECT_EQ(v, c.value);
      EXPECT_EQ(StrToInt(c.text), c.value);
      EXPECT_EQ(StrToIntDef(c.text, 99), c.value);
    } else {
      EXPECT_EQ(StrToIntDef(c.text, 99), 99);
      try {
        StrToInt(c.text);
        ADD_FAILURE() << "no exception";
      } catch (const EConvertError& e) {
        // The message is the input in single quotes followed by the German phrase, and what() must
        // return the same text as Message().
        EXPECT_EQ(e.Message(), std::string("'") + c.text + "' ist kein gültiger Integerwert");
        EXPECT_STREQ(e.what(), e.Message().c_str());
      }
    }
  }
}

// Catching the base Exception also checks that EConvertError derives from it.
TEST(SysUtilsInt, MessageIsCodePage1252) {
  try {
    StrToInt("x");
    FAIL();
  } catch (const Exception& e) {
    // "ü" is one byte 0xFC in the Windows code page.
    EXPECT_NE(e.Message().find('\xFC'), std::string::npos);
    EXPECT_EQ(e.Message(), "'x' ist kein g\xFCltiger Integerwert");
  }
}

TEST(SysUtilsInt, IntToStr) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-42), "-42");
  // The argument 4294967296 is 2^32; printing it whole shows that IntToStr takes a value wider
  // than 32 bits.
  EXPECT_EQ(IntToStr(4294967296LL), "4294967296");
}

// The bars' position: item * 100 div count, also for counts where item * 100 passes 2^31.
TEST(SysUtilsInt, PercentOf) {
  struct Case {
    int item, count, percent;
  };
  // The division truncates and must not overflow. 2147483647 * 100 is far beyond 2^31 yet gives
  // 100. For 21474837 of 2147483647, 2147483700 / 2147483647 = 1.00000002, which gives 1. For
  // 2147483646 of 2147483647 the quotient is 99.99999995, which gives 99.
  const Case cases[] = {
      {1, 3, 33},          {2, 3, 66},          {3, 3, 100},       {0, 5, 0},
      {21474837, 21474837, 100}, {21474837, 2147483647, 1}, {2147483647, 2147483647, 100},
      {1073741823, 2147483647, 49}, {2147483646, 2147483647, 99},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PercentOf(c.item, c.count), c.percent) << c.item << " of " << c.count;
}

TEST(SysUtilsText, TrimRemovesBlanksAndControlCharacters) {
  // The length argument keeps all seven bytes. They are control bytes, tab, newline, CR and blank,
  // and all of them count as trimmable.
  const std::string all_low = std::string("\x01\x02\t\n\r\x1f ", 7);
  EXPECT_EQ(Trim(all_low + "a b" + all_low), "a b");
  EXPECT_EQ(TrimLeft(all_low + "a b" + all_low), "a b" + all_low);
  EXPECT_EQ(TrimRight(all_low + "a b" + all_low), all_low + "a b");
  // The length constructor keeps the embedded NUL bytes, and NUL is trimmed like the others.
  EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
  EXPECT_EQ(Trim(all_low), "");
  EXPECT_EQ(Trim(""), "");
  // Bytes above 127 (non-breaking blank 0xA0, umlauts) are text, not blanks.
  EXPECT_EQ(Trim("\xA0\xE4 "), "\xA0\xE4");
}

// Each %s takes the same single argument, and %% becomes one %. The inserted text is not
// rescanned, so its own %s and %% stay literal. A lone trailing % and text without placeholders
// pass through unchanged.
TEST(SysUtilsText, Format) {
  EXPECT_EQ(Format("Setup für %s", "Demo 1.0"), "Setup für Demo 1.0");
  EXPECT_EQ(Format("%s Setup", "100% %s %%"), "100% %s %% Setup");
  EXPECT_EQ(Format("a %% b %s", "x"), "a % b x");
  EXPECT_EQ(Format("%s/%s", "x"), "x/x");
  EXPECT_EQ(Format("no placeholder", "x"), "no placeholder");
  EXPECT_EQ(Format("%s", ""), "");
  EXPECT_EQ(Format("trailing %", "x"), "trailing %");
}

TEST(SysUtilsText, CaseHandling) {
  // UpperCase and LowerCase change ASCII letters only. The Ansi variants also map bytes above 127,
  // here \xE4 to \xC4 and back.
  EXPECT_EQ(UpperCase("hklm\xE4"), "HKLM\xE4");  // ASCII only
  EXPECT_EQ(AnsiUpperCase("hklm\xE4"), "HKLM\xC4");
  EXPECT_EQ(LowerCase("ABC\xC4"), "abc\xC4");
  EXPECT_EQ(AnsiLowerCase("ABC\xC4"), "abc\xE4");
  // CompareText returns zero, negative or positive like strcmp, ignoring ASCII case; a longer
  // string with an equal prefix compares greater. Bytes above 127 are compared as they are, unlike
  // AnsiCompareText.
  EXPECT_EQ(CompareText("Abc", "aBC"), 0);
  EXPECT_LT(CompareText("abc", "abd"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
  EXPECT_NE(CompareText("\xE4", "\xC4"), 0);
  EXPECT_EQ(AnsiCompareText("\xE4pfel", "\xC4PFEL"), 0);
  EXPECT_LT(AnsiCompareText("apfel", "Birne"), 0);
  EXPECT_TRUE(SameText("True", "TRUE"));
  EXPECT_TRUE(AnsiSameText("\xFC", "\xDC"));
}

TEST(SysUtilsFiles, PathParts) {
  // The path runs through the last backslash or drive colon and keeps it; the name is the rest.
  // The extension is taken from the file name only, so the dot in folder a.b is ignored.
  EXPECT_EQ(ExtractFilePath("C:\\a\\b.exe"), "C:\\a\\");
  EXPECT_EQ(ExtractFileName("C:\\a\\b.exe"), "b.exe");
  EXPECT_EQ(ExtractFilePath("C:b.exe"), "C:");
  EXPECT_EQ(ExtractFileName("C:b.exe"), "b.exe");
  EXPECT_EQ(ExtractFilePath("b.exe"), "");
  EXPECT_EQ(ExtractFileName("b.exe"), "b.exe");
  EXPECT_EQ(ExtractFilePath("C:\\a\\"), "C:\\a\\");
  EXPECT_EQ(ExtractFileExt("C:\\a.b\\c.txt"), ".txt");
  EXPECT_EQ(ExtractFileExt("C:\\a.b\\c"), "");
  EXPECT_EQ(IncludeTrailingBackslash("C:\\a"), "C:\\a\\");
  EXPECT_EQ(IncludeTrailingBackslash("C:\\a\\"), "C:\\a\\");
  // Even an empty text gains a backslash.
  EXPECT_EQ(IncludeTrailingBackslash(""), "\\");
  EXPECT_EQ(ExcludeTrailingBackslash("C:\\a\\"), "C:\\a");
  EXPECT_EQ(ExcludeTrailingBackslash("C:\\a"), "C:\\a");
}

namespace {

// Using the process id in the folder name keeps concurrent test runs apart. The result has no
// trailing backslash, so callers append "\\" themselves.
std::string TempRoot() {
  char buf[MAX_PATH];
  GetTempPathA(sizeof buf, buf);
  return IncludeTrailingBackslash(buf) + "velkin_sysutils_" + IntToStr(GetCurrentProcessId());
}

}  // namespace

// The order matters. CreateDir fails on an existing folder, and RemoveDir fails while the folder
// still holds a file. FileExists and DirectoryExists each reject the other kind of entry.
TEST(SysUtilsFiles, FilesAndFolders) {
  const std::string root = TempRoot();
  ASSERT_TRUE(CreateDir(root));
  EXPECT_FALSE(CreateDir(root));  // exists already
  EXPECT_TRUE(DirectoryExists(root));
  EXPECT_FALSE(FileExists(root));  // a folder is no file
  const std::string file = root + "\\f.txt";
  EXPECT_FALSE(FileExists(file));
  // CREATE_NEW fails if the file already exists, so the assertion also confirms a fresh folder.
  HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_FALSE(RemoveDir(root));  // not empty
  EXPECT_TRUE(RemoveFile(file));
  // The file is already gone, so the second removal reports false.
  EXPECT_FALSE(RemoveFile(file));
  EXPECT_TRUE(RemoveDir(root));
  EXPECT_FALSE(DirectoryExists(root));
}

TEST(SysUtilsFiles, ForceDirectories) {
  const std::string root = TempRoot() + "_force";
  const std::string deep = root + "\\a\\b\\c";
  // Every missing level is created, and a trailing backslash is accepted. Existing folders and
  // bare drive roots report true.
  EXPECT_TRUE(ForceDirectories(deep + "\\"));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_TRUE(ForceDirectories(deep));  // existing: left alone
  EXPECT_TRUE(ForceDirectories("C:"));
  EXPECT_TRUE(ForceDirectories("C:\\"));

  // A file in the way: that level and everything below cannot be made.
  const std::string blocker = root + "\\file";
  HANDLE h = CreateFileA(blocker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
  // A file in place of a folder makes the call return false rather than throw, and no level below
  // it is created.
  EXPECT_FALSE(ForceDirectories(blocker + "\\x\\y"));
  EXPECT_FALSE(DirectoryExists(blocker + "\\x"));

  // Texts without a drive or root throw EInOutError instead of returning false.
  for (const char* bad : {"", "abc", "xyzzy_no_such_folder"}) {
    SCOPED_TRACE(bad);
    try {
      ForceDirectories(bad);
      ADD_FAILURE() << "no exception";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.Message(), "Das Verzeichnis kann nicht erstellt werden");
    }
  }

  // Cleanup removes folders deepest first because RemoveDir only removes empty folders.
  RemoveFile(blocker);
  RemoveDir(deep);
  RemoveDir(root + "\\a\\b");
  RemoveDir(root + "\\a");
  EXPECT_TRUE(RemoveDir(root));
}

// The full path of a name as the file functions take it at this moment.
TEST(SysUtilsFiles, ExpandFileName) {
  const std::string root = TempRoot() + "_expand";
  ForceDirectories(root + "\\sub");
  char saved[MAX_PATH];
  GetCurrentDirectoryA(sizeof saved, saved);
  // Relative and drive-relative names resolve against the current directory, so the test moves
  // into sub and restores the saved directory afterwards.
  ASSERT_TRUE(SetCurrentDirectoryA((root + "\\sub").c_str()));
  const std::string drive = root.substr(0, 2);  // "C:" or "Z:"
  struct Case {
    std::string name, full;
  };
  // In these cases, drive-relative names use the drive's current folder, while . and .. collapse,
  // and so do doubled backslashes. An empty name stays empty, and paths over MAX_PATH come back
  // whole.
  const Case cases[] = {
      {drive + "..\\name.txt", root + "\\name.txt"},   // drive-relative, one folder up
      {drive + "name.txt", root + "\\sub\\name.txt"},  // drive-relative, current folder
      {"x.txt", root + "\\sub\\x.txt"},
      {root + "\\sub\\..\\.\\y.txt", root + "\\y.txt"},
      {root + "\\\\sub\\\\z.txt", root + "\\sub\\z.txt"},  // doubled backslashes
      {"C:\\Daten\\z.txt", "C:\\Daten\\z.txt"},
      {"C:\\Daten\\", "C:\\Daten\\"},
      {"", ""},
      // Longer than MAX_PATH: whole, never cut.
      {root + "\\" + std::string(200, 'a') + "\\" + std::string(100, 'b') + "\\w.txt",
       root + "\\" + std::string(200, 'a') + "\\" + std::string(100, 'b') + "\\w.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandFileName(c.name), c.full) << c.name;
  SetCurrentDirectoryA(saved);
  RemoveDir(root + "\\sub");
  RemoveDir(root);
}

TEST(SysUtilsFiles, WindowsFolder) {
  char buf[MAX_PATH];
  GetWindowsDirectoryA(buf, sizeof buf);
  const std::string w = GetWindowsFolder();
  // GetWindowsFolder is the API result without its trailing backslash.
  EXPECT_EQ(w, ExcludeTrailingBackslash(buf));
  EXPECT_NE(w.back(), '\\');
  EXPECT_TRUE(DirectoryExists(w));
}

TEST(SysUtilsCommandLine, SplitCommandLine) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  // Blanks and tabs separate words. A quote toggles a quoted stretch anywhere in a word and is
  // removed, and a backslash never escapes a quote. A word left empty after removing its quotes is
  // dropped. An unterminated quote runs to the end, and bytes above 127 are ordinary word
  // characters.
  const Case cases[] = {
      {"", {}},
      {"   ", {}},
      {"Setup.exe", {"Setup.exe"}},
      {"Setup.exe /ready", {"Setup.exe", "/ready"}},
      {"  Setup.exe\t /ready  x ", {"Setup.exe", "/ready", "x"}},
      {"\"C:\\Program Files\\Setup.exe\" /ready", {"C:\\Program Files\\Setup.exe", "/ready"}},
      {"u.exe \"C:\\Program Files\\App\\Uninstall.inf\"",
       {"u.exe", "C:\\Program Files\\App\\Uninstall.inf"}},
      {"u.exe C:\\a\" b\"\\c", {"u.exe", "C:\\a b\\c"}},
      {"u.exe \"C:\\dir\\\" next", {"u.exe", "C:\\dir\\", "next"}},  // no backslash escapes
      {"u.exe \"\" x", {"u.exe", "x"}},                              // empty word skipped
      {"u.exe \"\"\"\" x", {"u.exe", "x"}},
      {"u.exe \" \"", {"u.exe", " "}},
      {"u.exe \"unterminated arg", {"u.exe", "unterminated arg"}},
      {"u.exe \xE4\xF6\xFC", {"u.exe", "\xE4\xF6\xFC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(SplitCommandLine(c.line), c.words);
  }
}

TEST(SysUtilsCommandLine, ParamStrOfThisProgram) {
  char buf[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  // ParamStr(0) is the module file name, not the first command-line word. Indices 1 to ParamCount
  // match the split words, and any other index, including a negative one, gives an empty string.
  EXPECT_EQ(ParamStr(0), std::string(buf, n));
  const std::vector<std::string> words = SplitCommandLine(GetCommandLineA());
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(ParamCount(), static_cast<int>(words.size()) - 1);
  for (int i = 1; i <= ParamCount(); ++i) EXPECT_EQ(ParamStr(i), words[i]);
  EXPECT_EQ(ParamStr(ParamCount() + 1), "");
  EXPECT_EQ(ParamStr(-1), "");
}

TEST(SysUtilsExceptions, Hierarchy) {
  try {
    // EFCreateError is caught as Exception and is also an EStreamError.
    throw EFCreateError("Datei x kann nicht erstellt werden");
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Datei x kann nicht erstellt werden");
    EXPECT_NE(dynamic_cast<const EStreamError*>(&e), nullptr);
  }
  try {
    // ERegistryException can be caught as std::exception, and what() returns its message text.
    throw ERegistryException("r");
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "r");
  }
}
