#include "RemovalSteps.h"

#include <windows.h>

#include <cctype>
#include <cstring>

#include "sysutils.h"

namespace uninst {

const char* const WebUpdateKey = "\\Software\\Morvane\\VQ_REFLUMA";
const char* const UninstallEntriesKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

namespace {

// A count of the record: text with the default "0", converted as an integer.
int ReadCount(const TCustomIniFile& ini, const std::string& section, const std::string& key) {
  return StrToInt(ini.ReadString(section, key, "0"));
}

// The shown progress of item i of n, after the item has been handled.
void ShowItem(TRemovalContext& ctx, int i, int n, const std::string& text) {
  ctx.Progress.SetItemLine(text);
  ctx.Progress.SetBar(PercentOf(i, n));
}

std::string Normalised(const std::string& folder) {
  std::string f = folder;
  while (f.size() > 3 && (f.back() == '\\' || f.back() == '/')) f.pop_back();
  return f;
}

bool IsDriveRoot(const std::string& folder) {
  std::string f = Normalised(folder);
  if (f.size() >= 2 && f[1] == ':' && (f.size() == 2 || (f.size() == 3 && f[2] == '\\')))
    return true;
  // \\server\share
  if (f.size() > 2 && f[0] == '\\' && f[1] == '\\') {
    size_t slash = f.find('\\', 2);
    if (slash == std::string::npos) return true;
    size_t second = f.find('\\', slash + 1);
    if (second == std::string::npos || second + 1 >= f.size()) return true;
  }
  return false;
}

// The text after a "\\?\" or "\\.\" prefix, which hands a path to the system without
// resolving it: "\\?\C:\x" is "C:\x", "\\?\UNC\server\share" is "\\server\share". Other
// paths unchanged.
std::string WithoutDevicePrefix(const std::string& path) {
  const bool prefixed = path.size() >= 4 && path[0] == '\\' && path[1] == '\\' &&
                        (path[2] == '?' || path[2] == '.') && path[3] == '\\';
  if (!prefixed) return path;
  const std::string rest = path.substr(4);
  if (rest.size() >= 4 && AnsiSameText(rest.substr(0, 4), "UNC\\")) return "\\\\" + rest.substr(4);
  return rest;
}

// The full path of a folder as the system resolves it, without a trailing backslash: prefix
// taken off, "." and ".." resolved, short (8.3) names made long. Empty when a path with a short
// name names no folder or file that can be found; with mayBeMissing, the full path is given
// instead then.
std::string ResolvedFolder(const std::string& folder, bool mayBeMissing) {
  const std::string plain = WithoutDevicePrefix(folder);
  // Behind a prefix anything but a drive or a network path (a device, say) is nothing to resolve
  // against the working folder.
  if (!IsFullPath(plain)) return std::string();
  char full[MAX_PATH * 4];
  DWORD n = GetFullPathNameA(plain.c_str(), sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return std::string();
  // The system makes short names with a "~"; without one the long path is the full path (but for
  // the letters' case, which the comparisons ignore). Looking it up costs a folder query per
  // part of the path, for each of the removal's folders.
  if (std::strchr(full, '~') == nullptr) return Normalised(full);
  char longPath[MAX_PATH * 4];
  n = GetLongPathNameA(full, longPath, sizeof longPath);
  if (n == 0 || n >= sizeof longPath) return mayBeMissing ? Normalised(full) : std::string();
  return Normalised(longPath);
}

void AddStringValues(HKEY root, const std::string& key, std::vector<std::string>& out) {
  TRegistry reg;
  reg.SetRootKey(root);
  if (!reg.OpenKeyReadOnly(key)) return;
  TStringList names;
  reg.GetValueNames(names);
  for (int i = 0; i < names.Count(); ++i) {
    DWORD type = reg.GetDataType(names[i]);
    if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
    std::string value = reg.ReadString(names[i]);
    if (type == REG_EXPAND_SZ) {
      char buf[MAX_PATH * 4];
      DWORD n = ExpandEnvironmentStringsA(value.c_str(), buf, sizeof buf);
      if (n > 0 && n <= sizeof buf) value = buf;
    }
    if (!value.empty()) out.push_back(value);
  }
}

}  // namespace

TRemovalContext::TRemovalContext(const std::string& recordPath, TRemovalProgress& progress)
    : RecordPath(recordPath),
      Record(recordPath),
      Progress(progress),
      ProtectedFolders(StandardProtectedFolders()) {}

bool IsFullPath(const std::string& path) {
  if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
      path[2] == '\\')
    return true;
  return path.size() > 2 && path[0] == '\\' && path[1] == '\\';
}

std::vector<std::string> StandardProtectedFolders() {
  std::vector<std::string> out;
  char buf[MAX_PATH * 4];
  out.push_back(GetWindowsFolder());
  UINT n = GetSystemDirectoryA(buf, sizeof buf);
  if (n > 0 && n < sizeof buf) out.push_back(buf);
  DWORD t = GetTempPathA(sizeof buf, buf);
  if (t > 0 && t < sizeof buf) out.push_back(buf);
  const char* const shell = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\";
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    AddStringValues(root, std::string(shell) + "Shell Folders", out);
    AddStringValues(root, std::string(shell) + "User Shell Folders", out);
  }
  TRegistry reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  if (reg.OpenKeyReadOnly("\\Software\\Microsoft\\Windows\\CurrentVersion")) {
    for (const char* name : {"ProgramFilesDir", "CommonFilesDir", "ProgramFilesDir (x86)",
                             "CommonFilesDir (x86)"}) {
      try {
        std::string v = reg.ReadString(name);
        if (!v.empty()) out.push_back(v);
      } catch (const Exception&) {
      }
    }
  }
  for (const char* env : {"USERPROFILE", "ALLUSERSPROFILE", "PUBLIC", "SystemDrive"}) {
    DWORD e = GetEnvironmentVariableA(env, buf, sizeof buf);
    if (e > 0 && e < sizeof buf) out.push_back(buf);
  }
  return out;
}

