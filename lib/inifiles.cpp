#include "inifiles.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "classes.h"
#include "sysutils.h"

namespace {

// Windows' profile functions hand values over in a buffer of this size, so a value is read up
// to 2047 characters.
constexpr DWORD kValueBuffer = 2048;

// A list of entries, each ended by a NUL, as a profile function writes it into a buffer. The
// buffer comes from the system, not from a heap: the pages the profile function never writes take
// no memory, and all of it is given back when the list goes (a heap would keep a long section's
// block in use).
template <class Char>
class TProfileList {
public:
  explicit TProfileList(DWORD size) : size_(size) {}

  // Fills the buffer through read(buffer, size), the profile function, growing it until the
  // whole list fits; the list's entries, each ended by a NUL.
  template <class ReadFunction>
  std::basic_string_view<Char> Read(ReadFunction read) {
    for (;;) {
      if (!buffer_) {
        buffer_.reset(static_cast<Char*>(VirtualAlloc(nullptr, size_ * sizeof(Char),
                                                      MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE)));
        if (!buffer_) throw std::bad_alloc();
      }
      const DWORD n = read(buffer_.get(), size_);
      // A full buffer is reported as size - 2; then the list may have been cut.
      if (n + 2 < size_) return std::basic_string_view<Char>(buffer_.get(), n);
      buffer_.reset();
      size_ *= 2;
    }
  }

private:
  struct TRelease {
    void operator()(Char* p) const { VirtualFree(p, 0, MEM_RELEASE); }
  };
  std::unique_ptr<Char[], TRelease> buffer_;
  DWORD size_;
};

// Calls f for each entry of a list that TProfileList read, empty ones left out.
template <class Char, class F>
void ForEachEntry(std::basic_string_view<Char> list, F f) {
  for (size_t i = 0; i < list.size();) {
    size_t end = list.find(Char(0), i);
    if (end == std::basic_string_view<Char>::npos) end = list.size();
    if (end > i) f(list.substr(i, end - i));
    i = end + 1;
  }
}

// Lists the section names (section == nullptr) or the keys of a section.
void ReadNameList(const char* section, const std::string& file, TStringList& out) {
  out.Clear();
  TProfileList<char> list(16384);
  ForEachEntry(list.Read([&](char* b, DWORD size) {
                 return section ? GetPrivateProfileStringA(section, nullptr, "", b, size, file.c_str())
                                : GetPrivateProfileSectionNamesA(b, size, file.c_str());
               }),
               [&](std::string_view name) { out.Add(std::string(name)); });
}

// The profile functions work in UTF-16; the A functions convert names and defaults from the
// ANSI code page on the way in and the answer back on the way out. Text ends at its first NUL,
// as a C string does.
std::wstring Wide(const std::string& s) {
  const int n = static_cast<int>(std::strlen(s.c_str()));
  if (n == 0) return std::wstring();
  std::wstring w(static_cast<size_t>(n), L'\0');
  w.resize(static_cast<size_t>(MultiByteToWideChar(CP_ACP, 0, s.c_str(), n, &w[0], n)));
  return w;
}

// Appends an answer as the A functions hand it over: converted into a buffer of 2048
// characters.
template <class String>
void AppendAnsi(String& out, std::wstring_view w) {
  if (w.empty()) return;
  char a[kValueBuffer - 1] = {};
  const int n = WideCharToMultiByte(CP_ACP, 0, w.data(), static_cast<int>(w.size()), a,
                                    static_cast<int>(sizeof a), nullptr, nullptr);
  out.append(a, n > 0 ? static_cast<size_t>(n) : sizeof a);
}

std::string Ansi(std::wstring_view w) {
  std::string a;
  AppendAnsi(a, w);
  return a;
}

// The characters that the profile functions take off both ends of a name, a value or a name
// asked for.
bool IsProfileBlank(wchar_t c) { return c == L' ' || (c >= 9 && c <= 13) || c == 26; }

std::wstring_view TrimProfileBlanks(std::wstring_view s) {
  size_t b = 0, e = s.size();
  while (b < e && IsProfileBlank(s[b])) ++b;
  while (e > b && IsProfileBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Names match without regard to the case of A to Z only. The key holds an ASCII character as
// one byte and any other as the byte 0xFF and its two bytes, so that every name has a key of its
// own and the usual ASCII names take no more room than in ANSI.
std::string NameKey(std::wstring_view s) {
  std::string key;
  key.reserve(s.size());
  for (wchar_t c : s) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    if (c < 0x80) {
      key += static_cast<char>(c);
    } else {
      key += '\xFF';
      key += static_cast<char>((c >> 8) & 0xFF);
      key += static_cast<char>(c & 0xFF);
    }
  }
  return key;
}

// A value or default as the profile functions copy it into the caller's buffer of 2048
// characters: when it begins with a quote (double or single) and ends with the same one, the
// opening quote is skipped, the rest copied as far as it fits, and the last character copied is
// dropped when the rest was not longer than the buffer. That is the closing quote, but for a rest
// of exactly 2048 characters, which loses the last character inside the quotes; a longer value
// keeps what fits after the opening quote.
std::wstring_view CopyEntry(std::wstring_view v) {
  const size_t len = kValueBuffer;
  const bool quoted = v.size() > 1 && (v[0] == L'"' || v[0] == L'\'') && v.back() == v[0];
  const std::wstring_view rest = quoted ? v.substr(1) : v;
  std::wstring_view out = rest.substr(0, len - 1);
  if (quoted && len >= rest.size()) out.remove_suffix(1);
  return out;
}

// A default as the profile functions hand it over: without trailing blanks (the first character
// always stays), then copied like a value.
std::wstring_view CopyDefault(std::wstring_view d) {
  while (d.size() > 1 && d.back() == L' ') d.remove_suffix(1);
  return CopyEntry(d);
}

// The key of a name asked for: trimmed, then as NameKey gives it. A name of ASCII characters
// only, the usual case, is the same text in every ANSI code page and is done in place, without
// a conversion to UTF-16.
std::string AskedNameKey(const std::string& name) {
  const char* text = name.c_str();
  const size_t length = std::strlen(text);
  if (!std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return NameKey(TrimProfileBlanks(Wide(name)));
  size_t b = 0, e = length;
  while (b < e && IsProfileBlank(static_cast<wchar_t>(text[b]))) ++b;
  while (e > b && IsProfileBlank(static_cast<wchar_t>(text[e - 1]))) --e;
  std::string key(text + b, e - b);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

// A key that the profile functions answer but never list: a comment line's or an empty name.
bool UnlistedKey(std::wstring_view trimmedKey) {
  return trimmedKey.empty() || trimmedKey[0] == L';';
}

}  // namespace

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& key,
                                int def) const {
  return StrToIntDef(ReadString(section, key, ""), def);
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

TIniFile::TIniFile(const std::string& path) : TCustomIniFile(path) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  char buf[kValueBuffer];
  const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buf,
                                           kValueBuffer, fileName_.c_str());
  return std::string(buf, n);
}


void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  if (!WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), fileName_.c_str()))
    throw EIniFileException("Schreiben in " + fileName_ + " nicht möglich");
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& section) const {
  TStringList keys;
  ReadSection(section, keys);
  return keys.Count() > 0;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  // Two defaults that no value can equal both: the key has a value when both reads agree.
  return ReadString(section, key, "\x01") == ReadString(section, key, "\x02");
}

