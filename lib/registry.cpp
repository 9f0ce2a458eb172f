/*
 * Wraps the Windows registry around a root key and at most one open current key, whose path is
 * kept in currentPath_. A key name starting with a backslash is taken from the root; any other
 * name is taken from the current key when one is open, otherwise from the root. OpenKey swaps the
 * current key only after the new one has opened. Value reads and writes act on the current key:
 * with none open, ReadString gives "", GetDataType gives REG_NONE, and writes and ReadInteger
 * throw ERegistryException. DeleteKey and MoveKey go through the recursive DeleteTree and CopyTree
 * helpers.
 */
#include "registry.h"

#include <vector>

#include "classes.h"
#include "sysutils.h"

namespace {

// The key names of a path joined by single backslashes: leading, trailing and doubled
// backslashes name nothing. Windows versions differ in how they take empty names, so they never
// reach the registry, and every program that names a key from the same text names the same key.
std::string StripBackslashes(const std::string& key) {
  std::string out;
  size_t pos = 0;
  // Example: "\\Software\\\\Foo\\" has empty pieces before the first backslash, between the
  // doubled ones and after the last, so it gives "Software\\Foo". A key made only of backslashes
  // gives "".
  while (pos < key.size()) {
    size_t end = key.find('\\', pos);
    if (end == std::string::npos) end = key.size();
    if (end > pos) {
      if (!out.empty()) out += '\\';
      out.append(key, pos, end - pos);
    }
    // When no backslash remains, end equals key.size(), so pos passes the end and the loop stops.
    pos = end + 1;
  }
  return out;
}

// Thrown for a value of the wrong type, and by ReadInteger also when no key is open or the value
// is missing.
[[noreturn]] void InvalidType(const std::string& name) {
  throw ERegistryException("Ungültiger Datentyp für '" + name + "'");
}

// Deletes every sub-key of parent\path (depth first), then the key itself.
LONG DeleteTree(HKEY parent, const std::string& path) {
  HKEY h = nullptr;
  // If the key cannot be opened, its children are not listed, but RegDeleteKeyA is still tried and
  // its result is returned.
  if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ | KEY_WRITE, &h) == ERROR_SUCCESS) {
    // Child names are collected first and deleted afterwards, so deleting does not disturb the
    // enumeration by index.
    std::vector<std::string> children;
    char name[256];
    for (DWORD i = 0;; ++i) {
      // The length is reset each round because RegEnumKeyExA overwrites it with the length of the
      // name it found.
      DWORD len = sizeof name;
      if (RegEnumKeyExA(h, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        break;
      children.emplace_back(name, len);
    }
    // The children's results are ignored. If one could not be deleted, the parent's RegDeleteKeyA
    // fails and that failure is what the caller sees.
    for (const std::string& c : children) DeleteTree(h, c);
    RegCloseKey(h);
  }
  return RegDeleteKeyA(parent, path.c_str());
}

}  // namespace

TRegistry::TRegistry() : root_(HKEY_CURRENT_USER), current_(nullptr), access_(KEY_ALL_ACCESS) {}

TRegistry::~TRegistry() { CloseKey(); }

void TRegistry::SetRootKey(HKEY root) {
  // The current key is closed first, so it never belongs to a root other than root_.
  CloseKey();
  root_ = root;
}

void TRegistry::CloseKey() {
  if (current_) RegCloseKey(current_);
  current_ = nullptr;
  currentPath_.clear();
}

// Example: with a key open, "\\A" gives root_ and "A", while "A\\B" gives current_ and "A\\B".
// With no key open, both give root_.
HKEY TRegistry::BaseFor(const std::string& key, std::string& relPath, bool& relative) const {
  relative = key.empty() || key[0] != '\\';
  relPath = StripBackslashes(key);
  return relative && current_ ? current_ : root_;
}

