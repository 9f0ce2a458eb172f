// The uninstall record's lines, its save, the placement of the uninstaller, the folder step and
// the list file's stored form, on real files in a temporary folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "Globals.h"
#include "InstallContext.h"
#include "ListFile.h"
#include "PayloadFiles.h"
#include "UninstallRecord.h"
#include "sysutils.h"
#include "unit_support.h"

using unit::WriteBytes;
using unit::ReadBytes;
using unit::Joined;
using unit::RecordingDisplay;

namespace {

// Every temporary folder of this file lives below one root with this prefix.
std::string TempRoot() { return unit::TempRoot("velkin_record_"); }

// A fresh folder per test (the profile functions cache files by name).
std::string NewFolder(const std::string& name) { return unit::NewFolder(TempRoot(), name); }

// A context on a control file of the given text, a destination folder and a Windows folder that
// are temporary folders of this test.
struct Fixture {
  std::string root, dest, windows;
  RecordingDisplay display;
  TInstallContext ctx;

  // The destination lambda captures a copy of the path, so later reassignment of dest does not
  // change it. The global Settings are reset last, so flags set by an earlier test do not carry
  // over.
  explicit Fixture(const std::string& controlFile) {
    root = NewFolder("case");
    dest = root + "\\Ziel";
    windows = root + "\\Win";
    CreateDirectoryA(dest.c_str(), nullptr);
    CreateDirectoryA(windows.c_str(), nullptr);
    WriteBytes(root + "\\Setup.inf", controlFile);
    ctx.SetupFolder = root + "\\";
    ctx.ControlFile.reset(new TIniFile(root + "\\Setup.inf"));
    ctx.Registry.reset(new TRegistry());
    ctx.WindowsFolder = windows;
    const std::string d = dest;
    ctx.Destination = [d] { return d; };
    ctx.ProgramGroupLabel = [] { return std::string("Firma\\App"); };
    ctx.Display = &display;
    Settings = TStartupSettings();
  }
};

}  // namespace

