/*
 * Turns the setup data's target texts into a folder and a file name. Placeholder tokens are
 * matched in any case against a fixed table. The table says where each token's folder comes from:
 * the Windows directory, the destination folder, or a value of the user's Shell Folders key or of
 * the machine's CurrentVersion key, all read through the TFolderSource given to TTargetPaths.
 * ResolveTargetSpec stores each placeholder's folder in base_, so the relative texts after it land
 * below that folder; while base_ is empty the destination folder is used instead.
 */
#include "TargetPaths.h"

#include "registry.h"

const char* const ShellFoldersKey =
    "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const char* const VersionKey = "\\Software\\Microsoft\\Windows\\CurrentVersion";

namespace {

enum TFolderKind { fkWindows, fkDestination, fkUserShell, fkMachineVersion };

struct TPlaceholder {
  const char* token;  // lower case
  TFolderKind kind;
  const char* value;  // registry value name
};

// Compared exactly with the lowered token, and the first match wins; the value name is read only
// for the two registry kinds, so it stays empty for %windir% and %selected%.
const TPlaceholder kPlaceholders[] = {
    {"%windir%", fkWindows, ""},
    {"%selected%", fkDestination, ""},
    {"%programs%", fkUserShell, "Programs"},
    {"%desktop%", fkUserShell, "Desktop"},
    {"%personal%", fkUserShell, "Personal"},
    {"%sendto%", fkUserShell, "SendTo"},
    {"%recent%", fkUserShell, "Recent"},
    {"%programfiles%", fkMachineVersion, "ProgramFilesDir"},
    {"%appdata%", fkUserShell, "AppData"},
    {"%favorites%", fkUserShell, "Favorites"},
    {"%mymusic%", fkUserShell, "My Music"},
    {"%mypictures%", fkUserShell, "My Pictures"},
    {"%myvideo%", fkUserShell, "My Video"},
    {"%startup%", fkUserShell, "Startup"},
};

// Position of the last backslash or colon, npos when there is neither.
size_t LastDelimiter(const std::string& s) { return s.find_last_of("\\:"); }

}  // namespace

std::string LowerAscii(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string WithTrailingBackslash(const std::string& s) {
  if (s.empty() || s.back() == '\\') return s;
  return s + "\\";
}

// Example: "%windir%\System\x.dll" gives p 0 and q 7, so "%windir%"; "%abc" without a closing
// percent sign gives "%abc".
std::string FirstToken(const std::string& s) {
  size_t p = s.find('%');
  if (p == std::string::npos) return std::string();
  size_t q = s.find('%', p + 1);
  return q == std::string::npos ? s.substr(p) : s.substr(p, q - p + 1);
}

// An unknown token and a folder that reads as empty both give an empty text, which
// ResolveTargetSpec treats as a missing base folder.
std::string TTargetPaths::GetSpecialFolderPath(const std::string& token) {
  const std::string lowered = LowerAscii(token);
  for (const TPlaceholder& entry : kPlaceholders) {
    if (lowered != entry.token) continue;
    std::string folder;
    switch (entry.kind) {
      case fkWindows: folder = source_.WindowsFolder(); break;
      case fkDestination: folder = source_.DestinationFolder(); break;
      case fkUserShell:
        folder = source_.RegistryText(HKEY_CURRENT_USER, ShellFoldersKey, entry.value);
        break;
      case fkMachineVersion:
        folder = source_.RegistryText(HKEY_LOCAL_MACHINE, VersionKey, entry.value);
        break;
    }
    return WithTrailingBackslash(folder);
  }
  return std::string();
}

std::string TTargetPaths::MakeReadyPath(const std::string& base, const std::string& targetSpec) {
  size_t p = targetSpec.find('\\');
  return p == std::string::npos ? base + targetSpec : base + targetSpec.substr(p + 1);
}

TTarget TTargetPaths::ResolveTargetSpec(const std::string& targetSpec) {
  TTarget t;
  if (targetSpec.empty()) return t;

  std::string folder, fileName;
  if (targetSpec[0] == '%') {
    // Placeholder form: the token sets the base folder, the rest is relative to it.
    const std::string token = FirstToken(targetSpec);
    // The base changes before the file name is checked, so a placeholder text that names no file,
    // or an unknown token (base becomes empty), still moves the base for later texts.
    base_ = GetSpecialFolderPath(token);
    std::string rest = targetSpec.substr(token.size());
    std::string base = base_.empty() ? WithTrailingBackslash(source_.DestinationFolder()) : base_;
    std::string path = MakeReadyPath(base, rest);
    // Without any delimiter d is npos and d + 1 wraps to 0, so the folder comes out empty and the
    // whole path becomes the file name, which the check below rejects.
    size_t d = LastDelimiter(path);
    folder = path.substr(0, d + 1);
    fileName = path.substr(d + 1);
  } else if (targetSpec.size() >= 2 && targetSpec[1] == ':') {
    // Absolute form: the base folder is neither used nor changed.
    size_t d = LastDelimiter(targetSpec);
    folder = WithTrailingBackslash(targetSpec.substr(0, d + 1));
    fileName = targetSpec.substr(d + 1);
  } else {
    std::string base = base_.empty() ? WithTrailingBackslash(source_.DestinationFolder()) : base_;
    std::string path = MakeReadyPath(base, targetSpec);
    size_t d = LastDelimiter(path);
    folder = path.substr(0, d + 1);
    fileName = path.substr(d + 1);
  }
  // Without a folder of its own (no base and no destination folder) or without a file name the
  // target text names nothing that could be placed.
  if (fileName.empty() || folder.empty()) return t;
  t.Folder = folder;
  t.FileName = fileName;
  t.Path = folder + fileName;
  t.Placeable = true;
  return t;
}

// Unlike ResolveTargetSpec this leaves base_ alone; with no closing percent sign the token runs to
// the end, so all text after the first % is replaced.
std::string TTargetPaths::ExpandFirstPlaceholder(const std::string& text) {
  size_t p = text.find('%');
  if (p == std::string::npos) return text;
  const std::string token = FirstToken(text);
  return text.substr(0, p) + GetSpecialFolderPath(token) + text.substr(p + token.size());
}

std::string TSystemFolderSource::WindowsFolder() {
  char buffer[MAX_PATH + 1] = {0};
  // GetWindowsDirectoryA returns the length without the terminator, 0 on failure, or the needed
  // size when the buffer is too small; only a length that fits is kept.
  UINT n = GetWindowsDirectoryA(buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string TSystemFolderSource::DestinationFolder() {
  return destination_ ? destination_() : std::string();
}

std::string TSystemFolderSource::RegistryText(HKEY root, const std::string& key,
                                              const std::string& name) {
  // A local registry object, so the root and open key of any other registry object stay as they
  // were.
  TRegistry reg;
  reg.SetRootKey(root);
  if (!reg.OpenKey(key, false)) return std::string();
  std::string value = reg.ReadString(name);
  reg.CloseKey();
  return value;
}
