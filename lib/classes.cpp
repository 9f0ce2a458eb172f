/*
 * Keeps text lines in a vector and adds index-checked access, CR LF joining and splitting,
 * case-insensitive search and sort, and whole-file load and save. Bad indexes throw ERangeError
 * with the index in the message. LoadFromFile reads the whole file into one string before SetText
 * splits it. SaveToFile writes the string from Text() in pieces. FileHandle closes the file on
 * every way out of a load or save, including a throw.
 */
#include "classes.h"

#include <windows.h>

#include <algorithm>

#include "sysutils.h"

// Valid indexes are 0..Count()-1, so on an empty list every index throws.
void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw ERangeError("Listenindex überschreitet das Maximum (" + IntToStr(index) + ")");
}

int TStringList::Add(const std::string& s) {
  lines_.push_back(s);
  return Count() - 1;
}

int TStringList::Add(std::string&& s) {
  lines_.push_back(std::move(s));
  return Count() - 1;
}

// Count() itself is allowed and appends: with 3 lines, Insert(3, s) adds a fourth.
void TStringList::Insert(int index, const std::string& s) {
  if (index < 0 || index > Count())
    throw ERangeError("Listenindex überschreitet das Maximum (" + IntToStr(index) + ")");
  lines_.insert(lines_.begin() + index, s);
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  lines_.erase(lines_.begin() + index);
}

void TStringList::Clear() { lines_.clear(); }

void TStringList::SetCapacity(int capacity) {
  // Zero and negative values are ignored, and reserve never shrinks, so a capacity below Count()
  // has no effect.
  if (capacity > 0) lines_.reserve(static_cast<size_t>(capacity));
}

void TStringList::AddStrings(const TStringList& other) {
  // Inserting a vector's own range into itself is not allowed by the standard library, so a list
  // added to itself appends a copy instead.
  if (&other == this) {
    const std::vector<std::string> copy = lines_;
    lines_.insert(lines_.end(), copy.begin(), copy.end());
  } else {
    lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
  }
}

void TStringList::Exchange(int a, int b) {
  CheckIndex(a);
  CheckIndex(b);
  std::swap(lines_[a], lines_[b]);
}

const std::string& TStringList::operator[](int index) const {
  CheckIndex(index);
  return lines_[index];
}

std::string& TStringList::operator[](int index) {
  CheckIndex(index);
  return lines_[index];
}

std::string TStringList::Text() const {
  size_t total = 0;
  // Each line reserves 2 more bytes for its CR LF: "ab" and "" give 6 bytes, "ab\r\n\r\n".
  for (const std::string& l : lines_) total += l.size() + 2;
  std::string r;
  r.reserve(total);
  for (const std::string& l : lines_) {
    r += l;
    r += "\r\n";
  }
  return r;
}

void TStringList::SetText(const std::string& text) {
  lines_.clear();
  size_t start = 0;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // "a\r\nb\n\nc" gives "a", "b", "", "c". A final line end adds no empty line, and empty text
      // gives no lines, so SetText(Text()) gives back the same lines.
      lines_.emplace_back(text, start, i - start);
      if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
      ++i;
      start = i;
    } else {
      ++i;
    }
  }
  // Text after the last line end.
  if (start < n) lines_.emplace_back(text, start, n - start);
}

namespace {

// Owns a file handle for the duration of one load or save.
class FileHandle {
public:
  explicit FileHandle(HANDLE h) : h_(h) {}
  ~FileHandle() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  HANDLE get() const { return h_; }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

private:
  HANDLE h_;
};

}  // namespace

void TStringList::LoadFromFile(const std::string& fileName) {
  // FILE_SHARE_WRITE lets the file be read while another handle has it open for writing.
  FileHandle f(CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) throw EFOpenError("Datei " + fileName + " kann nicht geöffnet werden");
  std::string data;
  char buf[65536];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(f.get(), buf, sizeof buf, &got, nullptr))
      throw EInOutError("Fehler beim Lesen der Datei " + fileName);
    // A successful read of zero bytes marks the end of the file.
    if (got == 0) break;
    data.append(buf, got);
  }
  SetText(data);
}

void TStringList::SaveToFile(const std::string& fileName) const {
  FileHandle f(CreateFileA(fileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) throw EFCreateError("Datei " + fileName + " kann nicht erstellt werden");
  const std::string data = Text();
  size_t done = 0;
  while (done < data.size()) {
    // Pieces of at most 1 MiB keep each length within a DWORD.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 20));
    DWORD written = 0;
    // A write that reports zero bytes throws, so the loop cannot spin without making progress.
    if (!WriteFile(f.get(), data.data() + done, chunk, &written, nullptr) || written == 0)
      throw EWriteError("Stream-Schreibfehler");
    done += written;
  }
}

int TStringList::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiCompareText(lines_[i], s) == 0) return i;
  return -1;
}

void TStringList::Sort() {
  // stable_sort keeps lines that compare equal, such as "Abc" and "abc", in their old order.
  std::stable_sort(lines_.begin(), lines_.end(), [](const std::string& a, const std::string& b) {
    return AnsiCompareText(a, b) < 0;
  });
}