namespace {

// Example: currentPath "Software" and rel "Foo" give "Software\\Foo". An absolute name gives rel
// alone.
std::string JoinPath(bool relative, const std::string& currentPath, const std::string& rel) {
  if (!relative || currentPath.empty()) return rel;
  if (rel.empty()) return currentPath;
  return currentPath + "\\" + rel;
}

}  // namespace

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  std::string rel;
  bool relative;
  const HKEY base = BaseFor(key, rel, relative);
  HKEY h = nullptr;
  LONG rc;
  // An empty relative path opens a new handle to the base key itself instead of creating anything.
  if (canCreate && !rel.empty())
    rc = RegCreateKeyExA(base, rel.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr,
                         &h, nullptr);
  else
    rc = RegOpenKeyExA(base, rel.c_str(), 0, access_, &h);
  // On failure, the previous current key and its path stay as they were.
  if (rc != ERROR_SUCCESS) return false;
  // The path is built before CloseKey because CloseKey clears currentPath_.
  const std::string path = JoinPath(relative, currentPath_, rel);
  CloseKey();
  current_ = h;
  currentPath_ = path;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  const REGSAM saved = access_;
  // OpenKey reads access_, so the field is set for this one call and restored afterwards.
  access_ = KEY_READ;
  const bool ok = OpenKey(key, false);
  access_ = saved;
  return ok;
}

bool TRegistry::CreateKey(const std::string& key) {
  std::string rel;
  bool relative;
  const HKEY base = BaseFor(key, rel, relative);
  HKEY h = nullptr;
  // An existing key is opened instead of created, so this also returns true. The handle is closed
  // at once and the current key does not change.
  if (RegCreateKeyExA(base, rel.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_, nullptr,
                      &h, nullptr) != ERROR_SUCCESS)
    return false;
  RegCloseKey(h);
  return true;
}

