// The component-programs step with the real ZIP component on archives made here, holding a small
// program that logs how it was started; the follow-up programs; and how a command text becomes
// the program that is started.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "InstallContext.h"
#include "MediaAndArchive.h"
#include "StepComponents.h"
#include "sysutils.h"
#include "unit_support.h"
#include "zipmaster.h"

using unit::WriteBytes;
using unit::StoredZip;
using unit::RecordingDisplay;

namespace {

// Each file of tests gets its own prefix, so its folders stay apart from those of other test
// files.
std::string TempRoot() { return unit::TempRoot("velkin_components_"); }

// A fresh folder of its own for each case.
std::string CaseFolder(const std::string& name) {
  // ForceDirectories creates the missing parent folders as well.
  const std::string dir = TempRoot() + "\\" + name;
  ForceDirectories(dir);
  return dir;
}

// Returns an empty string when the file cannot be opened, so a missing file reads the same as an
// empty one. The share flags allow reading a file that another process still holds open. The loop
// ends when a read fails or returns zero bytes, which marks the end of the file.
std::string ReadBytes(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "";
  std::string bytes;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  CloseHandle(h);
  return bytes;
}

// The logging stand-in program, as bytes.
const std::string& Marker() {
  // Read on the first call and cached. If the read gives nothing, the cache stays empty and the
  // next call tries again.
  static std::string bytes;
  if (bytes.empty()) {
    // COMPONENT_MARKER_EXE is prefixed with "Z:", and its forward slashes become backslashes so
    // that CreateFileA gets a Windows path.
    std::string path = std::string("Z:") + COMPONENT_MARKER_EXE;
    for (char& c : path)
      if (c == '/') c = '\\';
    bytes = ReadBytes(path);
  }
  return bytes;
}

// Splits at CR LF only. A final CR LF adds no empty entry ("a\r\nb\r\n" gives {"a", "b"}), and
// empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// The log of the stand-in programs started from now on, with folders in lower case and without
// a trailing backslash, so that lines compare with what the test expects.
class MarkerLog {
 public:
  // Deleting the old log first keeps lines from earlier runs out. Programs started later by this
  // process inherit the environment variable and so learn where to write.
  explicit MarkerLog(const std::string& folder) : path_(folder + "\\marker.log") {
    DeleteFileA(path_.c_str());
    SetEnvironmentVariableA("VELKIN_MARKER_LOG", path_.c_str());
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines = SplitLines(ReadBytes(path_));
    for (std::string& l : lines) {
      l = AnsiLowerCase(l);
      // Only the first backslash that stands right before a bar is removed: "c:\\w\\|x" becomes
      // "c:\\w|x".
      const size_t bar = l.find("\\|");
      if (bar != std::string::npos) l.erase(bar, 1);
    }
    return lines;
  }

 private:
  std::string path_;
};

std::string Lower(const std::string& s) { return AnsiLowerCase(s); }

// A work folder with a payload archive Setup.szp that holds the given inner archive, ready for
// the component-programs step.
struct ComponentRun {
  std::string work;
  RecordingDisplay display;
  TZipMaster zip;
  TInstallContext ctx;

