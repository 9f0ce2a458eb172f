// The payload-file step with the real ZIP component on an archive made here, and the bar
// animation of the installation window.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "InstForm.h"
#include "InstallContext.h"
#include "MediaAndArchive.h"
#include "PayloadFiles.h"
#include "application.h"
#include "sysutils.h"
#include "unit_support.h"
#include "zipmaster.h"

using unit::WriteBytes;
using unit::ReadBytes;
using unit::StoredZip;
using unit::Joined;
using unit::RecordingDisplay;

namespace {

std::string TempRoot() { return unit::TempRoot("velkin_payload_"); }

class FixedFolders : public TFolderSource {
 public:
  std::string windows, destination;
  std::string WindowsFolder() override { return windows; }
  std::string DestinationFolder() override { return destination; }
  std::string RegistryText(HKEY, const std::string&, const std::string&) override { return ""; }
};

// The file step's context over Setup.szp in root and a list file, with fixed folders.
struct FileStep {
  FileStep(const std::string& root, const std::string& dest, const std::string& windows,
           const std::string& list, int count) {
    folders.windows = windows;
    folders.destination = dest;
    zip.Unattended = true;
    ctx.ArchiveFolder = root + "\\";
    ctx.Destination = [dest] { return dest; };
    ctx.Display = &display;
    ctx.Zip = &zip;
    ctx.ListFile.reset(new TMemIniFile(list));
    ctx.FileCount = count;
    ctx.Paths.reset(new TTargetPaths(folders));
    SelectArchive(ctx, ctx.ArchivePath());
  }
  FixedFolders folders;
  RecordingDisplay display;
  TZipMaster zip;
  TInstallContext ctx;
};

}  // namespace

TEST(PayloadFiles, EachEntryIsExtractedRecordedCopiedAndItsCopyRemoved) {
  const std::string root = TempRoot() + "\\files";
  const std::string dest = root + "\\Ziel";
  const std::string windows = root + "\\Win";
  ForceDirectories(dest);
  ForceDirectories(windows);
  WriteBytes(root + "\\Setup.szp", StoredZip({{"1", "eins"}, {"2", "zwei"}, {"3", "drei"},
                                              {"4", "vier"}, {"5", "fünf"}}));
  // Entry 1 goes below the destination folder (no placeholder met yet), 2 sets the base folder,
  // 3 follows it, 4 names no file, 5 is its own extracted copy.
  const std::string list = root + "\\(listfile)";
  WriteBytes(list, "[Listfile]\r\nFileCount=5\r\n1=Ziel\\Anfang\\a.txt\r\n"
                   "2=%WINDIR%\\System\\x.dll\r\n3=Ziel\\Hilfe\\y.hlp\r\n4=\r\n5=%selected%\\5\r\n");

  FileStep step(root, dest, windows, list, 5);
  TInstallContext& ctx = step.ctx;
  RecordingDisplay& display = step.display;

  PlacePayloadFiles(ctx);

  EXPECT_EQ(ReadBytes(dest + "\\Anfang\\a.txt"), "eins");
  EXPECT_EQ(ReadBytes(windows + "\\System\\x.dll"), "zwei");
  EXPECT_EQ(ReadBytes(windows + "\\Hilfe\\y.hlp"), "drei");
  EXPECT_EQ(ReadBytes(dest + "\\5"), "fünf");
  for (const char* gone : {"1", "2", "3", "4"})
    EXPECT_FALSE(FileExists(dest + "\\" + gone)) << gone;
  EXPECT_EQ(Joined(ctx.Record), "File1=" + dest + "\\Anfang\\a.txt\nFile2=" + windows +
                                    "\\System\\x.dll\nFile3=" + windows +
                                    "\\Hilfe\\y.hlp\nFile4=\nFile5=" + dest + "\\5\n");
  EXPECT_EQ(Joined(ctx.Scratch), "ExFile1=" + dest + "\\Anfang\\a.txt\nExFile2=" + windows +
                                     "\\System\\x.dll\nExFile3=" + windows +
                                     "\\Hilfe\\y.hlp\nExFile4=\nExFile5=" + dest + "\\5\n");
  EXPECT_EQ(ctx.ExtraFileCount, 5);
  EXPECT_EQ(ctx.Paths->BaseFolder(), dest + "\\");

  // The display of the second item, and the bar after each item.
  std::vector<std::string> second(display.events.begin() + 8, display.events.begin() + 16);
  EXPECT_EQ(second, (std::vector<std::string>{
                        "step:Setup extrahiert Dateien...",
                        "item:Datei \"%WINDIR%\\System\\x.dll\" wird extrahiert...",
                        "step:Setup kopiert Dateien...", "item:Verzeichnisse aktualisieren...",
                        "item:Datei \"" + windows + "\\System\\x.dll\" wird kopiert...",
                        "step:Setup entfernt temporäre Dateien...",
                        "item:Datei \"2\" wird entfernt...", "bar:40"}));
  std::vector<std::string> bars;
  for (const std::string& e : display.events)
    if (e.rfind("bar:", 0) == 0) bars.push_back(e);
  EXPECT_EQ(bars, (std::vector<std::string>{"bar:20", "bar:40", "bar:60", "bar:80", "bar:100"}));
}

