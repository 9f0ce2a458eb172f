#include "PayloadFiles.h"

#include <windows.h>

#include "MediaAndArchive.h"
#include "UninstallRecord.h"
#include "sysutils.h"

void PlacePayloadFiles(TInstallContext& ctx) {
  TProgressDisplay& show = *ctx.Display;
  const int count = ctx.FileCount;
  for (int n = 1; n <= count; ++n) {
    const std::string entry = IntToStr(n);
    const std::string targetSpec = ctx.ListFile->ReadString("Listfile", entry, "");
    const std::string dest = ctx.Destination();
    const std::string extracted = dest + "\\" + entry;

    show.SetStepLine("Setup extrahiert Dateien...");
    show.SetItemLine("Datei \"" + targetSpec + "\" wird extrahiert...");
    ExtractEntries(ctx, ctx.ArchivePath(), {entry}, dest);

    // A target specification that names no file (empty, or only a folder) places nothing; its record
    // lines stay empty so that the uninstaller has nothing to delete for it.
    const TTarget target = ctx.Paths->ResolveTargetSpec(targetSpec);
    AppendFileLines(ctx, n, target.Path);

    show.SetStepLine("Setup kopiert Dateien...");
    show.SetItemLine("Verzeichnisse aktualisieren...");
    if (target.Placeable) ForceDirectories(target.Folder);
    show.SetItemLine("Datei \"" + target.Path + "\" wird kopiert...");
    // A target that is the extracted copy itself keeps it.
    const bool inPlace = target.Placeable && AnsiSameText(target.Path, extracted);
    if (target.Placeable && !inPlace)
      CopyFileA(extracted.c_str(), target.Path.c_str(), FALSE);

    show.SetStepLine("Setup entfernt temporäre Dateien...");
    show.SetItemLine("Datei \"" + entry + "\" wird entfernt...");
    if (!inPlace) DeleteFileA(extracted.c_str());

    show.SetBarPosition(n * 100 / count);
  }
}

void CreateExtraFolders(TInstallContext& ctx) {
  TIniFile& ini = *ctx.ControlFile;
  const int count = StrToInt(ini.ReadString("Directories", "FolderCount", "1"));
  ctx.Record.Add("[ExtraDir]");
  ctx.Record.Add("DirCount=" + IntToStr(count));
  ctx.Display->SetStepLine("Setup erstellt Verzeichnisse...");
  const std::string dest = ctx.Destination();
  for (int n = 1; n <= count; ++n) {
    const std::string folder = ini.ReadString("Directories", "Folder" + IntToStr(n), "1");
    ctx.Display->SetItemLine("Verzeichnisbaum \"" + folder + "\" wird erstellt...");
    ForceDirectories(dest + folder);
    ctx.Record.Add("Dir" + IntToStr(n) + "=" + dest + folder);
  }
}