  // The work folder lies one level below the case folder, so the files that the step writes
  // outside it still fall inside this case's own folder.
  explicit ComponentRun(const std::string& name) : work(CaseFolder(name) + "\\velq_inst") {
    ForceDirectories(work);
    zip.Unattended = true;
    ctx.WorkFolder = work;
    // ArchiveFolder ends with a backslash and WorkFolder does not. The expected paths below are
    // built on WorkFolder.
    ctx.ArchiveFolder = work + "\\";
    ctx.Display = &display;
    ctx.Zip = &zip;
  }
  // Writes the payload as a stored zip at ctx.ArchivePath() and makes it the archive of the
  // context before the step runs.
  void Archive(const std::vector<std::pair<std::string, std::string>>& entries) {
    WriteBytes(ctx.ArchivePath(), StoredZip(entries));
    SelectArchive(ctx, ctx.ArchivePath());
  }
  // Lists only the top level, in the order FindFirstFileA/FindNextFileA return it. Subfolders
  // appear as plain names, and "." and ".." are left out.
  std::vector<std::string> WorkFiles() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((work + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string n = fd.cFileName;
      if (n != "." && n != "..") names.push_back(n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return names;
  }
};

}  // namespace

TEST(ComponentPrograms, RunOneAfterAnotherEachInItsFolderAndAreRemovedAgain) {
  // Without the program bytes every archive below would hold empty executables, so the case stops
  // here.
  ASSERT_FALSE(Marker().empty());
  ComponentRun run("order");
  MarkerLog log(run.work);
  const std::string exec =
      "[General]\r\nAppCount=2\r\n"
      "[1]\r\nFileCount=2\r\nFile1=setup.exe\r\nFile2=data.cab\r\nExecutableFile=setup.exe /q\r\n"
      "[2]\r\nFile1=upd.exe\r\nExecutableFile=upd.exe\r\n";
  // The outer archive holds "to_execute", an inner archive whose "$$exec.ini" names the files of
  // each numbered section and the command to run. Section 2 has no FileCount but one File1 entry.
  run.Archive({{"(listfile)", "x"},
               {"to_execute", StoredZip({{"$$exec.ini", exec},
                                         {"setup.exe", Marker()},
                                         {"data.cab", "Daten"},
                                         {"upd.exe", Marker()}})}});

  RunComponentPrograms(run.ctx);

  const std::string w = Lower(run.work);
  // Each program logs its start folder, its own path and its arguments, then an end line with the
  // arguments. Program 1 finishes before program 2 starts, and each runs in its own appRunN
  // folder.
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "start|" + w + "\\apprun1|" + w + "\\apprun1\\setup.exe|/q",
                             "end|/q",
                             "start|" + w + "\\apprun2|" + w + "\\apprun2\\upd.exe|",
                             "end|",
                         }));
  // Only the payload archive and the log are left; the payload archive is current again.
  EXPECT_EQ(run.WorkFiles(), (std::vector<std::string>{"marker.log", "Setup.szp"}));
  // Once the step ends, the zip component has the payload archive selected again instead of the
  // inner one.
  EXPECT_EQ(run.zip.ZipFileName(), run.ctx.ArchivePath());
  EXPECT_EQ(run.display.events,
            (std::vector<std::string>{"step:Systemkomponenten werden installiert...", "item:"}));
}

// A program that leaves files of its own keeps its folder; a program that cannot be started, or
// whose name points out of its folder, is passed over; its entries are removed all the same, but
// never a file outside the program's folder; the exit code does not matter.
TEST(ComponentPrograms, FailuresAndLeftOversDoNotStopTheStep) {
  ComponentRun run("failures");
  MarkerLog log(run.work);
  // Files that hostile names in the control file point at.
  WriteBytes(run.work + "\\fremd.exe", Marker());
  WriteBytes(run.work + "\\opfer.txt", "bleibt");
  // Section 1 leaves a file of its own. The executable of section 2 is missing from the archive.
  // Section 3 names files above its folder. Section 4 gives its program without an extension and
  // ends with exit code 5.
  const std::string exec =
      "[General]\r\nAppCount=4\r\n"
      "[1]\r\nFile1=eins.exe\r\nExecutableFile=eins.exe /leave\r\n"
      "[2]\r\nFileCount=1\r\nFile1=daten.txt\r\nExecutableFile=fehlt.exe\r\n"
      "[3]\r\nFileCount=2\r\nFile1=drei.txt\r\nFile2=..\\opfer.txt\r\n"
      "ExecutableFile=..\\fremd.exe /boese\r\n"
      "[4]\r\nFile1=vier.exe\r\nExecutableFile=vier /exit:5\r\n";
  run.Archive({{"to_execute", StoredZip({{"$$exec.ini", exec},
                                         {"eins.exe", Marker()},
                                         {"daten.txt", "d"},
                                         {"drei.txt", "d"},
                                         {"vier.exe", Marker()}})}});

  RunComponentPrograms(run.ctx);

  const std::string w = Lower(run.work);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "start|" + w + "\\apprun1|" + w + "\\apprun1\\eins.exe|/leave",
                             "end|/leave",
                             "start|" + w + "\\apprun4|" + w + "\\apprun4\\vier.exe|/exit:5",
                             "end|/exit:5",
                         }));
  // appRun1 stays because it still holds a file that its section does not list, while the other
  // appRun folders are removed. fremd.exe and opfer.txt, which section 3 pointed at, are still
  // there.
  EXPECT_EQ(run.WorkFiles(), (std::vector<std::string>{"appRun1", "fremd.exe", "marker.log",
                                                       "opfer.txt", "Setup.szp"}));
  EXPECT_EQ(ReadBytes(run.work + "\\appRun1\\eigene.txt"), "");
  // The file listed in section 1 is deleted even though its folder stays.
  EXPECT_FALSE(FileExists(run.work + "\\appRun1\\eins.exe"));
  EXPECT_EQ(ReadBytes(run.work + "\\opfer.txt"), "bleibt");
  EXPECT_EQ(run.zip.ZipFileName(), run.ctx.ArchivePath());
}

