// Getting at the payload archive Setup.szp: the one operation that extracts named entries, the
// joining of split media, the list file, and the removal of the run's temporary files.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "InstallContext.h"

// Extracts the named entries of archive into folder (an existing folder) through the ZIP
// component. The archive becomes the component's current one when it differs from it. The call
// always returns normally: the component reports its own problems in its own boxes. Returns the
// number of files written (a missing or damaged entry writes none). The folder becomes the
// current folder.
int ExtractEntries(TInstallContext& ctx, const std::string& archive,
                    const std::vector<std::string>& names, const std::string& folder);
// Makes archive the component's current archive, reading its directory again.
void SelectArchive(TInstallContext& ctx, const std::string& archive);

// Step 1: joins Disk1.id .. Disk<SplitFileCount>.id into <work folder>\Setup.szp, asking for each
// medium and, for a part that is not found, for its folder. Returns false when the installation
// is given up (folder dialog cancelled or a part that cannot be read): the program has then been
// told to end and the run must return at once. A joined archive that cannot be created raises
// EFCreateError.
bool JoinSplitMedia(TInstallContext& ctx, HWND owner);

// Step 3: extracts "(listfile)" into the work folder, decodes it there, switches the bar to its
// percentage display, opens the list-file reader, appends [Files] FileCount=<N> to the record,
// and readies the extra-files list and the file count for the file step.
void ReadListFile(TInstallContext& ctx);

// The end of step 6: closes the list-file reader, extracts the uninstaller entry into the
// destination folder and removes the joined archive (split media only), the list file and the
// work folder when it is empty. Nothing here is checked or reported.
void ExtractUninstallerAndRemoveTemporaryFiles(TInstallContext& ctx);

// The entry that carries the uninstaller.
extern const char* const UninstallerEntry;
