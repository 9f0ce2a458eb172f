// TIniFile: INI files through the Windows profile functions (GetPrivateProfileStringA and
// friends), so values read exactly as Windows reads them: section and key names match without
// regard to case, blanks around a value are removed, one pair of enclosing double quotes is
// removed, a value is read up to 2047 characters, comment lines are ignored.
//
// The path is passed to the profile functions as given. Give a full path: Windows looks for a
// name without a folder in the Windows folder.
#pragma once

#include <string>
#include <unordered_map>

class TStringList;

// What both kinds of INI reader answer.
class TCustomIniFile {
public:
  explicit TCustomIniFile(const std::string& path) : fileName_(path) {}
  virtual ~TCustomIniFile() = default;

  const std::string& FileName() const { return fileName_; }

  // The value, or def when the key (or the section) is missing. A key present with an empty
  // value gives "".
  virtual std::string ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const = 0;
  // ReadString, then StrToIntDef: decimal, "0x"/"$" hexadecimal; a missing key, an empty value
  // or a text that is no number gives def.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // ReadInteger != 0.
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;
  // True when the section holds the key (with a value, empty or not).
  virtual bool ValueExists(const std::string& section, const std::string& key) const = 0;

protected:
  std::string fileName_;
};

// Reads every value from the file at the moment it is asked for.
class TIniFile : public TCustomIniFile {
public:
  explicit TIniFile(const std::string& path);

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const override;

  // Throw EIniFileException "Schreiben in <file> nicht möglich" when Windows refuses.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // True when the section holds at least one key.
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const override;
  // The key names of the section, in file order (list is cleared first).
  void ReadSection(const std::string& section, TStringList& keys) const;
  // The section names of the file, in file order (list is cleared first).
  void ReadSections(TStringList& sections) const;
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& key);
  // Writes Windows' cached copy of the file to disk.
  void UpdateFile();
};

// TMemIniFile: the whole file read once, through the same profile functions (so every value is
// what TIniFile would read), then answered from memory. For a file that nothing writes while the
// program reads it, read many times in a row: each profile read opens, checks and looks through
// the file again. A file that does not exist reads as empty.
class TMemIniFile : public TCustomIniFile {
public:
  explicit TMemIniFile(const std::string& path);

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const override;
  bool ValueExists(const std::string& section, const std::string& key) const override;

private:
  // Section and key names upper-cased; values as the file holds them (enclosing quotes kept).
  std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections_;
};