// Without an inner archive nothing runs, also when an interrupted installation left one in the
// work folder.
TEST(ComponentPrograms, NothingRunsWithoutAnInnerArchive) {
  ComponentRun run("missing");
  MarkerLog log(run.work);
  // A stale inner archive in the work folder is neither run nor left behind, because only
  // Setup.szp remains afterwards.
  WriteBytes(run.work + "\\to_execute",
             StoredZip({{"$$exec.ini", "[General]\r\nAppCount=1\r\n[1]\r\nFile1=alt.exe\r\n"
                                       "ExecutableFile=alt.exe\r\n"},
                        {"alt.exe", Marker()}}));
  run.Archive({{"(listfile)", "x"}});

  RunComponentPrograms(run.ctx);

  EXPECT_EQ(ReadBytes(run.work + "\\marker.log"), "");
  EXPECT_EQ(run.WorkFiles(), (std::vector<std::string>{"Setup.szp"}));
  EXPECT_EQ(run.zip.ZipFileName(), run.ctx.ArchivePath());
  // The payload archive is still current and its entries are still readable.
  EXPECT_FALSE(run.zip.Entries().empty());
}

TEST(ProgramStart, TheProgramAtTheFrontOfTheTextInDoubleQuotes) {
  const std::string root = CaseFolder("resolve");
  const std::string dir = root + "\\medium\\";
  ForceDirectories(dir + "Treiber Paket");
  for (const char* f : {"setup.exe", "my setup.exe", "tool", "Treiber Paket\\install.exe"})
    WriteBytes(dir + f, "MZ");
  WriteBytes(root + "\\fremd.exe", "MZ");
  ForceDirectories(dir + "ordner.exe");

  struct Case {
    TProgramName names;
    std::string text;
    std::string program;  // empty: no program
    std::string rest;
  };
  // Plain accepts only a file directly in the folder. BelowFolder also accepts subfolders, but
  // never "..", a path starting at the root, an absolute path or a network path.
  const TProgramName P = TProgramName::Plain, B = TProgramName::BelowFolder;
  // Without an extension ".exe" is tried. An unquoted name may contain spaces ("my setup.exe"). A
  // file without an extension ("tool") is accepted, but a folder named like a program is not, and
  // neither is an unclosed quote.
  const Case cases[] = {
      {P, "setup.exe /q", "setup.exe", " /q"},
      {P, "setup.exe", "setup.exe", ""},
      {P, "  setup.exe  a  b", "setup.exe", "  a  b"},
      {P, "setup /q", "setup.exe", " /q"},
      {P, "my setup.exe -x", "my setup.exe", " -x"},
      {P, "\"my setup.exe\" -x", "my setup.exe", " -x"},
      {P, "\"setup\"", "setup.exe", ""},
      {P, "tool an", "tool", " an"},
      {P, "", "", ""},
      {P, "   ", "", ""},
      {P, "fehlt.exe /q", "", ""},
      {P, "ordner.exe", "", ""},
      {P, "\"setup.exe", "", ""},
      {P, "Treiber Paket\\install.exe", "", ""},
      {P, "..\\..\\fremd.exe", "", ""},
      {P, root + "\\fremd.exe", "", ""},
      {B, "Treiber Paket\\install.exe /s", "Treiber Paket\\install.exe", " /s"},
      {B, "\"Treiber Paket\\install\" /s", "Treiber Paket\\install.exe", " /s"},
      {B, "setup.exe", "setup.exe", ""},
      {B, "..\\fremd.exe", "", ""},
      {B, "Treiber Paket\\..\\..\\fremd.exe", "", ""},
      {B, "\\fremd.exe", "", ""},
      {B, root + "\\fremd.exe", "", ""},
      {B, "\\\\server\\share\\setup.exe", "", ""},
  };
  for (const Case& c : cases) {
    TProgramStart start;
    // Program is the folder joined with the name. CommandLine is the quoted program followed by
    // the rest of the text exactly as written, leading spaces included.
    const bool found = ResolveProgramStart(dir, c.text, c.names, start);
    if (c.program.empty()) {
      EXPECT_FALSE(found) << c.text << " -> " << start.Program;
      continue;
    }
    ASSERT_TRUE(found) << c.text;
    EXPECT_EQ(start.Program, dir + c.program) << c.text;
    EXPECT_EQ(start.CommandLine, "\"" + dir + c.program + "\"" + c.rest) << c.text;
  }
}

