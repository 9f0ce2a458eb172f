// Shortcuts of [Links]/[Link<n>] and the uninstall shortcut.
#pragma once

#include <string>

#include "InstallContext.h"

// What the program-folder page holds when the shortcuts are made.
struct TShortcutChoice {
  std::string GroupName;     // the name field, as typed
  bool NoShortcuts = false;  // "Keine Verknüpfungen"
};

// Step 10: the program group's folder, the configured shortcuts and the uninstall shortcut,
// with their record lines ([Links], LinkCount, [Link<n>], Path). Reads the program-folder page.
void CreateShortcuts(TInstallContext& ctx);
// The same with the page's state given.
void CreateShortcuts(TInstallContext& ctx, const TShortcutChoice& choice);

// The file name of a shortcut called title: the title with every character that a file name
// cannot hold (\ / : * ? " < > | and control characters) replaced by "_", so that a name never
// leads out of its folder, followed by ".lnk". An empty title gives "Link.lnk".
std::string ShortcutFileName(const std::string& title);