namespace {

// Protected folders are compared in the form the system resolves them to: a record may spell
// one with "\.", "..", a "\\?\" prefix or short names, and still name the same folder.
bool IsProtectedResolved(const TRemovalContext& ctx, const std::string& resolved) {
  if (IsDriveRoot(resolved)) return true;
  for (const std::string& p : ctx.ProtectedFolders) {
    auto known = ctx.ResolvedProtected.find(p);
    if (known == ctx.ResolvedProtected.end()) {
      std::string r = ResolvedFolder(p, true);
      known = ctx.ResolvedProtected.emplace(p, r.empty() ? Normalised(p) : r).first;
    }
    if (AnsiSameText(known->second, resolved)) return true;
  }
  return false;
}

}  // namespace

bool IsProtectedFolder(const TRemovalContext& ctx, const std::string& folder) {
  if (IsDriveRoot(folder)) return true;
  const std::string resolved = ResolvedFolder(folder, true);
  return IsProtectedResolved(ctx, resolved.empty() ? Normalised(folder) : resolved);
}

bool DeleteRecordedFile(const std::string& path) {
  if (!IsFullPath(path)) return false;
  return DeleteFileA(path.c_str()) != 0;
}

bool RemoveFolderIfEmpty(const TRemovalContext& ctx, const std::string& folder) {
  if (!IsFullPath(folder) || IsDriveRoot(folder)) return false;
  // The folder that is checked is the one that is removed.
  const std::string resolved = ResolvedFolder(folder, false);
  if (resolved.empty() || IsProtectedResolved(ctx, resolved)) return false;
  return RemoveDirectoryA(resolved.c_str()) != 0;
}

void DeleteFiles(TRemovalContext& ctx) {
  const int n = ReadCount(ctx.Record, "Files", "FileCount");
  ctx.Progress.SetStepLine("Dateien werden gelöscht...");
  for (int i = 1; i <= n; ++i) {
    const std::string path = ctx.Record.ReadString("Files", "File" + IntToStr(i), "0");
    if (DeleteRecordedFile(path)) ctx.DeletedFiles.insert(path);
    ShowItem(ctx, i, n, "Datei " + ExtractFileName(path) + "wird gelöscht...");
  }
}

