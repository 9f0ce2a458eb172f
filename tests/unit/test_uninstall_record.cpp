// The uninstaller's record check, display title, self-deleting batch file and flat progress bar,
// against real files and windows.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "flatprogressbar.h"
#include "forms.h"
#include "framepacer.h"
#include "inifiles.h"
#include "sysutils.h"
#include "uninstall/SelfDelete.h"
#include "uninstall/UninstallRules.h"

using namespace uninst;

namespace {

// GetTempPathA's result already ends in a backslash, so the name sits directly in the temporary
// folder. The process id keeps concurrent runs of this test program out of each other's folders.
// The returned path has no trailing backslash, so callers add one.
std::string TempDir() {
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  return std::string(tmp) + "velkin_unin_record_" + std::to_string(GetCurrentProcessId());
}

// CREATE_ALWAYS truncates an existing file, so each loop case fully replaces the previous record.
// A failing ASSERT_NE only returns from this helper, not from the calling test.
void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD n = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(h);
}

// Returns the sentinel "<missing>" when the file cannot be opened, so a test can compare absence
// and content in one EXPECT. Otherwise it reads as many bytes as GetFileSize reports, in a single
// ReadFile.
std::string ReadBytes(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string s(GetFileSize(h, nullptr), '\0');
  DWORD n = 0;
  ReadFile(h, &s[0], static_cast<DWORD>(s.size()), &n, nullptr);
  CloseHandle(h);
  return s;
}

// TearDown deletes only Uninstall.inf and then the folder. RemoveDirectoryA fails on a non-empty
// folder, so any other file a test leaves there keeps the folder.
class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TempDir();
    CreateDirectoryA(dir_.c_str(), nullptr);
  }
  void TearDown() override {
    DeleteFileA((dir_ + "\\Uninstall.inf").c_str());
    RemoveDirectoryA(dir_.c_str());
  }
  std::string dir_;
};

}  // namespace

// Section and key names match in any letter case, spaces around the value don't count, and quotes
// are optional. The value itself must match byte for byte: different case or spaces inside the
// quotes fail. A missing key, another section, an empty file and binary bytes all count as
// invalid.
TEST_F(RecordTest, SignatureMustMatchExactly) {
  struct Case {
    std::string text;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"[Settings]\r\nSignature=\"#$Dravenz_Velkin$#\"\r\n", true},
      {"[Settings]\r\nSignature=#$Dravenz_Velkin$#\r\n", true},
      {"[settings]\r\nsignature = \"#$Dravenz_Velkin$#\"  \r\n", true},
      {"[Settings]\r\nSignature=\"#$dravenz_velkin$#\"\r\n", false},
      {"[Settings]\r\nSignature=\" #$Dravenz_Velkin$# \"\r\n", false},
      {"[Settings]\r\nAppName=x\r\n", false},
      {"[Andere]\r\nSignature=#$Dravenz_Velkin$#\r\n", false},
      {"", false},
      {std::string("MZ\0\x90\x01\x02 keine INI", 14), false},
  };
  // The same record path is rewritten for every case, and a fresh TIniFile reads it each time.
  const std::string path = dir_ + "\\Uninstall.inf";
  for (const Case& c : cases) {
    WriteBytes(path, c.text);
    TIniFile ini(path);
    EXPECT_EQ(HasValidSignature(ini), c.valid) << c.text;
  }
}

// A missing AppName falls back to "%s" and a missing Version to "2.0", joined by one space. An
// AppName that is present but empty stays empty, giving " 3.1".
TEST_F(RecordTest, DisplayTitleWithItsDefaults) {
  struct Case {
    std::string settings, title;
  };
  const std::vector<Case> cases = {
      {"AppName=\"Texter\"\r\nVersion=\"3.1\"\r\n", "Texter 3.1"},
      {"AppName=\"Texter\"\r\n", "Texter 2.0"},
      {"Version=\"3.1\"\r\n", "%s 3.1"},
      {"", "%s 2.0"},
      {"AppName=\"\"\r\nVersion=\"3.1\"\r\n", " 3.1"},
      {"AppName=\"100% Text\"\r\nVersion=\"1\"\r\n", "100% Text 1"},
  };
  const std::string path = dir_ + "\\Uninstall.inf";
  for (const Case& c : cases) {
    WriteBytes(path, "[Settings]\r\n" + c.settings);
    TIniFile ini(path);
    const std::string title = DisplayTitle(ini);
    EXPECT_EQ(title, c.title);
    // The captions take the title as it is, "%" included.
    EXPECT_EQ(Format("Wollen Sie %s deinstallieren?", title),
              "Wollen Sie " + c.title + " deinstallieren?");
  }
}

