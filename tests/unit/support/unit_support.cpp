/*
 * Holds the helpers declared in unit_support.h: scratch folders under the temp path, whole-file
 * reads and writes, and a writer for small stored-entry ZIP archives that uses Put16/Put32 for
 * every number and zlib's crc32 for checksums. It also has list conversions and the
 * RecordingDisplay methods, each appending one tagged string to events in call order.
 */
#include "unit_support.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include "sysutils.h"

namespace unit {

std::string TempRoot(const std::string& prefix) {
  char buf[MAX_PATH];
  GetTempPathA(sizeof buf, buf);
  // The process id keeps concurrent test programs apart. CreateDirectoryA just fails when the
  // folder exists, so repeated calls return the same path.
  const std::string dir = IncludeTrailingBackslash(buf) + prefix + IntToStr(GetCurrentProcessId());
  CreateDirectoryA(dir.c_str(), nullptr);
  return dir;
}

std::string NewFolder(const std::string& root, const std::string& name) {
  // serial is shared by all calls in the process, whatever root or name, so names "a" then "b"
  // give a1 then b2.
  static int serial = 0;
  const std::string path = root + "\\" + name + IntToStr(++serial);
  CreateDirectoryA(path.c_str(), nullptr);
  return path;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // CREATE_ALWAYS replaces any existing file, and share mode 0 keeps it exclusive while writing.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
}

std::string ReadBytes(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  CloseHandle(h);
  return bytes;
}

// Low byte first, and bits above 16 are dropped: 0x1234 appends 0x34 then 0x12.
void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

// Low half first, so 0x04034b50 becomes the bytes 50 4b 03 04.
void Put32(std::string& s, unsigned long v) {
  Put16(s, v & 0xFFFF);
  Put16(s, (v >> 16) & 0xFFFF);
}

std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string out, central;
  for (const auto& e : entries) {
    const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(e.second.data()),
                                    static_cast<uInt>(e.second.size()));
    // Where this entry's local header begins, stored in its central record.
    const unsigned long offset = out.size();
    // Shared by the local header and the central record. Compressed and uncompressed sizes both
    // equal the content size because entries are stored.
    std::string common;
    Put16(common, 20);    // version needed
    Put16(common, 0);     // flags
    Put16(common, 0);     // stored
    Put16(common, 0);     // time
    Put16(common, 0x21);  // date 1980-01-01
    Put32(common, crc);
    Put32(common, e.second.size());
    Put32(common, e.second.size());
    Put16(common, e.first.size());
    Put16(common, 0);  // extra
    Put32(out, 0x04034b50);
    out += common + e.first + e.second;
    Put32(central, 0x02014b50);
    Put16(central, 20);  // made by
    central += common;
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, 0);  // external attributes
    Put32(central, offset);
    central += e.first;
  }
  // The central directory follows all local entries. The end record gives disk numbers 0, the
  // entry count twice, the directory's size and offset, and a comment length of 0.
  const unsigned long cdOffset = out.size();
  out += central;
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, entries.size());
  Put16(out, entries.size());
  Put32(out, central.size());
  Put32(out, cdOffset);
  Put16(out, 0);
  return out;
}

std::string Joined(const TStringList& l) {
  std::string s;
  for (int i = 0; i < l.Count(); ++i) s += l[i] + "\n";
  return s;
}

std::vector<std::string> Lines(const TStringList& l) {
  std::vector<std::string> v;
  for (int i = 0; i < l.Count(); ++i) v.push_back(l[i]);
  return v;
}

// Each override records one tagged event; Flush records "flush" as well.
void RecordingDisplay::SetStepLine(const std::string& t) { events.push_back("step:" + t); }
void RecordingDisplay::SetItemLine(const std::string& t) { events.push_back("item:" + t); }
void RecordingDisplay::SetBarPosition(int p) { events.push_back("bar:" + IntToStr(p)); }
void RecordingDisplay::SwitchBarToPercent() { events.push_back("percent"); }
void RecordingDisplay::RepaintWindow() { events.push_back("repaint"); }
void RecordingDisplay::Flush() { events.push_back("flush"); }

}  // namespace unit
