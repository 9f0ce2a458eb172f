#include "inifiles.h"

#include <windows.h>

#include "classes.h"
#include "sysutils.h"

namespace {

// Windows' profile functions hand values over in a buffer of this size, so a value is read up
// to 2047 characters.
constexpr DWORD kValueBuffer = 2048;

// Reads a list of zero-terminated entries ending with an empty one into buf, growing it until
// the whole list fits; read(buffer, size) is the profile function. Returns the used length.
template <class Read>
DWORD ReadWholeList(std::string& buf, Read read) {
  for (;;) {
    const DWORD n = read(&buf[0], static_cast<DWORD>(buf.size()));
    // A full buffer is reported as size - 2; then the list may have been cut.
    if (n + 2 < buf.size()) return n;
    buf.assign(buf.size() * 2, '\0');
  }
}

// Calls f for each entry of a list that ReadWholeList read.
template <class F>
void ForEachEntry(const std::string& buf, DWORD n, F f) {
  for (size_t i = 0; i < n && buf[i] != '\0';) {
    const size_t end = buf.find('\0', i);
    f(buf.substr(i, end - i));
    i = end + 1;
  }
}

// Lists the section names (section == nullptr) or the keys of a section.
void ReadNameList(const char* section, const std::string& file, TStringList& out) {
  out.Clear();
  std::string buf(16384, '\0');
  const DWORD n = ReadWholeList(buf, [&](char* b, DWORD size) {
    return section ? GetPrivateProfileStringA(section, nullptr, "", b, size, file.c_str())
                   : GetPrivateProfileSectionNamesA(b, size, file.c_str());
  });
  ForEachEntry(buf, n, [&](const std::string& name) { out.Add(name); });
}

// A value as the profile functions hand it over: one pair of enclosing quotes (double or single)
// taken off, at most 2047 characters.
std::string ProfileValue(std::string value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    value = value.substr(1, value.size() - 2);
  if (value.size() > kValueBuffer - 1) value.resize(kValueBuffer - 1);
  return value;
}

std::string UpperName(std::string s) {
  if (!s.empty()) CharUpperBuffA(&s[0], static_cast<DWORD>(s.size()));
  return s;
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
  TStringList keys;
  ReadSection(section, keys);
  return keys.IndexOf(key) >= 0;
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

TMemIniFile::TMemIniFile(const std::string& path) : TCustomIniFile(path) {
  TStringList names;
  ReadNameList(nullptr, path, names);
  // A section's list is never longer than the file: a buffer of the file's size takes the
  // longest one in one read (a long list of files would otherwise be read again and again while
  // the buffer grows).
  size_t size = 65536;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0 &&
      data.nFileSizeLow + size_t{4} > size)
    size = data.nFileSizeLow + size_t{4};
  std::string entries(size, '\0');
  for (int i = 0; i < names.Count(); ++i) {
    const std::string section = names[i];
    // The profile functions answer every spelling of a name from its first section.
    if (sections_.count(UpperName(section))) continue;
    auto& values = sections_[UpperName(section)];
    const DWORD n = ReadWholeList(entries, [&](char* b, DWORD size) {
      return GetPrivateProfileSectionA(section.c_str(), b, size, path.c_str());
    });
    ForEachEntry(entries, n, [&](const std::string& line) {
      // A line without "=" names no value: reading it gives the default.
      const size_t eq = line.find('=');
      if (eq != std::string::npos) values.emplace(UpperName(line.substr(0, eq)), line.substr(eq + 1));
    });
  }
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& def) const {
  const auto s = sections_.find(UpperName(section));
  if (s != sections_.end()) {
    const auto v = s->second.find(UpperName(key));
    if (v != s->second.end()) return ProfileValue(v->second);
  }
  // The profile functions hand a default over like a value, without its trailing blanks.
  std::string value = def;
  while (value.size() > 1 && value.back() == ' ') value.pop_back();
  return ProfileValue(value);
}

bool TMemIniFile::ValueExists(const std::string& section, const std::string& key) const {
  const auto s = sections_.find(UpperName(section));
  return s != sections_.end() && s->second.count(UpperName(key)) > 0;
}
