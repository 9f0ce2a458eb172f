#include "StepComponents.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "MediaAndArchive.h"
#include "framepacer.h"
#include "sysutils.h"
#include "zipmaster.h"
#include "zipreader.h"

namespace {

const char* const InnerArchiveEntry = "to_execute";
const char* const InnerControlEntry = "$$exec.ini";

// How often a start that the system refused for a passing reason is tried, and the pause
// between the tries.
constexpr int kStartAttempts = 4;
constexpr DWORD kStartRetryPauseMs = 100;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool OnlyDots(const std::string& s) {
  return !s.empty() && s.find_first_not_of('.') == std::string::npos;
}

// A program name that can be put between double quotes on a command line and that names a file
// in the folder, not a device, a drive or a folder above it.
bool AllowedProgramName(const std::string& name, TProgramName names) {
  if (name.empty()) return false;
  for (unsigned char c : name) {
    if (c < 0x20 || std::strchr("\":*?<>|", c)) return false;
  }
  if (IsSeparator(name.front()) || IsSeparator(name.back())) return false;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsSeparator(name[i])) continue;
    if (names == TProgramName::Plain && i < name.size()) return false;
    const std::string part = name.substr(start, i - start);
    if (part.empty() || OnlyDots(part)) return false;
    start = i + 1;
  }
  return true;
}

bool IsFile(const std::string& path) {
  const DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The full path of the program that name stands for in folder, or "" when there is none.
std::string ProgramFile(const std::string& folder, const std::string& name, TProgramName names) {
  if (!AllowedProgramName(name, names)) return "";
  const std::string path = folder + name;
  if (IsFile(path)) return path;
  size_t last = name.find_last_of("\\/");
  last = last == std::string::npos ? 0 : last + 1;
  if (name.find('.', last) == std::string::npos && IsFile(path + ".exe")) return path + ".exe";
  return "";
}

// Makes archive the ZIP component's current archive without a message of its own: a missing or
// damaged archive is reported by the extraction that then uses it.
void SelectArchiveQuietly(TInstallContext& ctx, const std::string& archive) {
  TZipMaster& zip = *ctx.Zip;
  const bool unattended = zip.Unattended;
  zip.Unattended = true;
  SelectArchive(ctx, archive);
  zip.Unattended = unattended;
}

// Component program n of the inner control file: its entries are unpacked into a folder of its
// own, the program runs there, and its entries and the folder are removed again.
void RunComponentProgram(TInstallContext& ctx, const TIniFile& exec, int n,
                         const std::string& innerArchive, const std::string& workFolder) {
  const std::string section = IntToStr(n);
  std::vector<std::string> names;
  const int fileCount = exec.ReadInteger(section, "FileCount", 1);
  for (int i = 1; i <= fileCount; ++i)
    names.push_back(exec.ReadString(section, "File" + IntToStr(i), ""));

  const std::string folder = workFolder + "appRun" + section + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  ExtractEntries(ctx, innerArchive, names, folder);

  TProgramStart start;
  if (ResolveProgramStart(folder, exec.ReadString(section, "ExecutableFile", ""),
                          TProgramName::Plain, start))
    RunProgramAndWait(start, folder);

  // Only the files the extraction can have written are removed: the plain name of each entry,
  // inside the program's folder.
  const int again = exec.ReadInteger(section, "FileCount", 1);
  for (int i = 1; i <= again; ++i) {
    std::string plain;
    if (zipreader::PlainFileName(exec.ReadString(section, "File" + IntToStr(i), ""), plain))
      DeleteFileA((folder + plain).c_str());
  }
  // The extraction made the program's folder the current folder, which Windows does not remove.
  SetCurrentDirectoryA(workFolder.c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

bool ResolveProgramStart(const std::string& folder, const std::string& text, TProgramName names,
                         TProgramStart& start) {
  size_t begin = 0;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  if (begin == text.size()) return false;

  std::string program;
  size_t rest = std::string::npos;
  if (text[begin] == '"') {
    const size_t close = text.find('"', begin + 1);
    if (close == std::string::npos) return false;
    program = ProgramFile(folder, text.substr(begin + 1, close - begin - 1), names);
    rest = close + 1;
  } else {
    for (size_t end = begin; end <= text.size(); ++end) {
      if (end < text.size() && !IsBlank(text[end])) continue;
      program = ProgramFile(folder, text.substr(begin, end - begin), names);
      if (!program.empty()) {
        rest = end;
        break;
      }
    }
  }
  if (program.empty()) return false;
  start.Program = program;
  start.CommandLine = "\"" + program + "\"" + text.substr(rest);
  return true;
}

bool RunProgramAndWait(const TProgramStart& start, const std::string& currentFolder) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::vector<char> commandLine(start.CommandLine.begin(), start.CommandLine.end());
  commandLine.push_back('\0');
  // The window shows what the run did last while the program runs.
  FramePacer().Flush();
  // A program that is missing or no program fails at once and for good, and is skipped. The
  // system can also refuse a start for a passing reason: the new process ends in its own start-up,
  // before it runs a line of the program, and the start reports an internal error (seen under
  // Wine on a loaded machine). Such a start is tried again a few times, or the program would be
  // lost without a word.
  for (int attempt = 1;; ++attempt) {
    if (CreateProcessA(start.Program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                       NORMAL_PRIORITY_CLASS, nullptr, currentFolder.c_str(), &startup, &process))
      break;
    if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == kStartAttempts) return false;
    Sleep(kStartRetryPauseMs);
  }
  // The installation goes on only when the program has ended, whatever it returns.
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

void RunComponentPrograms(TInstallContext& ctx) {
  ctx.Display->SetStepLine("Systemkomponenten werden installiert...");
  ctx.Display->SetItemLine("");

  const std::string work = ctx.WorkFolder + "\\";
  const std::string innerArchive = work + InnerArchiveEntry;
  const std::string execIni = work + InnerControlEntry;
  // Left-overs of an interrupted installation must not stand in for a missing entry.
  DeleteFileA(innerArchive.c_str());
  DeleteFileA(execIni.c_str());

  ExtractEntries(ctx, ctx.ArchivePath(), {InnerArchiveEntry}, work);
  SelectArchiveQuietly(ctx, innerArchive);
  ExtractEntries(ctx, innerArchive, {InnerControlEntry}, work);
  {
    const TIniFile exec(execIni);
    const int count = exec.ReadInteger("General", "AppCount", 0);
    for (int n = 1; n <= count; ++n) RunComponentProgram(ctx, exec, n, innerArchive, work);
  }

  DeleteFileA(execIni.c_str());
  DeleteFileA(innerArchive.c_str());
  SelectArchiveQuietly(ctx, ctx.ArchivePath());
}

void RunFollowUpProgramsFrom(const TIniFile& controlFile, const std::string& setupFolder) {
  const int count = StrToInt(controlFile.ReadString("ComponentInstall", "CmpCount", "0"));
  for (int n = 1; n <= count; ++n) {
    const std::string number = IntToStr(n);
    const std::string style =
        LowerCase(controlFile.ReadString("ComponentInstall", "ExStyle" + number, "after_inst"));
    if (style != "after_inst") continue;
    TProgramStart start;
    if (ResolveProgramStart(setupFolder,
                            controlFile.ReadString("ComponentInstall", "CmpFile" + number, ""),
                            TProgramName::BelowFolder, start))
      RunProgramAndWait(start, setupFolder);
  }
}

void RunFollowUpPrograms(TInstallContext& ctx) {
  RunFollowUpProgramsFrom(*ctx.ControlFile, IncludeTrailingBackslash(ExtractFilePath(ParamStr(0))));
}
