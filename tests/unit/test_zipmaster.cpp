// The ZIP component on real archives made by Info-ZIP zip and Python's zipfile
// (tests/data/zip, made by tools/make-zip-fixtures.py), extracting into real folders.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "zipmaster.h"

namespace {

// Builds a fixture path on drive Z: under the source tree and turns every '/' into '\'. For
// example, "infozip.zip" becomes Z:<source>\tests\data\zip\infozip.zip.
std::string DataPath(const std::string& name) {
  std::string p = std::string("Z:") + VELKIN_SOURCE_DIR + "/tests/data/zip/" + name;
  std::replace(p.begin(), p.end(), '/', '\\');
  return p;
}

// Returns "" for a missing file as well as an empty one, because the unopened stream yields no
// bytes; the empty.txt check pairs it with Exists.
std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// trunc replaces any earlier content, so the file holds exactly data.
void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << data;
}

// True for files and folders alike, since any readable attribute set counts.
bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Returns the entry names without "." and "..", sorted by byte value so comparisons do not depend
// on the order the file system returns them in. A missing folder gives an empty list.
std::vector<std::string> List(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    std::string n = fd.cFileName;
    if (n != "." && n != "..") names.push_back(n);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

// Depth-first delete. The read-only attribute is cleared first because the overwrite test leaves a
// read-only file behind. A missing folder lists nothing, and the final RemoveDirectoryA simply
// fails.
void RemoveTree(const std::string& folder) {
  for (const std::string& n : List(folder)) {
    std::string p = folder + "\\" + n;
    DWORD a = GetFileAttributesA(p.c_str());
    if (a & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveTree(p);
    } else {
      SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(p.c_str());
    }
  }
  RemoveDirectoryA(folder.c_str());
}

// Drops a trailing backslash except on a drive root such as "C:\" (length 3), so the result
// compares equal to target_, which has none.
std::string CurrentFolder() {
  char buf[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  std::string s(buf, n);
  if (s.size() > 3 && s.back() == '\\') s.pop_back();
  return s;
}

// Same generator as tools/make-zip-fixtures.py: a 4 KiB xorshift32 block, 256 numbered copies.
std::string BigContent() {
  uint32_t x = 0x12345678;
  std::string block(4096, '\0');
  for (char& c : block) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = char(x & 0xFF);
  }
  std::string out;
  for (uint32_t n = 0; n < 256; ++n) {
    std::string b = block;
    for (int k = 0; k < 4; ++k) b[k] = char((n >> (8 * k)) & 0xFF);
    out += b;
  }
  return out;
}

// Concatenates n copies of s; n of 0 or less gives "".
std::string Repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

using Names = std::vector<std::string>;

class ZipMasterTest : public ::testing::Test {
 protected:
  // root_ is unique per process and test name, and RemoveTree first clears anything left from an
  // earlier run. parent_ holds only target_, so a test can prove nothing was written beside the
  // target. Unattended keeps errors from opening a message box.
  void SetUp() override {
    char tmp[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    startFolder_ = CurrentFolder();
    root_ = std::string(tmp) + "velkin_zipmaster_" + std::to_string(GetCurrentProcessId()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    RemoveTree(root_);
    CreateDirectoryA(root_.c_str(), nullptr);
    parent_ = root_ + "\\parent";
    target_ = parent_ + "\\target";
    CreateDirectoryA(parent_.c_str(), nullptr);
    CreateDirectoryA(target_.c_str(), nullptr);
    zm.Unattended = true;
    zm.ExtrBaseDir = target_;
  }
  // The current folder is restored first because extraction makes the target current, and a folder
  // in use as the current directory cannot be removed.
  void TearDown() override {
    SetCurrentDirectoryA(startFolder_.c_str());
    RemoveTree(root_);
  }
  // Moves the current folder out of target_ first for the same reason, then recreates target_
  // empty.
  void FreshTarget() {
    SetCurrentDirectoryA(root_.c_str());
    RemoveTree(target_);
    CreateDirectoryA(target_.c_str(), nullptr);
  }
  // The archive is set only when the name differs, because SetZipFileName reads the directory
  // again each time it is called. Returns the number of entries extracted.
  int ExtractFrom(const std::string& archive, const Names& names) {
    if (zm.ZipFileName() != archive) zm.SetZipFileName(archive);
    zm.FSpecArgs = names;
    return zm.Extract();
  }
  // Path of a file directly inside the target folder.
  std::string T(const std::string& name) const { return target_ + "\\" + name; }

  TZipMaster zm;
  std::string startFolder_, root_, parent_, target_;
};

// The prefixed archive has the same entries behind a stub, so the directory must be found from the
// end of the file. nested.txt lands at the top of the target, which shows that stored folder paths
// are dropped.
TEST_F(ZipMasterTest, ExtractsStoredDeflatedEmptyLargeAndNestedEntriesExactly) {
  const Names all = {"stored.txt", "deflated.txt", "empty.txt", "big.bin", "sub/dir/nested.txt"};
  // The same archive as made by zip, and behind a 1000-byte stub (self-extractor layout).
  for (const char* archive : {"infozip.zip", "prefixed.zip"}) {
    SCOPED_TRACE(archive);
    FreshTarget();
    zm.SetZipFileName(DataPath(archive));
    EXPECT_EQ(zm.LastErrorCode(), ZE_NONE) << zm.LastErrorText();
    EXPECT_EQ(zm.Entries().size(), 5u);
    zm.FSpecArgs = all;
    EXPECT_EQ(zm.Extract(), 5);
    EXPECT_EQ(zm.LastErrorCode(), ZE_NONE) << zm.LastErrorText();

    EXPECT_EQ(ReadAll(T("stored.txt")), "Stored entry\r\nline two\r\n");
    EXPECT_EQ(ReadAll(T("deflated.txt")), Repeat("Deflated entry. ", 200));
    EXPECT_TRUE(Exists(T("empty.txt")));
    EXPECT_EQ(ReadAll(T("empty.txt")), "");
    // The comparison is done with == inside EXPECT_TRUE so a failure does not print two 1 MiB
    // strings.
    EXPECT_TRUE(ReadAll(T("big.bin")) == BigContent()) << "1 MiB entry differs";
    EXPECT_EQ(ReadAll(T("nested.txt")), "nested file\n");
    // Stored folders are dropped: nothing but the five plain files, nothing beside the target.
    EXPECT_EQ(List(target_), (Names{"big.bin", "deflated.txt", "empty.txt", "nested.txt", "stored.txt"}));
    EXPECT_EQ(List(parent_), Names{"target"});

    // A successful extraction empties the name list and leaves the target as the current folder,
    // compared without regard to case.
    EXPECT_TRUE(zm.FSpecArgs.empty());
    EXPECT_EQ(lstrcmpiA(CurrentFolder().c_str(), target_.c_str()), 0) << CurrentFolder();
  }
}

TEST_F(ZipMasterTest, ExtractsOnlyTheNamedEntriesAndSkipsMissingOnesSilently) {
  // Four names give 2: the missing name is skipped without an error, and the repeated deflated.txt
  // counts once.
  EXPECT_EQ(ExtractFrom(DataPath("infozip.zip"), {"deflated.txt", "nosuch.txt", "empty.txt", "deflated.txt"}), 2);
  EXPECT_EQ(zm.LastErrorCode(), ZE_NONE) << zm.LastErrorText();
  EXPECT_EQ(List(target_), (Names{"deflated.txt", "empty.txt"}));

  FreshTarget();
  EXPECT_EQ(ExtractFrom(DataPath("infozip.zip"), {"nosuch.txt"}), 0);
  EXPECT_EQ(zm.LastErrorCode(), ZE_NONE);
  EXPECT_TRUE(List(target_).empty());
  EXPECT_TRUE(zm.FSpecArgs.empty());

  FreshTarget();
  // An archive with no entries extracts nothing and reports no error.
  EXPECT_EQ(ExtractFrom(DataPath("empty.zip"), {"anything"}), 0);
  EXPECT_EQ(zm.LastErrorCode(), ZE_NONE) << zm.LastErrorText();
}

// Matching ignores case, including non-ASCII letters (Ü against ü), and treats '\' and '/' alike,
// whether the stored name is flagged UTF-8 or in raw code-page bytes.
TEST_F(ZipMasterTest, MatchesNamesIgnoringCaseAndSeparatorsWithEightBitNames) {
  // python.zip: "Grüße.txt" stored as UTF-8 (flagged), "Maße_.txt" as raw code-page bytes.
  EXPECT_EQ(ExtractFrom(DataPath("python.zip"),
                        {"PY_STORED.TXT", "py_deflated.txt", "grÜße.txt", "Maße_.txt", "folder\\inner\\deep.txt"}),
            5);
  EXPECT_EQ(zm.LastErrorCode(), ZE_NONE) << zm.LastErrorText();
  // Files carry the stored spelling, not the requested one.
  Names expected = {"Grüße.txt", "Maße_.txt", "deep.txt", "py_deflated.txt", "py_stored.txt"};
  // Sorted the same way List sorts, so the byte order of the non-ASCII names matches.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(List(target_), expected);
  EXPECT_EQ(ReadAll(T("py_stored.txt")), "python stored\n");
  EXPECT_EQ(ReadAll(T("py_deflated.txt")), Repeat("python deflated ", 50));
  EXPECT_EQ(ReadAll(T("Grüße.txt")), "Grüße aus Python\n");
  EXPECT_EQ(ReadAll(T("Maße_.txt")), "raw code page name\n");
  EXPECT_EQ(ReadAll(T("deep.txt")), "deep inside\n");

  // Sizes and CRC after the data (data descriptor).
  FreshTarget();
  EXPECT_EQ(ExtractFrom(DataPath("descriptor.zip"), {"descriptor.txt"}), 1);
  EXPECT_EQ(ReadAll(T("descriptor.txt")), Repeat("written with a data descriptor\n", 20));
}

// Each name is paired with good.txt: the good entry is extracted (count 1), the hostile one is
// refused with ZE_UNSAFE_NAME, and exactly one error is counted. Asked for all together, nothing
// is extracted and each of the 19 names adds one to ErrorCount.
TEST_F(ZipMasterTest, HostileNamesAreRefusedAndNeverWriteOutsideTheTarget) {
  const Names hostile = {"../evil1.txt", "..\\evil2.txt", "C:\\evil3.txt", "C:evil4.txt", "/evil5.txt",
                         "\\evil6.txt", "sub/../../evil7.txt", "a/b/../c.txt", "sub/..", "..", ".",
                         "dir/.", "dir/", "CON", "aux.txt", "evil8.txt.", "x.txt:stream",
                         "tab\there.txt", "..."};
  const std::string archive = DataPath("hostile.zip");
  for (const std::string& name : hostile) {
    SCOPED_TRACE(name);
    FreshTarget();
    EXPECT_EQ(ExtractFrom(archive, {name, "good.txt"}), 1);
    EXPECT_EQ(zm.LastErrorCode(), ZE_UNSAFE_NAME);
    EXPECT_EQ(zm.ErrorCount(), 1);
    EXPECT_NE(zm.LastErrorText().find("Error 10010: Unsafe entry name refused: "), std::string::npos)
        << zm.LastErrorText();
    EXPECT_EQ(List(target_), Names{"good.txt"});
    EXPECT_EQ(List(parent_), Names{"target"});
  }
  FreshTarget();
  EXPECT_EQ(ExtractFrom(archive, hostile), 0);
  EXPECT_EQ(zm.ErrorCount(), int(hostile.size()));
  EXPECT_TRUE(List(target_).empty());
  EXPECT_EQ(List(parent_), Names{"target"});
  std::string drive = target_.substr(0, 2);
  for (const std::string& p : {std::string("C:\\evil3.txt"), std::string("C:\\evil5.txt"), drive + "\\evil5.txt",
                               drive + "\\evil6.txt", root_ + "\\evil1.txt", root_ + "\\evil7.txt"})
    EXPECT_FALSE(Exists(p)) << p;
}

// One case: fixture archive, names asked for, expected error code, count extracted, files left in
// the target, and the expected start of the error text.
struct ErrorCase {
  const char* archive;
  Names names;
  int code;
  int extracted;
  Names files;
  const char* text;
};

// Each case starts from an empty target. Besides the code, the error text must start with the
// expected prefix, and nothing may appear beside the target. For example, crc.zip with crc.txt and
// ok.txt extracts 1, leaves only ok.txt and reports ZE_CRC_ERROR.
TEST_F(ZipMasterTest, ReportsArchiveAndEntryProblemsAndLeavesNoPartialFiles) {
  const std::vector<ErrorCase> cases = {
      {"missing.zip", {"a"}, ZE_ARCHIVE_NOT_FOUND, 0, {}, "Error 10002: Archive not found: "},
      {"notzip.zip", {"a"}, ZE_DAMAGED_DIRECTORY, 0, {}, "Error 10004: Damaged archive directory: "},
      {"truncated.zip", {"py_stored.txt"}, ZE_DAMAGED_DIRECTORY, 0, {}, "Error 10004"},
      {"damaged_dir.zip", {"stored.txt"}, ZE_DAMAGED_DIRECTORY, 0, {}, "Error 10004"},
      {"liar.zip", {"liar.txt"}, ZE_DAMAGED_DIRECTORY, 0, {}, "Error 10004"},
      {"overlap.zip", {"one.txt", "two.txt"}, ZE_DAMAGED_DIRECTORY, 0, {}, "Error 10004"},
      {"zip64.zip", {"z64.txt"}, ZE_ZIP64, 0, {}, "Error 10005: ZIP64 archives are not supported: "},
      {"crc.zip", {"crc.txt", "ok.txt"}, ZE_CRC_ERROR, 1, {"ok.txt"}, "Error 10014: CRC error in entry: crc.txt"},
      {"crc.zip", {"crc_deflated.txt"}, ZE_CRC_ERROR, 0, {}, "Error 10014: CRC error in entry: crc_deflated.txt"},
      {"crc.zip", {"broken_deflate.txt"}, ZE_DAMAGED_ENTRY, 0, {}, "Error 10013: Damaged entry: broken_deflate.txt"},
      {"badlocal.zip", {"badlocal.txt"}, ZE_DAMAGED_ENTRY, 0, {}, "Error 10013: Damaged entry: badlocal.txt"},
      {"bzip2.zip", {"bz.txt", "plain.txt"}, ZE_UNSUPPORTED_METHOD, 1, {"plain.txt"},
       "Error 10011: Unsupported compression method 12: bz.txt"},
      {"encrypted.zip", {"secret.txt"}, ZE_ENCRYPTED, 0, {}, "Error 10012: Encrypted entry not supported: secret.txt"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.archive);
    FreshTarget();
    const std::string path = DataPath(c.archive);
    zm.SetZipFileName(path);
    // Codes below ZE_UNSAFE_NAME are archive-level: SetZipFileName already reports them and
    // nothing is extracted. Higher codes appear only from Extract.
    bool archiveLevel = c.code < ZE_UNSAFE_NAME;
    EXPECT_EQ(zm.LastErrorCode(), archiveLevel ? c.code : ZE_NONE);
    zm.FSpecArgs = c.names;
    EXPECT_EQ(zm.Extract(), c.extracted);
    EXPECT_EQ(zm.LastErrorCode(), c.code) << zm.LastErrorText();
    EXPECT_EQ(zm.LastErrorText().find(c.text), 0u) << zm.LastErrorText();
    if (archiveLevel) {
      // Archive-level messages name the archive path.
      EXPECT_NE(zm.LastErrorText().find(path), std::string::npos);
    }
    // The list stays when nothing could run; it is emptied after an extraction that ran.
    EXPECT_EQ(zm.FSpecArgs.empty(), !archiveLevel);
    EXPECT_EQ(List(target_), c.files);
    EXPECT_EQ(List(parent_), Names{"target"});
  }
}

// The decompressor and its buffers are kept from one entry to the next: an entry whose data
// breaks off or fails its check must not spoil the entries extracted after it.
TEST_F(ZipMasterTest, EntriesAfterADamagedOneAreExtractedExactly) {
  zm.SetZipFileName(DataPath("crc.zip"));
  // Two rounds with failures in between show that a failed entry leaves no state that spoils
  // ok.txt or the next call; the 1 MiB entry afterwards must still match byte for byte.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    FreshTarget();
    zm.FSpecArgs = {"broken_deflate.txt", "crc_deflated.txt", "ok.txt"};
    EXPECT_EQ(zm.Extract(), 1);
    EXPECT_EQ(List(target_), Names{"ok.txt"});
    EXPECT_EQ(ReadAll(T("ok.txt")), "ok\n");
    zm.FSpecArgs = {"broken_deflate.txt"};
    EXPECT_EQ(zm.Extract(), 0);
    EXPECT_EQ(zm.LastErrorCode(), ZE_DAMAGED_ENTRY);
  }
  zm.SetZipFileName(DataPath("infozip.zip"));
  FreshTarget();
  zm.FSpecArgs = {"big.bin", "deflated.txt"};
  EXPECT_EQ(zm.Extract(), 2);
  EXPECT_TRUE(ReadAll(T("big.bin")) == BigContent()) << "1 MiB entry differs";
  EXPECT_EQ(ReadAll(T("deflated.txt")), Repeat("Deflated entry. ", 200));
}

// An existing file is replaced even when it is read-only. An entry that fails its CRC leaves the
// old crc.txt untouched and adds no other file.
TEST_F(ZipMasterTest, OverwritesExistingFilesButKeepsThemWhenAnEntryFails) {
  WriteAll(T("stored.txt"), "old content");
  SetFileAttributesA(T("stored.txt").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(ExtractFrom(DataPath("infozip.zip"), {"stored.txt"}), 1);
  EXPECT_EQ(ReadAll(T("stored.txt")), "Stored entry\r\nline two\r\n");

  WriteAll(T("crc.txt"), "old content");
  EXPECT_EQ(ExtractFrom(DataPath("crc.zip"), {"crc.txt"}), 0);
  EXPECT_EQ(zm.LastErrorCode(), ZE_CRC_ERROR);
  EXPECT_EQ(ReadAll(T("crc.txt")), "old content");
  EXPECT_EQ(List(target_), (Names{"crc.txt", "stored.txt"}));
}

// A missing target is reported as ZE_TARGET_NOT_FOUND, is not created, and leaves the current
// folder unchanged.
TEST_F(ZipMasterTest, TargetFolderBecomesCurrentAndMissingOneIsReported) {
  SetCurrentDirectoryA(root_.c_str());
  zm.ExtrBaseDir = target_ + "\\missing";
  EXPECT_EQ(ExtractFrom(DataPath("infozip.zip"), {"stored.txt"}), 0);
  EXPECT_EQ(zm.LastErrorCode(), ZE_TARGET_NOT_FOUND);
  EXPECT_EQ(lstrcmpiA(CurrentFolder().c_str(), root_.c_str()), 0);
  EXPECT_FALSE(Exists(zm.ExtrBaseDir));

  // An existing target becomes the current folder even when the archive is missing.
  zm.ExtrBaseDir = target_;
  EXPECT_EQ(ExtractFrom(DataPath("missing.zip"), {"stored.txt"}), 0);
  EXPECT_EQ(zm.LastErrorCode(), ZE_ARCHIVE_NOT_FOUND);
  EXPECT_EQ(lstrcmpiA(CurrentFolder().c_str(), target_.c_str()), 0);

  // A relative target is taken from the folder that is current when the extraction starts.
  SetCurrentDirectoryA(parent_.c_str());
  // The relative "target" resolves against parent_, which is current at that moment.
  zm.ExtrBaseDir = "target";
  EXPECT_EQ(ExtractFrom(DataPath("infozip.zip"), {"stored.txt"}), 1);
  EXPECT_EQ(zm.LastErrorCode(), ZE_NONE) << zm.LastErrorText();
  EXPECT_EQ(List(target_), Names{"stored.txt"});
  EXPECT_EQ(lstrcmpiA(CurrentFolder().c_str(), target_.c_str()), 0);
}

// DirectoryReads counts how often the archive directory is read. The .szp name shows the file
// extension plays no part.
TEST_F(ZipMasterTest, ReadsTheDirectoryOnceAndAgainWhenSetOrChanged) {
  const std::string archive = root_ + "\\Setup.szp";
  ASSERT_TRUE(CopyFileA(DataPath("infozip.zip").c_str(), archive.c_str(), FALSE));
  zm.SetZipFileName(archive);
  EXPECT_EQ(zm.ZipFileName(), archive);
  // One read when the name is set; the three extractions that follow add none.
  EXPECT_EQ(zm.DirectoryReads(), 1);
  for (const char* name : {"stored.txt", "deflated.txt", "big.bin"}) {
    zm.FSpecArgs = {name};
    EXPECT_EQ(zm.Extract(), 1);
  }
  EXPECT_EQ(zm.DirectoryReads(), 1);
  zm.SetZipFileName(archive);  // setting it again reads it again
  EXPECT_EQ(zm.DirectoryReads(), 2);

  // Replaced behind the component's back: the next extraction notices and reads it anew.
  ASSERT_TRUE(CopyFileA(DataPath("python.zip").c_str(), archive.c_str(), FALSE));
  zm.FSpecArgs = {"py_stored.txt"};
  EXPECT_EQ(zm.Extract(), 1);
  // The replaced file is noticed by Extract, which reads the directory a third time and finds the
  // new entry.
  EXPECT_EQ(zm.DirectoryReads(), 3);
  EXPECT_EQ(ReadAll(T("py_stored.txt")), "python stored\n");

  // The archive stays open from one extraction to the next, shared for deletion: the program
  // can delete it, and once the component has let it go it is gone.
  EXPECT_TRUE(DeleteFileA(archive.c_str()));
  // After CloseArchive the deleted file is gone, so the next Extract reports ZE_ARCHIVE_NOT_FOUND.
  zm.CloseArchive();
  EXPECT_EQ(GetFileAttributesA(archive.c_str()), INVALID_FILE_ATTRIBUTES);
  zm.FSpecArgs = {"py_stored.txt"};
  EXPECT_EQ(zm.Extract(), 0);
  EXPECT_EQ(zm.LastErrorCode(), ZE_ARCHIVE_NOT_FOUND);

  // An empty name is not an error and leaves no entries.
  zm.SetZipFileName("");
  EXPECT_EQ(zm.LastErrorCode(), ZE_NONE);
  EXPECT_TRUE(zm.Entries().empty());
}

// Counts WM_APP + 1 messages delivered to the test window, which proves the component dispatched
// the posted message.
int g_appMessages = 0;
LRESULT CALLBACK CountingProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_APP + 1) ++g_appMessages;
  return DefWindowProcA(h, msg, w, l);
}

TEST_F(ZipMasterTest, ReportsProgressAndProcessesWindowMessagesDuringExtraction) {
  int reports = 0;
  zm.OnProgress = [&] { ++reports; };
  EXPECT_EQ(ExtractFrom(DataPath("infozip.zip"), {"big.bin"}), 1);
  // 1 MiB divided into 64 KB steps is 16 reports, plus one at entry start and one at entry end,
  // giving at least 18.
  EXPECT_GE(reports, 18);  // entry start and end, and at least one per 64 KB of the 1 MiB

  // Without a handler the component runs the thread's messages itself, and leaves a quit
  // request for the program's own loop.
  zm.OnProgress = nullptr;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "VelkinZipTestWindow";
  RegisterClassA(&wc);
  // HWND_MESSAGE makes a message-only window, so nothing appears on screen.
  HWND w = CreateWindowA("VelkinZipTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(w, nullptr);
  g_appMessages = 0;
  PostMessageA(w, WM_APP + 1, 0, 0);
  // Queued before the extraction; afterwards the WM_APP message must have been dispatched once and
  // WM_QUIT with exit code 7 must still be waiting.
  PostQuitMessage(7);
  FreshTarget();
  EXPECT_EQ(ExtractFrom(DataPath("infozip.zip"), {"stored.txt"}), 1);
  EXPECT_EQ(g_appMessages, 1);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 7u);
  DestroyWindow(w);
}

// The box waits for its answer also while a quit request waits for the program's main loop
// (it would otherwise close at once, unread), and the quit request is kept for that loop.
TEST_F(ZipMasterTest, ShowsItsOwnMessageBoxWhenAttended) {
  // A helper thread polls for up to 600 × 50 ms = 30 s for a dialog of class "#32770" titled
  // "ZipMaster", reads the texts of its controls and answers with IDOK. stop ends the polling if
  // no box ever appears.
  for (bool quitPending : {false, true}) {
    SCOPED_TRACE(quitPending ? "quit pending" : "no quit pending");
    std::atomic<bool> stop{false};
    std::string seenText;
    std::thread answer([&] {
      for (int i = 0; i < 600 && !stop; ++i) {
        HWND box = FindWindowA("#32770", "ZipMaster");
        if (box) {
          Sleep(300);  // a box closed by the quit request would be gone by now
          if (!IsWindow(box)) return;
          EnumChildWindows(
              box,
              [](HWND c, LPARAM p) -> BOOL {
                char buf[512];
                GetWindowTextA(c, buf, sizeof buf);
                *reinterpret_cast<std::string*>(p) += std::string(buf) + "|";
                return TRUE;
              },
              LPARAM(&seenText));
          PostMessageA(box, WM_COMMAND, IDOK, 0);
          return;
        }
        Sleep(50);
      }
    });
    zm.Unattended = false;
    if (quitPending) PostQuitMessage(5);
    const std::string missing = DataPath("missing.zip");
    // This thread stays in the box's modal loop until the helper posts IDOK.
    zm.SetZipFileName(missing);  // returns normally once the box is answered
    stop = true;
    answer.join();
    EXPECT_EQ(zm.LastErrorCode(), ZE_ARCHIVE_NOT_FOUND);
    EXPECT_NE(seenText.find("Error 10002: Archive not found: " + missing), std::string::npos)
        << seenText;
    MSG m;
    // WM_QUIT is still queued only in the round that posted it, with its exit code 5.
    EXPECT_EQ(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0, quitPending);
    if (quitPending) EXPECT_EQ(m.wParam, 5u);
  }
}

TEST_F(ZipMasterTest, KeepsDllDirectoryAndReportsItsVersion) {
  // DLLDirectory is kept exactly as assigned, and VersionText returns a fixed string.
  zm.DLLDirectory = "C:\\setup";
  EXPECT_EQ(zm.DLLDirectory, "C:\\setup");
  EXPECT_EQ(zm.VersionText(), "1.60 L");
}

}  // namespace
