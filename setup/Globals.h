// Program-wide state of the setup program: the may-close flag, the start-up settings read from the
// control file, the display title, the folders found at start-up, and the ways the program ends.
#pragma once

#include <string>

// 0: a request to close the preparation window (and with it the program) is refused; any other
// value grants it. The program only ever writes 0 and -1.
extern int MayClose;

// The [Settings] of the control file, as read once at start-up.
struct TStartupSettings {
  std::string AppName, Version, Company;
  bool Reboot = false, Splitted = false;
  int SplitFileCount = 0;
  bool CreateUninstallShortcut = false, ExtendedUninstall = false, StandardReg = false,
       Refluma = false, License = false, Information = false;
};
extern TStartupSettings Settings;

// AppName + " " + Version, trimmed at both ends once the start-up has filled the first captions.
extern std::string DisplayTitle;

// Read from the registry at start-up: the program-files folder (where the destination tree opens)
// and the user's program menu folder (whose sub-folders form the program-group list).
extern std::string ProgramFilesFolder;
extern std::string ProgramsFolder;

// The folder of the running setup program, with a trailing backslash.
std::string SetupFolder();

// The one question every page asks before the program ends early. Yes ends the program.
void QuitPrompt();
// True while the quit prompt is open (timers still tick inside it).
bool QuitPromptOpen();

// Ends the program the regular way: grants the close and closes the preparation window.
void EndProgram();

class TBitmap;
// Decodes the JPEG picture stored in the program under the resource name (LOGO, SIDE, MAKER).
// Leaves the bitmap empty and returns false when the program carries no such picture.
bool LoadResourcePicture(const char* name, TBitmap& picture);