// Batch files expand percent signs, so "100%" must become "100%%". A path holding a space or "&"
// is wrapped in quotes, and a plain short path is passed unchanged.
TEST(SelfDeleteBatch, PathsInBatchLines) {
  EXPECT_EQ(BatchPathArgument("C:\\WINDOWS\\INST_T~1.EXE"), "C:\\WINDOWS\\INST_T~1.EXE");
  EXPECT_EQ(BatchPathArgument("C:\\A\\100%.EXE"), "C:\\A\\100%%.EXE");
  EXPECT_EQ(BatchPathArgument("C:\\Mit Blank\\a&b.exe"), "\"C:\\Mit Blank\\a&b.exe\"");
}

// The victim's name holds spaces, so the test first checks that its short form has none. That
// short form is the one the batch line must name.
TEST(SelfDeleteBatch, WrittenAsANewFileAndRunByTheInterpreter) {
  const std::string dir = TempDir() + "-batch";
  CreateDirectoryA(dir.c_str(), nullptr);
  const std::string victim = dir + "\\Inst_Mit Blank_remove.exe";
  WriteBytes(victim, "MZ");
  const std::string shortVictim = ShortPath(victim);
  EXPECT_EQ(shortVictim.find(' '), std::string::npos) << shortVictim;

  // An existing VQ_del.bat in the temporary folder is never written to.
  char tmp[MAX_PATH];
  GetTempPathA(sizeof tmp, tmp);
  const std::string existing = std::string(tmp) + "VQ_del.bat";
  const bool hadOne = GetFileAttributesA(existing.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!hadOne) WriteBytes(existing, "rem fremd\r\n");
  const std::string before = ReadBytes(existing);

  const std::string batch = WriteSelfDeleteBatch(victim);
  EXPECT_NE(batch, existing);
  EXPECT_EQ(ReadBytes(existing), before);
  EXPECT_EQ(ExtractFileExt(batch), ".bat");
  const std::string text = ReadBytes(batch);
  const std::string del = "del " + shortVictim + " > nul\r\n";
  // rfind with start position 0 can only match at offset 0, so this is a prefix test: the echo
  // lines and the victim's del line come first.
  EXPECT_EQ(text.rfind("@echo off\r\necho Self-Destroying-Function is executing, please wait...\r\n"
                       "del " + shortVictim + " > nul\r\n",
                       0),
            0u)
      << text;
  // The last line deletes the batch through its own short path, so the batch removes itself after
  // the victim.
  const std::string last = "del " + ShortPath(batch) + " > nul\r\n";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);

  // The interpreter deletes the file and then the batch file.
  std::vector<std::string> interpreters = CommandInterpreters();
  ASSERT_FALSE(interpreters.empty());
  EXPECT_EQ(LowerCase(ExtractFileName(interpreters.back())), "cmd.exe");
  // The last interpreter in the list must be cmd.exe. The batch runs with /c, no window, and the
  // test folder as its working folder.
  std::string cmd = "\"" + interpreters.back() + "\" /c " + ShortPath(batch);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             dir.c_str(), &si, &pi));
  // The wait result is not checked; the two attribute checks below decide the outcome, with both
  // files expected gone.
  WaitForSingleObject(pi.hProcess, 60000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_EQ(GetFileAttributesA(victim.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA(batch.c_str()), INVALID_FILE_ATTRIBUTES);

  if (!hadOne) DeleteFileA(existing.c_str());
  RemoveDirectoryA(dir.c_str());
}

// Positions clamp to 0..100, and PBM_GETPOS returns the same clamped value. PBM_GETRANGE with
// wParam FALSE returns the upper limit.
TEST(FlatProgressBar, ClampsAndAnswersLikeTheSystemBar) {
  TForm form("TFlatBarTest", "Test", 300, 100);
  TFlatProgressBar bar(&form, "ProgressBar1", 10, 10, 202, 18);
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 100);
  for (auto [set, want] : std::vector<std::pair<int, int>>{{33, 33}, {150, 100}, {-5, 0}, {66, 66}}) {
    bar.SetPosition(set);
    EXPECT_EQ(bar.Position(), want);
    EXPECT_EQ(SendMessageA(bar.Handle(), PBM_GETPOS, 0, 0), want);
  }
  EXPECT_EQ(SendMessageA(bar.Handle(), PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(bar.FilledWidth(), 132);  // 66 % of the 200 pixels inside the frame

  // Frame, filled part, empty part.
  TBitmap bmp;
  // The bitmap is the bar's full 202 by 18 pixels. With the one-pixel frame at x 0 and x 201, the
  // 132 filled pixels run from x 1 to x 132, so x 133 is the first empty one.
  bmp.SetSize(202, 18);
  bar.PaintTo(bmp.Canvas());
  EXPECT_EQ(bmp.Canvas().Pixel(0, 5), ColorToRGB(bar.BorderColor));
  EXPECT_EQ(bmp.Canvas().Pixel(1, 9), ColorToRGB(bar.BarColor));
  EXPECT_EQ(bmp.Canvas().Pixel(132, 9), ColorToRGB(bar.BarColor));
  EXPECT_EQ(bmp.Canvas().Pixel(133, 9), ColorToRGB(bar.BackgroundColor));
  EXPECT_EQ(bmp.Canvas().Pixel(201, 9), ColorToRGB(bar.BorderColor));
}

// The removal moves its bar through the frame pacer: after the flush the screen shows the newest
// position, not an older one, with the frame and the empty part around it.
TEST(FlatProgressBar, PacedPositionIsOnTheScreenAfterTheFlush) {
  TForm form("TFlatBarScreen", "Test", 300, 100);
  TFlatProgressBar bar(&form, "ProgressBar1", 10, 10, 202, 18);
  form.Show();
  // Topmost without activation keeps other windows from covering the bar when its pixels are read
  // back from the screen.
  SetWindowPos(form.Handle(), HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateWindow(form.Handle());
  // One direct position, then two paced ones, then the flush. Only 66 may be visible afterwards,
  // not 10 or 40.
  bar.SetPosition(10);
  bar.SetPositionPaced(40);
  bar.SetPositionPaced(66);
  FramePacer().Flush();

  // Row 9 of the bar as the screen shows it; what was painted reaches the screen shortly.
  auto screenRow = [&] {
    POINT origin{0, 9};
    ClientToScreen(bar.Handle(), &origin);
    HDC screen = GetDC(nullptr);
    std::vector<COLORREF> row;
    for (int x = 0; x < 202; ++x) row.push_back(GetPixel(screen, origin.x + x, origin.y));
    ReleaseDC(nullptr, screen);
    return row;
  };
  const COLORREF border = ColorToRGB(bar.BorderColor), filled = ColorToRGB(bar.BarColor),
                 empty = ColorToRGB(bar.BackgroundColor);
  std::vector<COLORREF> row;
  // Polls every 20 ms for up to 3 seconds until the edge at 132/133 shows. The expectations below
  // still run on the last row read, even if time ran out.
  const DWORD until = GetTickCount() + 3000;
  do {
    row = screenRow();
    if (row[132] == filled && row[133] == empty) break;
    Sleep(20);
  } while (GetTickCount() < until);
  EXPECT_EQ(row[0], border);
  EXPECT_EQ(row[1], filled);
  EXPECT_EQ(row[132], filled);  // 66 % of the 200 pixels inside the frame
  EXPECT_EQ(row[133], empty);
  // Position 200 is still empty, since filling stops at 132 and the right frame is only at 201.
  EXPECT_EQ(row[200], empty);
  EXPECT_EQ(row[201], border);
  form.Hide();
}