// The text already in the buffer is gone afterwards, so the head replaces earlier lines rather
// than following them. An empty AppName yields "Inst_1_remove.exe", and "\" and ":" in the name
// become "_" in the file name while dots stay. The record keeps the name unchanged. StandardReg
// and Refluma are written as 0/1 from Settings.
TEST(RecordHead, LinesFromTheControlFileAndTheStartupSettings) {
  struct Case {
    const char* name;
    const char* settings;
    bool standardReg, refluma;
    const char* head;
  } cases[] = {
      {"all keys", "[Settings]\r\nAppName=\"Mein Programm\"\r\nCompany=Müller & Söhne\r\nVersion=2.0\r\n",
       true, false,
       ";Manuelle Deinstallation:\n"
       ";Ziehen Sie diese Datei auf \"Inst_Mein Programm_remove.exe\" im Windows-Ordner.\n"
       ";\n[Settings]\nSignature=\"#$Dravenz_Velkin$#\"\nAppName=\"Mein Programm\"\n"
       "Company=\"Müller & Söhne\"\nVersion=\"2.0\"\nStandardReg=1\nRefluma=0\n[Directories]\n"
       "MainDir=<dest>\n"},
      {"no keys", "[Settings]\r\n", false, true,
       ";Manuelle Deinstallation:\n"
       ";Ziehen Sie diese Datei auf \"Inst_1_remove.exe\" im Windows-Ordner.\n"
       ";\n[Settings]\nSignature=\"#$Dravenz_Velkin$#\"\nAppName=\"\"\nCompany=\"\"\n"
       "Version=\"\"\nStandardReg=0\nRefluma=1\n[Directories]\nMainDir=<dest>\n"},
      {"name with separators", "[Settings]\r\nAppName=a\\..\\b:c\r\n", false, false,
       ";Manuelle Deinstallation:\n"
       ";Ziehen Sie diese Datei auf \"Inst_a_.._b_c_remove.exe\" im Windows-Ordner.\n"
       ";\n[Settings]\nSignature=\"#$Dravenz_Velkin$#\"\nAppName=\"a\\..\\b:c\"\nCompany=\"\"\n"
       "Version=\"\"\nStandardReg=0\nRefluma=0\n[Directories]\nMainDir=<dest>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.settings);
    Settings.StandardReg = c.standardReg;
    Settings.Refluma = c.refluma;
    f.ctx.Record.Add("left over from before");
    AppendRecordHead(f.ctx);
    std::string expected = c.head;
    // "<dest>" is six characters long and appears once in each head.
    expected.replace(expected.find("<dest>"), 6, f.dest);
    EXPECT_EQ(Joined(f.ctx.Record), expected);
  }
}

// The literal is split after \xDF because a hex escape would otherwise swallow the following 'e',
// which is a hex digit. ö and ß must appear as single code-page bytes.
TEST(RecordSave, BytesAreCodePageLinesEachEndedByCrLfWithoutBom) {
  Fixture f("[Settings]\r\nAppName=Größe\r\n");
  Settings.StandardReg = true;
  AppendRecordHead(f.ctx);
  AppendFileLines(f.ctx, 1, "C:\\Daten\\ä.txt");
  AppendExtraFilesLines(f.ctx);
  AppendProgramPathLines(f.ctx);
  SaveRecordIfWanted(f.ctx);
  const std::string bytes = ReadBytes(f.dest + "\\Uninstall.inf");
  ASSERT_NE(bytes, "<missing>");
  // ";Manuelle Deinstallation:" is 25 bytes plus CR LF, so 27. Matching from offset 0 also shows
  // that no byte order mark comes first.
  EXPECT_EQ(bytes.substr(0, 27), ";Manuelle Deinstallation:\r\n");
  EXPECT_NE(bytes.find("AppName=\"Gr\xF6\xDF" "e\"\r\n"), std::string::npos);
  EXPECT_NE(bytes.find("File1=C:\\Daten\\\xE4.txt\r\n[ExtraFiles]\r\nExtraCount=1\r\n"
                       "ExFile1=C:\\Daten\\\xE4.txt\r\n[ProgramPath]\r\nPath=\""),
            std::string::npos);
  // The last 13 bytes are "\Firma\App" with the closing quote and CR LF: the program path ends in
  // the group label from the fixture.
  EXPECT_EQ(bytes.substr(bytes.size() - 13), "\\Firma\\App\"\r\n");
  // Every line break is CR LF, with no lone CR or LF and no blank line.
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      EXPECT_EQ(bytes[i - 1], '\r') << i;
    }
    if (bytes[i] == '\r') {
      EXPECT_EQ(bytes[i + 1], '\n') << i;
    }
  }
  EXPECT_EQ(bytes.find("\r\n\r\n"), std::string::npos);
  // Whole file equals the buffer's lines joined with CR LF.
  std::string expected;
  for (int i = 0; i < f.ctx.Record.Count(); ++i) expected += f.ctx.Record[i] + "\r\n";
  EXPECT_EQ(bytes, expected);
}

// The record is saved and the uninstaller copied to the Windows folder only when either flag is
// on. The staged vq32u$$.ex_ is gone in all four cases.
TEST(RecordSave, OnlyWhenStandardRegOrTheUninstallShortcutIsOn) {
  struct Case {
    bool standardReg, shortcut, saved;
  } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(IntToStr(c.standardReg) + IntToStr(c.shortcut));
    Fixture f("[Settings]\r\n");
    Settings.StandardReg = c.standardReg;
    Settings.CreateUninstallShortcut = c.shortcut;
    AppendRecordHead(f.ctx);
    WriteBytes(f.dest + "\\vq32u$$.ex_", "MZ uninstaller");
    PlaceUninstaller(f.ctx);
    SaveRecordIfWanted(f.ctx);
    EXPECT_EQ(FileExists(f.dest + "\\Uninstall.inf"), c.saved);
    EXPECT_EQ(ReadBytes(f.windows + "\\Inst_1_remove.exe"),
              c.saved ? "MZ uninstaller" : "<missing>");
    EXPECT_FALSE(FileExists(f.dest + "\\vq32u$$.ex_"));
  }
}

