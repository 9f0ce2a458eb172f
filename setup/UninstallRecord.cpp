#include "UninstallRecord.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "Globals.h"
#include "sysutils.h"

const char* const RecordSignature = "#$Dravenz_Velkin$#";

namespace {

const char* const kExtractedUninstaller = "vq32u$$.ex_";

std::string ControlAppName(TInstallContext& ctx) {
  return ctx.ControlFile->ReadString("Settings", "AppName", "1");
}

std::string Flag(bool on) { return on ? "1" : "0"; }

bool RecordWanted() { return Settings.StandardReg || Settings.CreateUninstallShortcut; }

}  // namespace

std::string UninstallerFileName(const std::string& appName) {
  std::string name = appName;
  for (char& c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 32 || std::string("\\/:*?\"<>|").find(c) != std::string::npos) c = '_';
  }
  return "Inst_" + name + "_remove.exe";
}

std::string InstalledUninstallerPath(TInstallContext& ctx) {
  return ctx.WindowsFolder + "\\" + UninstallerFileName(ControlAppName(ctx));
}

std::string RecordPath(TInstallContext& ctx) { return ctx.Destination() + "\\Uninstall.inf"; }

std::string UninstallCommandLine(TInstallContext& ctx) {
  return "\"" + InstalledUninstallerPath(ctx) + "\" \"" + RecordPath(ctx) + "\"";
}

void AppendRecordHead(TInstallContext& ctx) {
  TIniFile& ini = *ctx.ControlFile;
  TStringList& r = ctx.Record;
  r.Clear();
  r.Add(";Manuelle Deinstallation:");
  r.Add(";Ziehen Sie diese Datei auf \"" + UninstallerFileName(ControlAppName(ctx)) +
        "\" im Windows-Ordner.");
  r.Add(";");
  r.Add("[Settings]");
  r.Add("Signature=\"" + std::string(RecordSignature) + "\"");
  r.Add("AppName=\"" + ini.ReadString("Settings", "AppName", "") + "\"");
  r.Add("Company=\"" + ini.ReadString("Settings", "Company", "") + "\"");
  r.Add("Version=\"" + ini.ReadString("Settings", "Version", "") + "\"");
  r.Add("StandardReg=" + Flag(Settings.StandardReg));
  r.Add("Refluma=" + Flag(Settings.Refluma));
  r.Add("[Directories]");
  r.Add("MainDir=" + ctx.Destination());
}

void AppendFilesHeader(TInstallContext& ctx) {
  const int count = ctx.ListFile->ReadInteger("Listfile", "FileCount", 1);
  ctx.Record.Add("[Files]");
  ctx.Record.Add("FileCount=" + IntToStr(count));
  // A placed file adds two lines, its File line now and its ExFile line at the clean-up. The
  // record takes room for them and the few sections after them at once: growing step by step, a
  // long list would leave each smaller array behind in the heap and end in one almost twice
  // the size it needs. A count beyond any real medium gets no more than this room.
  constexpr int kMostFilesReserved = 1 << 18;
  constexpr int kLaterLines = 256;
  ctx.Record.SetCapacity(ctx.Record.Count() + 2 * std::min(std::max(count, 0), kMostFilesReserved) +
                         kLaterLines);
}

void AppendFileLines(TInstallContext& ctx, int n, const std::string& path) {
  ctx.Record.Add("File" + IntToStr(n) + "=" + path);
  ++ctx.ExtraFileCount;
  ctx.Scratch.Add("ExFile" + IntToStr(ctx.ExtraFileCount) + "=" + path);
}

void AppendExtraFilesLines(TInstallContext& ctx) {
  if (ctx.ExtraFileCount == 0) return;
  ctx.Record.Add("[ExtraFiles]");
  ctx.Record.Add("ExtraCount=" + IntToStr(ctx.ExtraFileCount));
  // The lines move over: a list of thousands of files is not held twice for the rest of the run.
  for (int i = 0; i < ctx.Scratch.Count(); ++i) ctx.Record.Add(std::move(ctx.Scratch[i]));
  ctx.Scratch.Clear();
}

void PlaceUninstaller(TInstallContext& ctx) {
  const std::string extracted = ctx.Destination() + "\\" + kExtractedUninstaller;
  try {
    if (RecordWanted())
      CopyFileA(extracted.c_str(), InstalledUninstallerPath(ctx).c_str(), FALSE);
  } catch (...) {
    DeleteFileA(extracted.c_str());
    throw;
  }
  DeleteFileA(extracted.c_str());
}

std::string ReadProgramsFolder(TInstallContext& ctx) {
  TRegistry& reg = *ctx.Registry;
  reg.SetRootKey(HKEY_CURRENT_USER);
  reg.OpenKey(ShellFoldersKey, false);
  std::string folder = reg.ReadString("Programs");
  reg.CloseKey();
  return folder;
}

void AppendProgramPathLines(TInstallContext& ctx) {
  const std::string programs = ReadProgramsFolder(ctx);
  ctx.Record.Add("[ProgramPath]");
  ctx.Record.Add("Path=\"" + programs + "\\" + ctx.ProgramGroupLabel() + "\"");
}

void SaveRecordIfWanted(TInstallContext& ctx) {
  if (RecordWanted()) ctx.Record.SaveToFile(RecordPath(ctx));
}