// CmpCount=5 lists five commands. A command with no ExStyle, or with ExStyle "after_inst" in any
// case, runs, while "before_inst" is skipped, and so is a missing program. Each command runs from
// the setup folder itself.
TEST(FollowUpPrograms, OnlyAfterInstStylesRunFromTheSetupFolderInOrder) {
  const std::string medium = CaseFolder("Follow Up Medium");
  MarkerLog log(medium);
  ForceDirectories(medium + "\\Treiber Paket");
  WriteBytes(medium + "\\Treiber Paket\\install.exe", Marker());
  WriteBytes(medium + "\\x.exe", Marker());
  WriteBytes(medium + "\\Setup.inf",
             "[ComponentInstall]\r\nCmpCount=5\r\n"
             "CmpFile1=Treiber Paket\\install.exe /a\r\n"
             "ExStyle2=before_inst\r\nCmpFile2=x.exe /zwei\r\n"
             "CmpFile3=x.exe /drei\r\n"
             "ExStyle4=AFTER_INST\r\nCmpFile4=x /vier\r\n"
             "CmpFile5=fehlt.exe\r\n");
  const TIniFile inf(medium + "\\Setup.inf");

  // The folder is passed with a trailing backslash. In the log, after normalising, the start
  // folder appears without one.
  RunFollowUpProgramsFrom(inf, medium + "\\");

  const std::string m = Lower(medium);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "start|" + m + "|" + m + "\\treiber paket\\install.exe|/a",
                             "end|/a",
                             "start|" + m + "|" + m + "\\x.exe|/drei",
                             "end|/drei",
                             "start|" + m + "|" + m + "\\x.exe|/vier",
                             "end|/vier",
                         }));
}

// A missing CmpCount, zero or a negative count starts nothing. A count that is not a number throws
// EConvertError before any program starts.
TEST(FollowUpPrograms, CountsThatStartNothingAndACountThatIsNoNumber) {
  const std::string medium = CaseFolder("counts");
  MarkerLog log(medium);
  WriteBytes(medium + "\\x.exe", Marker());
  const char* const quiet[] = {"[ComponentInstall]\r\nCmpFile1=x.exe\r\n",
                               "[ComponentInstall]\r\nCmpCount=0\r\nCmpFile1=x.exe\r\n",
                               "[ComponentInstall]\r\nCmpCount=-2\r\nCmpFile1=x.exe\r\n"};
  int n = 0;
  for (const char* text : quiet) {
    // The numbered names keep the three control files apart.
    const std::string path = medium + "\\Setup" + IntToStr(++n) + ".inf";
    WriteBytes(path, text);
    RunFollowUpProgramsFrom(TIniFile(path), medium + "\\");
  }
  EXPECT_EQ(ReadBytes(medium + "\\marker.log"), "");

  const std::string bad = medium + "\\SetupBad.inf";
  WriteBytes(bad, "[ComponentInstall]\r\nCmpCount=zwei\r\nCmpFile1=x.exe\r\n");
  try {
    RunFollowUpProgramsFrom(TIniFile(bad), medium + "\\");
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'zwei' ist kein gültiger Integerwert");
  }
  EXPECT_EQ(ReadBytes(medium + "\\marker.log"), "");
}
