/*
 * Drives end-to-end tests of the setup program under Windows or Wine. It resolves paths and
 * settings from environment variables, handles files, folders and registry keys, starts and stops
 * programs, and finds and operates another process's windows through window messages. Most failed
 * steps go through Fail, which records a gtest failure and throws DriverError, so a test stops at
 * its first broken step. Waits poll through WaitUntil, and each message that is sent and waited
 * for carries a timeout. Medium and TempFolder each own a unique folder under the build directory
 * and delete it when destroyed unless VELKIN_KEEP_MEDIA is set; Medium can fill its folder with a
 * host Python tool through RunHostCommand and then start Setup.exe from it.
 */
#include "driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace e2e {

namespace {

// Upper bound in milliseconds for each synchronous message to another process; together with
// SMTO_ABORTIFHUNG, a hung window makes the send return early instead of holding the test.
constexpr DWORD kSendTimeoutMs = 5000;

// Quoting keeps an executable path that contains blanks together as one argument on the
// CreateProcessA command line.
std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// A timed-out or failed send returns 0, which callers such as Text, Checked and ListItems treat as
// an empty or unset result.
LRESULT Send(HWND h, UINT msg, WPARAM w, LPARAM l) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(h, msg, w, l, SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs, &result))
    return 0;
  return static_cast<LRESULT>(result);
}

// Keeps at least three characters, so "C:\" stays "C:\" while "C:\Temp\\" becomes "C:\Temp".
std::string StripSlash(std::string s) {
  while (s.size() > 3 && (s.back() == '\\' || s.back() == '/')) s.pop_back();
  return s;
}

// Must run before any other API call that could overwrite GetLastError. It gives "error <code>
// (<system text>)" with the message's trailing CR/LF removed, or only the code when the system has
// no text.
std::string WinError() {
  DWORD e = GetLastError();
  char buf[512] = {};
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, e, 0, buf,
                 sizeof buf, nullptr);
  std::string s = buf;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return "error " + std::to_string(e) + (s.empty() ? "" : " (" + s + ")");
}

// Registry calls want a path relative to the root, so "\Software\X" becomes "Software\X"; a key
// made only of backslashes becomes empty.
std::string KeyPath(const std::string& key) {
  size_t i = 0;
  while (i < key.size() && key[i] == '\\') ++i;
  return key.substr(i);
}

// A unique folder below <build dir>\e2e-media.
std::string MakeUniqueFolder(const std::string& tag) {
  // The counter plus the process id make each name unique within one test process and between
  // processes. For example, tag "m" in process 1234 gives e2e-media\m-1234-1, then m-1234-2.
  static int counter = 0;
  std::string base = JoinPath(BuildDir(), "e2e-media");
  CreateFolders(base);
  std::string folder = JoinPath(
      base, tag + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter));
  // A leftover folder of the same name is deleted first, so each caller starts with an empty
  // folder.
  DeleteTree(folder);
  CreateFolders(folder);
  // CreateFolders does not report errors, so existence is checked here.
  if (!FolderExists(folder)) Fail("Ordner " + folder + " kann nicht angelegt werden");
  return folder;
}

// Any non-empty value keeps media and temp folders after the test instead of deleting them.
bool KeepMedia() { return !GetEnv("VELKIN_KEEP_MEDIA").empty(); }

// Memory in another process, for messages whose pointer arguments Windows does not carry over.
class RemoteText {
 public:
  // Allocates text.size()+1 bytes in the target process and copies the string with its terminator.
  // On failure, Release runs before Fail throws, because a destructor does not run for a
  // constructor that throws.
  RemoteText(DWORD pid, const std::string& text) {
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE | PROCESS_VM_READ, FALSE, pid);
    if (!process_) Fail("Prozess " + std::to_string(pid) + " lässt sich nicht öffnen: " + WinError());
    address_ = VirtualAllocEx(process_, nullptr, text.size() + 1, MEM_COMMIT | MEM_RESERVE,
                              PAGE_READWRITE);
    SIZE_T written = 0;
    if (!address_ ||
        !WriteProcessMemory(process_, address_, text.c_str(), text.size() + 1, &written)) {
      std::string err = WinError();
      Release();
      Fail("Speicher im Prozess " + std::to_string(pid) + " nicht beschreibbar: " + err);
    }
  }
  ~RemoteText() { Release(); }
  void* address() const { return address_; }

 private:
  // Frees the allocation while its process handle is still open, then nulls both, so a second call
  // does nothing.
  void Release() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
    address_ = nullptr;
    process_ = nullptr;
  }
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
};

}  // namespace

// Records a non-fatal gtest failure so the message appears in the report, then always throws, so
// no caller continues past a call to Fail.
void Fail(const std::string& message) {
  ADD_FAILURE() << message;
  throw DriverError(message);
}

// ---------------------------------------------------------------------------------------------
// Paths and environment

std::string GetEnv(const char* name) {
  char buf[4096];
  // A return of 0 means the variable is unset or empty. A return of sizeof buf or more means the
  // value does not fit. Both cases give an empty string.
  DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return "";
  return std::string(buf, n);
}

std::string ToWindowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  std::string s = "Z:" + path;
  std::replace(s.begin(), s.end(), '/', '\\');
  return s;
}

// Reverses ToWindowsPath for Z: paths only: "Z:\tmp\x" becomes "/tmp/x" and a bare "Z:" becomes
// "/". Other drive letters pass through unchanged.
std::string ToUnixPath(const std::string& path) {
  if (path.size() < 2 || (path[0] != 'Z' && path[0] != 'z') || path[1] != ':') return path;
  std::string s = path.substr(2);
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.empty()) s = "/";
  return s;
}

// Adds a backslash only when folder lacks a trailing separator; an empty folder yields name alone.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '\\' || folder.back() == '/') return folder + name;
  return folder + "\\" + name;
}

std::string SetupExePath() {
  std::string p = GetEnv("VELKIN_SETUP_EXE");
  if (p.empty()) Fail("VELKIN_SETUP_EXE ist nicht gesetzt (Test über ctest starten)");
  return ToWindowsPath(p);
}

// Uses VELKIN_BUILD_DIR when set, otherwise the system temp folder. Either way the path has no
// trailing separator, so concatenations such as folder_ + ".json" stay well formed.
std::string BuildDir() {
  std::string p = GetEnv("VELKIN_BUILD_DIR");
  if (!p.empty()) return StripSlash(ToWindowsPath(p));
  char buf[MAX_PATH] = {};
  GetTempPathA(sizeof buf, buf);
  return StripSlash(buf);
}