// A file that is not placed is not recorded with its path: the uninstaller would delete what
// lies there, which may be a file of the user's that the installation never wrote.
TEST(PayloadFiles, AFileThatIsNotPlacedIsRecordedWithoutItsPath) {
  const std::string root = TempRoot() + "\\notplaced";
  const std::string dest = root + "\\Ziel";
  ForceDirectories(dest);
  // Entry 1 is damaged (one byte of its data changed), entry 2 is missing, entry 3 cannot be
  // copied (its target is held open by another program), entry 4 is placed.
  std::string archive = StoredZip({{"1", "neu eins"}, {"3", "neu drei"}, {"4", "neu vier"}});
  archive[30 + 1 + 2] ^= 0x20;
  WriteBytes(root + "\\Setup.szp", archive);
  // A file of the entry's name was left in the destination folder: it is not the entry.
  WriteBytes(dest + "\\2", "liegt da");
  const std::string list = root + "\\(listfile)";
  WriteBytes(list, "[Listfile]\r\nFileCount=4\r\n1=%selected%\\eins.txt\r\n"
                   "2=%selected%\\zwei.txt\r\n3=%selected%\\drei.txt\r\n4=%selected%\\vier.txt\r\n");
  for (const char* name : {"eins.txt", "zwei.txt", "drei.txt", "vier.txt"})
    WriteBytes(dest + "\\" + name, std::string("alt ") + name);
  HANDLE held = CreateFileA((dest + "\\drei.txt").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  FileStep step(root, dest, root, list, 4);
  TInstallContext& ctx = step.ctx;

  PlacePayloadFiles(ctx);
  CloseHandle(held);

  EXPECT_EQ(ReadBytes(dest + "\\eins.txt"), "alt eins.txt");
  EXPECT_EQ(ReadBytes(dest + "\\zwei.txt"), "alt zwei.txt");
  EXPECT_EQ(ReadBytes(dest + "\\drei.txt"), "alt drei.txt");
  EXPECT_EQ(ReadBytes(dest + "\\vier.txt"), "neu vier");
  EXPECT_EQ(ReadBytes(dest + "\\2"), "liegt da");
  for (const char* gone : {"1", "3", "4"}) EXPECT_FALSE(FileExists(dest + "\\" + gone)) << gone;
  // The numbered lines stay, in their order; only the placed file has its path.
  EXPECT_EQ(Joined(ctx.Record), "File1=\nFile2=\nFile3=\nFile4=" + dest + "\\vier.txt\n");
  EXPECT_EQ(Joined(ctx.Scratch),
            "ExFile1=\nExFile2=\nExFile3=\nExFile4=" + dest + "\\vier.txt\n");
  EXPECT_EQ(ctx.ExtraFileCount, 4);
}

// The record names each file by the full path of the file that was written: a drive-relative
// target is taken against the current folder of the copy (the destination folder), and "." or
// ".." and doubled backslashes do not reach the uninstaller, which runs in another folder.
TEST(PayloadFiles, FilesAreRecordedByTheFullPathOfTheFileWritten) {
  const std::string root = TempRoot() + "\\fullpath";
  const std::string dest = root + "\\Ziel";
  const std::string drive = dest.substr(0, 2);
  ForceDirectories(dest);
  WriteBytes(root + "\\Setup.szp",
             StoredZip({{"1", "oben"}, {"2", "punkt"}, {"3", "doppelt"}, {"4", "hier"}}));
  const std::string list = root + "\\(listfile)";
  WriteBytes(list, "[Listfile]\r\nFileCount=4\r\n1=" + drive + "..\\oben.txt\r\n"
                   "2=%selected%\\..\\.\\punkt.txt\r\n3=" + dest + "\\\\Unter\\\\doppelt.txt\r\n"
                   "4=" + drive + "hier.txt\r\n");

  FileStep step(root, dest, root, list, 4);
  PlacePayloadFiles(step.ctx);

  const std::string driveRoot = drive + "\\hier.txt";
  EXPECT_EQ(ReadBytes(root + "\\oben.txt"), "oben");
  EXPECT_EQ(ReadBytes(root + "\\punkt.txt"), "punkt");
  EXPECT_EQ(ReadBytes(dest + "\\Unter\\doppelt.txt"), "doppelt");
  EXPECT_EQ(ReadBytes(driveRoot), "hier");
  const std::string files = "1=" + root + "\\oben.txt\n2=" + root + "\\punkt.txt\n3=" + dest +
                            "\\Unter\\doppelt.txt\n4=" + driveRoot + "\n";
  std::string recorded, extra;
  for (size_t p = 0; p < files.size();) {
    const size_t end = files.find('\n', p) + 1;
    recorded += "File" + files.substr(p, end - p);
    extra += "ExFile" + files.substr(p, end - p);
    p = end;
  }
  EXPECT_EQ(Joined(step.ctx.Record), recorded);
  EXPECT_EQ(Joined(step.ctx.Scratch), extra);
  // The item line still names the target as the list file resolves it.
  EXPECT_NE(std::find(step.display.events.begin(), step.display.events.end(),
                      "item:Datei \"" + drive + "..\\oben.txt\" wird kopiert..."),
            step.display.events.end());
  DeleteFileA(driveRoot.c_str());
}

// A copy or deletion of a large file blocks the run for a long time, with nothing painted
// meanwhile: the lines that name it are painted before it starts. Small files keep the pace of
// one paint per screen frame.
TEST(PayloadFiles, TheLinesArePaintedBeforeALargeFileIsCopiedOrRemoved) {
  const std::string root = TempRoot() + "\\large";
  const std::string dest = root + "\\Ziel";
  ForceDirectories(dest);
  const size_t mib = 1024 * 1024;
  WriteBytes(root + "\\Setup.szp", StoredZip({{"1", std::string(mib - 1, 'a')},
                                                {"2", std::string(mib, 'b')},
                                                {"3", std::string(3 * mib, 'c')}}));
  const std::string list = root + "\\(listfile)";
  WriteBytes(list, "[Listfile]\r\nFileCount=3\r\n1=%selected%\\klein.bin\r\n"
                   "2=%selected%\\mittel.bin\r\n3=%selected%\\gross.bin\r\n");

  FileStep step(root, dest, root, list, 3);
  PlacePayloadFiles(step.ctx);

  EXPECT_EQ(ReadBytes(dest + "\\klein.bin").size(), mib - 1);
  EXPECT_EQ(ReadBytes(dest + "\\mittel.bin").size(), mib);
  EXPECT_EQ(ReadBytes(dest + "\\gross.bin").size(), 3 * mib);
  const std::vector<std::string>& e = step.display.events;
  const std::vector<std::string> first(e.begin(), e.begin() + 8);
  EXPECT_EQ(first, (std::vector<std::string>{
                       "step:Setup extrahiert Dateien...",
                       "item:Datei \"%selected%\\klein.bin\" wird extrahiert...",
                       "step:Setup kopiert Dateien...", "item:Verzeichnisse aktualisieren...",
                       "item:Datei \"" + dest + "\\klein.bin\" wird kopiert...",
                       "step:Setup entfernt temporäre Dateien...",
                       "item:Datei \"1\" wird entfernt...", "bar:33"}));
  for (const char* n : {"2", "3"}) {
    SCOPED_TRACE(n);
    const std::string name = std::string(n) == "2" ? "mittel.bin" : "gross.bin";
    const auto copying = std::find(e.begin(), e.end(),
                                   "item:Datei \"" + dest + "\\" + name + "\" wird kopiert...");
    ASSERT_NE(copying, e.end());
    const std::vector<std::string> rest(copying, std::min(e.end(), copying + 6));
    EXPECT_EQ(rest, (std::vector<std::string>{
                        "item:Datei \"" + dest + "\\" + name + "\" wird kopiert...", "flush",
                        "step:Setup entfernt temporäre Dateien...",
                        "item:Datei \"" + std::string(n) + "\" wird entfernt...", "flush",
                        std::string(n) == "2" ? "bar:66" : "bar:100"}));
  }
}

TEST(PayloadFiles, NoRoundsForACountOfZeroOrLess) {
  for (int count : {0, -3}) {
    RecordingDisplay display;
    TInstallContext ctx;
    ctx.Display = &display;
    ctx.FileCount = count;
    PlacePayloadFiles(ctx);
    EXPECT_TRUE(display.events.empty());
    EXPECT_EQ(ctx.Record.Count(), 0);
  }
}

TEST(InstallWindow, TheAnimationFillsTheBarFromAlternateSides) {
  TApplication app;
  app.Initialize();
  Install = new TInstall();
  TALProgressBar& bar = Install->ProgressBar1;
  EXPECT_EQ(bar.Max(), 30);
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.Direction(), pdLeftToRight);
  for (int i = 1; i < 30; ++i) Install->Animation1Timer();
  EXPECT_EQ(bar.Position(), 29);
  Install->Animation1Timer();  // reaches Max: starts again from the other side
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.Direction(), pdRightToLeft);
  for (int i = 0; i < 30; ++i) Install->Animation1Timer();
  EXPECT_EQ(bar.Position(), 0);
  EXPECT_EQ(bar.Direction(), pdLeftToRight);
  Install->Animation1Timer();
  EXPECT_EQ(bar.Position(), 1);
  delete Install;
  Install = nullptr;
}

