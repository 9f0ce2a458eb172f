#include "PayloadFiles.h"

#include <windows.h>

#include "MediaAndArchive.h"
#include "UninstallRecord.h"
#include "sysutils.h"

void PlacePayloadFiles(TInstallContext& ctx) {
  TProgressDisplay& show = *ctx.Display;
  const int count = ctx.FileCount;
  // Files of one folder usually follow each other; the folder made or found for the previous
  // file needs no second look.
  std::string madeFolder;
  for (int n = 1; n <= count; ++n) {
    const std::string entry = IntToStr(n);
    const std::string targetSpec = ctx.ListFile->ReadString("Listfile", entry, "");
    const std::string dest = ctx.Destination();
    const std::string extracted = dest + "\\" + entry;

    show.SetStepLine("Setup extrahiert Dateien...");
    show.SetItemLine("Datei \"" + targetSpec + "\" wird extrahiert...");
    const bool entryWritten = ExtractEntries(ctx, ctx.ArchivePath(), {entry}, dest) > 0;

    const TTarget target = ctx.Paths->ResolveTargetSpec(targetSpec);

    show.SetStepLine("Setup kopiert Dateien...");
    show.SetItemLine("Verzeichnisse aktualisieren...");
    if (target.Placeable && target.Folder != madeFolder) {
      ForceDirectories(target.Folder);
      madeFolder = target.Folder;
    }
    show.SetItemLine("Datei \"" + target.Path + "\" wird kopiert...");
    // A target that is the extracted copy itself keeps it. Without a freshly extracted copy
    // nothing is copied or removed: a file that lies in the destination folder under the
    // entry's name is not ours and never replaces the target.
    const bool inPlace = target.Placeable && AnsiSameText(target.Path, extracted);
    bool placed = entryWritten && inPlace;
    if (entryWritten && target.Placeable && !inPlace)
      placed = CopyFileA(extracted.c_str(), target.Path.c_str(), FALSE) != 0;

    // Only a file that was placed is recorded with its path. A target specification that names
    // no file, an entry that is missing or damaged, or a copy that failed leaves the numbered
    // lines without a path: the target (perhaps a file of the user's that was there before) is
    // not ours, and the uninstaller must not delete it.
    AppendFileLines(ctx, n, placed ? target.Path : std::string());

    show.SetStepLine("Setup entfernt temporäre Dateien...");
    show.SetItemLine("Datei \"" + entry + "\" wird entfernt...");
    if (entryWritten && !inPlace) DeleteFileA(extracted.c_str());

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
