/*
 * Carries out the archive steps of the installation run: joining split media into one archive in
 * the work folder, decoding and loading the list file, and afterwards extracting the uninstaller
 * and removing the temporary files. Failures while reading the media go through EndAfterRun, which
 * shows a box, grants the close and asks the application to end, and the join then returns false
 * so the run stops. ctx.ArchiveFolder decides where ArchivePath points.
 */
#include "MediaAndArchive.h"

#include <shlobj.h>

#include "Globals.h"
#include "ListFile.h"
#include "UninstallRecord.h"
#include "application.h"
#include "sysutils.h"
#include "zipmaster.h"

// Name of the uninstaller's entry in the payload archive, extracted into the destination folder
// during the clean-up.
const char* const UninstallerEntry = "vq32u$$.ex_";

namespace {

const char* const kInsertCaption = "Installationsmedium einlegen - Velkin";

// A file handle that is closed when it goes out of scope.
class THandle {
 public:
  explicit THandle(HANDLE h) : h_(h) {}
  ~THandle() {
    if (Valid()) CloseHandle(h_);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE Get() const { return h_; }
  // Marking the handle invalid after closing keeps the destructor from closing it a second time.
  void Close() {
    if (Valid()) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

// Appends the whole content of the file to out.
void AppendFile(const std::string& name, HANDLE out) {
  THandle in(CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!in.Valid()) throw EFOpenError("Datei " + name + " kann nicht geöffnet werden");
  // Copies in 64 KiB chunks until ReadFile reports zero bytes, the end of the file; a short write
  // counts as a failure.
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(in.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
      throw EInOutError("Lesefehler");
    if (got == 0) break;
    DWORD put = 0;
    if (!WriteFile(out, buffer.data(), got, &put, nullptr) || put != got)
      throw EInOutError("Schreibfehler");
  }
}

// The shell's folder dialog; false when it was cancelled.
bool BrowseForFolder(HWND owner, std::string& folder) {
  char display[MAX_PATH] = {0};
  BROWSEINFOA bi{};
  bi.hwndOwner = owner;
  bi.pidlRoot = nullptr;  // the desktop
  bi.pszDisplayName = display;
  bi.lpszTitle = "Bitte wählen Sie einen Pfad aus!";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST pidl = SHBrowseForFolderA(&bi);
  if (!pidl) return false;
  char path[MAX_PATH] = {0};
  BOOL ok = SHGetPathFromIDListA(pidl, path);
  CoTaskMemFree(pidl);
  // An item without a file-system path still returns true, but with an empty folder.
  folder = ok ? std::string(path) : std::string();
  return true;
}

std::string NotFoundText(const std::string& part, const std::string& folder) {
  return "Die Installationsdatei\r    \"" + part + "\"\rkonnte im Pfad\r    \"" + folder +
         "\"\rnicht gefunden werden. Bitte geben Sie den Pfad an, indem sich die Datei befindet!";
}

// Gives up the installation: the program ends as soon as the run has returned.
void EndAfterRun(const std::string& text, const std::string& caption) {
  Application->MessageBox(text, caption, MB_OK | MB_ICONERROR);
  MayClose = -1;
  Application->Terminate();
}

}  // namespace

bool JoinSplitMedia(TInstallContext& ctx, HWND owner) {
  ctx.Display->SetStepLine("Lesen der Installationsmedien...");
  // Moved to the work folder before the join, so the join writes Setup.szp there and every later
  // step reads it from there.
  ctx.ArchiveFolder = ctx.WorkFolder + "\\";
  const std::string joined = ctx.ArchivePath();
  THandle out(CreateFileA(joined.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  // Thrown outside the try below, so this failure leaves the run instead of ending through
  // EndAfterRun.
  if (!out.Valid()) throw EFCreateError("Datei " + joined + " kann nicht erstellt werden");

  std::string source = ctx.SetupFolder;
  try {
    // Part n is Disk<n>.id on medium n + 1: with SplitFileCount 2 the user is asked for media 2
    // and 3 and Disk1.id and Disk2.id are appended in that order; with 0 nothing is appended.
    for (int n = 1; n <= Settings.SplitFileCount; ++n) {
      Application->MessageBox(
          "Bitte legen Sie Medium " + IntToStr(n + 1) + " ein und klicken Sie auf [OK]!",
          kInsertCaption, MB_OK | MB_ICONEXCLAMATION);
      const std::string part = "Disk" + IntToStr(n) + ".id";
      // source keeps the last folder chosen, so later parts are looked for in that folder.
      while (!FileExists(source + part)) {
        Application->MessageBox(NotFoundText(part, source), "Pfad nicht gefunden - Velkin",
                                MB_OK | MB_ICONERROR);
        std::string chosen;
        if (!BrowseForFolder(owner, chosen)) {
          EndAfterRun(
              "Damit keine Schäden auf Ihrem System entstehen, wird Setup nun beendet.\r"
              "Sollten Ihnen Installationsmedien fehlen, informieren Sie bitte den Hersteller.",
              "Abbruch der Installation - Velkin");
          return false;
        }
        // A folder without a file-system path is no answer: ask again.
        if (!chosen.empty()) source = IncludeTrailingBackslash(chosen);
      }
      ctx.Display->SetItemLine("Lesen von Installationsmedium " + IntToStr(n + 1) + "...");
      ctx.Display->RepaintWindow();
      AppendFile(source + part, out.Get());
    }
  } catch (const std::exception&) {
    EndAfterRun(
        "Beim Zusammensetzen des Archivs trat ein Fehler auf.\r"
        "Prüfen Sie bitte, ob Sie die korrekte Diskette eingelegt haben, und ob diese nicht "
        "fehlerhaft ist.\r"
        "Das Setup wird nun beendet, damit keine Schäden auf Ihrem System entstehen. Bitte "
        "starten Sie \"Setup.exe\" neu!",
        "Installationsdiskette fehlt oder ist defekt - Velkin");
    return false;
  }
  Application->MessageBox("Bitte legen Sie Medium 1 ein und klicken Sie auf [OK]!",
                          kInsertCaption, MB_OK | MB_ICONEXCLAMATION);
  // Opened without sharing, the joined file has to be closed before the list-file step can open
  // it.
  out.Close();
  return true;
}

void ReadListFile(TInstallContext& ctx) {
  ExtractEntries(ctx, ctx.ArchivePath(), {"(listfile)"}, ctx.WorkFolder);
  const std::string path = ctx.ListFilePath();
  ctx.Scratch.LoadFromFile(path);
  TStringList plain = DecodeListLines(ctx.Scratch);
  DeleteFileA(path.c_str());
  // The decoded text replaces the stored file under the same name and stays on disk until the
  // clean-up deletes it.
  plain.SaveToFile(path);
  ctx.Display->SwitchBarToPercent();
  ctx.ListFile.reset(new TMemIniFile(path));
  AppendFilesHeader(ctx);
  ctx.Scratch.Clear();
  // A list file without FileCount counts as one file.
  ctx.FileCount = ctx.ListFile->ReadInteger("ListFile", "FileCount", 1);
  SelectArchive(ctx, ctx.ArchivePath());
  ctx.ExtraFileCount = 0;
}

void ExtractUninstallerAndRemoveTemporaryFiles(TInstallContext& ctx) {
  // Dropped before the files go; the display icon has already been worked out from it by this
  // point.
  ctx.ListFile.reset();
  // Always from the payload archive, also when a failed component step left its inner archive
  // current.
  ExtractEntries(ctx, ctx.ArchivePath(), {UninstallerEntry}, ctx.Destination());
  // The joined archive and the work folder go now: nothing of the archive stays open.
  ctx.Zip->CloseArchive();
  // The joined archive is deleted only for split media; an unsplit Setup.szp in the setup folder
  // stays.
  if (ctx.ArchiveFolder != ctx.SetupFolder) DeleteFileA(ctx.ArchivePath().c_str());
  DeleteFileA(ctx.ListFilePath().c_str());
  // RemoveDirectoryA removes only an empty folder, so anything else left in the work folder keeps
  // it in place.
  RemoveDirectoryA(ctx.WorkFolder.c_str());
}
