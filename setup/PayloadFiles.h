// The application's files and folders: the payload-file step places every file the list file
// names; the folder step creates the extra folders of [Directories] in Setup.inf.
#pragma once

#include "InstallContext.h"

// Step 4: for n = 1..N extracts entry n into the destination folder, resolves its target
// target text, records it, copies it to its target and deletes the extracted copy.
void PlacePayloadFiles(TInstallContext& ctx);

// Step 7: [ExtraDir] DirCount=<M> and, for each folder, its creation and its Dir<n> line. A
// FolderCount that is not a whole number raises EConvertError before anything is recorded.
void CreateExtraFolders(TInstallContext& ctx);
