#include "inifiles.h"

#include <windows.h>

#include "classes.h"
#include "sysutils.h"

namespace {

// Windows' profile functions hand values over in a buffer of this size, so a value is read up
// to 2047 characters.
constexpr DWORD kValueBuffer = 2048;

// Reads a list of zero-terminated names ending with an empty name, growing the buffer until the
// whole list fits. sectionOrNull == nullptr lists the sections, otherwise the section's keys.
void ReadNameList(const char* section, const std::string& file, TStringList& out) {
  out.Clear();
  std::string buf(16384, '\0');
  DWORD n = 0;
  for (;;) {
    if (section)
      n = GetPrivateProfileStringA(section, nullptr, "", &buf[0], static_cast<DWORD>(buf.size()),
                                   file.c_str());
    else
      n = GetPrivateProfileSectionNamesA(&buf[0], static_cast<DWORD>(buf.size()), file.c_str());
    // A full buffer is reported as size - 2; then the list may have been cut.
    if (n + 2 < buf.size()) break;
    buf.assign(buf.size() * 2, '\0');
  }
  size_t i = 0;
  while (i < n && buf[i] != '\0') {
    const size_t end = buf.find('\0', i);
    out.Add(buf.substr(i, end - i));
    i = end + 1;
  }
}

}  // namespace

TIniFile::TIniFile(const std::string& path) : fileName_(path) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  char buf[kValueBuffer];
  const DWORD n = GetPrivateProfileStringA(section.c_str(), key.c_str(), def.c_str(), buf,
                                           kValueBuffer, fileName_.c_str());
  return std::string(buf, n);
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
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
