// The removal run's steps, guided only by the uninstall record. The progress window
// (TUnInst::Timer1Timer) calls them in order; each takes the run's context, which holds the
// record reader, the one registry object of the run, the collected folder list and where the
// run shows its progress.
//
// Deletions and removals ignore their results: what cannot be removed is skipped silently.
// Counts that are no integer raise EConvertError, a registry value of the wrong type
// ERegistryException; the caller's handler shows them and the run stops there.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "classes.h"
#include "inifiles.h"
#include "registry.h"

namespace uninst {

// Where the web-update program keeps its registrations (below HKEY_LOCAL_MACHINE).
extern const char* const WebUpdateKey;
// Where Windows keeps its list of installed programs (below HKEY_LOCAL_MACHINE).
extern const char* const UninstallEntriesKey;

// The step line, the item line and the bar of the progress window.
class TRemovalProgress {
 public:
  virtual ~TRemovalProgress() = default;
  virtual void SetStepLine(const std::string& text) = 0;
  virtual void SetItemLine(const std::string& text) = 0;
  virtual void SetBar(int position) = 0;
  // Paints at once what was changed and not yet painted; the run calls it after each step.
  virtual void Flush() {}
};

struct TRemovalContext {
  TRemovalContext(const std::string& recordPath, TRemovalProgress& progress);

  std::string RecordPath;
  // Read once when the run starts: nothing writes the record while it runs.
  TMemIniFile Record;
  TRegistry Reg;
  TRemovalProgress& Progress;
  // Folders of the extra files, each with a trailing "\", in the order first met; no two equal
  // ignoring case.
  TStringList Folders;
  // The recorded files that the files step deleted, as recorded.
  std::unordered_set<std::string> DeletedFiles;
  // The web-update registration key (a different one only in tests).
  std::string WebUpdate = WebUpdateKey;
  // Folders that are never removed, even when empty: the Windows and system folders, the shell
  // folders of the user and of all users, the program-files folders, the temporary folder.
  std::vector<std::string> ProtectedFolders;
  // Each of them as the system resolves it, worked out when first needed.
  mutable std::map<std::string, std::string> ResolvedProtected;
};

// True for a fully qualified path: a drive letter, ":" and "\", or a network path "\\...".
// Paths of any other form depend on the working folder and are never acted on.
bool IsFullPath(const std::string& path);
// The folders that ProtectedFolders holds on this computer.
std::vector<std::string> StandardProtectedFolders();
// Also when the folder is spelled otherwise than the protected one: the full long paths that
// the system resolves both to are compared.
bool IsProtectedFolder(const TRemovalContext& ctx, const std::string& folder);

// Plain file deletion of a fully qualified path; false when nothing was deleted.
bool DeleteRecordedFile(const std::string& path);
// Plain removal of an empty folder, of the folder the system resolves the path to; drive
// roots, protected folders and paths that are not fully qualified stay. False when nothing was
// removed.
bool RemoveFolderIfEmpty(const TRemovalContext& ctx, const std::string& folder);

// Step 2: [Files] FileCount / File<i>.
void DeleteFiles(TRemovalContext& ctx);
// Step 3: [ExtraFiles] ExtraCount / ExFile<i>; collects each file's folder once.
void DeleteExtraFiles(TRemovalContext& ctx);
// Step 4: [Links] LinkCount / [Link<i>] Path.
void DeleteShortcuts(TRemovalContext& ctx);
// Step 5: the web-update registration named by [Refluma] ProgramID, when [Settings] Refluma is
// on: its key is deleted, the later ones move down by one, SetupCount goes down by one.
void RemoveWebUpdateRegistration(TRemovalContext& ctx);
// Step 6: when [Settings] StandardReg is on: the recorded values, the application key and the
// Windows uninstall entry.
void RemoveRegistryEntries(TRemovalContext& ctx);
void RemoveRecordedValues(TRemovalContext& ctx);
void RemoveApplicationKey(TRemovalContext& ctx);
void RemoveUninstallEntry(TRemovalContext& ctx);
// Step 7: the collected folders, in list order.
void RemoveCollectedFolders(TRemovalContext& ctx);
// Step 8.1: [ExtraDir] DirCount / Dir<i>.
void RemoveExtraFolders(TRemovalContext& ctx);
// Step 8.2: MainDir and the program group's folder if empty, then the record itself.
void RemoveMainFoldersAndRecord(TRemovalContext& ctx);

// All steps in order, as the progress window runs them. atEnd runs right after step 8.2, also
// when step 8.1 failed (before that failure goes on to the caller).
void RunRemoval(TRemovalContext& ctx, const std::function<void()>& atEnd = nullptr);

}  // namespace uninst