TEST(RecordSave, AnUnwritableRecordRaisesTheFileCreationError) {
  Fixture f("[Settings]\r\n");
  Settings.CreateUninstallShortcut = true;
  // The destination's parent folders don't exist, so creating the record fails with EFCreateError
  // naming the full path.
  f.ctx.Destination = [&f] { return f.root + "\\fehlt\\nicht"; };
  AppendRecordHead(f.ctx);
  try {
    SaveRecordIfWanted(f.ctx);
    FAIL() << "no error";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(),
              "Datei " + f.root + "\\fehlt\\nicht\\Uninstall.inf kann nicht erstellt werden");
  }
}

TEST(PlaceUninstaller, ReplacesAnOlderCopyAndKeepsTheNameInsideTheWindowsFolder) {
  // The "\" in "..\..\Böse" become "_", so the copy stays directly inside the Windows folder. An
  // older copy there is overwritten. The command line quotes both the uninstaller and the record
  // path.
  Fixture f("[Settings]\r\nAppName=..\\..\\Böse\r\n");
  Settings.StandardReg = true;
  const std::string placed = f.windows + "\\Inst_.._.._Böse_remove.exe";
  WriteBytes(placed, "old");
  WriteBytes(f.dest + "\\vq32u$$.ex_", "new");
  PlaceUninstaller(f.ctx);
  EXPECT_EQ(ReadBytes(placed), "new");
  EXPECT_FALSE(FileExists(f.dest + "\\vq32u$$.ex_"));
  EXPECT_EQ(UninstallCommandLine(f.ctx),
            "\"" + placed + "\" \"" + f.dest + "\\Uninstall.inf\"");
}

TEST(ExtraFiles, WrittenOnlyWhenFileLinesWereMade) {
  Fixture f("[Settings]\r\n");
  AppendExtraFilesLines(f.ctx);
  // With no file lines made yet, no ExtraFiles section is written.
  EXPECT_EQ(f.ctx.Record.Count(), 0);
  AppendFileLines(f.ctx, 1, "C:\\a.txt");
  AppendFileLines(f.ctx, 2, "");
  AppendFileLines(f.ctx, 3, "C:\\c.txt");
  AppendExtraFilesLines(f.ctx);
  // An empty file path still gets its numbered line, and ExtraCount counts it among the three.
  EXPECT_EQ(Joined(f.ctx.Record),
            "File1=C:\\a.txt\nFile2=\nFile3=C:\\c.txt\n[ExtraFiles]\nExtraCount=3\n"
            "ExFile1=C:\\a.txt\nExFile2=\nExFile3=C:\\c.txt\n");
}

