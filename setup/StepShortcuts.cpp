#include "StepShortcuts.h"

#include <windows.h>

#include "Globals.h"
#include "StartMenu.h"
#include "UninstallRecord.h"
#include "shelllink.h"
#include "sysutils.h"

namespace {

// folder + "\" + name, without doubling a backslash that the folder already ends with.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

// The full path the system makes of a folder (a trailing backslash stays), so that the record
// names the very file that was saved, also when a control file gives a relative folder or one
// with "." or "..": the uninstaller runs with another current folder.
std::string FullFolder(const std::string& folder) { return ExpandFileName(folder); }

// A shortcut's file: its folder, a backslash and the file name. The backslash is always put in,
// also after a folder that ends with one, so that the record shows folder and name as they were
// joined; the doubled backslash names the same file.
std::string ShortcutFile(const std::string& folder, const std::string& fileName) {
  return FullFolder(folder) + "\\" + fileName;
}

// The program group's folder in the program menu: the Programs folder, a backslash and the
// group. A blank group is the program menu itself, written as an empty group would be (with
// the trailing backslash), as no folder of blanks can be made for it.
std::string GroupFolder(const std::string& programs, const std::string& groupLabel) {
  return programs + "\\" + (Trim(groupLabel).empty() ? std::string() : groupLabel);
}

class TShellFolders {
 public:
  explicit TShellFolders(TRegistry& reg) : reg_(reg) {
    reg_.SetRootKey(HKEY_CURRENT_USER);
    reg_.OpenKey(ShellFoldersKey, false);
  }
  ~TShellFolders() { reg_.CloseKey(); }
  // Read at the moment of use; a missing value reads as empty.
  std::string Value(const char* name) { return reg_.ReadString(name); }

 private:
  TRegistry& reg_;
};

// The folder a [Link<n>] section's Folder names. Empty when the shell folder it stands for is
// unknown, so that no shortcut lands in whatever folder happens to be current.
std::string ShortcutFolder(const std::string& folder, TShellFolders& shell,
                           const std::string& groupLabel) {
  if (SameText(folder, "%InstStandard%")) {
    const std::string programs = shell.Value("Programs");
    return programs.empty() ? std::string() : GroupFolder(programs, groupLabel);
  }
  if (SameText(folder, "%Programs%")) return shell.Value("Programs");
  if (SameText(folder, "%Desktop%")) return shell.Value("Desktop");
  if (SameText(folder, "%SendTo%")) return shell.Value("SendTo");
  return folder;
}

std::string SafeName(const std::string& name) {
  std::string s = name;
  for (char& c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || std::string("\\/:*?\"<>|").find(c) != std::string::npos) c = '_';
  }
  return s;
}

// One shortcut: made, filled in the order target, arguments, working folder, description, and
// saved. Whether the save worked is not examined; a link that cannot be written is just missing.
void SaveLink(const std::string& file, const std::string& target, const std::string& args,
              const std::string& workDir, const std::string& description) {
  TShellLink link;
  link.SetPath(target);
  link.SetArguments(args);
  link.SetWorkingDirectory(workDir);
  link.SetDescription(description);
  link.Save(file);
}

}  // namespace

std::string ShortcutFileName(const std::string& title) {
  return (title.empty() ? std::string("Link") : SafeName(title)) + ".lnk";
}

void CreateShortcuts(TInstallContext& ctx) {
  TShortcutChoice choice;
  choice.GroupName = Schritt6->Edit1.Text();
  choice.NoShortcuts = Schritt6->CheckBox1.Checked();
  CreateShortcuts(ctx, choice);
}

void CreateShortcuts(TInstallContext& ctx, const TShortcutChoice& choice) {
  TIniFile& ini = *ctx.ControlFile;
  TStringList& record = ctx.Record;
  TShellFolders shell(*ctx.Registry);
  const bool groupBlank = Trim(choice.GroupName).empty();
  const bool uninstallShortcut = Settings.CreateUninstallShortcut;

  // The program group's folder, when there is a group and something to put into it. A negative
  // count means no configured shortcuts.
  const int configured = ini.ReadInteger("Links", "LinkCount", 1);
  const int wanted = (configured > 0 ? configured : 0) + (uninstallShortcut ? 1 : 0);
  if (!groupBlank && wanted != 0) {
    const std::string programs = shell.Value("Programs");
    if (!programs.empty()) ForceDirectories(JoinPath(programs, choice.GroupName));
  }

  // A count that is no number ends the run; a negative one counts as none, so that LinkCount
  // always numbers the [Link<n>] sections from 1.
  int count = StrToInt(ini.ReadString("Links", "LinkCount", "1"));
  if (count < 0) count = 0;
  const int total = count + (uninstallShortcut ? 1 : 0);
  if (total != 0) {
    record.Add("[Links]");
    record.Add("LinkCount=" + IntToStr(total));
  }

  for (int n = 1; n <= count; ++n) {
    const std::string section = "Link" + IntToStr(n);
    record.Add("[" + section + "]");
    // A section without Folder puts its shortcut into the program group.
    const std::string folder = ShortcutFolder(ini.ReadString(section, "Folder", "%InstStandard%"),
                                              shell, ctx.ProgramGroupLabel());
    const std::string title = ini.ReadString(section, "Title", "Link");

    // "Keine Verknüpfungen" empties the name field: then no configured shortcut is made.
    if (groupBlank && choice.NoShortcuts) continue;

    const TTarget target = ctx.Paths->ResolveTargetSpec(ini.ReadString(section, "File", ""));
    // A section that names no program, or a folder that is unknown, makes no shortcut.
    if (!target.Placeable || folder.empty()) continue;

    const std::string file = ShortcutFile(folder, ShortcutFileName(title));
    SaveLink(file, target.Path, ini.ReadString(section, "Params", ""), target.Folder,
             ini.ReadString(section, "Comment", ""));
    record.Add("Path=\"" + file + "\"");
  }

  if (uninstallShortcut) {
    record.Add("[Link" + IntToStr(count + 1) + "]");
    const std::string programs = shell.Value("Programs");
    if (!programs.empty()) {
      const std::string file = ShortcutFile(GroupFolder(programs, ctx.ProgramGroupLabel()),
                                            SafeName(DisplayTitle) + " deinstallieren.lnk");
      SaveLink(file, "\"" + InstalledUninstallerPath(ctx) + "\"", "\"" + RecordPath(ctx) + "\"",
               ctx.WindowsFolder, "Deinstallation (Velkin)");
      record.Add("Path=\"" + file + "\"");
    }
  }
}
