// The installation run of the real Setup.exe: a medium is built, the wizard is walked as a person
// would, and then the machine is checked: placed files and folders, the installed uninstaller,
// the work folder, and the saved Uninstall.inf byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "driver.h"
#include "scenario.h"

using namespace e2e;

namespace {

const DWORD kRunTimeoutMs = 60000;

struct MediumSpec {
  // [Settings] lines in order, as key/value pairs (AppName comes first and is unique per test).
  std::vector<std::pair<std::string, std::string>> settings;
  // Raw further sections of Setup.inf (appended as they stand).
  std::string extraInf;
  std::vector<Payload> files;
  std::string listfile;     // raw decoded list file instead of one made from files
  bool omitListfile = false;
  bool withUninstaller = true;
  int split = 0;
};

std::string Describe(const MediumSpec& m) {
  std::string inf = "[Settings]\r\n";
  for (auto& kv : m.settings) inf += kv.first + "=" + kv.second + "\r\n";
  if (m.split) inf += "Splitted=true\r\nSplitFileCount=" + std::to_string(m.split) + "\r\n";
  inf += m.extraInf;
  std::string more;
  if (!m.listfile.empty()) more += ", \"listfile\": " + Json(m.listfile);
  if (m.omitListfile) more += ", \"omit_listfile\": true";
  if (m.split) more += ", \"split\": " + std::to_string(m.split);
  return MediumJson(inf, m.files, more, m.withUninstaller);
}

// A unique application name per test, so that installed uninstallers never collide.
std::string UniqueAppName(const std::string& tag) {
  return "VelkinE2E " + tag + " " + std::to_string(GetCurrentProcessId());
}

// Waits for the finish page, which has replaced the installation window, and ends the program.
void ExpectFinishPageAndEnd(Program& p) {
  WaitWindow(p, "TReady", "", kRunTimeoutMs);
  EXPECT_FALSE(FindTopLevel({"TInstall", "", p.Pid()}));
  FinishAndEnd(p, kRunTimeoutMs);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TEST(InstallRun, NonSplitMediumReachesTheFinishPage) {
  const std::string app = UniqueAppName("plain");
  Medium m("plain");
  TempFolder t("plain-target");
  const std::string dest = t.Path("Firma\\App 1.0");
  MediumSpec desc;
  desc.settings = {{"AppName", app}, {"Version", "1.0"}, {"Company", "Firma"},
                   {"StandardReg", "1"}, {"CreateUninstallShortcut", "0"}};
  desc.extraInf = "[Directories]\r\nFolderCount=1\r\nFolder1=\\Daten\\Vorlagen\r\n"
                  "[Registry]\r\nRegCount=0\r\n[Links]\r\nLinkCount=0\r\n";
  desc.files = {{"%selected%\\bin\\a.exe", "MZ a"}};
  m.Build(Describe(desc));

  Program p = m.StartSetup();
  WalkToInstall(p, dest);
  WaitWindow(p, "TInstall", "Setup.");
  ExpectFinishPageAndEnd(p);

  EXPECT_EQ(ReadFileBytes(dest + "\\bin\\a.exe").value_or("<fehlt>"), "MZ a");
  EXPECT_TRUE(FolderExists(dest + "\\Daten\\Vorlagen"));
  EXPECT_FALSE(FileExists(dest + "\\1"));
  EXPECT_FALSE(FileExists(dest + "\\vq32u$$.ex_"));
  EXPECT_EQ(ReadFileBytes(InstalledUninstaller(app)).value_or("<fehlt>"),
            "MZ Deinstallation");
  // The archive beside the setup program stays; the work folder is gone.
  EXPECT_TRUE(FileExists(m.Path("Setup.szp")));
  EXPECT_FALSE(FolderExists(WorkFolder()));

  std::vector<std::string> record = Head(app, "Firma", "1.0", true, false, dest);
  Append(record, {"[Files]", "FileCount=1", "File1=" + dest + "\\bin\\a.exe", "[ExtraFiles]",
                  "ExtraCount=1", "ExFile1=" + dest + "\\bin\\a.exe", "[ExtraDir]", "DirCount=1",
                  "Dir1=" + dest + "\\Daten\\Vorlagen"});
  Append(record, Tail());
  EXPECT_EQ(ReadFileBytes(dest + "\\Uninstall.inf").value_or("<fehlt>"), Lines(record));
  RemoveInstalledUninstaller(app);
}

// ---------------------------------------------------------------------------------------------
// Split media

namespace {

const char* const kInsertCaption = "Installationsmedium einlegen - Velkin";

std::string InsertText(int medium) {
  return "Bitte legen Sie Medium " + std::to_string(medium) + " ein und klicken Sie auf [OK]!";
}

std::string NotFoundText(const std::string& part, const std::string& folder) {
  return "Die Installationsdatei\r    \"" + part + "\"\rkonnte im Pfad\r    \"" + folder +
         "\"\rnicht gefunden werden. Bitte geben Sie den Pfad an, indem sich die Datei befindet!";
}

void AnswerBox(const Program& p, const std::string& caption, const std::string& text) {
  MsgBox box = WaitMessageBox(p);
  box.Expect(caption, text);
  box.Press(IDOK);
}

MediumSpec SplitSpec(const std::string& app, int parts) {
  MediumSpec desc;
  desc.settings = {{"AppName", app}, {"Version", "2.0"}, {"Company", "Firma"},
                   {"StandardReg", "1"}};
  desc.extraInf = "[Directories]\r\nFolderCount=0\r\n[Registry]\r\nRegCount=0\r\n"
                  "[Links]\r\nLinkCount=0\r\n";
  // Stored, not deflated, so that the archive is large enough to be cut into parts.
  desc.files = {{"%selected%\\eins.txt", std::string(3000, 'e')},
                {"%selected%\\zwei.txt", std::string(3000, 'z')}};
  desc.split = parts;
  return desc;
}

std::vector<std::string> SplitRecord(const std::string& app, const std::string& dest) {
  std::vector<std::string> r = Head(app, "Firma", "2.0", true, false, dest);
  Append(r, {"[Files]", "FileCount=2", "File1=" + dest + "\\eins.txt", "File2=" + dest +
             "\\zwei.txt", "[ExtraFiles]", "ExtraCount=2", "ExFile1=" + dest + "\\eins.txt",
             "ExFile2=" + dest + "\\zwei.txt", "[ExtraDir]", "DirCount=0"});
  Append(r, Tail());
  return r;
}

}  // namespace

TEST(SplitMedia, AllPartsBesideTheSetupProgram) {
  const std::string app = UniqueAppName("split");
  Medium m("split");
  TempFolder t("split-target");
  const std::string dest = t.Path("App");
  m.Build(Describe(SplitSpec(app, 2)));
  ASSERT_TRUE(FileExists(m.Path("Disk2.id")));
  ASSERT_FALSE(FileExists(m.Path("Setup.szp")));

  Program p = m.StartSetup();
  WalkToInstall(p, dest);
  AnswerBox(p, kInsertCaption, InsertText(2));
  AnswerBox(p, kInsertCaption, InsertText(3));
  AnswerBox(p, kInsertCaption, InsertText(1));
  ExpectFinishPageAndEnd(p);

  EXPECT_EQ(ReadFileBytes(dest + "\\eins.txt").value_or(""), std::string(3000, 'e'));
  EXPECT_EQ(ReadFileBytes(dest + "\\zwei.txt").value_or(""), std::string(3000, 'z'));
  // The joined archive and the work folder are removed, the parts stay.
  EXPECT_FALSE(FolderExists(WorkFolder()));
  EXPECT_TRUE(FileExists(m.Path("Disk1.id")));
  EXPECT_EQ(ReadFileBytes(dest + "\\Uninstall.inf").value_or("<fehlt>"),
            Lines(SplitRecord(app, dest)));
  RemoveInstalledUninstaller(app);
}

TEST(SplitMedia, AMissingPartIsFoundThroughTheFolderDialog) {
  const std::string app = UniqueAppName("browse");
  Medium m("browse");
  TempFolder t("browse-target");
  TempFolder other("browse-part");
  const std::string dest = t.Path("App");
  m.Build(Describe(SplitSpec(app, 2)));
  CreateFolders(other.Path("leer"));
  CreateFolders(other.Path("teil"));
  CopyOneFile(m.Path("Disk2.id"), other.Path("teil\\Disk2.id"));
  DeleteTree(m.Path("Disk2.id"));

  Program p = m.StartSetup();
  WalkToInstall(p, dest);
  AnswerBox(p, kInsertCaption, InsertText(2));
  AnswerBox(p, kInsertCaption, InsertText(3));
  AnswerBox(p, "Pfad nicht gefunden - Velkin", NotFoundText("Disk2.id", m.Folder() + "\\"));
  FolderBrowser browser = WaitFolderBrowser(p.Pid());
  std::vector<std::string> statics = browser.StaticTexts();
  EXPECT_NE(std::find(statics.begin(), statics.end(), "Bitte wählen Sie einen Pfad aus!"),
            statics.end());
  // A folder that does not hold the part either: the box names it, and the dialog comes again.
  browser.Choose(other.Path("leer"));
  AnswerBox(p, "Pfad nicht gefunden - Velkin", NotFoundText("Disk2.id", other.Path("leer") + "\\"));
  WaitFolderBrowser(p.Pid()).Choose(other.Path("teil"));
  AnswerBox(p, kInsertCaption, InsertText(1));
  ExpectFinishPageAndEnd(p);

  EXPECT_EQ(ReadFileBytes(dest + "\\zwei.txt").value_or(""), std::string(3000, 'z'));
  EXPECT_EQ(ReadFileBytes(dest + "\\Uninstall.inf").value_or("<fehlt>"),
            Lines(SplitRecord(app, dest)));
  RemoveInstalledUninstaller(app);
}

TEST(SplitMedia, CancellingTheFolderDialogAbandonsTheInstallation) {
  const std::string app = UniqueAppName("abandon");
  Medium m("abandon");
  TempFolder t("abandon-target");
  const std::string dest = t.Path("App");
  m.Build(Describe(SplitSpec(app, 3)));
  DeleteTree(m.Path("Disk2.id"));
  DeleteTree(WorkFolder());

  Program p = m.StartSetup();
  WalkToInstall(p, dest);
  AnswerBox(p, kInsertCaption, InsertText(2));
  AnswerBox(p, kInsertCaption, InsertText(3));
  AnswerBox(p, "Pfad nicht gefunden - Velkin", NotFoundText("Disk2.id", m.Folder() + "\\"));
  WaitFolderBrowser(p.Pid()).Cancel();
  AnswerBox(p, "Abbruch der Installation - Velkin",
            "Damit keine Schäden auf Ihrem System entstehen, wird Setup nun beendet.\r"
            "Sollten Ihnen Installationsmedien fehlen, informieren Sie bitte den Hersteller.");
  p.WaitExit();

  // What was joined so far stays behind; nothing was installed.
  EXPECT_EQ(ReadFileBytes(WorkFolder() + "\\Setup.szp").value_or("<fehlt>"),
            ReadFileBytes(m.Path("Disk1.id")).value_or("?"));
  EXPECT_FALSE(FolderExists(dest));
  EXPECT_FALSE(FileExists(InstalledUninstaller(app)));
  DeleteTree(WorkFolder());
}

TEST(SplitMedia, APartThatCannotBeReadEndsTheProgram) {
  const std::string app = UniqueAppName("defect");
  Medium m("defect");
  TempFolder t("defect-target");
  const std::string dest = t.Path("App");
  m.Build(Describe(SplitSpec(app, 2)));
  DeleteTree(WorkFolder());
  // Another program holds part 2 open without sharing it.
  HANDLE lock = CreateFileA(m.Path("Disk2.id").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);

  Program p = m.StartSetup();
  WalkToInstall(p, dest);
  AnswerBox(p, kInsertCaption, InsertText(2));
  AnswerBox(p, kInsertCaption, InsertText(3));
  AnswerBox(p, "Installationsdiskette fehlt oder ist defekt - Velkin",
            "Beim Zusammensetzen des Archivs trat ein Fehler auf.\r"
            "Prüfen Sie bitte, ob Sie die korrekte Diskette eingelegt haben, und ob diese nicht "
            "fehlerhaft ist.\r"
            "Das Setup wird nun beendet, damit keine Schäden auf Ihrem System entstehen. Bitte "
            "starten Sie \"Setup.exe\" neu!");
  p.WaitExit();
  CloseHandle(lock);
  EXPECT_FALSE(FolderExists(dest));
  EXPECT_FALSE(FileExists(InstalledUninstaller(app)));
  DeleteTree(WorkFolder());
}

// ---------------------------------------------------------------------------------------------
// The installation window as it is on the screen

namespace {

const DWORD kGray = 0x808080;  // clGray, both border colours of the bar

// Where the ring of pixels (left, top)-(right, bottom), edges included, is not all gray (want
// true) or holds gray (want false); empty when it is as wanted.
std::string RingMismatch(const ClientPicture& pic, int left, int top, int right, int bottom,
                         bool wantGray) {
  std::vector<std::pair<int, int>> ring;
  for (int x = left; x <= right; ++x) ring.push_back({x, top}), ring.push_back({x, bottom});
  for (int y = top + 1; y < bottom; ++y) ring.push_back({left, y}), ring.push_back({right, y});
  for (auto& p : ring) {
    if (p.first < 0 || p.second < 0 || p.first >= pic.width || p.second >= pic.height)
      return "outside the client area";
    const DWORD c = pic.At(p.first, p.second);
    if ((c == kGray) != wantGray) {
      char buf[80];
      std::snprintf(buf, sizeof buf, "(%d,%d) is %06lX", p.first, p.second,
                    static_cast<unsigned long>(c));
      return buf;
    }
  }
  return "";
}

}  // namespace

// The bar's painted frame lies at its design bounds: left 50, top 201, 370 x 17, so the gray
// border runs from client (50,201) to (419,217). Pictured while the run waits at the first
// prompt of a split medium, with the prompt moved out of the way.
TEST(InstallWindow, TheBarIsPaintedAtItsDesignBounds) {
  const std::string app = UniqueAppName("bar");
  Medium m("bar");
  TempFolder t("bar-target");
  m.Build(Describe(SplitSpec(app, 1)));

  Program p = m.StartSetup();
  Window install = WalkToInstall(p, t.Path("App"));
  MsgBox box = WaitMessageBox(p);
  box.Expect(kInsertCaption, InsertText(2));
  // Out of the way of each other and of other programs' windows, which open centred.
  SetWindowPos(box.window().Handle(), HWND_TOPMOST, 0, 420, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(install.Handle(), HWND_TOPMOST, 500, 340, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  RECT client;
  GetClientRect(install.Handle(), &client);
  EXPECT_EQ(client.right, 492);
  EXPECT_EQ(client.bottom, 354);

  std::string frame, outside;
  WaitUntil([&] {
    ClientPicture pic = CaptureClient(install);
    frame = RingMismatch(pic, 50, 201, 419, 217, true);
    outside = RingMismatch(pic, 49, 200, 420, 218, false);
    return frame.empty() && outside.empty();
  });
  EXPECT_EQ(frame, "") << "the frame is not gray all round";
  EXPECT_EQ(outside, "") << "gray just outside the frame";

  SetWindowPos(install.Handle(), HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  box.Press(IDOK);
  AnswerBox(p, kInsertCaption, InsertText(1));
  ExpectFinishPageAndEnd(p);
  RemoveInstalledUninstaller(app);
}

// While one payload file of a gigabyte is copied (a second or more, with the thread blocked
// in the copy), the window holds and the screen shows the copy's lines: "Setup kopiert
// Dateien..." and the item line naming the target, not the extraction's lines before them.
TEST(InstallWindow, TheLinesShowTheCopyOfALargeFile) {
  const std::string app = UniqueAppName("large");
  Medium m("large");
  TempFolder t("large-source");
  // A short destination, so that the item line fits its label and its width can be read.
  const std::string dest = "C:\\VQlarge" + std::to_string(GetCurrentProcessId());
  const std::string target = dest + "\\gross.bin";
  DeleteTree(dest);
  const LONGLONG size = 1024LL * 1024 * 1024;
  // The payload: a gigabyte of zeros, a sparse file here and a small deflated entry.
  const std::string source = t.Path("gross.bin");
  {
    HANDLE h = CreateFileA(source.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER at;
    at.QuadPart = size;
    SetFilePointerEx(h, at, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
  }
  const std::string inf = "[Settings]\r\nAppName=" + app +
                          "\r\nVersion=1.0\r\nCompany=Firma\r\nStandardReg=1\r\n"
                          "CreateUninstallShortcut=0\r\n[Directories]\r\nFolderCount=0\r\n"
                          "[Registry]\r\nRegCount=0\r\n[Links]\r\nLinkCount=0\r\n";
  std::string json = MediumJson(inf, {});
  json.replace(json.find("\"files\": []"), 11,
               "\"files\": [{\"target\": " + Json("%selected%\\gross.bin") +
                   ", \"source\": " + Json(ToUnixPath(source)) + "}]");
  m.Build(json);

  Program p = m.StartSetup();
  Window install = WalkToInstall(p, dest);
  SetWindowPos(install.Handle(), HWND_TOPMOST, 500, 340, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  const Window step = install.Named("Label2"), item = install.Named("Label5");

  // The copy runs from the moment its target appears until it has its full size.
  auto targetSize = [&]() -> LONGLONG {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &a)) return -1;
    return (LONGLONG(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
  };
  ASSERT_TRUE(WaitUntil([&] { return targetSize() >= 0 || !p.Running(); }, kRunTimeoutMs, 1))
      << "the copy never started";
  const std::string stepText = HeldText(step), itemText = HeldText(item);
  const std::string copying = "Datei \"" + target + "\" wird kopiert...";
  const DWORD face = ToRgb(GetSysColor(COLORREF(COLOR_BTNFACE)));
  ClientPicture pic;
  std::pair<int, int> stepInk, itemInk;
  // Step line: client (50,178), 418 x 14; item line: (50,226), 418 x 14.
  WaitUntil([&] {
    pic = CaptureClient(install);
    stepInk = InkColumns(pic, 50, 178, 467, 191, face);
    itemInk = InkColumns(pic, 50, 226, 467, 239, face);
    return std::abs(stepInk.second + 1 - stepInk.first - TextWidth("Setup kopiert Dateien...")) <= 3 &&
           std::abs(itemInk.second + 1 - itemInk.first - TextWidth(copying)) <= 3;
  }, 400, 10);
  const LONGLONG sizeSeen = targetSize();
  ASSERT_TRUE(sizeSeen >= 0 && sizeSeen < size && FileExists(dest + "\\1"))
      << "the copy was over before its lines could be read (target size " << sizeSeen << ")";
  EXPECT_EQ(stepText, "Setup kopiert Dateien...");
  EXPECT_EQ(itemText, copying);
  // The extraction's lines would be told from the copy's by their widths.
  ASSERT_GT(std::abs(TextWidth("Setup extrahiert Dateien...") - TextWidth("Setup kopiert Dateien...")), 6);
  EXPECT_NEAR(stepInk.second + 1 - stepInk.first, TextWidth("Setup kopiert Dateien..."), 3)
      << "the step line on the screen";
  EXPECT_NEAR(itemInk.second + 1 - itemInk.first, TextWidth(copying), 3)
      << "the item line on the screen";
  SetWindowPos(install.Handle(), HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);

  ExpectFinishPageAndEnd(p);
  EXPECT_EQ(targetSize(), size);
  EXPECT_FALSE(FileExists(dest + "\\1"));
  DeleteTree(dest);
  RemoveInstalledUninstaller(app);
}

// ---------------------------------------------------------------------------------------------
// Failures that stop the run

namespace {

// The run has stopped: the installation window stays; its close box asks the quit prompt, and
// Yes ends the program.
void EndStoppedRun(Program& p) {
  Window install = WaitWindow(p, "TInstall", "Setup.");
  EXPECT_FALSE(FindTopLevel({"TReady", "", p.Pid()}));
  install.CloseBox();
  MsgBox prompt = WaitMessageBox(p);
  EXPECT_EQ(prompt.Caption(), "Setup beenden");
  prompt.Press(IDYES);
  p.WaitExit();
}

}  // namespace

TEST(InstallRun, AMissingListFileStopsTheRunAfterTheCleanUp) {
  const std::string app = UniqueAppName("nolist");
  Medium m("nolist");
  TempFolder t("nolist-target");
  const std::string dest = t.Path("App");
  MediumSpec desc;
  desc.settings = {{"AppName", app}, {"StandardReg", "1"}};
  desc.files = {{"%selected%\\a.txt", "a"}};
  desc.omitListfile = true;
  m.Build(Describe(desc));

  Program p = m.StartSetup();
  WalkToInstall(p, dest);
  AnswerBox(p, "Velkin",
            "Datei " + WindowsDir() + "\\Temp\\velq_inst\\(listfile) kann nicht geöffnet werden.");
  EndStoppedRun(p);

  // The clean-up ran: the uninstaller entry was extracted (and stays), the work folder is gone.
  EXPECT_EQ(ReadFileBytes(dest + "\\vq32u$$.ex_").value_or("<fehlt>"), "MZ Deinstallation");
  EXPECT_FALSE(FolderExists(WorkFolder()));
  EXPECT_FALSE(FileExists(dest + "\\Uninstall.inf"));
  EXPECT_FALSE(FileExists(dest + "\\a.txt"));
  EXPECT_FALSE(FileExists(InstalledUninstaller(app)));
}

// ---------------------------------------------------------------------------------------------
// Installations compared by their saved record

namespace {

struct RecordCase {
  const char* name;
  bool standardReg, uninstallShortcut;
  std::string directories;  // [Directories] section text ("" for none)
  std::vector<Payload> files;
  std::string listfile;     // raw list file ("" to make one from files)
  // Files written into the target before the run: path below dest -> content.
  std::map<std::string, std::string> existing;
  // Record lines between the head and the tail; "<dest>" and "<abs>" are replaced.
  std::vector<std::string> body;
  // Files that must exist afterwards with this content ("<dest>", "<abs>" replaced).
  std::map<std::string, std::string> placed;
  std::vector<std::string> absent;
  std::string error;  // standard error box text; "" when the run ends on the finish page
};

// "<dest>", "<abs>", "<up>" (the folder above dest) and "<drive>" (dest's drive, "C:") replaced.
std::string Fill(std::string s, const std::string& dest, const std::string& abs) {
  const std::string up = dest.substr(0, dest.find_last_of('\\'));
  const std::string drive = dest.substr(0, 2);
  for (size_t p; (p = s.find("<dest>")) != std::string::npos;) s.replace(p, 6, dest);
  for (size_t p; (p = s.find("<abs>")) != std::string::npos;) s.replace(p, 5, abs);
  for (size_t p; (p = s.find("<up>")) != std::string::npos;) s.replace(p, 4, up);
  for (size_t p; (p = s.find("<drive>")) != std::string::npos;) s.replace(p, 7, drive);
  return s;
}

}  // namespace

TEST(InstallRecord, SavedRecordsByteForByte) {
  const std::vector<RecordCase> cases = {
      {"three files in mixed forms", true, false, "[Directories]\r\nFolderCount=0\r\n",
       {{"%selected%\\bin\\a.exe", "MZ a"}, {"Ziel\\docs\\b.txt", "b"}, {"<abs>\\c.ini", "c"}},
       "",
       {},
       {"[Files]", "FileCount=3", "File1=<dest>\\bin\\a.exe", "File2=<dest>\\docs\\b.txt",
        "File3=<abs>\\c.ini", "[ExtraFiles]", "ExtraCount=3", "ExFile1=<dest>\\bin\\a.exe",
        "ExFile2=<dest>\\docs\\b.txt", "ExFile3=<abs>\\c.ini", "[ExtraDir]", "DirCount=0"},
       {{"<dest>\\bin\\a.exe", "MZ a"}, {"<dest>\\docs\\b.txt", "b"}, {"<abs>\\c.ini", "c"}},
       {"<dest>\\1", "<dest>\\2", "<dest>\\3", "<dest>\\vq32u$$.ex_"},
       ""},
      {"file count 0", true, false, "[Directories]\r\nFolderCount=0\r\n",
       {{"%selected%\\x.txt", "x"}},
       "[Listfile]\r\nFileCount=0\r\n1=%selected%\\x.txt\r\n",
       {},
       {"[Files]", "FileCount=0", "[ExtraDir]", "DirCount=0"},
       {},
       {"<dest>\\x.txt", "<dest>\\1"},
       ""},
      {"file count missing", true, false, "[Directories]\r\nFolderCount=0\r\n",
       {{"%selected%\\eins.txt", "1"}, {"%selected%\\zwei.txt", "2"}},
       "[Listfile]\r\n1=%selected%\\eins.txt\r\n2=%selected%\\zwei.txt\r\n",
       {},
       {"[Files]", "FileCount=1", "File1=<dest>\\eins.txt", "[ExtraFiles]", "ExtraCount=1",
        "ExFile1=<dest>\\eins.txt", "[ExtraDir]", "DirCount=0"},
       {{"<dest>\\eins.txt", "1"}},
       {"<dest>\\zwei.txt", "<dest>\\2"},
       ""},
      // Edited by hand: the first line of a name answers, also one without "=", which gives
      // the default; the later line of that name is never read.
      {"a count alone before its value", true, false, "[Directories]\r\nFolderCount=0\r\n",
       {{"%selected%\\eins.txt", "1"}, {"%selected%\\zwei.txt", "2"}},
       "[Listfile]\r\nFileCount\r\nFileCount=2\r\n1=%selected%\\eins.txt\r\n"
       "2=%selected%\\zwei.txt\r\n",
       {},
       {"[Files]", "FileCount=1", "File1=<dest>\\eins.txt", "[ExtraFiles]", "ExtraCount=1",
        "ExFile1=<dest>\\eins.txt", "[ExtraDir]", "DirCount=0"},
       {{"<dest>\\eins.txt", "1"}},
       {"<dest>\\zwei.txt", "<dest>\\2"},
       ""},
      {"an item alone before its target", true, false, "[Directories]\r\nFolderCount=0\r\n",
       {{"%selected%\\eins.txt", "1"}, {"%selected%\\zwei.txt", "2"}},
       "[Listfile]\r\nFileCount=2\r\n1 \t\r\n1=%selected%\\eins.txt\r\n"
       "2=%selected%\\zwei.txt\r\n",
       {},
       {"[Files]", "FileCount=2", "File1=", "File2=<dest>\\zwei.txt", "[ExtraFiles]",
        "ExtraCount=2", "ExFile1=", "ExFile2=<dest>\\zwei.txt", "[ExtraDir]", "DirCount=0"},
       {{"<dest>\\zwei.txt", "2"}},
       {"<dest>\\eins.txt", "<dest>\\1"},
       ""},
      // Written where the current folder (the destination) takes them, recorded by the full path
      // of the file written.
      {"drive-relative and dotted targets", true, false, "[Directories]\r\nFolderCount=0\r\n",
       {{"<drive>..\\oben.txt", "oben"}, {"%selected%\\.\\x\\..\\punkt.txt", "punkt"},
        {"<drive>Unter\\hier.txt", "hier"}},
       "",
       {},
       {"[Files]", "FileCount=3", "File1=<up>\\oben.txt", "File2=<dest>\\punkt.txt",
        "File3=<dest>\\Unter\\hier.txt", "[ExtraFiles]", "ExtraCount=3",
        "ExFile1=<up>\\oben.txt", "ExFile2=<dest>\\punkt.txt", "ExFile3=<dest>\\Unter\\hier.txt",
        "[ExtraDir]", "DirCount=0"},
       {{"<up>\\oben.txt", "oben"}, {"<dest>\\punkt.txt", "punkt"},
        {"<dest>\\Unter\\hier.txt", "hier"}},
       {"<dest>\\1", "<dest>\\2", "<dest>\\3", "<dest>\\x"},
       ""},
      {"folder count -2", true, false, "[Directories]\r\nFolderCount=-2\r\nFolder1=\\X\r\n",
       {{"%selected%\\a.txt", "a"}},
       "",
       {},
       {"[Files]", "FileCount=1", "File1=<dest>\\a.txt", "[ExtraFiles]", "ExtraCount=1",
        "ExFile1=<dest>\\a.txt", "[ExtraDir]", "DirCount=-2"},
       {{"<dest>\\a.txt", "a"}},
       {"<dest>\\X"},
       ""},
      {"folder count missing", true, false, "",
       {{"%selected%\\a.txt", "a"}},
       "",
       {},
       {"[Files]", "FileCount=1", "File1=<dest>\\a.txt", "[ExtraFiles]", "ExtraCount=1",
        "ExFile1=<dest>\\a.txt", "[ExtraDir]", "DirCount=1", "Dir1=<dest>1"},
       {{"<dest>\\a.txt", "a"}},
       {},
       ""},
      {"folder count zwei", true, false, "[Directories]\r\nFolderCount=zwei\r\n",
       {{"%selected%\\a.txt", "a"}},
       "",
       {},
       {},
       // The run stops before the placement: the extracted uninstaller stays behind.
       {{"<dest>\\a.txt", "a"}, {"<dest>\\vq32u$$.ex_", "MZ Deinstallation"}},
       {"<dest>\\Uninstall.inf"},
       "'zwei' ist kein gültiger Integerwert."},
      {"existing targets overwritten", true, false,
       "[Directories]\r\nFolderCount=1\r\nFolder1=\\Daten\r\n",
       {{"%selected%\\bin\\a.exe", "neu a"}, {"<abs>\\c.ini", "neu c"}},
       "",
       {{"bin\\a.exe", "alt a"}, {"Uninstall.inf", "alter Datensatz"}},
       {"[Files]", "FileCount=2", "File1=<dest>\\bin\\a.exe", "File2=<abs>\\c.ini",
        "[ExtraFiles]", "ExtraCount=2", "ExFile1=<dest>\\bin\\a.exe", "ExFile2=<abs>\\c.ini",
        "[ExtraDir]", "DirCount=1", "Dir1=<dest>\\Daten"},
       {{"<dest>\\bin\\a.exe", "neu a"}, {"<abs>\\c.ini", "neu c"}},
       {},
       ""},
      {"both options off", false, false, "[Directories]\r\nFolderCount=0\r\n",
       {{"%selected%\\a.txt", "a"}},
       "",
       {},
       {},
       {{"<dest>\\a.txt", "a"}},
       {"<dest>\\Uninstall.inf", "<dest>\\vq32u$$.ex_"},
       ""},
      {"uninstall shortcut alone", false, true, "[Directories]\r\nFolderCount=0\r\n",
       {{"%selected%\\a.txt", "a"}},
       "",
       {},
       {"[Files]", "FileCount=1", "File1=<dest>\\a.txt", "[ExtraFiles]", "ExtraCount=1",
        "ExFile1=<dest>\\a.txt", "[ExtraDir]", "DirCount=0"},
       {{"<dest>\\a.txt", "a"}},
       {"<dest>\\vq32u$$.ex_"},
       ""},
  };

  int serial = 0;
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string app = UniqueAppName("record" + std::to_string(++serial));
    Medium m("record");
    TempFolder t("record-target");
    TempFolder absolute("record-abs");
    const std::string dest = t.Path("App");
    const std::string abs = absolute.Path("Daten");

    MediumSpec desc;
    desc.settings = {{"AppName", app}, {"Company", "Firma"}, {"Version", "3.1"},
                     {"StandardReg", c.standardReg ? "1" : "0"},
                     {"CreateUninstallShortcut", c.uninstallShortcut ? "1" : "0"}};
    desc.extraInf = c.directories + "[Registry]\r\nRegCount=0\r\n[Links]\r\nLinkCount=0\r\n";
    for (const Payload& f : c.files) desc.files.push_back({Fill(f.target, dest, abs), f.content});
    desc.listfile = c.listfile;
    m.Build(Describe(desc));
    for (auto& e : c.existing) {
      CreateFolders(dest + "\\" + e.first.substr(0, e.first.find_last_of('\\') + 1));
      WriteFileBytes(dest + "\\" + e.first, e.second);
    }

    Program p = m.StartSetup();
    WalkToInstall(p, dest);
    if (c.error.empty()) {
      ExpectFinishPageAndEnd(p);
    } else {
      AnswerBox(p, "Velkin", c.error);
      EndStoppedRun(p);
    }

    for (auto& f : c.placed)
      EXPECT_EQ(ReadFileBytes(Fill(f.first, dest, abs)).value_or("<fehlt>"), f.second) << f.first;
    for (auto& f : c.absent) {
      const std::string path = Fill(f, dest, abs);
      EXPECT_FALSE(FileExists(path) || FolderExists(path)) << f;
    }

    const bool recordWanted = c.error.empty() && (c.standardReg || c.uninstallShortcut);
    const std::string uninstaller = InstalledUninstaller(app);
    EXPECT_EQ(FileExists(uninstaller), recordWanted);
    if (recordWanted) {
      std::vector<std::string> record = Head(app, "Firma", "3.1", c.standardReg, false, dest);
      for (const std::string& line : c.body) record.push_back(Fill(line, dest, abs));
      Append(record, Tail());
      EXPECT_EQ(WithoutShortcutSections(ReadFileBytes(dest + "\\Uninstall.inf").value_or("")),
                Lines(record));
    }
    RemoveInstalledUninstaller(app);
  }
}

TEST(InstallRun, ADestinationThatCannotBeMadeStopsTheRunInItsSecondStep) {
  // Empty, and a name of three or more characters without backslash or colon.
  for (const std::string destination : {"", "abc"}) {
    SCOPED_TRACE("\"" + destination + "\"");
    const std::string app = UniqueAppName("nodest");
    Medium m("nodest");
    MediumSpec desc;
    desc.settings = {{"AppName", app}, {"StandardReg", "1"}};
    desc.files = {{"%selected%\\a.txt", "a"}};
    m.Build(Describe(desc));

    Program p = m.StartSetup();
    WalkToInstall(p, destination);
    AnswerBox(p, "Velkin", "Das Verzeichnis kann nicht erstellt werden.");
    EndStoppedRun(p);
    EXPECT_FALSE(FolderExists(m.Path(destination.empty() ? "x" : destination)));
    EXPECT_FALSE(FileExists(InstalledUninstaller(app)));
  }
}
