/*
 * Reads the values the start-up needs from the control file's [Settings] and from the registry,
 * lists the program groups below a folder and checks for the restart argument. ReadStartupSettings
 * calls the two group readers in a fixed order, then trims Company and reads the License and
 * Information switches. Those two switches compare without regard to case, while Reboot and
 * Splitted need exactly "true".
 */
#include "StartupRules.h"

#include <windows.h>

#include <algorithm>

#include "inifiles.h"
#include "registry.h"
#include "sysutils.h"

namespace startup {

namespace {
const char* const kSettings = "Settings";
const char* const kWindowsKey = "\\Software\\Microsoft\\Windows\\CurrentVersion";
const char* const kWindowsNTKey = "\\Software\\Microsoft\\Windows NT\\CurrentVersion";
const char* const kShellFoldersKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
}  // namespace

// Only the lower-case "true" passes, so "True" or "TRUE" reads as false.
bool IsExactTrue(const std::string& text) { return text == "true"; }

bool IsTrueAnyCase(const std::string& text) { return SameText(text, "True"); }

std::string JoinTitle(const std::string& appName, const std::string& version) {
  return appName + " " + version;
}

std::string FormatCaption(const std::string& caption, const std::string& title) {
  return Format(caption, title);
}

void ReadTitleAndMedia(const TIniFile& ini, TStartupSettings& s) {
  s.AppName = ini.ReadString(kSettings, "AppName", "%s");
  s.Version = ini.ReadString(kSettings, "Version", "2.0");
  s.Reboot = IsExactTrue(ini.ReadString(kSettings, "Reboot", "false"));
  s.Splitted = IsExactTrue(ini.ReadString(kSettings, "Splitted", "false"));
  // SplitFileCount is read only for split media; otherwise it is 0, whatever the file says.
  s.SplitFileCount = s.Splitted ? ini.ReadInteger(kSettings, "SplitFileCount", 1) : 0;
}

void ReadCompanyAndSwitches(const TIniFile& ini, TStartupSettings& s) {
  s.Company = ini.ReadString(kSettings, "Company", "%s");
  // Any non-zero integer turns a switch on, so a value of 2 or -1 reads as true.
  s.CreateUninstallShortcut = ini.ReadInteger(kSettings, "CreateUninstallShortcut", 0) != 0;
  s.ExtendedUninstall = ini.ReadInteger(kSettings, "ExtendedUninstall", 0) != 0;
  s.StandardReg = ini.ReadInteger(kSettings, "StandardReg", 0) != 0;
  s.Refluma = ini.ReadInteger(kSettings, "Refluma", 0) != 0;
}

bool ReadLicenseSwitch(const TIniFile& ini) {
  return IsTrueAnyCase(ini.ReadString(kSettings, "License", "false"));
}

bool ReadInformationSwitch(const TIniFile& ini) {
  return IsTrueAnyCase(ini.ReadString(kSettings, "Information", "false"));
}

TStartupSettings ReadStartupSettings(const TIniFile& ini) {
  TStartupSettings s;
  ReadTitleAndMedia(ini, s);
  ReadCompanyAndSwitches(ini, s);
  // Trimming happens only after both groups are read, so ReadCompanyAndSwitches on its own leaves
  // the name untrimmed.
  s.Company = Trim(s.Company);
  s.License = ReadLicenseSwitch(ini);
  s.Information = ReadInformationSwitch(ini);
  return s;
}

TRegistryDefaults ReadRegistryDefaults() {
  TRegistryDefaults d;
  {
    // Reading only: the keys are never created, and HKEY_LOCAL_MACHINE may not be writable.
    TRegistry reg;
    reg.SetAccess(KEY_READ);
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kWindowsKey, false);
    d.Owner = reg.ReadString("RegisteredOwner");
    d.Organization = reg.ReadString("RegisteredOrganization");
    d.ProgramFilesFolder = reg.ReadString("ProgramFilesDir");
    // The NT key is read only when both values are empty. If one value is non-empty, both are kept
    // from the Windows key, even when the other one is empty.
    if (d.Owner.empty() && d.Organization.empty()) {
      // When the NT key cannot be opened, the Windows key stays open and is read again.
      reg.OpenKey(kWindowsNTKey, false);
      d.Owner = reg.ReadString("RegisteredOwner");
      d.Organization = reg.ReadString("RegisteredOrganization");
    }
    // The key is closed before the root changes, so the Programs value is read under
    // HKEY_CURRENT_USER.
    reg.CloseKey();
    reg.SetRootKey(HKEY_CURRENT_USER);
    reg.OpenKey(kShellFoldersKey, false);
    d.ProgramsFolder = reg.ReadString("Programs");
  }
  return d;
}

std::vector<std::string> ListProgramGroups(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((IncludeTrailingBackslash(folder) + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) {
    // A drive's empty root has not even "." and "..": nothing to list.
    if (GetLastError() == ERROR_FILE_NOT_FOUND && DirectoryExists(folder)) return names;
    throw EInOutError("Das Verzeichnis " + folder + " kann nicht geöffnet werden");
  }
  do {
    const DWORD a = fd.dwFileAttributes;
    // Plain files are skipped. A continue inside a do-while still reaches FindNextFileA, so the
    // search moves on.
    if (!(a & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (a & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    std::string name = fd.cFileName;
    if (name == "." || name == "..") continue;
    names.push_back(name);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  // stable_sort keeps names that are equal without regard to case, such as "Tools" and "tools", in
  // the order the search returned them.
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_LESS_THAN;
  });
  return names;
}

bool IsReadyStart(const std::vector<std::string>& args) {
  // Only the first argument counts: "/READY", or "/ready" in second place, does not count.
  return !args.empty() && args[0] == "/ready";
}

}  // namespace startup
