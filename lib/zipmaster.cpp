// TZipMaster over the portable reader (zipreader.cpp): Win32 files, message boxes and the
// message pump at progress reports.
#include "zipmaster.h"

#include <windows.h>

#include <cstdio>
#include <unordered_set>

#include "framepacer.h"

namespace {

const char kCaption[] = "ZipMaster";

struct Stamp {
  uint64_t size = 0;
  FILETIME written{};
  bool operator==(const Stamp& o) const {
    return size == o.size && written.dwLowDateTime == o.written.dwLowDateTime &&
           written.dwHighDateTime == o.written.dwHighDateTime;
  }
  bool operator!=(const Stamp& o) const { return !(*this == o); }
};

class FileSource : public zipreader::ByteSource {
 public:
  FileSource(HANDLE h, uint64_t size) : h_(h), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* buf, size_t n) override {
    if (offset > size_ || n > size_ - offset) return false;
    LARGE_INTEGER li;
    li.QuadPart = LONGLONG(offset);
    if (!SetFilePointerEx(h_, li, nullptr, FILE_BEGIN)) return false;
    char* p = static_cast<char*>(buf);
    while (n > 0) {
      DWORD want = n > 0x100000 ? 0x100000 : DWORD(n), got = 0;
      if (!ReadFile(h_, p, want, &got, nullptr) || got == 0) return false;
      p += got;
      n -= got;
    }
    return true;
  }

 private:
  HANDLE h_;
  uint64_t size_;
};

class FileSink : public zipreader::ByteSink {
 public:
  explicit FileSink(HANDLE h) : h_(h) {}
  bool Write(const void* data, size_t n) override {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
      DWORD want = n > 0x100000 ? 0x100000 : DWORD(n), put = 0;
      if (!WriteFile(h_, p, want, &put, nullptr) || put == 0) return false;
      p += put;
      n -= put;
    }
    return true;
  }

 private:
  HANDLE h_;
};

struct Handle {
  HANDLE h = INVALID_HANDLE_VALUE;
  ~Handle() { Close(); }
  void Close() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
  }
};

bool IsFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FullPath(const std::string& path) {
  char buf[MAX_PATH * 2];
  DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return std::string();
  return std::string(buf, n);
}

bool EndsWithSeparator(const std::string& s) {
  return !s.empty() && (s.back() == '\\' || s.back() == '/');
}

// Entry names go into message texts; control characters would garble them.
std::string Printable(const std::string& s) {
  std::string r;
  for (unsigned char c : s) r += (c < 0x20 || c == 0x7F) ? '?' : char(c);
  return r;
}

std::string Number(long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld", v);
  return buf;
}

bool StampOf(HANDLE h, Stamp& st) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h, &size)) return false;
  st.size = uint64_t(size.QuadPart);
  return GetFileTime(h, nullptr, nullptr, &st.written) != 0;
}

}  // namespace

struct TZipMaster::Loaded {
  std::string path;
  Stamp stamp;
  zipreader::Archive archive;
};

struct TZipMaster::OpenFile {
  std::string path;
  Handle file;
  Stamp stamp;
};

TZipMaster::TZipMaster() = default;
TZipMaster::~TZipMaster() = default;

const std::vector<zipreader::Entry>& TZipMaster::Entries() const {
  static const std::vector<zipreader::Entry> none;
  return loaded_ ? loaded_->archive.Entries() : none;
}

void TZipMaster::ResetErrors() {
  lastErrorCode_ = ZE_NONE;
  lastErrorText_.clear();
  errorCount_ = 0;
}

void TZipMaster::ReportError(int code, const std::string& text) {
  lastErrorCode_ = code;
  lastErrorText_ = "Error " + Number(code) + ": " + text;
  ++errorCount_;
  if (Unattended) return;
  FramePacer().Flush();
  HWND owner = GetActiveWindow();
  // A quit request that waits for the program's main loop would close the box at once, before
  // anyone could read it: hold it back while the box is open.
  MSG quit;
  const bool quitHeld = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
  MessageBoxA(owner, lastErrorText_.c_str(), kCaption, MB_OK | MB_ICONERROR | MB_TASKMODAL);
  if (quitHeld) PostQuitMessage(int(quit.wParam));
}

void TZipMaster::Progress() {
  if (OnProgress) {
    OnProgress();
    return;
  }
  FramePacer().Tick();
  // Looking for messages costs a round trip to the window system; once a screen frame is soon
  // enough for input to feel immediate, and an archive of many small entries reports far more
  // often than that.
  if (!TFramePacer::FramePassed(lastPump_)) return;
  // A WM_QUIT met here belongs to the program's main loop: keep it for that loop. The cap keeps
  // a window that keeps re-posting to itself from holding the extraction forever; what is left
  // waits for the next report.
  MSG msg;
  bool quit = false;
  WPARAM quitCode = 0;
  for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode = msg.wParam;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (quit) PostQuitMessage(int(quitCode));
}

