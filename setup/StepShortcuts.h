// Shortcuts of [Links]/[Link<n>] and the uninstall shortcut.
#pragma once

#include "InstallContext.h"

// Step 10: the shortcuts with their record lines ([Links], LinkCount, [Link<n>], Path).
void CreateShortcuts(TInstallContext& ctx);
