// TRegistry: one open registry key at a time below a chosen root, over the Reg* functions.
#pragma once

#include <windows.h>

#include <string>

class TStringList;

class TRegistry {
public:
  TRegistry();  // root HKEY_CURRENT_USER, no key open
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);  // closes the open key
  HKEY CurrentKey() const { return current_; }
  // Path of the open key below the root, without leading backslash; "" when none is open.
  std::string CurrentPath() const { return currentPath_; }
  // Access rights used by OpenKey (KEY_ALL_ACCESS by default).
  REGSAM Access() const { return access_; }
  void SetAccess(REGSAM access) { access_ = access; }

  // A key starting with '\' is taken below the root, any other relative to the open key (or
  // the root when none is open); leading, trailing and doubled backslashes are ignored ("."
  // and ".." are key names like any other). On success the key becomes the open one (the
  // previous one is closed); on failure the previous one stays.
  bool OpenKey(const std::string& key, bool canCreate);
  bool OpenKeyReadOnly(const std::string& key);
  bool CreateKey(const std::string& key);  // creates without opening
  void CloseKey();
  bool KeyExists(const std::string& key);
  // Deletes the key with everything below it (same path rules as OpenKey).
  bool DeleteKey(const std::string& key);
  // Moves a key with all its values and sub-keys to a new name (same path rules as OpenKey):
  // creates the new key, copies everything into it and, with deleteOld, deletes the old key.
  // Does nothing and returns false when the old key is missing or the new one exists already.
  bool MoveKey(const std::string& oldName, const std::string& newName, bool deleteOld);

  // Value access on the open key. Without an open key every value is missing and writes fail.
  bool ValueExists(const std::string& name);
  // REG_NONE when the value is missing.
  DWORD GetDataType(const std::string& name);
  // REG_SZ and REG_EXPAND_SZ as stored (not expanded), up to the first zero byte; a missing
  // value gives "". Any other type throws ERegistryException "Ungültiger Datentyp für '<name>'".
  std::string ReadString(const std::string& name);
  // Throw ERegistryException "Konnte Daten für '<name>' nicht setzen" when the write fails.
  void WriteString(const std::string& name, const std::string& value);
  void WriteExpandString(const std::string& name, const std::string& value);
  // REG_DWORD; a missing value or another type throws "Ungültiger Datentyp für '<name>'".
  int ReadInteger(const std::string& name);
  void WriteInteger(const std::string& name, int value);
  bool DeleteValue(const std::string& name);

  // Names of the sub-keys / values of the open key (list cleared first; empty when none open).
  void GetKeyNames(TStringList& names);
  void GetValueNames(TStringList& names);
  bool HasSubKeys();

private:
  void WriteData(const std::string& name, DWORD type, const void* data, DWORD size);
  // The key a path is taken from, and the path with its backslashes cut.
  HKEY BaseFor(const std::string& key, std::string& relPath, bool& relative) const;

  HKEY root_;
  HKEY current_;
  std::string currentPath_;
  REGSAM access_;
};

// Root key from its name: "HKCR"/"HKEY_CLASSES_ROOT", "HKCU"/"HKEY_CURRENT_USER",
// "HKLM"/"HKEY_LOCAL_MACHINE", "HKU"/"HKEY_USERS", "HKCC"/"HKEY_CURRENT_CONFIG",
// "HKDD"/"HKEY_DYN_DATA", compared after upper-casing. Any other name (also "") gives
// HKEY_CURRENT_USER with *known = false.
HKEY RootFromName(const std::string& name, bool* known = nullptr);

// True when a text names at least one key, that is holds something besides backslashes. A name
// without one, put after a key path, names that key itself.
bool NamesAKey(const std::string& name);
