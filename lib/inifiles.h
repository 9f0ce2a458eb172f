// TIniFile: INI files through the Windows profile functions (GetPrivateProfileStringA and
// friends), so values read exactly as Windows reads them: section and key names match without
// regard to case, blanks around a value are removed, one pair of enclosing double quotes is
// removed, a value is read up to 2047 characters, comment lines are ignored.
//
// The path is passed to the profile functions as given. Give a full path: Windows looks for a
// name without a folder in the Windows folder.
#pragma once

#include <string>

class TStringList;

class TIniFile {
public:
  explicit TIniFile(const std::string& path);

  const std::string& FileName() const { return fileName_; }

  // The value, or def when the key (or the section) is missing. A key present with an empty
  // value gives "".
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // ReadString, then StrToIntDef: decimal, "0x"/"$" hexadecimal; a missing key, an empty value
  // or a text that is no number gives def.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // ReadInteger != 0.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  // Throw EIniFileException "Schreiben in <file> nicht möglich" when Windows refuses.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // True when the section holds at least one key.
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  // The key names of the section, in file order (list is cleared first).
  void ReadSection(const std::string& section, TStringList& keys) const;
  // The section names of the file, in file order (list is cleared first).
  void ReadSections(TStringList& sections) const;
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);
  // Writes Windows' cached copy of the file to disk.
  void UpdateFile();

private:
  std::string fileName_;
};
