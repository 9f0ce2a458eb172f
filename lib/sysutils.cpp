/*
 * Implements the library's basic services. The exception base keeps its message and hands it out
 * through what(). TryStrToInt does all integer parsing, and StrToInt and StrToIntDef only differ
 * in what they do on failure. Text comparisons come in two kinds: byte-wise ASCII versions, and
 * Ansi versions that go through the user locale. The path helpers all cut names at the position
 * NameStart finds. ForceDirectories walks up the path recursively. ParamStr and ParamCount split
 * the process command line again on every call.
 */
#include "sysutils.h"

#include <windows.h>

#include <cstdint>
#include <utility>

Exception::Exception(std::string msg) : message_(std::move(msg)) {}

// The pointer points into message_ and stays valid only as long as the exception object lives.
const char* Exception::what() const noexcept { return message_.c_str(); }

// ---------------------------------------------------------------------------------------------

std::string IntToStr(long long v) { return std::to_string(v); }

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// out is written only on the paths that return true, so after a failure the caller's value is
// unchanged.
bool TryStrToInt(const std::string& s, int& out) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  bool hex = false;
  if (i < n && s[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // A sign or prefix with nothing after it, such as "-", "$" or "0x", fails here.
  if (i >= n) return false;  // no digits at all

  uint64_t value = 0;
  if (hex) {
    for (; i < n; ++i) {
      const int d = HexDigit(s[i]);
      if (d < 0) return false;
      value = value * 16 + static_cast<unsigned>(d);
      // The check after each digit keeps the value below 2^36, so it cannot overflow, while
      // leading zeros ("$000000001") still pass.
      if (value > 0xFFFFFFFFull) return false;
    }
    // Hexadecimal text is a bit pattern: $80000000..$FFFFFFFF are the negative numbers.
    uint32_t bits = static_cast<uint32_t>(value);
    // Negation is done on the 32-bit pattern: "-$1" gives 0xFFFFFFFF, that is -1, and "-$80000000"
    // gives 0x80000000, that is -2147483648.
    if (negative) bits = 0u - bits;
    out = static_cast<int32_t>(bits);
    return true;
  }
  for (; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + static_cast<unsigned>(s[i] - '0');
    // 2147483648 is let through here only so that "-2147483648" can be read; without a minus sign
    // it is refused by the test below.
    if (value > 2147483648ull) return false;
  }
  if (!negative && value > 2147483647ull) return false;
  // Negating in 64 bits turns 2147483648 into INT_MIN without an int overflow.
  out = negative ? static_cast<int>(-static_cast<int64_t>(value)) : static_cast<int>(value);
  return true;
}

int StrToInt(const std::string& s) {
  int v = 0;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + s + "' ist kein gültiger Integerwert");
  return v;
}

int StrToIntDef(const std::string& s, int def) {
  int v = 0;
  return TryStrToInt(s, v) ? v : def;
}

// ---------------------------------------------------------------------------------------------

namespace {

// The cast to unsigned char keeps code-page characters above 127, such as 'ä', from counting as
// negative and being trimmed.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

std::string TrimLeft(const std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsTrimmed(s[i])) ++i;
  return s.substr(i);
}