// Without a section, one folder is assumed. A missing FolderN yields the destination path with "1"
// appended, created beside the destination. Zero or negative counts create nothing but are written
// as given. "0x2" counts as 2. Nested folders are created with their parents.
TEST(FolderStep, FolderCountsAndFolderLines) {
  struct Case {
    const char* name;
    const char* directories;  // the [Directories] section, or "" for none
    const char* lines;        // record lines after the step ("<dest>" stands for the folder)
    std::vector<const char*> created;  // below the destination's parent
  } cases[] = {
      {"missing section", "", "[ExtraDir]\nDirCount=1\nDir1=<dest>1\n", {"Ziel1"}},
      {"zero", "[Directories]\r\nFolderCount=0\r\nFolder1=\\X\r\n", "[ExtraDir]\nDirCount=0\n", {}},
      {"negative", "[Directories]\r\nFolderCount=-2\r\n", "[ExtraDir]\nDirCount=-2\n", {}},
      {"hexadecimal", "[Directories]\r\nFolderCount=0x2\r\nFolder1=\\A\r\nFolder2=\\B\\C\r\n",
       "[ExtraDir]\nDirCount=2\nDir1=<dest>\\A\nDir2=<dest>\\B\\C\n", {"Ziel\\A", "Ziel\\B\\C"}},
      {"nested", "[Directories]\r\nFolderCount=1\r\nFolder1=\\Daten\\Vorlagen\r\n",
       "[ExtraDir]\nDirCount=1\nDir1=<dest>\\Daten\\Vorlagen\n", {"Ziel\\Daten\\Vorlagen"}},
      {"missing folder key", "[Directories]\r\nFolderCount=2\r\nFolder2=\\Z\r\n",
       "[ExtraDir]\nDirCount=2\nDir1=<dest>1\nDir2=<dest>\\Z\n", {"Ziel1", "Ziel\\Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(std::string("[Settings]\r\n") + c.directories);
    CreateExtraFolders(f.ctx);
    std::string expected = c.lines;
    // Unlike the head test, "<dest>" can appear several times here, so every occurrence is
    // replaced.
    for (size_t p; (p = expected.find("<dest>")) != std::string::npos;)
      expected.replace(p, 6, f.dest);
    EXPECT_EQ(Joined(f.ctx.Record), expected);
    for (const char* folder : c.created)
      EXPECT_TRUE(DirectoryExists(f.root + "\\" + folder)) << folder;
    EXPECT_EQ(f.display.events.front(), "step:Setup erstellt Verzeichnisse...");
  }
}

// The count is converted before any ExtraDir line is added, so the buffer stays empty on error.
TEST(FolderStep, ACountThatIsNoNumberStopsBeforeAnyLine) {
  Fixture f("[Settings]\r\n[Directories]\r\nFolderCount=zwei\r\n");
  try {
    CreateExtraFolders(f.ctx);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'zwei' ist kein gültiger Integerwert");
  }
  EXPECT_EQ(f.ctx.Record.Count(), 0);
}

TEST(ListFile, StoredLinesDecodeByTheKeyAndKeepTheirLength) {
  // Stored 0x35 decodes to 0 and stored 0x34 to 0xFF, so decoding subtracts the key modulo 256,
  // one byte for one byte; an empty line stays empty.
  EXPECT_EQ(ListFileKey, 0x35);
  struct Case {
    std::string stored, plain;
  } cases[] = {
      {"", ""},
      {"\x35", std::string(1, '\0')},
      {"\x34", "\xFF"},
      {"\x90\x81\x9E\xA8\xA9\x9B\x9E\xA1\x9A\x92", "[Listfile]"},
      {std::string("\xFF\x00", 2), "\xCA\xCB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeListLine(c.stored), c.plain);
    EXPECT_EQ(EncodeListLine(c.plain), c.stored);
  }
  // A stored file with every kind of line break and an empty line, loaded as the run loads it.
  const std::string folder = NewFolder("list");
  const std::string plainText[] = {"[Listfile]", "FileCount=2", "", "1=%windir%\\ä.dll", "2=C:\\x"};
  // Mixed CR LF, lone LF and lone CR breaks, plus an empty line, must each end exactly one line
  // when loaded.
  std::string stored = EncodeListLine(plainText[0]) + "\r\n" + EncodeListLine(plainText[1]) +
                       "\n" + EncodeListLine(plainText[2]) + "\r" + EncodeListLine(plainText[3]) +
                       "\r\n" + EncodeListLine(plainText[4]);
  WriteBytes(folder + "\\(listfile)", stored);
  TStringList lines;
  lines.LoadFromFile(folder + "\\(listfile)");
  TStringList plain = DecodeListLines(lines);
  ASSERT_EQ(plain.Count(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(plain[i], plainText[i]);
  // Saved in plain form, the file is then read as INI. The section named "ListFile" finds
  // "[Listfile]" in any letter case, and "%windir%" comes back unexpanded.
  plain.SaveToFile(folder + "\\(listfile)");
  TIniFile ini(folder + "\\(listfile)");
  EXPECT_EQ(ini.ReadInteger("ListFile", "FileCount", 1), 2);
  EXPECT_EQ(ini.ReadString("Listfile", "1", ""), "%windir%\\ä.dll");
}