// Opens the current archive for reading, or keeps the file opened by an earlier extraction
// while the file at that path has the same size and time; deletion and replacement by others
// stay possible, so that the program can remove an archive that is still current.
bool TZipMaster::OpenArchive() {
  WIN32_FILE_ATTRIBUTE_DATA fa;
  if (!GetFileAttributesExA(zipFileName_.c_str(), GetFileExInfoStandard, &fa) ||
      (fa.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    open_.reset();
    ReportError(ZE_ARCHIVE_NOT_FOUND, "Archive not found: " + zipFileName_);
    return false;
  }
  Stamp now;
  now.size = (uint64_t(fa.nFileSizeHigh) << 32) | fa.nFileSizeLow;
  now.written = fa.ftLastWriteTime;
  if (open_ && open_->path == zipFileName_ && open_->stamp == now) return true;
  open_.reset(new OpenFile);
  open_->path = zipFileName_;
  Handle& file = open_->file;
  file.h = CreateFileA(zipFileName_.c_str(), GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.h == INVALID_HANDLE_VALUE || !StampOf(file.h, open_->stamp)) {
    open_.reset();
    ReportError(ZE_ARCHIVE_UNREADABLE, "Cannot open archive: " + zipFileName_);
    return false;
  }
  return true;
}

void TZipMaster::CloseArchive() { open_.reset(); }

bool TZipMaster::ReadDirectory(const OpenFile& f) {
  loaded_.reset();
  auto l = std::make_shared<Loaded>();
  l->path = zipFileName_;
  l->stamp = f.stamp;
  FileSource src(f.file.h, f.stamp.size);
  ++directoryReads_;
  using zipreader::Status;
  switch (l->archive.Open(src)) {
    case Status::Ok: loaded_ = l; return true;
    case Status::ReadError: ReportError(ZE_ARCHIVE_UNREADABLE, "Cannot open archive: " + zipFileName_); break;
    case Status::Zip64: ReportError(ZE_ZIP64, "ZIP64 archives are not supported: " + zipFileName_); break;
    case Status::MultiDisk:
      ReportError(ZE_MULTI_DISK, "Multi-disk archives are not supported: " + zipFileName_);
      break;
    default: ReportError(ZE_DAMAGED_DIRECTORY, "Damaged archive directory: " + zipFileName_); break;
  }
  return false;
}

void TZipMaster::SetZipFileName(const std::string& path) {
  ResetErrors();
  zipFileName_ = path;
  loaded_.reset();
  open_.reset();
  if (path.empty()) return;
  if (OpenArchive()) ReadDirectory(*open_);
}

bool TZipMaster::ExtractOne(const Loaded& archive, const zipreader::Entry& e, const OpenFile& f,
                            const std::string& base) {
  const std::string shown = Printable(e.nameUsable ? e.name : e.rawName);
  std::string plain;
  if (!e.nameUsable || !zipreader::PlainFileName(e.name, plain)) {
    ReportError(ZE_UNSAFE_NAME, "Unsafe entry name refused: " + shown);
    return false;
  }
  const std::string target = base + plain;
  // Second line of defence: the resolved path must be a direct child of the base folder.
  const std::string full = FullPath(target);
  if (full.size() <= base.size() || FullPath(base) + plain != full) {
    ReportError(ZE_UNSAFE_NAME, "Unsafe entry name refused: " + shown);
    return false;
  }

  // A new file is written in place and deleted again when the entry turns out damaged. Over an
  // existing file the data goes to a temporary file beside the target and replaces the target
  // only when it is complete and correct: a damaged entry neither leaves a partial file nor
  // destroys an existing one.
  Handle out;
  out.h = CreateFileA(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
  const bool inPlace = out.h != INVALID_HANDLE_VALUE;
  std::string tmp = target;  // the file being written
  if (!inPlace) {
    char name[MAX_PATH];
    if (!GetTempFileNameA(base.c_str(), "zm", 0, name)) {
      ReportError(ZE_CREATE_FILE, "Cannot create file: " + target);
      return false;
    }
    tmp = name;
    out.h = CreateFileA(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
    if (out.h == INVALID_HANDLE_VALUE) {
      DeleteFileA(tmp.c_str());
      ReportError(ZE_CREATE_FILE, "Cannot create file: " + target);
      return false;
    }
  }

  Progress();
  FileSource src(f.file.h, f.stamp.size);
  FileSink sink(out.h);
  using zipreader::Status;
  Status st = archive.archive.Extract(src, e, sink, [this] { Progress(); });
  if (st == Status::Ok) {
    FILETIME local, utc;
    if (DosDateTimeToFileTime(e.dosDate, e.dosTime, &local) && LocalFileTimeToFileTime(&local, &utc))
      SetFileTime(out.h, nullptr, nullptr, &utc);
  }
  out.Close();
  if (st == Status::Ok) {
    BOOL moved = inPlace || MoveFileExA(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!moved) {
      // A read-only file of that name is overwritten too.
      DWORD a = GetFileAttributesA(target.c_str());
      if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_READONLY)) {
        SetFileAttributesA(target.c_str(), a & ~DWORD(FILE_ATTRIBUTE_READONLY));
        moved = MoveFileExA(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
      }
    }
    if (!moved) {
      DeleteFileA(tmp.c_str());
      ReportError(ZE_CREATE_FILE, "Cannot create file: " + target);
      return false;
    }
    Progress();
    return true;
  }
  DeleteFileA(tmp.c_str());
  switch (st) {
    case Status::UnsupportedMethod:
      ReportError(ZE_UNSUPPORTED_METHOD, "Unsupported compression method " + Number(e.method) + ": " + shown);
      break;
    case Status::Encrypted: ReportError(ZE_ENCRYPTED, "Encrypted entry not supported: " + shown); break;
    case Status::CrcError: ReportError(ZE_CRC_ERROR, "CRC error in entry: " + shown); break;
    case Status::WriteError: ReportError(ZE_WRITE_FILE, "Cannot write file: " + target); break;
    case Status::ReadError: ReportError(ZE_ARCHIVE_UNREADABLE, "Cannot open archive: " + zipFileName_); break;
    default: ReportError(ZE_DAMAGED_ENTRY, "Damaged entry: " + shown); break;
  }
  Progress();
  return false;
}

int TZipMaster::Extract() {
  if (busy_) {
    ReportError(ZE_BUSY, "Extraction already in progress");
    return 0;
  }
  ResetErrors();
  bytesWritten_ = 0;
  struct BusyFlag {
    bool& b;
    explicit BusyFlag(bool& f) : b(f) { b = true; }
    ~BusyFlag() { b = false; }
  } busy(busy_);

  std::string current;
  {
    char cur[MAX_PATH];
    DWORD n = GetCurrentDirectoryA(sizeof cur, cur);
    if (n > 0 && n < sizeof cur) current.assign(cur, n);
  }
  std::string base = ExtrBaseDir.empty() ? current : ExtrBaseDir;
  // Resolve a relative folder before it becomes the current folder.
  const std::string fullBase = base.empty() ? std::string() : FullPath(base);
  if (!fullBase.empty()) base = fullBase;
  // The current folder exists as long as it is current (the system keeps it open); any other
  // folder is looked for first.
  const bool isCurrent = !base.empty() && base == current;
  if (base.empty() || (!isCurrent && !IsFolder(base))) {
    ReportError(ZE_TARGET_NOT_FOUND, "Target folder not found: " + ExtrBaseDir);
    return 0;
  }
  if (!ExtrBaseDir.empty() && !isCurrent) SetCurrentDirectoryA(base.c_str());
  if (!EndsWithSeparator(base)) base += '\\';

  if (zipFileName_.empty()) {
    ReportError(ZE_NO_ARCHIVE, "No archive specified");
    return 0;
  }
  if (!OpenArchive()) return 0;
  // A handler run at a progress report may set another archive; this extraction stays on the
  // file and the directory it started with.
  std::shared_ptr<OpenFile> file = open_;
  // The directory read when the name was set stays valid while the file is unchanged.
  if (!loaded_ || loaded_->path != zipFileName_ || loaded_->stamp != file->stamp) {
    if (!ReadDirectory(*file)) return 0;
  }
  std::shared_ptr<Loaded> archive = loaded_;

  const std::vector<std::string> names = FSpecArgs;
  std::unordered_set<const zipreader::Entry*> done;
  int extracted = 0;
  for (const std::string& wanted : names) {
    const zipreader::Entry* e = archive->archive.Find(wanted);
    if (!e || !done.insert(e).second) continue;
    if (ExtractOne(*archive, *e, *file, base)) {
      ++extracted;
      bytesWritten_ += e->size;
    }
  }
  FSpecArgs.clear();
  return extracted;
}
