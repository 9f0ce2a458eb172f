#include "PayloadFiles.h"

#include <windows.h>

#include "MediaAndArchive.h"
#include "UninstallRecord.h"
#include "sysutils.h"
#include "zipmaster.h"

namespace {

// The lines are painted at most once per screen frame, so a change can wait up to a frame for
// its paint; a copy or a deletion blocks the thread until it is done, and nothing is painted
// meanwhile. For a file this large the operation can take a frame or more (a megabyte takes
// 10 to 60 ms on a slow disk, a file of gigabytes seconds): the lines that say what is done go
// on the screen before it starts.
constexpr uint64_t kLongFileOperationBytes = 1024 * 1024;

}  // namespace

void PlacePayloadFiles(TInstallContext& ctx) {
  TProgressDisplay& show = *ctx.Display;
  const int count = ctx.FileCount;
  // Files of one folder usually follow each other; the folder made or found for the previous
  // file needs no second look.
  std::string madeFolder;
  // The full paths of each round, in strings that keep their room from round to round.
  std::string folder, written, extractedFull;
  for (int n = 1; n <= count; ++n) {
    const std::string entry = IntToStr(n);
    const std::string targetSpec = ctx.ListFile->ReadString("Listfile", entry, "");
    const std::string dest = ctx.Destination();
    const std::string extracted = dest + "\\" + entry;

    show.SetStepLine("Setup extrahiert Dateien...");
    show.SetItemLine("Datei \"" + targetSpec + "\" wird extrahiert...");
    const bool entryWritten = ExtractEntries(ctx, ctx.ArchivePath(), {entry}, dest) > 0;
    const bool longOperations = entryWritten && ctx.Zip->BytesWritten() >= kLongFileOperationBytes;

    const TTarget target = ctx.Paths->ResolveTargetSpec(targetSpec);

    // The folder and the file that the copy writes, by their full paths: a target such as
    // "C:..\x.txt" is taken against the current folder of this moment (the destination folder,
    // since the extraction), and the uninstaller, which runs in another one, must find the file.
    folder.clear();
    written.clear();
    if (target.Placeable) {
      ExpandFileName(target.Folder, folder);
      ExpandFileName(target.Path, written);
    }

    show.SetStepLine("Setup kopiert Dateien...");
    show.SetItemLine("Verzeichnisse aktualisieren...");
    if (target.Placeable && folder != madeFolder) {
      ForceDirectories(folder);
      madeFolder = folder;
    }
    show.SetItemLine("Datei \"" + target.Path + "\" wird kopiert...");
    // A target that is the extracted copy itself keeps it. Without a freshly extracted copy
    // nothing is copied or removed: a file that lies in the destination folder under the
    // entry's name is not ours and never replaces the target.
    if (target.Placeable) ExpandFileName(extracted, extractedFull);
    const bool inPlace = target.Placeable && AnsiSameText(written, extractedFull);
    bool placed = entryWritten && inPlace;
    if (entryWritten && target.Placeable && !inPlace) {
      if (longOperations) show.Flush();
      placed = CopyFileA(extracted.c_str(), written.c_str(), FALSE) != 0;
    }

    // Only a file that was placed is recorded, by the full path of the file written. A target
    // text that names no file, an entry that is missing or damaged, or a copy that
    // failed leaves the numbered lines without a path: the target (perhaps a file of the user's
    // that was there before) is not ours, and the uninstaller must not delete it.
    AppendFileLines(ctx, n, placed ? written : std::string());

    show.SetStepLine("Setup entfernt temporäre Dateien...");
    show.SetItemLine("Datei \"" + entry + "\" wird entfernt...");
    if (entryWritten && !inPlace) {
      if (longOperations) show.Flush();
      DeleteFileA(extracted.c_str());
    }

    show.SetBarPosition(PercentOf(n, count));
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
