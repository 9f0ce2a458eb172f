// Program-wide state of the setup program: the may-close flag, the start-up settings, the display
// title, the setup folder and the quit prompt.
#pragma once

#include <string>

// 0: a request to close the preparation window (and with it the program) is refused; any other
// value grants it. The program writes only 0 and -1.
extern int MayClose;

// The values of [Settings] in Setup.inf, read once at start-up.
struct TStartupSettings {
  std::string AppName, Version, Company;
  bool Reboot, Splitted;
  int SplitFileCount;
  bool CreateUninstallShortcut, ExtendedUninstall, StandardReg, Refluma, License, Information;
};
extern TStartupSettings Settings;

// AppName, a blank, Version; trimmed once the first captions are filled.
extern std::string DisplayTitle;

// The folder of the running setup program, with a trailing backslash.
std::string SetupFolder();

// The one Yes/No question before the program ends early. On Yes the may-close flag is set and
// the preparation window closed, which ends the program.
void QuitPrompt();