// The bar has its design bounds (368 inner columns between its borders), and the window's other
// controls keep clear of it and of each other, inside the client area.
TEST(InstallWindow, TheBarHasItsDesignBoundsAndTheControlsFitAroundIt) {
  TApplication app;
  app.Initialize();
  Install = new TInstall();
  const RECT bar = Install->ProgressBar1.BoundsRect();
  EXPECT_EQ(bar.left, 50);
  EXPECT_EQ(bar.top, 201);
  EXPECT_EQ(bar.right - bar.left, 370);
  EXPECT_EQ(bar.bottom - bar.top, 17);

  struct Placed {
    const char* name;
    RECT r;
  };
  const std::vector<Placed> controls = {
      {"Panel3", Install->Panel3.BoundsRect()},  {"Bevel2", Install->Bevel2.BoundsRect()},
      {"Label12", Install->Label12.BoundsRect()}, {"Label2", Install->Label2.BoundsRect()},
      {"ProgressBar1", bar},                      {"Label5", Install->Label5.BoundsRect()},
      {"Panel1", Install->Panel1.BoundsRect()}};
  for (size_t i = 0; i < controls.size(); ++i) {
    const RECT& a = controls[i].r;
    EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= 492 && a.bottom <= 354)
        << controls[i].name;
    for (size_t j = i + 1; j < controls.size(); ++j) {
      RECT both;
      EXPECT_FALSE(IntersectRect(&both, &a, &controls[j].r))
          << controls[i].name << " and " << controls[j].name;
    }
  }
  delete Install;
  Install = nullptr;
}