std::string TrimRight(const std::string& s) {
  size_t n = s.size();
  while (n > 0 && IsTrimmed(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

// One pass over fmt, with arg appended rather than scanned again. A '%' as the last character, or
// followed by anything other than 's', 'S' or '%', is copied as is: "100%" stays "100%".
std::string Format(const std::string& fmt, const std::string& arg) {
  std::string out;
  out.reserve(fmt.size() + arg.size());
  for (size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] == '%' && i + 1 < fmt.size()) {
      if (fmt[i + 1] == 's' || fmt[i + 1] == 'S') {
        out += arg;
        ++i;
        continue;
      }
      if (fmt[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += fmt[i];
  }
  return out;
}

std::string UpperCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string LowerCase(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

std::string AnsiUpperCase(const std::string& s) {
  std::string r = s;
  if (!r.empty()) CharUpperBuffA(&r[0], static_cast<DWORD>(r.size()));
  return r;
}

std::string AnsiLowerCase(const std::string& s) {
  std::string r = s;
  if (!r.empty()) CharLowerBuffA(&r[0], static_cast<DWORD>(r.size()));
  return r;
}

// Bytes are compared unsigned after folding only 'a'..'z', so 'ä' sorts after 'Z'. With equal
// prefixes the lengths decide: "abc" against "ABCD" gives -1.
int CompareText(const std::string& a, const std::string& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return static_cast<int>(x) - static_cast<int>(y);
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

namespace {

// CompareStringA returns 1, 2 or 3 for less, equal or greater, so subtracting CSTR_EQUAL gives -1,
// 0 or 1; a failed call returns 0 and then gives -2.
int LocaleCompare(DWORD flags, const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_USER_DEFAULT, flags, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) - CSTR_EQUAL;
}

}  // namespace

int AnsiCompareText(const std::string& a, const std::string& b) {
  return LocaleCompare(NORM_IGNORECASE, a, b);
}

int AnsiCompareStr(const std::string& a, const std::string& b) { return LocaleCompare(0, a, b); }

bool SameText(const std::string& a, const std::string& b) { return CompareText(a, b) == 0; }

bool AnsiSameText(const std::string& a, const std::string& b) {
  return AnsiCompareText(a, b) == 0;
}

// ---------------------------------------------------------------------------------------------

bool FileExists(const std::string& name) {
  const DWORD a = GetFileAttributesA(name.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& name) {
  const DWORD a = GetFileAttributesA(name.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// Index just after the folder part: one past the last '\' or ':', 0 when there is none.
size_t NameStart(const std::string& name) {
  // For "C:\a\b.txt" the last '\' is at index 4, so the name starts at 5: the path is "C:\a\" and
  // the name "b.txt".
  const size_t p = name.find_last_of("\\:");
  return p == std::string::npos ? 0 : p + 1;
}

}  // namespace

std::string ExtractFilePath(const std::string& name) { return name.substr(0, NameStart(name)); }

std::string ExtractFileName(const std::string& name) { return name.substr(NameStart(name)); }

std::string ExtractFileExt(const std::string& name) {
  // Searching for the separators too means a dot in a folder name is not taken: in "C:\a.b\c" the
  // last hit is '\', so the result is "".
  const size_t p = name.find_last_of(".\\:");
  if (p == std::string::npos || name[p] != '.') return std::string();
  return name.substr(p);
}

std::string IncludeTrailingBackslash(const std::string& s) {
  if (!s.empty() && s.back() == '\\') return s;
  return s + '\\';
}

std::string ExcludeTrailingBackslash(const std::string& s) {
  if (!s.empty() && s.back() == '\\') return s.substr(0, s.size() - 1);
  return s;
}

bool CreateDir(const std::string& dir) { return CreateDirectoryA(dir.c_str(), nullptr) != 0; }

bool RemoveDir(const std::string& dir) { return RemoveDirectoryA(dir.c_str()) != 0; }

bool RemoveFile(const std::string& name) { return DeleteFileA(name.c_str()) != 0; }

int PercentOf(int item, int count) {
  return static_cast<int>(static_cast<long long>(item) * 100 / count);
}

void ExpandFileName(const std::string& name, std::string& full) {
  // Into a buffer on the stack first, then into full, whose room is used again: a caller that
  // expands a name per file keeps one string instead of making and dropping one each time.
  char buf[MAX_PATH];
  // On success GetFullPathNameA returns the length without the terminator; when the buffer is too
  // small it returns the size needed including the terminator, so only n < sizeof buf means a
  // finished path.
  DWORD n = name.empty() ? 0 : GetFullPathNameA(name.c_str(), sizeof buf, buf, nullptr);
  if (n > 0 && n < sizeof buf) {
    full.assign(buf, n);
    return;
  }
  std::string longer;
  if (n > 0) {
    longer.assign(n, '\0');
    n = GetFullPathNameA(name.c_str(), n, &longer[0], nullptr);
  }
  // If the path grew between the two calls, the second call again reports a size instead of a
  // length, and the name is kept as it was.
  if (n == 0 || n >= longer.size()) {
    full = name;
    return;
  }
  longer.resize(n);
  full = std::move(longer);
}

std::string ExpandFileName(const std::string& name) {
  std::string full;
  ExpandFileName(name, full);
  return full;
}

bool ForceDirectories(const std::string& path) {
  if (path.empty()) throw EInOutError("Das Verzeichnis kann nicht erstellt werden");
  const std::string dir = ExcludeTrailingBackslash(path);
  // "C:" or "C:\" and other short names are roots or relative stubs: nothing to create. A
  // folder part equal to the whole name ("x:" style) cannot be walked up any further.
  if (dir.size() < 3 || DirectoryExists(dir) || ExtractFilePath(dir) == dir) return true;
  // Parents are made before children, and && stops at the first folder that cannot be made. For
  // "C:\a\b" the recursion goes to "C:\a" and then to "C:", which is shorter than three
  // characters, so "C:\a" and then "C:\a\b" are created.
  return ForceDirectories(ExtractFilePath(dir)) && CreateDir(dir);
}

std::string GetWindowsFolder() {
  char buf[MAX_PATH + 1];
  // As with GetFullPathNameA, a result that does not fit is the size needed including the
  // terminator, so n >= sizeof buf calls for a second try.
  UINT n = GetWindowsDirectoryA(buf, sizeof buf);
  std::string r;
  if (n >= sizeof buf) {
    std::string big(n + 1, '\0');
    n = GetWindowsDirectoryA(&big[0], n + 1);
    r.assign(big.data(), n);
  } else {
    r.assign(buf, n);
  }
  return ExcludeTrailingBackslash(r);
}

// ---------------------------------------------------------------------------------------------

std::vector<std::string> SplitCommandLine(const std::string& cmdLine) {
  std::vector<std::string> words;
  size_t i = 0;
  const size_t n = cmdLine.size();
  for (;;) {
    while (i < n && IsTrimmed(cmdLine[i])) ++i;
    if (i >= n) break;
    std::string word;
    bool quoted = false;
    // A quote only flips the mode and is not copied, so a"b c"d becomes the single word "ab cd".
    while (i < n && (quoted || !IsTrimmed(cmdLine[i]))) {
      if (cmdLine[i] == '"')
        quoted = !quoted;
      else
        word += cmdLine[i];
      ++i;
    }
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

std::string ParamStr(int i) {
  if (i == 0) {
    std::string buf(MAX_PATH, '\0');
    for (;;) {
      // GetModuleFileNameA returns the full buffer size when it had to cut the name, so the buffer
      // is doubled until the name fits.
      const DWORD n = GetModuleFileNameA(nullptr, &buf[0], static_cast<DWORD>(buf.size()));
      if (n < buf.size()) {
        buf.resize(n);
        return buf;
      }
      buf.resize(buf.size() * 2);
    }
  }
  if (i < 0) return std::string();
  // Word 0 is the program as typed on the command line; index 0 is handled above through the
  // module's path instead.
  const std::vector<std::string> words = SplitCommandLine(GetCommandLineA());
  return static_cast<size_t>(i) < words.size() ? words[i] : std::string();
}

int ParamCount() {
  const std::vector<std::string> words = SplitCommandLine(GetCommandLineA());
  // The program word is not counted; an empty command line gives 0.
  return words.empty() ? 0 : static_cast<int>(words.size()) - 1;
}