void DeleteExtraFiles(TRemovalContext& ctx) {
  const int n = ReadCount(ctx.Record, "ExtraFiles", "ExtraCount");
  ctx.Progress.SetStepLine("Extra-Dateien werden gelöscht...");
  std::string lastFolder;
  for (int i = 1; i <= n; ++i) {
    const std::string path = ctx.Record.ReadString("ExtraFiles", "ExFile" + IntToStr(i), "0");
    // The extra-file lines repeat the payload files' lines: a file that the files step has just
    // deleted is not there to delete again (looking for a missing file costs a folder scan).
    if (!ctx.DeletedFiles.count(path)) DeleteRecordedFile(path);
    if (IsFullPath(path)) {
      const std::string folder = ExtractFilePath(path);
      // Files of one folder follow each other; only a folder not seen just before is looked up.
      if (folder != lastFolder && ctx.Folders.IndexOf(folder) < 0) ctx.Folders.Add(folder);
      lastFolder = folder;
    }
    ShowItem(ctx, i, n, "Datei " + ExtractFileName(path) + "wird gelöscht...");
  }
}

void DeleteShortcuts(TRemovalContext& ctx) {
  const int n = ReadCount(ctx.Record, "Links", "LinkCount");
  ctx.Progress.SetStepLine("Verknüpfungen werden gelöscht...");
  for (int i = 1; i <= n; ++i) {
    const std::string path = ctx.Record.ReadString("Link" + IntToStr(i), "Path", "0");
    DeleteRecordedFile(path);
    ShowItem(ctx, i, n, "Verknüpfung " + ExtractFileName(path) + "wird gelöscht...");
  }
}

void RemoveWebUpdateRegistration(TRemovalContext& ctx) {
  if (!ctx.Record.ReadBool("Settings", "Refluma", false)) return;
  // Without ProgramID the installation never completed a registration.
  if (!ctx.Record.ValueExists("Refluma", "ProgramID")) return;
  const std::string programId = ctx.Record.ReadString("Refluma", "ProgramID", "");
  TRegistry& reg = ctx.Reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  const std::string base = ctx.WebUpdate;
  if (!reg.OpenKey(base, false) || !reg.ValueExists("SetupCount")) return;
  const int n = StrToInt(reg.ReadString("SetupCount"));
  for (int i = 1; i <= n; ++i) {
    const std::string key = base + "\\Program" + IntToStr(i);
    if (!reg.OpenKey(key, false)) continue;
    if (reg.ReadString("UpdateID") != programId) continue;
    reg.CloseKey();
    reg.DeleteKey(key);
    reg.OpenKey(base, false);
    const int m = StrToInt(reg.ReadString("SetupCount"));
    for (int j = i + 1; j <= m; ++j)
      reg.MoveKey(base + "\\Program" + IntToStr(j), base + "\\Program" + IntToStr(j - 1), true);
    reg.WriteString("SetupCount", IntToStr(m - 1));
    break;
  }
}

void RemoveRecordedValues(TRemovalContext& ctx) {
  TRegistry& reg = ctx.Reg;
  struct CloseOnExit {
    TRegistry& r;
    ~CloseOnExit() { r.CloseKey(); }
  } close{reg};
  const int n = ReadCount(ctx.Record, "Registry", "RegCount");
  for (int i = 1; i <= n; ++i) {
    const std::string section = "Reg" + IntToStr(i);
    // Each key is taken from its hive's root, never below the key of the entry before.
    reg.SetRootKey(RootFromName(ctx.Record.ReadString(section, "Root", "HKLM")));
    if (!ctx.Record.ValueExists(section, "Key") || !ctx.Record.ValueExists(section, "Title"))
      continue;
    const std::string key = ctx.Record.ReadString(section, "Key", "");
    const std::string title = ctx.Record.ReadString(section, "Title", "");
    // A key that is not there holds no value to remove; opening it must not make it.
    if (!reg.OpenKey("\\" + key, false)) continue;
    reg.DeleteValue(title);
  }
}

