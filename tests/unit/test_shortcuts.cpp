// Shell links through the shell's link object (save, read back, the file's own form) and the
// shortcut step's handling of the [Link<n>] sections, on real files in a temporary folder.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "Globals.h"
#include "InstallContext.h"
#include "StepShortcuts.h"
#include "shelllink.h"
#include "sysutils.h"
#include "unit_support.h"

using unit::WriteBytes;
using unit::ReadBytes;
using unit::Lines;

namespace {

std::string TempRoot() { return unit::TempRoot("velkin_lnk_"); }

// A fresh folder per test (the profile functions cache files by name).
std::string NewFolder(const std::string& name) { return unit::NewFolder(TempRoot(), name); }

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string n = fd.cFileName;
    if (n != "." && n != "..") names.push_back(n);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return names;
}

// COM as the application object sets it up: a single-threaded apartment on this thread.
class ComEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  void TearDown() override { CoUninitialize(); }
};
const auto* const kCom = ::testing::AddGlobalTestEnvironment(new ComEnvironment);

}  // namespace

// ---------------------------------------------------------------------------------------------
// The link object

TEST(ShellLink, SavedPartsReadBackThroughANewLinkObject) {
  struct Case {
    const char* name;
    std::string file, target, args, workDir, description;
  };
  const std::string dir = NewFolder("roundtrip");
  const std::vector<Case> cases = {
      {"plain", "Editor.lnk", "C:\\Programme\\App\\app.exe", "-x 1", "C:\\Programme\\App\\",
       "Startet die App"},
      {"blanks and code-page letters", "Übersicht für Jürgen.lnk",
       "C:\\Programme\\Große Firma\\Pröbe.exe", "\"C:\\Daten\\Mäuse.txt\" /ö",
       "C:\\Programme\\Große Firma\\", "Öffnet die Übersicht (ß)"},
      {"empty parts", "Leer.lnk", "C:\\x.exe", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir + "\\" + c.file;
    {
      TShellLink link;
      EXPECT_TRUE(link.SetPath(c.target));
      EXPECT_TRUE(link.SetArguments(c.args));
      EXPECT_TRUE(link.SetWorkingDirectory(c.workDir));
      EXPECT_TRUE(link.SetDescription(c.description));
      EXPECT_TRUE(link.Save(file));
    }
    // The file is a shell link: header size 0x4C and the link class's identifier.
    const std::string bytes = ReadBytes(file);
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x4C\0\0\0", 4));
    EXPECT_EQ(bytes.substr(4, 16),
              std::string("\x01\x14\x02\0\0\0\0\0\xC0\0\0\0\0\0\0\x46", 16));

    TShellLink back;
    ASSERT_TRUE(back.Load(file));
    EXPECT_EQ(back.Path(), c.target);
    EXPECT_EQ(back.Arguments(), c.args);
    EXPECT_EQ(back.WorkingDirectory(), c.workDir);
    EXPECT_EQ(back.Description(), c.description);
  }
}

TEST(ShellLink, ATargetInDoubleQuotesIsStoredAsThePathItself) {
  const std::string dir = NewFolder("quoted");
  {
    TShellLink link;
    link.SetPath("\"C:\\WINDOWS\\Inst_Meine App_remove.exe\"");
    link.SetArguments("\"C:\\Programme\\Meine App\\Uninstall.inf\"");
    link.Save(dir + "\\u.lnk");
  }
  TShellLink back;
  ASSERT_TRUE(back.Load(dir + "\\u.lnk"));
  EXPECT_EQ(back.Path(), "C:\\WINDOWS\\Inst_Meine App_remove.exe");
  EXPECT_EQ(back.Arguments(), "\"C:\\Programme\\Meine App\\Uninstall.inf\"");
}

TEST(ShellLink, SavingIntoAMissingFolderFailsAndWritesNothing) {
  const std::string dir = NewFolder("missing");
  TShellLink link;
  link.SetPath("C:\\x.exe");
  EXPECT_FALSE(link.Save(dir + "\\fehlt\\x.lnk"));
  EXPECT_FALSE(FileExists(dir + "\\fehlt\\x.lnk"));
  EXPECT_FALSE(DirectoryExists(dir + "\\fehlt"));
  TShellLink other;
  EXPECT_FALSE(other.Load(dir + "\\nichts.lnk"));
}

TEST(ShellLink, WithoutComTheObjectCannotBeMade) {
  bool raised = false;
  std::string message;
  std::thread worker([&] {
    try {
      TShellLink link;
    } catch (const EOSError& e) {
      raised = true;
      message = e.Message();
    }
  });
  worker.join();
  EXPECT_TRUE(raised);
  EXPECT_FALSE(message.empty());
}

// ---------------------------------------------------------------------------------------------
// The shortcut step with shortcuts in named folders

namespace {

struct StepFixture {
  std::string root, dest, windows;
  TInstallContext ctx;

  explicit StepFixture(const std::string& controlFile) {
    root = NewFolder("step");
    dest = root + "\\Ziel";
    windows = root + "\\Win";
    CreateDirectoryA(dest.c_str(), nullptr);
    CreateDirectoryA(windows.c_str(), nullptr);
    WriteBytes(root + "\\Setup.inf", Fill(controlFile));
    ctx.SetupFolder = root + "\\";
    ctx.ControlFile.reset(new TIniFile(root + "\\Setup.inf"));
    ctx.Registry.reset(new TRegistry());
    ctx.WindowsFolder = windows;
    const std::string d = dest;
    ctx.Destination = [d] { return d; };
    ctx.ProgramGroupLabel = [] { return std::string("(kein)"); };
    ctx.Folders.reset(new TSystemFolderSource(ctx.Destination));
    ctx.Paths.reset(new TTargetPaths(*ctx.Folders));
    Settings = TStartupSettings();
  }

  // "<root>" stands for the test's folder.
  std::string Fill(std::string s) const {
    for (size_t p; (p = s.find("<root>")) != std::string::npos;) s.replace(p, 6, root);
    return s;
  }
  std::vector<std::string> Fill(std::vector<std::string> v) const {
    for (auto& s : v) s = Fill(s);
    return v;
  }
};

struct Expected {
  std::string file, target, args, workDir, description;
};

void ExpectLink(const Expected& e) {
  SCOPED_TRACE(e.file);
  TShellLink link;
  ASSERT_TRUE(link.Load(e.file));
  EXPECT_EQ(link.Path(), e.target);
  EXPECT_EQ(link.Arguments(), e.args);
  EXPECT_EQ(link.WorkingDirectory(), e.workDir);
  EXPECT_EQ(link.Description(), e.description);
}

}  // namespace

TEST(ShortcutStep, LinkSectionsInNamedFolders) {
  StepFixture f(
      "[Links]\r\nLinkCount=7\r\n"
      // Target below the destination; the base folder becomes the destination folder.
      "[Link1]\r\nFolder=<root>\\A\r\nTitle=Editor\r\nFile=%selected%\\bin\\app.exe\r\n"
      "Params=-x \"eins zwei\"\r\nComment=Startet die App\r\n"
      // Relative: taken below the base folder that Link1 left. The folder ends with a
      // backslash; the record joins folder and name with a second one.
      "[Link2]\r\nFolder=<root>\\A\\\r\nFile=x\\hilfe\\app.hlp\r\n"
      // A folder that does not exist is not created; the path is recorded all the same.
      "[Link3]\r\nFolder=<root>\\fehlt\r\nTitle=Weg\r\nFile=C:\\x.exe\r\n"
      // A title that would lead out of its folder stays inside it.
      "[Link4]\r\nFolder=<root>\\A\r\nTitle=..\\..\\Böse:Name\r\nFile=C:\\y.exe\r\n"
      // No program named: no shortcut.
      "[Link5]\r\nFolder=<root>\\A\r\nTitle=Leer\r\n"
      // Relative folder parts are resolved, so the record names the real file.
      "[Link6]\r\nFolder=<root>\\A\\..\\B\r\nTitle=Über\r\nFile=%windir%\\notepad.exe\r\n"
      // A placeholder without a file name names no program either.
      "[Link7]\r\nFolder=<root>\\B\r\nTitle=Nur Ordner\r\nFile=%windir%\\\r\n");
  CreateDirectoryA((f.root + "\\A").c_str(), nullptr);
  CreateDirectoryA((f.root + "\\B").c_str(), nullptr);
  const std::string windir = GetWindowsFolder();

  CreateShortcuts(f.ctx, TShortcutChoice{"", false});

  EXPECT_EQ(Lines(f.ctx.Record),
            f.Fill({"[Links]", "LinkCount=7",
                    "[Link1]", "Path=\"<root>\\A\\Editor.lnk\"",
                    "[Link2]", "Path=\"<root>\\A\\\\Link.lnk\"",
                    "[Link3]", "Path=\"<root>\\fehlt\\Weg.lnk\"",
                    "[Link4]", "Path=\"<root>\\A\\.._.._Böse_Name.lnk\"",
                    "[Link5]",
                    "[Link6]", "Path=\"<root>\\B\\Über.lnk\"",
                    "[Link7]"}));
  ExpectLink({f.root + "\\A\\Editor.lnk", f.dest + "\\bin\\app.exe", "-x \"eins zwei\"",
              f.dest + "\\bin\\", "Startet die App"});
  ExpectLink({f.root + "\\A\\Link.lnk", f.dest + "\\hilfe\\app.hlp", "", f.dest + "\\hilfe\\",
              ""});
  ExpectLink({f.root + "\\A\\.._.._Böse_Name.lnk", "C:\\y.exe", "", "C:\\", ""});
  ExpectLink({f.root + "\\B\\Über.lnk", windir + "\\notepad.exe", "", windir + "\\", ""});
  EXPECT_FALSE(DirectoryExists(f.root + "\\fehlt"));
  EXPECT_EQ(FolderEntries(f.root + "\\A").size(), 3u);
  EXPECT_EQ(FolderEntries(f.root + "\\B").size(), 1u);
  EXPECT_EQ(FolderEntries(f.root).size(), 5u);  // Setup.inf, Ziel, Win, A, B
}

TEST(ShortcutStep, NoShortcutsWantedLeavesHeadersWithoutPathAndTheBaseFolderAlone) {
  StepFixture f(
      "[Links]\r\nLinkCount=2\r\n"
      "[Link1]\r\nFolder=<root>\\A\r\nTitle=Eins\r\nFile=%windir%\\eins.exe\r\n"
      "[Link2]\r\nFolder=%Desktop%\r\nTitle=Zwei\r\nFile=%selected%\\zwei.exe\r\n");
  CreateDirectoryA((f.root + "\\A").c_str(), nullptr);

  CreateShortcuts(f.ctx, TShortcutChoice{"", true});

  EXPECT_EQ(Lines(f.ctx.Record), (std::vector<std::string>{"[Links]", "LinkCount=2", "[Link1]",
                                                           "[Link2]"}));
  EXPECT_TRUE(FolderEntries(f.root + "\\A").empty());
  EXPECT_EQ(f.ctx.Paths->BaseFolder(), "");
}

TEST(ShortcutStep, CountsWithoutConfiguredShortcuts) {
  struct Case {
    const char* links;
    std::vector<std::string> record;
  } cases[] = {
      {"[Links]\r\nLinkCount=0\r\n", {}},
      // A negative count means no configured shortcut; the record never numbers below 1.
      {"[Links]\r\nLinkCount=-2\r\n", {}},
      {"[Links]\r\nLinkCount=$0\r\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.links);
    StepFixture f(c.links);
    CreateShortcuts(f.ctx, TShortcutChoice{"VelkinUnit" + IntToStr(GetCurrentProcessId()), false});
    EXPECT_EQ(Lines(f.ctx.Record), c.record);
  }
}

TEST(ShortcutStep, ACountThatIsNoNumberEndsTheStepBeforeAnyLine) {
  StepFixture f("[Links]\r\nLinkCount=zwei\r\n");
  try {
    CreateShortcuts(f.ctx, TShortcutChoice{"", true});
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'zwei' ist kein gültiger Integerwert");
  }
  EXPECT_EQ(f.ctx.Record.Count(), 0);
}

TEST(ShortcutFileName, KeepsTheNameInsideItsFolder) {
  EXPECT_EQ(ShortcutFileName("Editor"), "Editor.lnk");
  EXPECT_EQ(ShortcutFileName(""), "Link.lnk");
  EXPECT_EQ(ShortcutFileName("..\\..\\x"), ".._.._x.lnk");
  EXPECT_EQ(ShortcutFileName("a/b:c*d?e\"f<g>h|i\tj"), "a_b_c_d_e_f_g_h_i_j.lnk");
  EXPECT_EQ(ShortcutFileName("Größe (alt)"), "Größe (alt).lnk");
}

// An empty or blank program group: the shortcuts go into the program menu itself, and the record
// joins the Programs folder, the empty group and the file name with a backslash each.
TEST(ShortcutStep, ABlankProgramGroupPutsShortcutsIntoTheProgramMenuItself) {
  const std::string id = IntToStr(GetCurrentProcessId());
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(ShellFoldersKey, false));
  const std::string programs = reg.ReadString("Programs");
  ASSERT_FALSE(programs.empty());
  for (const std::string group : {"", "  "}) {
    SCOPED_TRACE("group \"" + group + "\"");
    StepFixture f("[Links]\r\nLinkCount=1\r\n"
                  "[Link1]\r\nTitle=VelkinUnit Direkt " + id + "\r\nFile=C:\\app.exe\r\n");
    f.ctx.ProgramGroupLabel = [group] { return group; };
    Settings.CreateUninstallShortcut = true;
    DisplayTitle = "VelkinUnit " + id + " 1.0";
    const std::string link = programs + "\\\\VelkinUnit Direkt " + id + ".lnk";
    const std::string uninstall = programs + "\\\\VelkinUnit " + id + " 1.0 deinstallieren.lnk";

    // No folder is made, and a section without Folder goes to the program group.
    CreateShortcuts(f.ctx, TShortcutChoice{group, false});

    EXPECT_EQ(Lines(f.ctx.Record),
              (std::vector<std::string>{"[Links]", "LinkCount=2", "[Link1]",
                                        "Path=\"" + link + "\"", "[Link2]",
                                        "Path=\"" + uninstall + "\""}));
    ExpectLink({programs + "\\VelkinUnit Direkt " + id + ".lnk", "C:\\app.exe", "", "C:\\", ""});
    ExpectLink({programs + "\\VelkinUnit " + id + " 1.0 deinstallieren.lnk",
                f.windows + "\\Inst_1_remove.exe", "\"" + f.dest + "\\Uninstall.inf\"",
                f.windows, "Deinstallation (Velkin)"});
    EXPECT_TRUE(DeleteFileA(link.c_str()));
    EXPECT_TRUE(DeleteFileA(uninstall.c_str()));
    Settings = TStartupSettings();
    DisplayTitle.clear();
  }
}

// A title that is given but empty names the file "Link.lnk", as a missing one does: a file named
// only ".lnk" would be hidden from most views and could not be told from another such one.
TEST(ShortcutStep, AnEmptyTitleNamesTheFileLikeAMissingOne) {
  StepFixture f("[Links]\r\nLinkCount=1\r\n"
                "[Link1]\r\nFolder=<root>\\A\r\nTitle=\r\nFile=C:\\app.exe\r\n");
  CreateDirectoryA((f.root + "\\A").c_str(), nullptr);

  CreateShortcuts(f.ctx, TShortcutChoice{"", false});

  EXPECT_EQ(Lines(f.ctx.Record),
            f.Fill({"[Links]", "LinkCount=1", "[Link1]", "Path=\"<root>\\A\\Link.lnk\""}));
  ExpectLink({f.root + "\\A\\Link.lnk", "C:\\app.exe", "", "C:\\", ""});
  EXPECT_EQ(FolderEntries(f.root + "\\A"), std::vector<std::string>{"Link.lnk"});
}