// A compile-time VELKIN_SOURCE_DIR takes precedence over the environment variable. When neither is
// set, the result is empty.
std::string SourceDir() {
#ifdef VELKIN_SOURCE_DIR
  return ToWindowsPath(VELKIN_SOURCE_DIR);
#else
  return ToWindowsPath(GetEnv("VELKIN_SOURCE_DIR"));
#endif
}

std::string WindowsDir() {
  char buf[MAX_PATH] = {};
  GetWindowsDirectoryA(buf, sizeof buf);
  return StripSlash(buf);
}

// ---------------------------------------------------------------------------------------------
// The architecture of the programs under test

std::string ProgramArch() { return GetEnv("VELKIN_PROGRAM_ARCH"); }

// Only the exact value "i686" counts as 32-bit; an empty or any other value is treated as 64-bit.
bool ProgramsAre32Bit() { return ProgramArch() == "i686"; }

// Selects the registry view that matches the programs under test, so keys of a 32-bit program are
// read and written in the 32-bit view on a 64-bit system.
REGSAM RegView() { return ProgramsAre32Bit() ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

namespace {

// What the headers of a Windows program say it is built for: "i686" (PE32 for i386), "x86_64"
// (PE32+ for x86-64), or a description of what was found instead.
std::string PeArch(const std::string& path) {
  // Checks the "MZ" signature, follows the PE header offset stored at 0x3c, then requires the
  // Machine field at PE+4 and the optional-header magic at PE+24 to agree. Any other pair is
  // reported with both numbers.
  std::optional<std::string> bytes = ReadFileBytes(path);
  if (!bytes) return "nicht lesbar";
  const std::string& b = *bytes;
  // Reads a little-endian 16-bit value, returning 0 instead of reading past the end of a short
  // file.
  auto u16 = [&](size_t at) -> unsigned {
    return at + 2 <= b.size() ? static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8
                              : 0u;
  };
  if (b.size() < 0x40 || b.compare(0, 2, "MZ") != 0) return "keine Programmdatei";
  // The offset is assembled from two 16-bit halves. The next check rejects a signature that does
  // not match or a header that would end beyond the file.
  const size_t pe = u16(0x3c) | static_cast<size_t>(u16(0x3e)) << 16;
  if (pe + 26 > b.size() || b.compare(pe, 4, std::string("PE\0\0", 4)) != 0)
    return "keine PE-Datei";
  const unsigned machine = u16(pe + 4), magic = u16(pe + 24);
  if (machine == IMAGE_FILE_MACHINE_I386 && magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) return "i686";
  if (machine == IMAGE_FILE_MACHINE_AMD64 && magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC)
    return "x86_64";
  char buf[64];
  snprintf(buf, sizeof buf, "Maschine 0x%04x, Kopf 0x%03x", machine, magic);
  return buf;
}

// Before any test: the programs under test are of the architecture the run is meant for.
class ProgramArchCheck : public ::testing::Environment {
 public:
  // Runs once before the first test. The check is skipped when no architecture is configured and
  // for each program variable that is unset.
  void SetUp() override {
    const std::string arch = ProgramArch();
    if (arch.empty()) return;
    for (const char* var : {"VELKIN_SETUP_EXE", "VELKIN_UNINSTALL_EXE"}) {
      const std::string path = GetEnv(var);
      if (path.empty()) continue;
      ASSERT_EQ(PeArch(ToWindowsPath(path)), arch)
          << var << "=" << path << " ist kein Programm für " << arch;
    }
  }
};
// Registering during static initialisation hands the object to gtest, which runs its SetUp before
// any test.
const auto* const kProgramArchCheck = ::testing::AddGlobalTestEnvironment(new ProgramArchCheck);

}  // namespace

// IsWow64Process reports TRUE for a 32-bit process on 64-bit Windows, so WOW64 is expected exactly
// when the run targets i686. The check is skipped without a configured architecture or a process
// handle.
void ExpectProgramArch(const Program& p) {
  if (ProgramArch().empty() || !p.Handle()) return;
  BOOL wow64 = FALSE;
  if (!IsWow64Process(p.Handle(), &wow64)) {
    ADD_FAILURE() << "Architektur des Prozesses " << p.Pid() << " unbekannt: " << WinError();
    return;
  }
  EXPECT_EQ(wow64 != FALSE, ProgramsAre32Bit())
      << "Prozess " << p.Pid() << " läuft als " << (wow64 ? "32-Bit" : "64-Bit")
      << "-Programm, erwartet: " << ProgramArch();
}

// Checks pred once more at the deadline, so a condition that becomes true during the last sleep
// still counts. Unsigned subtraction of tick counts stays correct when GetTickCount wraps. A
// poll_ms of 0 falls back to kPollMs.
bool WaitUntil(const std::function<bool()>& pred, DWORD timeout_ms, DWORD poll_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    if (pred()) return true;
    if (GetTickCount() - start >= timeout_ms) return pred();
    Sleep(poll_ms ? poll_ms : kPollMs);
  }
}

// ---------------------------------------------------------------------------------------------
// Files, folders, registry

bool FileExists(const std::string& path) {
  // A folder at path does not count as a file; FolderExists is the counterpart.
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  // Shared read and write access lets a file that another process still holds open be read.
  // Reading goes in 64 KiB chunks until ReadFile reports 0 bytes. Returns nullopt if opening or
  // any read fails, and an empty string for an empty file.
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string data;
  char buf[65536];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(f, buf, sizeof buf, &got, nullptr)) && got > 0) data.append(buf, got);
  CloseHandle(f);
  if (!ok) return std::nullopt;
  return data;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  // CREATE_ALWAYS truncates an existing file. Empty content skips WriteFile and leaves an empty
  // file. A short write fails like an error.
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) Fail("Datei " + path + " kann nicht erstellt werden: " + WinError());
  DWORD written = 0;
  BOOL ok = bytes.empty() || WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                                       nullptr);
  CloseHandle(f);
  if (!ok || (!bytes.empty() && written != bytes.size()))
    Fail("Datei " + path + " kann nicht geschrieben werden");
}

// Creates missing parents first by recursing on the part before the last separator. The check cut
// > 2 stops before the drive: for "C:\a\b" the recursion creates "C:\a" and never tries "C:".
void CreateFolders(const std::string& path) {
  std::string p = StripSlash(path);
  // Paths shorter than three characters and existing folders are left alone. CreateDirectoryA
  // errors are ignored, so callers check FolderExists where it matters.
  if (p.size() < 3 || FolderExists(p)) return;
  size_t cut = p.find_last_of("\\/");
  if (cut != std::string::npos && cut > 2) CreateFolders(p.substr(0, cut));
  CreateDirectoryA(p.c_str(), nullptr);
}

