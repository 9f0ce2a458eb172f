// Portable ZIP archive reader: the central directory, read once, and streamed extraction of
// single entries (stored and deflated) with CRC-32 check. No Windows headers here, so the same
// code builds natively for fuzzing; TZipMaster (zipmaster.h) puts files and message boxes on top.
//
// Every input is treated as hostile: sizes, offsets and counts are checked against the archive's
// real size before anything is read, entries whose data ranges overlap are refused (that closes
// the "many entries sharing one compressed block" bomb), and output never exceeds the size the
// directory announces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace zipreader {

enum class Status {
  Ok = 0,
  ReadError,          // the archive could not be read (I/O error)
  DamagedDirectory,   // no end record, or a directory that contradicts itself or the file
  Zip64,              // ZIP64 archive: not supported
  MultiDisk,          // spanned archive (disk numbers other than 0): not supported
  UnsupportedMethod,  // compression method other than stored (0) and deflated (8)
  Encrypted,          // entry is encrypted
  DamagedEntry,       // local header or compressed data damaged, sizes wrong
  CrcError,           // data complete but CRC-32 differs
  WriteError,         // the output sink refused the data
};

const char* StatusText(Status s);

// Random-access input. ReadAt must fill exactly n bytes or fail.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  virtual bool ReadAt(uint64_t offset, void* buf, size_t n) = 0;
};

// Sequential output. Write returns false when the data could not be stored.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool Write(const void* data, size_t n) = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, void* buf, size_t n) override;

 private:
  const uint8_t* data_;
  size_t size_;
};

struct Entry {
  std::string rawName;    // name bytes as stored in the central directory
  std::string name;       // name in code page 1252 (UTF-8 names converted); empty if unusable
  bool nameUsable = true; // false when a UTF-8 name is invalid or has no code-page-1252 form
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t dosTime = 0;
  uint16_t dosDate = 0;
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;
  uint32_t localHeaderOffset = 0;  // relative to the archive start (see Archive::BaseOffset)
};

// Called at every ~64 KB of output while an entry is extracted.
using Progress = std::function<void()>;

class Archive {
 public:
  // Reads the end record and the whole central directory. On failure the archive is empty.
  Status Open(ByteSource& src);
  void Clear();

  const std::vector<Entry>& Entries() const { return entries_; }
  std::string Comment() const { return comment_; }
  // Bytes in front of the archive proper (self-extractor stub); offsets are shifted by it.
  uint64_t BaseOffset() const { return base_; }

  // Entry of that name (code page 1252; '/' and '\' are the same; letters match regardless
  // of case). Exact spelling wins over a case-folded match; among equals the first entry wins.
  const Entry* Find(const std::string& name) const;

  // Streams one entry's data into the sink in constant memory and checks its CRC-32.
  // src must be the same archive that Open read.
  Status Extract(ByteSource& src, const Entry& e, ByteSink& out, const Progress& progress = {}) const;

 private:
  // Buffers and decompressor kept from one extraction to the next: an installation extracts
  // thousands of entries one after another, and buffers this large allocated anew for every
  // entry cost the system a fresh mapping and fresh zeroed pages each time. A copy of the
  // archive starts with its own.
  struct Scratch;
  class ScratchHolder {
   public:
    ScratchHolder();
    ScratchHolder(const ScratchHolder&);
    ScratchHolder& operator=(const ScratchHolder&);
    ~ScratchHolder();
    Scratch& Get();

   private:
    std::unique_ptr<Scratch> p_;
  };
  mutable ScratchHolder scratch_;

  std::vector<Entry> entries_;
  std::unordered_map<std::string, size_t> exact_;
  std::unordered_map<std::string, size_t> folded_;
  std::string comment_;
  uint64_t base_ = 0;
  uint64_t cdStart_ = 0;  // absolute position of the central directory
};

// The file name under which an entry may be written into a target folder: the last component
// of its stored name. Refuses (returns false) every name that could leave the folder or that
// Windows would not store under that name: absolute paths, drive letters, any ".." component,
// ':' (drive or stream), control and wildcard characters, an empty, "." or ".." last component,
// a trailing dot or blank, reserved device names (CON, NUL, COM1, ...), more than 255 characters.
bool PlainFileName(const std::string& storedName, std::string& plain);

// Case-folded key used for name lookup (ASCII and code-page-1252 letters).
std::string FoldName(const std::string& name);

// UTF-8 to code page 1252; false when invalid or not representable.
bool Utf8ToCp1252(const std::string& in, std::string& out);

}  // namespace zipreader
