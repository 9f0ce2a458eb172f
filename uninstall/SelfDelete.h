// The uninstaller's self-deletion: a running program cannot delete its own file, so it leaves a
// small batch file that the command interpreter runs after the program has ended. The batch file
// deletes the program file (trying again for a while, since the interpreter may start before
// the program has ended) and then itself.
#pragma once

#include <string>
#include <vector>

namespace uninst {

// The short (8.3) form of an existing file's full path, as the file system reports it; the path
// itself when the system gives none.
std::string ShortPath(const std::string& path);

// A path written into a batch-file line: every "%" doubled (the interpreter would read it as a
// variable), and the whole in double quotes when it holds a blank or a character that the
// interpreter treats specially. A short path of an ordinary file needs neither.
std::string BatchPathArgument(const std::string& path);

// How often the batch file tries to delete the program file, with a pause of about a second
// between two tries.
constexpr int kDeleteAttempts = 15;

// The lines of the batch file that deletes programPath and then batchPath (both full paths; the
// short forms are written).
std::vector<std::string> SelfDeleteBatchLines(const std::string& programPath,
                                              const std::string& batchPath);

// Writes the batch file as a new file in the user's temporary folder (never into a file that
// exists already) and returns its full path. Each line ends with CR LF.
// Throws EFCreateError "Datei <path> kann nicht erstellt werden" when it cannot be made.
std::string WriteSelfDeleteBatch(const std::string& programPath);

// The command interpreters that exist on this system, as full paths: the one of the Windows 95
// family (command.com) and the one of the NT family (cmd.exe), looked up in the system and the
// Windows folder only.
std::vector<std::string> CommandInterpreters();

// Starts the batch file once with each interpreter ("/c <batch>", shown normally, working
// folder: the batch file's folder). Failures are ignored.
void StartSelfDeleteBatch(const std::string& batchPath);

// The running program's own file.
std::string OwnProgramPath();

}  // namespace uninst