bool TRegistry::KeyExists(const std::string& key) {
  std::string rel;
  bool relative;
  const HKEY base = BaseFor(key, rel, relative);
  HKEY h = nullptr;
  // Always uses KEY_READ, whatever access_ holds.
  if (RegOpenKeyExA(base, rel.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
  RegCloseKey(h);
  return true;
}

bool TRegistry::DeleteKey(const std::string& key) {
  std::string rel;
  bool relative;
  const HKEY base = BaseFor(key, rel, relative);
  // An empty path would name the base key itself, which cannot delete itself this way; refuse
  // rather than emptying a root.
  if (rel.empty()) return false;
  return DeleteTree(base, rel) == ERROR_SUCCESS;
}

namespace {

// Copies every value and every sub-key (recursively) of src into dst.
LONG CopyTree(HKEY src, HKEY dst) {
  // The longest value name, value data and sub-key name are reported without a terminating zero;
  // the +2 leaves room for it.
  DWORD maxName = 0, maxData = 0, maxSub = 0;
  LONG rc = RegQueryInfoKeyA(src, nullptr, nullptr, nullptr, nullptr, &maxSub, nullptr, nullptr,
                             &maxName, &maxData, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  std::string name(maxName + 2, '\0');
  std::string data(maxData + 2, '\0');
  for (DWORD i = 0;; ++i) {
    // Both lengths are reset each round because RegEnumValueA replaces them with the sizes it
    // actually wrote.
    DWORD nameLen = static_cast<DWORD>(name.size()), dataLen = static_cast<DWORD>(data.size());
    DWORD type = REG_NONE;
    rc = RegEnumValueA(src, i, &name[0], &nameLen, nullptr, &type,
                       reinterpret_cast<BYTE*>(&data[0]), &dataLen);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return rc;
    // dataLen now holds the real size of this value, not the buffer size.
    rc = RegSetValueExA(dst, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                        dataLen);
    if (rc != ERROR_SUCCESS) return rc;
  }
  std::string sub(maxSub + 2, '\0');
  for (DWORD i = 0;; ++i) {
    DWORD subLen = static_cast<DWORD>(sub.size());
    rc = RegEnumKeyExA(src, i, &sub[0], &subLen, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) return rc;
    const std::string subName(sub.c_str(), subLen);
    HKEY from = nullptr, to = nullptr;
    rc = RegOpenKeyExA(src, subName.c_str(), 0, KEY_READ, &from);
    if (rc != ERROR_SUCCESS) return rc;
    rc = RegCreateKeyExA(dst, subName.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                         KEY_ALL_ACCESS, nullptr, &to, nullptr);
    // from is closed whether or not creating to succeeded. The first failure stops the copy, and
    // whatever was copied so far stays in dst.
    if (rc == ERROR_SUCCESS) {
      rc = CopyTree(from, to);
      RegCloseKey(to);
    }
    RegCloseKey(from);
    if (rc != ERROR_SUCCESS) return rc;
  }
  return ERROR_SUCCESS;
}

}  // namespace

bool TRegistry::MoveKey(const std::string& oldName, const std::string& newName, bool deleteOld) {
  // Refuses an existing target, so the copy never merges into keys that are already there.
  if (!KeyExists(oldName) || KeyExists(newName)) return false;
  std::string oldRel, newRel;
  bool oldRelative, newRelative;
  const HKEY oldBase = BaseFor(oldName, oldRel, oldRelative);
  const HKEY newBase = BaseFor(newName, newRel, newRelative);
  // An empty path would name the base key itself.
  if (oldRel.empty() || newRel.empty()) return false;
  HKEY from = nullptr, to = nullptr;
  if (RegOpenKeyExA(oldBase, oldRel.c_str(), 0, KEY_READ, &from) != ERROR_SUCCESS) return false;
  LONG rc = RegCreateKeyExA(newBase, newRel.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_ALL_ACCESS, nullptr, &to, nullptr);
  if (rc == ERROR_SUCCESS) {
    rc = CopyTree(from, to);
    RegCloseKey(to);
  }
  RegCloseKey(from);
  if (rc != ERROR_SUCCESS) return false;
  // If deleting the old key fails, the copy remains and the result is false.
  if (deleteOld) return DeleteKey(oldName);
  return true;
}

bool TRegistry::ValueExists(const std::string& name) { return GetDataType(name) != REG_NONE; }

DWORD TRegistry::GetDataType(const std::string& name) {
  if (!current_) return REG_NONE;
  DWORD type = REG_NONE;
  if (RegQueryValueExA(current_, name.c_str(), nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
    return REG_NONE;
  return type;
}

std::string TRegistry::ReadString(const std::string& name) {
  if (!current_) return std::string();
  DWORD type = REG_NONE, size = 0;
  // The first call only asks for the type and size, so the type is checked before any data is
  // read.
  if (RegQueryValueExA(current_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::string();
  if (type != REG_SZ && type != REG_EXPAND_SZ) InvalidType(name);
  std::string data;
  for (;;) {
    // The extra byte gives room for a terminating zero when the stored string has none.
    data.assign(size + 1, '\0');
    DWORD got = size;
    const LONG rc = RegQueryValueExA(current_, name.c_str(), nullptr, &type,
                                     reinterpret_cast<BYTE*>(&data[0]), &got);
    // got now holds the new size needed, and the loop reads again with a larger buffer.
    if (rc == ERROR_MORE_DATA) {  // grew in between
      size = got;
      continue;
    }
    if (rc != ERROR_SUCCESS) return std::string();  // removed in between
    if (type != REG_SZ && type != REG_EXPAND_SZ) InvalidType(name);
    data.resize(got);
    break;
  }
  // Cuts at the first zero. For example, stored "abc\0" with got 4 gives "abc", and anything after
  // an embedded zero is dropped too.
  const size_t zero = data.find('\0');
  if (zero != std::string::npos) data.resize(zero);
  return data;
}

void TRegistry::WriteData(const std::string& name, DWORD type, const void* data, DWORD size) {
  if (!current_ || RegSetValueExA(current_, name.c_str(), 0, type,
                                  static_cast<const BYTE*>(data), size) != ERROR_SUCCESS)
    throw ERegistryException("Konnte Daten für '" + name + "' nicht setzen");
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  // The size counts the terminating zero, as REG_SZ data stores it.
  WriteData(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  WriteData(name, REG_EXPAND_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

int TRegistry::ReadInteger(const std::string& name) {
  if (!current_) InvalidType(name);
  // Only a REG_DWORD of exactly four bytes is accepted; anything else throws. ReadString, by
  // contrast, returns "" for a missing value.
  DWORD type = REG_NONE, value = 0, size = sizeof value;
  if (RegQueryValueExA(current_, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                       &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    InvalidType(name);
  return static_cast<int>(value);
}

void TRegistry::WriteInteger(const std::string& name, int value) {
  // Negative values are stored as their 32-bit pattern: -1 is written as 0xFFFFFFFF.
  const DWORD v = static_cast<DWORD>(value);
  WriteData(name, REG_DWORD, &v, sizeof v);
}

bool TRegistry::DeleteValue(const std::string& name) {
  return current_ && RegDeleteValueA(current_, name.c_str()) == ERROR_SUCCESS;
}

void TRegistry::GetKeyNames(TStringList& names) {
  names.Clear();
  if (!current_) return;
  DWORD maxLen = 0;
  if (RegQueryInfoKeyA(current_, nullptr, nullptr, nullptr, nullptr, &maxLen, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return;
  // The buffer is at least 256 characters. Enumeration stops at the first non-success code, so an
  // error midway leaves a partial list.
  std::string buf(maxLen + 2 < 256 ? 256 : maxLen + 2, '\0');
  for (DWORD i = 0;; ++i) {
    DWORD len = static_cast<DWORD>(buf.size());
    const LONG rc = RegEnumKeyExA(current_, i, &buf[0], &len, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) break;
    names.Add(buf.substr(0, len));
  }
}

void TRegistry::GetValueNames(TStringList& names) {
  names.Clear();
  if (!current_) return;
  DWORD maxLen = 0;
  if (RegQueryInfoKeyA(current_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &maxLen, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
    return;
  // The buffer is at least 16384 characters; otherwise this works the same way as GetKeyNames.
  std::string buf(maxLen + 2 < 16384 ? 16384 : maxLen + 2, '\0');
  for (DWORD i = 0;; ++i) {
    DWORD len = static_cast<DWORD>(buf.size());
    const LONG rc =
        RegEnumValueA(current_, i, &buf[0], &len, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) break;
    names.Add(buf.substr(0, len));
  }
}

bool TRegistry::HasSubKeys() {
  if (!current_) return false;
  DWORD count = 0;
  // count is the number of sub-keys that RegQueryInfoKeyA reports. A failed query gives false.
  return RegQueryInfoKeyA(current_, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         count > 0;
}

// Matches a short or long root name after UpperCase. An unknown name gives HKEY_CURRENT_USER with
// *known set to false; known may be null.
HKEY RootFromName(const std::string& name, bool* known) {
  struct Entry {
    const char* shortName;
    const char* longName;
    HKEY key;
  };
  static const Entry kRoots[] = {
      {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
      {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
      {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
      {"HKU", "HKEY_USERS", HKEY_USERS},
      {"HKCC", "HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
      {"HKDD", "HKEY_DYN_DATA", HKEY_DYN_DATA},
  };
  const std::string upper = UpperCase(name);
  for (const Entry& e : kRoots) {
    if (upper == e.shortName || upper == e.longName) {
      if (known) *known = true;
      return e.key;
    }
  }
  if (known) *known = false;
  return HKEY_CURRENT_USER;
}

bool NamesAKey(const std::string& name) {
  // True when the name has any character other than a backslash. Both "" and "\\\\" give false.
  return name.find_first_not_of('\\') != std::string::npos;
}