void DeleteTree(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return;
  // Clears the read-only attribute, which DeleteFileA would refuse. Folders are emptied
  // depth-first before removal. A missing path or a failed deletion is silently ignored.
  if (a & FILE_ATTRIBUTE_READONLY) SetFileAttributesA(path.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) {
    DeleteFileA(path.c_str());
    return;
  }
  for (const std::string& name : ListFolder(path)) DeleteTree(JoinPath(path, name));
  RemoveDirectoryA(path.c_str());
}

void CopyOneFile(const std::string& from, const std::string& to) {
  // FALSE lets an existing target be overwritten.
  if (!CopyFileA(from.c_str(), to.c_str(), FALSE))
    Fail("Kopieren von " + from + " nach " + to + " misslungen: " + WinError());
}

// Creates target folders as needed and recurses into subfolders; entries are copied in
// ListFolder's sorted order.
void CopyTree(const std::string& from_folder, const std::string& to_folder) {
  CreateFolders(to_folder);
  for (const std::string& name : ListFolder(from_folder)) {
    std::string src = JoinPath(from_folder, name), dst = JoinPath(to_folder, name);
    if (FolderExists(src))
      CopyTree(src, dst);
    else
      CopyOneFile(src, dst);
  }
}

// Returns bare names without "." and "..", sorted byte-wise so results are deterministic. A
// missing or unreadable folder gives an empty list.
std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA(JoinPath(path, "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (strcmp(fd.cFileName, ".") != 0 && strcmp(fd.cFileName, "..") != 0)
      names.push_back(fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

// Names are relative to path and joined with backslashes, e.g. "sub\a.txt". Folders without files
// contribute nothing.
std::vector<std::string> ListFilesRecursive(const std::string& path) {
  std::vector<std::string> out;
  for (const std::string& name : ListFolder(path)) {
    std::string full = JoinPath(path, name);
    if (FolderExists(full)) {
      for (const std::string& sub : ListFilesRecursive(full)) out.push_back(name + "\\" + sub);
    } else {
      out.push_back(name);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Drops every trailing NUL the stored string carries; NULs inside the data remain.
std::string RegValue::Text() const {
  std::string s = data;
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// Reads the first four bytes in host byte order; shorter data gives 0.
DWORD RegValue::Dword() const {
  DWORD v = 0;
  if (data.size() >= sizeof v) memcpy(&v, data.data(), sizeof v);
  return v;
}

// The first query learns the type and size, the second fills the buffer, and the final resize
// trims to the size actually returned. A missing key or value gives nullopt, and so does a second
// query that fails, for example because the value grew in between.
std::optional<RegValue> ReadRegValue(HKEY root, const std::string& key, const std::string& name) {
  HKEY h;
  if (RegOpenKeyExA(root, KeyPath(key).c_str(), 0, KEY_READ | RegView(), &h) != ERROR_SUCCESS)
    return std::nullopt;
  RegValue v;
  DWORD size = 0;
  LONG r = RegQueryValueExA(h, name.c_str(), nullptr, &v.type, nullptr, &size);
  if (r == ERROR_SUCCESS) {
    v.data.resize(size);
    r = RegQueryValueExA(h, name.c_str(), nullptr, &v.type,
                         reinterpret_cast<BYTE*>(v.data.empty() ? nullptr : &v.data[0]), &size);
    v.data.resize(size);
  }
  RegCloseKey(h);
  if (r != ERROR_SUCCESS) return std::nullopt;
  return v;
}

std::optional<std::string> ReadRegString(HKEY root, const std::string& key,
                                         const std::string& name) {
  auto v = ReadRegValue(root, key, name);
  if (!v) return std::nullopt;
  return v->Text();
}

bool RegKeyExists(HKEY root, const std::string& key) {
  HKEY h;
  // Opens in the same view as the reads, so existence is judged in the programs' 32- or 64-bit
  // view.
  if (RegOpenKeyExA(root, KeyPath(key).c_str(), 0, KEY_READ | RegView(), &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

std::vector<std::string> RegValueNames(HKEY root, const std::string& key) {
  std::vector<std::string> names;
  HKEY h;
  if (RegOpenKeyExA(root, KeyPath(key).c_str(), 0, KEY_READ | RegView(), &h) != ERROR_SUCCESS) return names;
  // Enumerates by index until RegEnumValueA stops succeeding, whether at the end or on an error.
  // len is reset each round because the call overwrites it with the name's length.
  for (DWORD i = 0;; ++i) {
    char buf[16384];
    DWORD len = sizeof buf;
    if (RegEnumValueA(h, i, buf, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(buf, len);
  }
  RegCloseKey(h);
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> RegSubKeys(HKEY root, const std::string& key) {
  std::vector<std::string> names;
  HKEY h;
  if (RegOpenKeyExA(root, KeyPath(key).c_str(), 0, KEY_READ | RegView(), &h) != ERROR_SUCCESS) return names;
  // Enumerates subkeys by index in the same way as RegValueNames, resetting len each round; the
  // result is sorted.
  for (DWORD i = 0;; ++i) {
    char buf[256];
    DWORD len = sizeof buf;
    if (RegEnumKeyExA(h, i, buf, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(buf, len);
  }
  RegCloseKey(h);
  std::sort(names.begin(), names.end());
  return names;
}

void WriteRegString(HKEY root, const std::string& key, const std::string& name,
                    const std::string& value) {
  HKEY h;
  // Creates the key if it is missing. The value is stored as REG_SZ with the terminating NUL
  // included in its size.
  if (RegCreateKeyExA(root, KeyPath(key).c_str(), 0, nullptr, 0, KEY_WRITE | RegView(), nullptr, &h,
                      nullptr) != ERROR_SUCCESS)
    Fail("Registrierungsschlüssel " + key + " kann nicht angelegt werden");
  LONG r = RegSetValueExA(h, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1));
  RegCloseKey(h);
  if (r != ERROR_SUCCESS) Fail("Registrierungswert " + name + " kann nicht geschrieben werden");
}

void DeleteRegTree(HKEY root, const std::string& key) {
  std::string k = KeyPath(key);
  if (k.empty()) return;  // never a whole root
  // Subkeys are removed depth-first because RegDeleteKeyExA deletes only keys without subkeys.
  // Errors are ignored, so a missing key is no failure.
  for (const std::string& sub : RegSubKeys(root, k)) DeleteRegTree(root, k + "\\" + sub);
  RegDeleteKeyExA(root, k.c_str(), RegView(), 0);
}

// ---------------------------------------------------------------------------------------------
// Programs

Program::Program(const std::string& exe, const std::string& args, const std::string& work_dir)
    : name_(exe) {
  // The executable is quoted; args are appended verbatim, so they must already carry any quoting
  // they need.
  std::string cmd = Quote(exe);
  if (!args.empty()) cmd += " " + args;
  std::string dir = work_dir;
  // Without an explicit work_dir, the program starts in its own folder (everything up to and
  // including the last separator), so relative paths it opens resolve there.
  if (dir.empty()) {
    size_t cut = exe.find_last_of("\\/");
    if (cut != std::string::npos) dir = exe.substr(0, cut + 1);
  }
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // CreateProcessA may write into its command-line argument, so it gets a writable copy.
  std::vector<char> buf(cmd.begin(), cmd.end());
  buf.push_back('\0');
  // Under load Wine now and then refuses a start with an internal error (the new process ends
  // in its own start-up); that start is tried again.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       dir.empty() ? nullptr : dir.c_str(), &si, &pi))
      break;
    // Retries happen only for ERROR_INTERNAL_ERROR, at most four attempts 200 ms apart; any other
    // error fails at once.
    if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 4)
      Fail("Programm kann nicht gestartet werden: " + cmd + ": " + WinError());
    Sleep(200);
  }
  // The thread handle is not needed. The process handle, owned by this Program, serves waiting,
  // the exit code and Kill.
  CloseHandle(pi.hThread);
  process_ = pi.hProcess;
  pid_ = pi.dwProcessId;
}

Program::~Program() {
  if (process_) {
    // A program still running at destruction is killed, so no test leaves a process behind.
    if (Running()) Kill();
    CloseHandle(process_);
  }
}

Program::Program(Program&& other) noexcept
    : process_(other.process_), pid_(other.pid_), name_(std::move(other.name_)) {
  // The moved-from object keeps no handle, so its destructor neither kills nor closes anything.
  other.process_ = nullptr;
  other.pid_ = 0;
}

Program& Program::operator=(Program&& other) noexcept {
  if (this != &other) {
    // Disposes of this object's own process, killing it if it still runs, before taking over the
    // other's.
    if (process_) {
      if (Running()) Kill();
      CloseHandle(process_);
    }
    process_ = other.process_;
    pid_ = other.pid_;
    name_ = std::move(other.name_);
    other.process_ = nullptr;
    other.pid_ = 0;
  }
  return *this;
}

bool Program::Running() const {
  // A zero-timeout wait returns WAIT_TIMEOUT while the process handle is unsignalled, that is,
  // while the process runs.
  return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool Program::Wait(DWORD timeout_ms) {
  // Without a process there is nothing to wait for, so it counts as ended.
  if (!process_) return true;
  return WaitUntil([&] { return !Running(); }, timeout_ms);
}

DWORD Program::WaitExit(DWORD timeout_ms) {
  // On timeout the failure lists the program's visible windows, showing which dialog it is stuck
  // on.
  if (!Wait(timeout_ms))
    Fail("Programm " + name_ + " endet nicht innerhalb von " + std::to_string(timeout_ms) +
         " ms. Fenster:\n" + DescribeWindows(pid_));
  return ExitCode();
}

DWORD Program::ExitCode() const {
  // STILL_ACTIVE is returned without a handle or while the process still runs.
  DWORD code = STILL_ACTIVE;
  if (process_) GetExitCodeProcess(process_, &code);
  return code;
}

void Program::Kill() {
  if (!process_) return;
  // Exit code 255 marks a forced end. The bounded wait lets the handle become signalled before
  // callers check Running or ExitCode.
  TerminateProcess(process_, 255);
  WaitForSingleObject(process_, 10000);
}

int RunHostCommand(const std::string& unix_command_line, DWORD timeout_ms) {
  // Wine starts a Unix executable on request but hands back no process to wait for, so the
  // command runs inside a small shell script that leaves its exit code in a file at the end.
  static int counter = 0;
  std::string base = JoinPath(BuildDir(), "e2e-media");
  CreateFolders(base);
  std::string stem = JoinPath(base, "host-" + std::to_string(GetCurrentProcessId()) + "-" +
                                        std::to_string(++counter));
  std::string script = stem + ".sh", rc = stem + ".rc", log = stem + ".log";
  // A stale .rc file would end the wait at once, so it is removed before the script runs.
  DeleteTree(rc);
  // The exit code goes to a .tmp file that is then renamed, so the .rc file only ever appears
  // complete. A command ending with 3 leaves "3" there, and atoi yields 3. Output and errors go to
  // the .log file.
  WriteFileBytes(script, unix_command_line + " >'" + ToUnixPath(log) + "' 2>&1\n" +
                             "echo $? >'" + ToUnixPath(rc) + ".tmp'\nmv '" + ToUnixPath(rc) +
                             ".tmp' '" + ToUnixPath(rc) + "'\n");
  // Under Wine, Z:\bin\sh is the host's /bin/sh.
  std::string cmd = "Z:\\bin\\sh " + ToUnixPath(script);
  std::vector<char> buf(cmd.begin(), cmd.end());
  buf.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, buf.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    ADD_FAILURE() << "Host-Befehl kann nicht gestartet werden: " << WinError();
    return -1;
  }
  // Both handles are closed at once because completion is detected through the .rc file, not the
  // process.
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  // Stays -1 when the .rc file does not appear within timeout_ms or cannot be read. Any nonzero
  // code adds a failure with the log's contents.
  int code = -1;
  if (WaitUntil([&] { return FileExists(rc); }, timeout_ms)) {
    auto text = ReadFileBytes(rc);
    if (text) code = atoi(text->c_str());
  }
  if (code != 0) {
    auto out = ReadFileBytes(log);
    ADD_FAILURE() << "Host-Befehl: " << unix_command_line << "\nEnde: " << code
                  << "\nAusgabe:\n" << (out ? *out : std::string("(keine)"));
  }
  DeleteTree(script);
  DeleteTree(rc);
  DeleteTree(log);
  return code;
}

// ---------------------------------------------------------------------------------------------
// Windows and controls

std::string Window::ClassName() const {
  char buf[256] = {};
  if (!hwnd_) return "";
  GetClassNameA(hwnd_, buf, sizeof buf);
  return buf;
}

std::string Window::Text() const {
  if (!hwnd_) return "";
  // WM_GETTEXT and WM_GETTEXTLENGTH are carried between processes by the system, so a plain local
  // buffer works here.
  LRESULT len = Send(hwnd_, WM_GETTEXTLENGTH, 0, 0);
  if (len <= 0) return "";
  // Two spare characters leave room for the terminator. The result is cut to the smaller of the
  // reported count and the first NUL, so a text that changed between the two messages ends without
  // stray NULs.
  std::string buf(static_cast<size_t>(len) + 2, '\0');
  LRESULT got = Send(hwnd_, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(&buf[0]));
  buf.resize(std::min<size_t>(static_cast<size_t>(std::max<LRESULT>(got, 0)), strlen(buf.c_str())));
  return buf;
}

int Window::Id() const { return hwnd_ ? GetDlgCtrlID(hwnd_) : 0; }

DWORD Window::ProcessId() const {
  DWORD pid = 0;
  if (hwnd_) GetWindowThreadProcessId(hwnd_, &pid);
  return pid;
}

bool Window::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }
bool Window::Enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }

RECT Window::ScreenRect() const {
  RECT r = {};
  if (hwnd_) GetWindowRect(hwnd_, &r);
  return r;
}

// One-line form for failure messages, e.g. Button "&Weiter" id=<id> gesperrt.
std::string Window::Describe() const {
  if (!hwnd_) return "(kein Fenster)";
  std::string s = ClassName() + " \"" + Text() + "\"";
  s += " id=" + std::to_string(Id());
  if (!Visible()) s += " unsichtbar";
  if (!Enabled()) s += " gesperrt";
  return s;
}

// EnumChildWindows visits all descendants, not just direct children. An empty cls accepts every
// class; otherwise class names compare case-insensitively.
std::vector<Window> Window::Children(const std::string& cls) const {
  struct Ctx {
    const std::string* cls;
    std::vector<Window> out;
  } ctx{&cls, {}};
  if (!hwnd_) return {};
  EnumChildWindows(
      hwnd_,
      [](HWND h, LPARAM p) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(p);
        Window w(h);
        if (c->cls->empty() || _stricmp(w.ClassName().c_str(), c->cls->c_str()) == 0)
          c->out.push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&ctx));
  return ctx.out;
}

// Indented list of all descendants, or "(keine)", appended to failure messages.
static std::string ListChildren(const Window& parent) {
  std::string s;
  for (const Window& c : parent.Children()) s += "    " + c.Describe() + "\n";
  return s.empty() ? "    (keine)\n" : s;
}

// Takes the first descendant of class cls whose text matches exactly; with no match the result is
// an empty Window.
Window Window::FindChild(const std::string& cls, const std::string& text) const {
  for (const Window& c : Children(cls))
    if (c.Text() == text) return c;
  return Window();
}

Window Window::FindChildById(int id) const {
  // A direct child with the id wins; only when none exists is any deeper descendant with that id
  // taken.
  for (const Window& c : Children())
    if (GetParent(c.Handle()) == hwnd_ && c.Id() == id) return c;
  for (const Window& c : Children())
    if (c.Id() == id) return c;
  return Window();
}

Window Window::FindNamed(const std::string& design_name) const {
  // A control's "VelkinName" property holds the global atom of its design name. A name never
  // registered as an atom therefore matches no control, and the search ends early.
  ATOM atom = GlobalFindAtomA(design_name.c_str());
  if (!atom || !hwnd_) return Window();
  for (const Window& c : Children())
    if (reinterpret_cast<UINT_PTR>(GetPropA(c.Handle(), "VelkinName")) == atom) return c;
  return Window();
}

Window Window::Named(const std::string& design_name) const {
  Window w = FindNamed(design_name);
  if (!w)
    Fail("Im Fenster " + Describe() + " fehlt das Element " + design_name + ". Vorhanden:\n" +
         ListChildren(*this));
  return w;
}

std::string Window::DesignName() const {
  // Turns the atom in the "VelkinName" property back into text; a window without the property
  // gives an empty string.
  auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(hwnd_, "VelkinName")));
  if (!atom) return "";
  char buf[256] = {};
  UINT n = GlobalGetAtomNameA(atom, buf, sizeof buf);
  return std::string(buf, n);
}

Window Window::Child(const std::string& cls, const std::string& text) const {
  // Like FindChild, but fails with a list of the existing controls when nothing matches; Named,
  // ChildById and ChildAt follow the same pattern.
  Window w = FindChild(cls, text);
  if (!w)
    Fail("Im Fenster " + Describe() + " fehlt " + (cls.empty() ? "ein Element" : cls) + " \"" +
         text + "\". Vorhanden:\n" + ListChildren(*this));
  return w;
}

Window Window::ChildById(int id) const {
  Window w = FindChildById(id);
  if (!w)
    Fail("Im Fenster " + Describe() + " fehlt das Element mit id " + std::to_string(id) +
         ". Vorhanden:\n" + ListChildren(*this));
  return w;
}

Window Window::ChildAt(const std::string& cls, size_t index) const {
  // index counts descendants of class cls in enumeration order, starting at 0.
  std::vector<Window> all = Children(cls);
  if (index >= all.size())
    Fail("Im Fenster " + Describe() + " gibt es kein " + cls + " Nummer " + std::to_string(index) +
         " (nur " + std::to_string(all.size()) + "). Vorhanden:\n" + ListChildren(*this));
  return all[index];
}

Window Window::WaitChild(const std::string& cls, const std::string& text, DWORD timeout_ms) const {
  Window found;
  // A match counts only once it is also visible; the last match found is returned.
  if (!WaitUntil(
          [&] {
            found = FindChild(cls, text);
            return found && found.Visible();
          },
          timeout_ms))
    Fail("Im Fenster " + Describe() + " erscheint " + cls + " \"" + text + "\" nicht. Vorhanden:\n" +
         ListChildren(*this));
  return found;
}

static void RequireUsable(const Window& w, const char* action) {
  // Checks existence, then visibility, then enabled state, and names the action in the first check
  // that fails.
  if (!w) Fail(std::string(action) + ": das Element gibt es nicht (mehr)");
  if (!w.Visible()) Fail(std::string(action) + ": " + w.Describe() + " ist nicht sichtbar");
  if (!w.Enabled()) Fail(std::string(action) + ": " + w.Describe() + " ist gesperrt");
}

void Window::Click() const {
  RequireUsable(*this, "Klick");
  // BM_CLICK is posted rather than sent, so this returns before any modal dialog the click opens
  // starts its loop. Callers wait for the effect themselves.
  PostMessageA(hwnd_, BM_CLICK, 0, 0);
}

void Window::ClickMouse() const {
  RequireUsable(*this, "Mausklick");
  RECT r = {};
  GetClientRect(hwnd_, &r);
  // Posts press and release at the centre of the client area, e.g. (37, 11) for a 75×23 client;
  // the real cursor is not moved.
  LPARAM pos = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
  PostMessageA(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, pos);
  PostMessageA(hwnd_, WM_LBUTTONUP, 0, pos);
}

// A failed or timed-out query yields 0 and therefore reads as unchecked.
bool Window::Checked() const { return Send(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void Window::SetChecked(bool on) const {
  // Clicks only when the state differs, then waits until the control reports the wanted state.
  if (Checked() == on) return;
  Click();
  if (!WaitUntil([&] { return Checked() == on; }, kDefaultTimeoutMs))
    Fail(Describe() + " lässt sich nicht " + (on ? "ankreuzen" : "abwählen"));
}

// Keystroke lParam: repeat count 1 in the low word, scan code in bits 16–23. A key-up also sets
// bit 30 (key was down) and bit 31 (being released).
static LPARAM KeyLParam(UINT vk, bool up) {
  UINT scan = MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  LPARAM l = 1 | (static_cast<LPARAM>(scan & 0xFF) << 16);
  if (up) l |= (1u << 30) | (1u << 31);
  return l;
}

void Window::PostKey(UINT vk) const {
  PostMessageA(hwnd_, WM_KEYDOWN, vk, KeyLParam(vk, false));
  PostMessageA(hwnd_, WM_KEYUP, vk, KeyLParam(vk, true));
}

void Window::SetText(const std::string& text) const {
  RequireUsable(*this, "Texteingabe");
  DWORD_PTR result = 0;
  // Sent with a timeout so the text is in place on return. The posted End key then moves the caret
  // to the end and supplies a key-up for controls that react to key-up events.
  if (!SendMessageTimeoutA(hwnd_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                           SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs, &result))
    Fail("Text kann nicht gesetzt werden: " + Describe());
  PostKey(VK_END);
}

void Window::Type(const std::string& text) const {
  RequireUsable(*this, "Tippen");
  // Each character is posted as WM_CHAR plus a matching WM_KEYUP, with no WM_KEYDOWN. A character
  // without a key on the current layout gets the space key's scan code in lParam, while WM_CHAR
  // still carries the character.
  for (unsigned char ch : text) {
    SHORT vk = VkKeyScanA(static_cast<char>(ch));
    UINT key = (vk == -1) ? VK_SPACE : LOBYTE(vk);
    PostMessageA(hwnd_, WM_CHAR, ch, KeyLParam(key, false));
    PostMessageA(hwnd_, WM_KEYUP, key, KeyLParam(key, true));
  }
}

std::vector<std::string> Window::ListItems() const {
  // Asked in UTF-16: Wine hands LB_GETTEXT between processes correctly only in that form.
  std::vector<std::string> items;
  LRESULT n = Send(hwnd_, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    DWORD_PTR len = 0;
    // A failed length query leaves len at 0; the two extra characters still leave room for a
    // terminator.
    SendMessageTimeoutW(hwnd_, LB_GETTEXTLEN, i, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs,
                        &len);
    std::wstring buf(static_cast<size_t>(len) + 2, L'\0');
    DWORD_PTR got = 0;
    SendMessageTimeoutW(hwnd_, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&buf[0]),
                        SMTO_ABORTIFHUNG | SMTO_BLOCK, kSendTimeoutMs, &got);
    // Trimmed at the first NUL rather than by the returned count.
    buf.resize(wcslen(buf.c_str()));
    std::string text;
    if (!buf.empty()) {
      // Converted to the ANSI code page to match the char strings that tests compare with.
      int size = WideCharToMultiByte(CP_ACP, 0, buf.c_str(), static_cast<int>(buf.size()), nullptr,
                                     0, nullptr, nullptr);
      text.resize(static_cast<size_t>(size));
      WideCharToMultiByte(CP_ACP, 0, buf.c_str(), static_cast<int>(buf.size()), &text[0], size,
                          nullptr, nullptr);
    }
    items.push_back(text);
  }
  return items;
}

// LB_ERR (-1) when nothing is selected; 0 also results when the query times out.
int Window::ListSelection() const { return static_cast<int>(Send(hwnd_, LB_GETCURSEL, 0, 0)); }

void Window::SelectListItem(int index) const {
  RequireUsable(*this, "Listenauswahl");
  LRESULT n = Send(hwnd_, LB_GETCOUNT, 0, 0);
  if (index < 0 || index >= n)
    Fail(Describe() + " hat keinen Eintrag " + std::to_string(index) + " (" + std::to_string(n) +
         " Einträge)");
  // Scroll the item into view as a person would, then click on it.
  RECT client = {}, item = {};
  GetClientRect(hwnd_, &client);
  Send(hwnd_, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
  // Scrolls only when the item lies outside the visible client area, making it the top item, then
  // reads its rectangle again.
  if (item.top < client.top || item.bottom > client.bottom) {
    Send(hwnd_, LB_SETTOPINDEX, index, 0);
    Send(hwnd_, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
  }
  LPARAM pos = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  PostMessageA(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, pos);
  PostMessageA(hwnd_, WM_LBUTTONUP, 0, pos);
  // The posted click is asynchronous, so success is confirmed by polling the list's selection.
  if (!WaitUntil([&] { return ListSelection() == index; }, kDefaultTimeoutMs))
    Fail(Describe() + ": Eintrag " + std::to_string(index) + " lässt sich nicht auswählen");
}

int Window::ProgressPos() const { return static_cast<int>(Send(hwnd_, PBM_GETPOS, 0, 0)); }

void Window::CloseBox() const {
  if (!*this) Fail("Schließfeld: das Fenster gibt es nicht (mehr)");
  // WS_SYSMENU is the style that gives a window its close box; SC_CLOSE is what a click on that
  // box sends.
  if (!(GetWindowLongA(hwnd_, GWL_STYLE) & WS_SYSMENU))
    Fail(Describe() + " hat kein Schließfeld");
  PostMessageA(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Posts WM_CLOSE directly, without AltF4's and CloseBox's checks for an existing window.
void Window::PostClose() const { PostMessageA(hwnd_, WM_CLOSE, 0, 0); }

void Window::AltF4() const {
  if (!*this) Fail("Alt+F4: das Fenster gibt es nicht (mehr)");
  // Bit 29 is the context code for a held Alt key, which makes F4 the system key combination that
  // closes a window.
  LPARAM down = KeyLParam(VK_F4, false) | (1 << 29);
  LPARAM up = KeyLParam(VK_F4, true) | (1 << 29);
  PostMessageA(hwnd_, WM_SYSKEYDOWN, VK_F4, down);
  PostMessageA(hwnd_, WM_SYSKEYUP, VK_F4, up);
}

void Window::WaitGone(DWORD timeout_ms) const {
  // A destroyed window and a merely hidden one both count as gone.
  if (!WaitUntil([&] { return !IsWindow(hwnd_) || !IsWindowVisible(hwnd_); }, timeout_ms))
    Fail("Fenster " + Describe() + " schließt sich nicht. Fenster des Prozesses:\n" +
         DescribeWindows(ProcessId()));
}

// A pid of 0 accepts windows of every process; visible_only drops hidden windows.
std::vector<Window> TopLevelWindows(DWORD pid, bool visible_only) {
  struct Ctx {
    DWORD pid;
    bool visible_only;
    std::vector<Window> out;
  } ctx{pid, visible_only, {}};
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if ((c->pid == 0 || owner == c->pid) && (!c->visible_only || IsWindowVisible(h)))
          c->out.push_back(Window(h));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&ctx));
  return ctx.out;
}

// An empty cls or caption matches anything; the first enumerated window that passes all given
// fields is returned.
Window FindTopLevel(const WindowQuery& q) {
  for (const Window& w : TopLevelWindows(q.pid, q.visible_only)) {
    if (!q.cls.empty() && w.ClassName() != q.cls) continue;
    if (!q.caption.empty() && w.Text() != q.caption) continue;
    return w;
  }
  return Window();
}

// Lists each visible top-level window with its visible descendants below it; hidden children are
// left out.
std::string DescribeWindows(DWORD pid) {
  std::string s;
  for (const Window& w : TopLevelWindows(pid, true)) {
    s += "  " + w.Describe() + "\n";
    for (const Window& c : w.Children())
      if (c.Visible()) s += "      " + c.Describe() + "\n";
  }
  return s.empty() ? "  (keine sichtbaren Fenster)\n" : s;
}

Window WaitWindow(const WindowQuery& q, DWORD timeout_ms) {
  Window found;
  // Polls FindTopLevel; the failure names the searched class and caption and lists what is
  // visible.
  if (!WaitUntil(
          [&] {
            found = FindTopLevel(q);
            return static_cast<bool>(found);
          },
          timeout_ms))
    Fail("Fenster " + (q.cls.empty() ? std::string("(beliebige Klasse)") : q.cls) +
         (q.caption.empty() ? std::string() : " \"" + q.caption + "\"") + " erscheint nicht in " +
         std::to_string(timeout_ms) + " ms. Sichtbare Fenster" +
         (q.pid ? " des Prozesses " + std::to_string(q.pid) : std::string()) + ":\n" +
         DescribeWindows(q.pid));
  return found;
}

Window WaitWindow(const Program& p, const std::string& cls, const std::string& caption,
                  DWORD timeout_ms) {
  // Narrows the search to the program's own process, so windows of other programs never match.
  WindowQuery q;
  q.cls = cls;
  q.caption = caption;
  q.pid = p.Pid();
  return WaitWindow(q, timeout_ms);
}

// ---------------------------------------------------------------------------------------------
// Message boxes and the folder-browse dialog

static Window MessageText(const Window& box) {
  // Picks the first Static descendant whose id has all low 16 bits set; WaitMessageBox uses the
  // presence of this control to recognise a message box.
  for (const Window& c : box.Children("Static"))
    if ((c.Id() & 0xFFFF) == 0xFFFF) return c;
  return Window();
}

std::string MsgBox::Text() const { return MessageText(w_).Text(); }

// Ids of the visible buttons in enumeration order.
std::vector<int> MsgBox::ButtonIds() const {
  std::vector<int> ids;
  for (const Window& c : w_.Children("Button"))
    if (c.Visible()) ids.push_back(c.Id());
  return ids;
}

bool MsgBox::HasIcon() const {
  for (const Window& c : w_.Children("Static"))
    if (c.Visible() && (GetWindowLongA(c.Handle(), GWL_STYLE) & SS_TYPEMASK) == SS_ICON) return true;
  return false;
}

void MsgBox::Press(int id) const {
  if (!w_) Fail("Meldungsfenster gibt es nicht (mehr)");
  Window button;
  for (const Window& c : w_.Children("Button"))
    if (c.Visible() && c.Id() == id) button = c;
  if (!button)
    Fail("Meldungsfenster \"" + Caption() + "\" (\"" + Text() + "\") hat keine Schaltfläche " +
         std::to_string(id) + ". Vorhanden:\n" + ListChildren(w_));
  // Posts BN_CLICKED to the box itself with the button's handle, as the button would notify its
  // parent, then waits for the box to disappear.
  PostMessageA(w_.Handle(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(button.Handle()));
  w_.WaitGone();
}

void MsgBox::Expect(const std::string& caption, const std::string& text) const {
  // Non-fatal checks, so a wrong caption and a wrong text are both reported.
  EXPECT_EQ(Caption(), caption);
  EXPECT_EQ(Text(), text);
}

MsgBox WaitMessageBox(DWORD pid, DWORD timeout_ms) {
  Window found;
  if (!WaitUntil(
          [&] {
            // A candidate is a visible standard dialog (class #32770) that has no tree view, which
            // excludes the folder-browse dialog, and that has the message Static.
            for (const Window& w : TopLevelWindows(pid, true)) {
              if (w.ClassName() != "#32770") continue;
              if (!w.Children("SysTreeView32").empty()) continue;
              if (MessageText(w)) {
                found = w;
                return true;
              }
            }
            return false;
          },
          timeout_ms))
    Fail("Kein Meldungsfenster in " + std::to_string(timeout_ms) +
         " ms. Sichtbare Fenster des Prozesses:\n" + DescribeWindows(pid));
  return MsgBox(found);
}

// Texts of the visible Static controls in enumeration order.
std::vector<std::string> FolderBrowser::StaticTexts() const {
  std::vector<std::string> texts;
  for (const Window& c : w_.Children("Static"))
    if (c.Visible()) texts.push_back(c.Text());
  return texts;
}

// Text of the tree's selected item, read through memory in the dialog's process (tree-view
// messages carry their pointers unchanged between processes).
static std::string SelectedTreeText(const Window& tree) {
  HTREEITEM item = reinterpret_cast<HTREEITEM>(Send(tree.Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (!item) return "";
  // One remote block holds the TVITEMA followed by a MAX_PATH+1 text buffer. pszText points into
  // the same block, so TVM_GETITEMA writes the name where it is read back.
  std::string blank(sizeof(TVITEMA) + MAX_PATH + 1, '\0');
  RemoteText remote(tree.ProcessId(), blank);
  char* base = static_cast<char*>(remote.address());
  TVITEMA tvi = {};
  tvi.mask = TVIF_TEXT;
  tvi.hItem = item;
  tvi.pszText = base + sizeof(TVITEMA);
  tvi.cchTextMax = MAX_PATH;
  // RemoteText exposes only its address, so a separate handle is opened for writing the item and
  // reading the text.
  HANDLE process = OpenProcess(PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_VM_OPERATION, FALSE,
                               tree.ProcessId());
  if (!process) return "";
  std::string text;
  SIZE_T n = 0;
  if (WriteProcessMemory(process, base, &tvi, sizeof tvi, &n) &&
      Send(tree.Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(base))) {
    char buf[MAX_PATH + 1] = {};
    if (ReadProcessMemory(process, base + sizeof(TVITEMA), buf, MAX_PATH, &n)) text = buf;
  }
  CloseHandle(process);
  return text;
}

std::string FolderBrowser::SelectedName() const {
  // Always reads the first tree view of the dialog.
  Window tree = w_.ChildAt("SysTreeView32", 0);
  return SelectedTreeText(tree);
}

void FolderBrowser::Select(const std::string& folder) const {
  if (!w_) Fail("Ordnerauswahl gibt es nicht (mehr)");
  // The dialog is visible before it has filled its tree; a selection made before that is lost
  // (Choose therefore checks the selection and tries again).
  Window tree = w_.ChildAt("SysTreeView32", 0);
  if (!WaitUntil([&] { return Send(tree.Handle(), TVM_GETCOUNT, 0, 0) > 0; }))
    Fail("Die Ordnerauswahl zeigt keine Ordner");
  // With wParam TRUE, BFFM_SETSELECTIONA takes a path string, which must lie in the dialog's
  // process. The remote copy lives until the synchronous Send has returned.
  RemoteText remote(w_.ProcessId(), folder);
  Send(w_.Handle(), BFFM_SETSELECTIONA, TRUE, reinterpret_cast<LPARAM>(remote.address()));
}

void FolderBrowser::Ok() const {
  // Fails if OK is missing, hidden or disabled, then posts IDOK as the button would and waits for
  // the dialog to close.
  Window ok = w_.ChildById(IDOK);
  RequireUsable(ok, "Ordnerauswahl OK");
  PostMessageA(w_.Handle(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(ok.Handle()));
  w_.WaitGone();
}

void FolderBrowser::Cancel() const {
  // Unlike Ok, posts IDCANCEL without checking the button's usability.
  Window cancel = w_.ChildById(IDCANCEL);
  PostMessageA(w_.Handle(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(cancel.Handle()));
  w_.WaitGone();
}

void FolderBrowser::Choose(const std::string& folder) const {
  // leaf is the folder's last component, e.g. "C:\Media\Ziel\" gives "Ziel". A bare drive such as
  // "D:" has no separator and stays "D:".
  std::string leaf = StripSlash(folder);
  leaf = leaf.substr(leaf.find_last_of('\\') + 1);
  bool drive_root = leaf.size() == 2 && leaf[1] == ':';
  // Each round selects again and allows 500 ms for the tree's selected label to equal leaf,
  // repeating for up to the default timeout. For a bare drive the label is not compared.
  bool taken = WaitUntil(
      [&] {
        Select(folder);
        return drive_root || WaitUntil([&] { return SelectedName() == leaf; }, 500);
      },
      kDefaultTimeoutMs);
  if (!taken)
    Fail("Ordner " + folder + " lässt sich nicht wählen; gewählt ist \"" + SelectedName() + "\"");
  Window ok = w_.ChildById(IDOK);
  // Waits up to 5 s for OK to be enabled before pressing it.
  if (!WaitUntil([&] { return ok.Enabled(); }, 5000))
    Fail("Ordner " + folder + " lässt sich nicht wählen (OK bleibt gesperrt)");
  Ok();
}

FolderBrowser WaitFolderBrowser(DWORD pid, DWORD timeout_ms) {
  Window found;
  if (!WaitUntil(
          [&] {
            // Takes the first visible standard dialog of the process that contains a tree view.
            for (const Window& w : TopLevelWindows(pid, true))
              if (w.ClassName() == "#32770" && !w.Children("SysTreeView32").empty()) {
                found = w;
                return true;
              }
            return false;
          },
          timeout_ms))
    Fail("Keine Ordnerauswahl in " + std::to_string(timeout_ms) +
         " ms. Sichtbare Fenster des Prozesses:\n" + DescribeWindows(pid));
  return FolderBrowser(found);
}

// ---------------------------------------------------------------------------------------------
// Installation media

Medium::Medium(const std::string& tag) : folder_(MakeUniqueFolder(tag)) {}

Medium::~Medium() {
  // Deletes the medium folder unless VELKIN_KEEP_MEDIA is set.
  if (!KeepMedia()) DeleteTree(folder_);
}

// Copies the setup program under test into the medium under name.
void Medium::CopySetup(const std::string& name) const { CopyOneFile(SetupExePath(), Path(name)); }

void Medium::Write(const std::string& name, const std::string& bytes) const {
  std::string p = Path(name);
  // name may contain backslashes; its parent folders are created before writing.
  size_t cut = p.find_last_of('\\');
  if (cut != std::string::npos) CreateFolders(p.substr(0, cut));
  WriteFileBytes(p, bytes);
}

void Medium::WriteLines(const std::string& name, const std::vector<std::string>& lines) const {
  std::string text;
  // Every line, the last included, ends in CRLF; an empty list gives an empty file.
  for (const std::string& l : lines) text += l + "\r\n";
  Write(name, text);
}

void Medium::CopyIn(const std::string& source_file, const std::string& name) const {
  CopyOneFile(source_file, Path(name));
}

void Medium::CopyFrom(const std::string& folder) const { CopyTree(folder, folder_); }

void Medium::Build(const std::string& json_description, bool with_setup) const {
  // The description sits beside the medium folder rather than inside it, so it never becomes part
  // of the medium, and it is deleted whatever the tool's result.
  std::string desc = folder_ + ".json";
  WriteFileBytes(desc, json_description);
  // The host's python3 gets Unix paths, so the source and build folders must lie on Wine's Z:
  // drive for ToUnixPath to convert them.
  std::string tool = ToUnixPath(JoinPath(SourceDir(), "tools\\make_medium.py"));
  std::string cmd = "/usr/bin/python3 '" + tool + "' '" + ToUnixPath(desc) + "' '" +
                    ToUnixPath(folder_) + "'";
  int rc = RunHostCommand(cmd);
  DeleteTree(desc);
  if (rc != 0) Fail("Medium kann nicht gebaut werden (Ende " + std::to_string(rc) + ")");
  if (with_setup) CopySetup();
}

Program Medium::StartSetup(const std::string& args) const {
  // The medium folder is the working folder, and the bitness is checked right after the start.
  Program p(Path("Setup.exe"), args, folder_);
  ExpectProgramArch(p);
  return p;
}

// Same unique-folder scheme and cleanup rule as Medium, for scratch data outside installation
// media.
TempFolder::TempFolder(const std::string& tag) : folder_(MakeUniqueFolder(tag)) {}

TempFolder::~TempFolder() {
  if (!KeepMedia()) DeleteTree(folder_);
}

}  // namespace e2e
