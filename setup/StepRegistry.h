// Registry entries of [Registry]/[Reg<n>], the application key and the Windows uninstall entry,
// and the display-icon path that the uninstall entry names.
#pragma once

#include "InstallContext.h"

// In the clean-up block, while the list-file reader is open: works out ctx.DisplayIconPath.
void WorkOutDisplayIconPath(TInstallContext& ctx);
// Step 9, first part: sets its step line, writes the listed values with their [Registry] and
// [Reg<n>] record lines, and the standard entries. Any error it raises is reported by the run
// with the registry error box.
void WriteRegistryEntries(TInstallContext& ctx);