void TIniFile::ReadSection(const std::string& section, TStringList& keys) const {
  ReadNameList(section.c_str(), fileName_, keys);
}

void TIniFile::ReadSections(TStringList& sections) const {
  ReadNameList(nullptr, fileName_, sections);
}

void TIniFile::EraseSection(const std::string& section) {
  if (!WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, fileName_.c_str()))
    throw EIniFileException("Schreiben in " + fileName_ + " nicht möglich");
}

void TIniFile::DeleteKey(const std::string& section, const std::string& key) {
  WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, fileName_.c_str());
}

void TIniFile::UpdateFile() {
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, fileName_.c_str());
}

TMemIniFile::THeap::THeap() : handle_(HeapCreate(0, 0, 0)) {
  if (!handle_) throw std::bad_alloc();
}

TMemIniFile::THeap::~THeap() { HeapDestroy(handle_); }

void* TMemIniFile::THeap::Allocate(void* heap, size_t bytes) {
  void* block = HeapAlloc(heap, 0, bytes ? bytes : 1);
  if (!block) throw std::bad_alloc();
  return block;
}

void TMemIniFile::THeap::Free(void* heap, void* block) noexcept {
  if (block) HeapFree(heap, 0, block);
}

TMemIniFile::TMemIniFile(const std::string& path)
    : TCustomIniFile(path),
      sections_(0, std::hash<std::string>(), std::equal_to<std::string>(),
                TAllocator<std::pair<const std::string, TSection>>(heap_.Handle())) {
  const std::wstring file = Wide(path);
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    fromFile_ = true;
    return;
  }
  // A section's list is never longer than the file: a buffer of the file's size takes the
  // longest one in one read (a long list of files would otherwise be read again and again while
  // the buffer grows).
  DWORD size = 65536;
  if (data.nFileSizeHigh == 0 && data.nFileSizeLow < 0x7FFFFFF0 && data.nFileSizeLow + 4 > size)
    size = data.nFileSizeLow + 4;
  TProfileList<wchar_t> list(size);
  CPINFO codePage = {};
  const size_t maxCharBytes =
      GetCPInfo(CP_ACP, &codePage) && codePage.MaxCharSize > 1 ? codePage.MaxCharSize : 1;

  // The lines before the first section header form a section without a name, which the
  // profile functions do not list; it is asked for like any other.
  std::vector<std::wstring> names{std::wstring()};
  ForEachEntry(list.Read([&](wchar_t* b, DWORD room) {
                 return GetPrivateProfileSectionNamesW(b, room, file.c_str());
               }),
               [&](std::wstring_view name) { names.emplace_back(name); });

  for (const std::wstring& name : names) {
    // The profile functions answer every spelling of a name from its first section.
    const std::string sectionKey = NameKey(name);
    const auto made = sections_.try_emplace(sectionKey, TAllocator<char>(heap_.Handle()));
    if (!made.second) continue;
    TSection& section = made.first->second;
    const std::wstring_view lines = list.Read([&](wchar_t* b, DWORD room) {
      return GetPrivateProfileSectionW(name.c_str(), b, room, file.c_str());
    });
    // Room for all answers at once: an answer is never longer than its line, in bytes per
    // character of the ANSI code page.
    section.Answers.reserve(lines.size() * maxCharBytes);
    section.Keys.reserve(static_cast<size_t>(std::count(lines.begin(), lines.end(), L'\0')) + 1);
    ForEachEntry(lines, [&](std::wstring_view line) {
      const size_t eq = line.find(L'=');
      const std::wstring_view keyName = line.substr(0, eq);
      if (UnlistedKey(keyName)) return;
      // The first line of a name answers for it, also a line without a value.
      const auto added = section.Keys.try_emplace(NameKey(keyName));
      if (!added.second) return;
      TAnswer& answer = added.first->second;
      answer.Offset = static_cast<uint32_t>(section.Answers.size());
      if (eq == std::wstring_view::npos) {
        answer.Length = kNoValue;
      } else {
        AppendAnsi(section.Answers, CopyEntry(line.substr(eq + 1)));
        answer.Length = static_cast<uint32_t>(section.Answers.size() - answer.Offset);
      }
    });
  }
}

TMemIniFile::TLookup TMemIniFile::Find(const std::string& section, const std::string& key,
                                       std::string_view& value) const {
  const std::string k = AskedNameKey(key);
  // An empty name or one beginning with ";" (its key begins with it too).
  if (fromFile_ || k.empty() || k[0] == ';') return TLookup::FromFile;
  const auto s = sections_.find(AskedNameKey(section));
  if (s == sections_.end()) return TLookup::Missing;
  const auto v = s->second.Keys.find(k);
  if (v == s->second.Keys.end()) return TLookup::Missing;
  if (v->second.Length == kNoValue) return TLookup::NoValue;
  value = std::string_view(s->second.Answers).substr(v->second.Offset, v->second.Length);
  return TLookup::Value;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  std::string_view value;
  switch (Find(section, key, value)) {
    case TLookup::FromFile:
      return TIniFile(fileName_).ReadString(section, key, def);
    case TLookup::Value:
      return std::string(value);
    default:
      return Ansi(CopyDefault(Wide(def)));
  }
}

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const {
  std::string_view value;
  switch (Find(section, key, value)) {
    case TLookup::FromFile:
      return TIniFile(fileName_).ValueExists(section, key);
    case TLookup::Value:
      return true;
    default:
      return false;
  }
}
