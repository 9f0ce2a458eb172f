// Component programs (unpacked from the archive's inner archive "to_execute" and run before the
// folders are made) and follow-up programs (run after the shortcuts).
#pragma once

#include <string>

#include "InstallContext.h"

// Step 5: sets its step line, unpacks and runs the component programs, and makes the payload
// archive current again at its end.
void RunComponentPrograms(TInstallContext& ctx);
// Step 11: the follow-up programs of [ComponentInstall] (nothing when CmpCount is 0 or less),
// each started from the folder of the running setup program.
void RunFollowUpPrograms(TInstallContext& ctx);
// The same for a given control file and setup folder (with a trailing backslash). A CmpCount
// that is no number raises EConvertError.
void RunFollowUpProgramsFrom(const TIniFile& controlFile, const std::string& setupFolder);

// How a program named at the front of a command text is started: the program file as a full
// path, and the command line with that path in double quotes followed by the rest of the text as
// it was written (the arguments).
struct TProgramStart {
  std::string Program;
  std::string CommandLine;
};

// What a command text may name as its program.
enum class TProgramName {
  // A file name without any folder: the program must lie in the given folder itself.
  Plain,
  // A path relative to the folder, possibly through sub-folders, but never above it.
  BelowFolder,
};

// Finds the program at the front of text, relative to folder (with a trailing backslash).
// A program name in double quotes is taken as it stands. Otherwise, as Windows does for an
// unquoted command line, the text is tried up to each blank in turn (and then whole), and the
// first part that names an existing file (".exe" appended when that part has no extension)
// is the program; the rest of the text is its arguments. False when no such program exists or
// the name leaves what `names` allows.
bool ResolveProgramStart(const std::string& folder, const std::string& text, TProgramName names,
                         TProgramStart& start);

// Starts the program in currentFolder and waits for its end without a time limit and without
// processing window messages. False when it could not be started.
bool RunProgramAndWait(const TProgramStart& start, const std::string& currentFolder);
