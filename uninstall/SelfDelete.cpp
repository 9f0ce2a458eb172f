#include "SelfDelete.h"

#include <windows.h>
#include <shellapi.h>

#include "sysutils.h"

namespace uninst {

std::string ShortPath(const std::string& path) {
  char buf[MAX_PATH * 4];
  DWORD n = GetShortPathNameA(path.c_str(), buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return path;
  return std::string(buf, n);
}

std::string BatchPathArgument(const std::string& path) {
  std::string out;
  bool quote = false;
  for (char c : path) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (c == ' ' || c == '&' || c == '|' || c == '<' || c == '>' || c == '^' || c == '(' ||
        c == ')' || c == ',' || c == ';' || c == '=' || c == '\t')
      quote = true;
    out += c;
  }
  return quote ? "\"" + out + "\"" : out;
}

std::vector<std::string> SelfDeleteBatchLines(const std::string& programPath,
                                              const std::string& batchPath) {
  const std::string program = BatchPathArgument(ShortPath(programPath));
  const std::string batch = BatchPathArgument(ShortPath(batchPath));
  std::vector<std::string> lines = {"@echo off",
                                    "echo Self-Destroying-Function is executing, please wait..."};
  // The interpreter may start while the program still runs and its file is still in use: try
  // again after a pause, a limited number of times, so that a file that cannot be deleted at all
  // does not keep the interpreter busy for ever. Labels, "goto" and "if exist" are understood by
  // both interpreters; ping is the pause both families have.
  for (int i = 1; i <= kDeleteAttempts; ++i) {
    if (i > 1) lines.push_back("ping -n 2 127.0.0.1 > nul");
    lines.push_back("del " + program + " > nul");
    lines.push_back("if not exist " + program + " goto deleted");
  }
  lines.push_back(":deleted");
  lines.push_back("del " + batch + " > nul");
  return lines;
}

std::string WriteSelfDeleteBatch(const std::string& programPath) {
  char tmp[MAX_PATH * 4];
  DWORD t = GetTempPathA(sizeof tmp, tmp);
  std::string folder = (t > 0 && t < sizeof tmp) ? IncludeTrailingBackslash(tmp) : "";
  std::string path = folder + "VQ_del.bat";
  HANDLE h = INVALID_HANDLE_VALUE;
  if (!folder.empty()) {
    // A new file only: a file of that name that someone else prepared is never written to or run.
    for (int n = 0; n < 100 && h == INVALID_HANDLE_VALUE; ++n) {
      path = folder + (n == 0 ? std::string("VQ_del.bat")
                              : "VQ_del_" + IntToStr(GetCurrentProcessId()) + "_" +
                                    IntToStr(n) + ".bat");
      h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
          GetLastError() != ERROR_ALREADY_EXISTS)
        break;
    }
  }
  if (h == INVALID_HANDLE_VALUE)
    throw EFCreateError("Datei " + path + " kann nicht erstellt werden");
  // The short form of the batch file's path exists only now that the file does.
  std::string text;
  for (const std::string& line : SelfDeleteBatchLines(programPath, path)) text += line + "\r\n";
  DWORD written = 0;
  BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(h);
  if (!ok || written != text.size()) {
    DeleteFileA(path.c_str());
    throw EFCreateError("Datei " + path + " kann nicht erstellt werden");
  }
  return path;
}

std::vector<std::string> CommandInterpreters() {
  char buf[MAX_PATH * 4];
  std::vector<std::string> folders;
  UINT n = GetSystemDirectoryA(buf, sizeof buf);
  if (n > 0 && n < sizeof buf) folders.push_back(buf);
  folders.push_back(GetWindowsFolder());
  std::vector<std::string> found;
  for (const char* name : {"command.com", "cmd.exe"}) {
    for (const std::string& f : folders) {
      std::string p = IncludeTrailingBackslash(f) + name;
      if (FileExists(p)) {
        found.push_back(p);
        break;
      }
    }
  }
  return found;
}

void StartSelfDeleteBatch(const std::string& batchPath) {
  const std::string params = "/c " + BatchPathArgument(ShortPath(batchPath));
  const std::string folder = ExtractFilePath(batchPath);
  for (const std::string& interpreter : CommandInterpreters())
    ShellExecuteA(nullptr, "open", interpreter.c_str(), params.c_str(), folder.c_str(), SW_SHOW);
}

std::string OwnProgramPath() {
  char buf[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) return std::string();
  return std::string(buf, n);
}

}  // namespace uninst
