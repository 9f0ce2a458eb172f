// TIniFile: INI files through the Windows profile functions (GetPrivateProfileStringA and
// friends), so values read exactly as Windows reads them: section and key names match without
// regard to case, blanks around a value are removed, one pair of enclosing double quotes is
// removed, a value is read up to 2047 characters, comment lines are ignored.
//
// The path is passed to the profile functions as given. Give a full path: Windows looks for a
// name without a folder in the Windows folder.
#pragma once

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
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
  // True when reading the key gives a value of the file, an empty one too (a line of the key's
  // name without "=" gives none).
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

// TMemIniFile: every section of the file read once, through the same profile functions, then
// answered from memory exactly as the profile functions answer: for a file that nothing writes
// while the program reads it, read many times in a row (each profile read opens, checks and
// looks through the file again).
//
// What the profile functions do and this reader does alike: a section or key name matches
// without regard to the case of A to Z (other letters must match exactly), blanks, tabs and
// control characters 10 to 13 and 26 around a name asked for do not count; the first section of
// a name answers for all sections of that name, and the first line of a key's name answers for
// the key: a line of the name alone, without "=", gives the caller's default, and later lines of
// that name are never read. A value is cut at 2047 characters and loses one pair of enclosing
// quotes (double or single) the way the profile functions remove it; the default loses its
// trailing blanks and its quotes alike.
//
// The profile functions also answer keys that they never list: comment lines (a name beginning
// with ";") and lines of an empty name. Such a key, rare as it is, and every key of a file that
// is not there (whose defaults depend on whether its folder exists) are read from the file when
// asked for.
class TMemIniFile : public TCustomIniFile {
public:
  explicit TMemIniFile(const std::string& path);

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const override;
  // True when the first line of the key's name in the section gives a value.
  bool ValueExists(const std::string& section, const std::string& key) const override;

private:
  // The reader's memory: a heap of its own, so that what a long file takes is given back as a
  // whole when the reader goes, instead of leaving the program's heap full of holes that later
  // allocations cannot fill. (A name too long for a string to hold in itself, which the usual
  // key and section names are not, still takes a block of the program's heap.)
  class THeap {
  public:
    THeap();
    ~THeap();
    THeap(const THeap&) = delete;
    THeap& operator=(const THeap&) = delete;
    void* Handle() const { return handle_; }
    // A block of bytes of the heap; throws std::bad_alloc when there is no memory.
    static void* Allocate(void* heap, size_t bytes);
    static void Free(void* heap, void* block) noexcept;

  private:
    void* handle_;
  };
  template <class T>
  struct TAllocator {
    using value_type = T;
    void* Heap;
    explicit TAllocator(void* heap) noexcept : Heap(heap) {}
    template <class U>
    TAllocator(const TAllocator<U>& other) noexcept : Heap(other.Heap) {}
    T* allocate(size_t n) {
      if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
      return static_cast<T*>(THeap::Allocate(Heap, n * sizeof(T)));
    }
    void deallocate(T* p, size_t) noexcept { THeap::Free(Heap, p); }
    template <class U>
    bool operator==(const TAllocator<U>& other) const noexcept { return Heap == other.Heap; }
    template <class U>
    bool operator!=(const TAllocator<U>& other) const noexcept { return Heap != other.Heap; }
  };
  template <class V>
  using TMap = std::unordered_map<std::string, V, std::hash<std::string>, std::equal_to<std::string>,
                                  TAllocator<std::pair<const std::string, V>>>;

  // Where a key's answer lies in its section's answers: its value without quotes, cut, in
  // ANSI. A line of the name without "=" has the length kNoValue.
  struct TAnswer {
    uint32_t Offset;
    uint32_t Length;
  };
  static constexpr uint32_t kNoValue = 0xFFFFFFFF;
  // A section's answers one after the other in one string, and where each key's lies: a list of
  // thousands of files then takes one block of memory for its values, not one per value.
  struct TSection {
    explicit TSection(const TAllocator<char>& a)
        : Answers(a),
          Keys(0, std::hash<std::string>(), std::equal_to<std::string>(),
               TAllocator<std::pair<const std::string, TAnswer>>(a)) {}
    std::basic_string<char, std::char_traits<char>, TAllocator<char>> Answers;
    TMap<TAnswer> Keys;
  };

  enum class TLookup {
    Value,     // value holds what reading the key gives
    NoValue,   // the first line of the key's name has no "=": reading it gives the default
    Missing,   // no line of the key's name in the section, or no such section
    FromFile,  // a key that only the profile functions can answer
  };
  TLookup Find(const std::string& section, const std::string& key, std::string_view& value) const;

  bool fromFile_ = false;  // the file is missing (or no file): every question goes to it
  THeap heap_;             // before the sections: it goes last
  // Section and key names trimmed and with A to Z upper-cased, one byte per ASCII character.
  TMap<TSection> sections_;
};
