// Basic services of the class library: exceptions with the library's German messages, integer
// conversion, trimming, simple formatting, case handling, file and folder helpers, the program's
// command line. All strings are 8-bit strings in the Windows ANSI code page (1252).
#pragma once

#include <exception>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Exceptions. Every error of the library is an Exception whose Message() is the text the
// standard error box shows.

class Exception : public std::exception {
public:
  explicit Exception(std::string msg);
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override;

private:
  std::string message_;
};

#define VELKIN_EXCEPTION_CLASS(Name, Base)            \
  class Name : public Base {                         \
  public:                                            \
    explicit Name(std::string msg) : Base(std::move(msg)) {} \
  }

VELKIN_EXCEPTION_CLASS(EConvertError, Exception);
VELKIN_EXCEPTION_CLASS(EInOutError, Exception);
VELKIN_EXCEPTION_CLASS(EStreamError, Exception);
VELKIN_EXCEPTION_CLASS(EFOpenError, EStreamError);
VELKIN_EXCEPTION_CLASS(EFCreateError, EStreamError);
VELKIN_EXCEPTION_CLASS(EWriteError, EStreamError);
VELKIN_EXCEPTION_CLASS(ERangeError, Exception);
VELKIN_EXCEPTION_CLASS(ERegistryException, Exception);
VELKIN_EXCEPTION_CLASS(EIniFileException, Exception);
VELKIN_EXCEPTION_CLASS(EOSError, Exception);

#undef VELKIN_EXCEPTION_CLASS

// ---------------------------------------------------------------------------------------------
// Integer conversion.

std::string IntToStr(long long v);

// Reads a 32-bit integer: leading blanks, an optional sign, then decimal digits or hexadecimal
// digits after "$", "0x" or "0X". Nothing may follow the digits (not even a blank). Hexadecimal
// values up to $FFFFFFFF are taken as the 32-bit pattern ("$FFFFFFFF" is -1).
// Throws EConvertError "'<s>' ist kein gültiger Integerwert".
int StrToInt(const std::string& s);
int StrToIntDef(const std::string& s, int def);
bool TryStrToInt(const std::string& s, int& out);

// item * 100 div count, worked out in 64 bits so that counts near 2^31 do not overflow: the
// position of a bar that runs from 0 to 100 over count items. count must not be 0.
int PercentOf(int item, int count);

// ---------------------------------------------------------------------------------------------
// Text.

// Remove every character up to and including the blank (blank and all control characters).
std::string Trim(const std::string& s);
std::string TrimLeft(const std::string& s);
std::string TrimRight(const std::string& s);

// Replaces each "%s" of fmt with arg and each "%%" with "%". The argument is inserted as is, so a
// "%" inside it stays. Other "%" sequences are copied unchanged.
std::string Format(const std::string& fmt, const std::string& arg);

std::string UpperCase(const std::string& s);      // 'a'..'z' only
std::string LowerCase(const std::string& s);      // 'A'..'Z' only
std::string AnsiUpperCase(const std::string& s);  // by the system's code-page rules
std::string AnsiLowerCase(const std::string& s);
int CompareText(const std::string& a, const std::string& b);      // ASCII, ignoring case
int AnsiCompareText(const std::string& a, const std::string& b);  // user locale, ignoring case
int AnsiCompareStr(const std::string& a, const std::string& b);   // user locale, case counts
bool SameText(const std::string& a, const std::string& b);
bool AnsiSameText(const std::string& a, const std::string& b);

// ---------------------------------------------------------------------------------------------
// Files and folders.

bool FileExists(const std::string& name);       // an existing file, not a folder
bool DirectoryExists(const std::string& name);  // an existing folder
std::string ExtractFilePath(const std::string& name);  // up to and including the last '\' or ':'
std::string ExtractFileName(const std::string& name);  // after the last '\' or ':'
std::string ExtractFileExt(const std::string& name);   // from the last '.' of the name part
// The full path that the system makes of name at this moment (GetFullPathNameA): a relative or
// drive-relative name is taken against the current folder (of that drive), "." and ".." and
// doubled backslashes go. name itself when the system cannot make one.
std::string ExpandFileName(const std::string& name);
// The same into full (its room used again).
void ExpandFileName(const std::string& name, std::string& full);
std::string IncludeTrailingBackslash(const std::string& s);
std::string ExcludeTrailingBackslash(const std::string& s);
bool CreateDir(const std::string& dir);
bool RemoveDir(const std::string& dir);
bool RemoveFile(const std::string& name);  // DeleteFileA
// Creates dir and every missing folder above it, from the top down. A trailing backslash is
// ignored; a path shorter than three characters or an existing folder is left alone. Returns
// false when a folder cannot be made (the folders below it are then not tried). An empty path
// (also one reached by walking up a relative name like "abc") throws EInOutError
// "Das Verzeichnis kann nicht erstellt werden".
bool ForceDirectories(const std::string& dir);

std::string GetWindowsFolder();  // without a trailing backslash

// ---------------------------------------------------------------------------------------------
// Command line.

// Splits a command line into its words: characters up to and including the blank separate
// words; double quotes group blanks into a word and are removed; a backslash has no special
// meaning. An empty word ("") standing on its own is skipped. The first word is the program.
std::vector<std::string> SplitCommandLine(const std::string& cmdLine);
// 0: the program's full path; 1..ParamCount(): the arguments; any other index gives "".
std::string ParamStr(int i);
int ParamCount();