void RemoveApplicationKey(TRemovalContext& ctx) {
  TRegistry& reg = ctx.Reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  struct CloseOnExit {
    TRegistry& r;
    ~CloseOnExit() { r.CloseKey(); }
  } close{reg};
  const std::string company = ctx.Record.ReadString("Settings", "Company", "1");
  const std::string app = ctx.Record.ReadString("Settings", "AppName", "1");
  const std::string version = ctx.Record.ReadString("Settings", "Version", "1");
  // The setup program names the key from the same texts; backslashes in them make nested keys,
  // the same ones here. A name that names no key would make the company's key, or Software
  // itself, the application key.
  if (!NamesAKey(company) || !NamesAKey(app)) return;
  const std::string appKey = "\\Software\\" + company + "\\" + app;
  const std::string versionKey = appKey + "\\" + version;
  if (reg.OpenKey(versionKey, false)) {
    reg.DeleteValue("Company");
    reg.DeleteValue("Name");
  }
  reg.CloseKey();
  reg.DeleteKey(versionKey);
  // Keys of other versions and anything else kept for the application go with it.
  reg.DeleteKey(appKey);
}

void RemoveUninstallEntry(TRemovalContext& ctx) {
  TRegistry& reg = ctx.Reg;
  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  struct CloseOnExit {
    TRegistry& r;
    ~CloseOnExit() { r.CloseKey(); }
  } close{reg};
  const std::string app = ctx.Record.ReadString("Settings", "AppName", "1");
  // Without a name the key would be the list of installed programs itself.
  if (!NamesAKey(app)) return;
  const std::string key = std::string(UninstallEntriesKey) + "\\" + app;
  if (reg.OpenKey(key, false)) {
    reg.DeleteValue("DisplayName");
    reg.DeleteValue("UninstallString");
  }
  reg.CloseKey();
  reg.DeleteKey(key);
}

void RemoveRegistryEntries(TRemovalContext& ctx) {
  if (!ctx.Record.ReadBool("Settings", "StandardReg", false)) return;
  ctx.Progress.SetStepLine("Registry-Werte werden gelöscht...");
  ctx.Progress.SetItemLine("");
  RemoveRecordedValues(ctx);
  RemoveApplicationKey(ctx);
  RemoveUninstallEntry(ctx);
}

void RemoveCollectedFolders(TRemovalContext& ctx) {
  for (int i = 0; i < ctx.Folders.Count(); ++i) RemoveFolderIfEmpty(ctx, ctx.Folders[i]);
}

void RemoveExtraFolders(TRemovalContext& ctx) {
  const int n = ReadCount(ctx.Record, "ExtraDir", "DirCount");
  for (int i = 1; i <= n; ++i)
    RemoveFolderIfEmpty(ctx, ctx.Record.ReadString("ExtraDir", "Dir" + IntToStr(i), ""));
}

void RemoveMainFoldersAndRecord(TRemovalContext& ctx) {
  RemoveFolderIfEmpty(ctx, ctx.Record.ReadString("Directories", "MainDir", ""));
  RemoveFolderIfEmpty(ctx, ctx.Record.ReadString("ProgramPath", "Path", ""));
  DeleteFileA(ctx.RecordPath.c_str());
}

void RunRemoval(TRemovalContext& ctx, const std::function<void()>& atEnd) {
  // What a step showed last is on the screen before the next one begins.
  for (auto step : {DeleteFiles, DeleteExtraFiles, DeleteShortcuts, RemoveWebUpdateRegistration,
                    RemoveRegistryEntries, RemoveCollectedFolders}) {
    step(ctx);
    ctx.Progress.Flush();
  }
  try {
    RemoveExtraFolders(ctx);
  } catch (...) {
    RemoveMainFoldersAndRecord(ctx);
    if (atEnd) atEnd();
    throw;
  }
  RemoveMainFoldersAndRecord(ctx);
  if (atEnd) atEnd();
}

}  // namespace uninst
