// Portable ZIP reader; see zipreader.h for what it accepts and refuses.
#include "zipreader.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace zipreader {

namespace {

// Record signatures, compared against the first four bytes of a record as read little-endian by
// Get32.
constexpr uint32_t kSigLocal = 0x04034b50;
constexpr uint32_t kSigCentral = 0x02014b50;
constexpr uint32_t kSigEnd = 0x06054b50;
constexpr uint32_t kSigZip64Locator = 0x07064b50;
// Fixed part of the end record; up to kMaxComment bytes of comment follow it, which is why the
// search below reads at most 22 + 65535 bytes from the end.
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kMaxComment = 0xFFFF;
// Size of the read and inflate buffers; stored data is copied and deflated output is written one
// chunk at a time, with a progress call after each.
constexpr size_t kChunk = 64 * 1024;
// A central directory larger than this is not a plausible setup archive; refusing it keeps a
// lying size from making us allocate gigabytes.
constexpr uint64_t kMaxDirectory = 256ull * 1024 * 1024;

// Little-endian field readers; callers must have already checked that 2 or 4 bytes lie inside the
// buffer.
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// Code page 1252 code points 0x80..0x9F; 0 marks the five unassigned positions.
const uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 to 0xFF are the same code point in both, so U+00E9 gives byte
// 0xE9 directly. Only the 32 positions from 0x80 to 0x9F need the table, and its zero entries are
// skipped. A code point with no byte, such as U+0081, returns false and makes the whole name
// unusable.
bool CodePointToCp1252(uint32_t cp, char& out) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
    out = char(cp);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] != 0 && kCp1252High[i] == cp) {
      out = char(0x80 + i);
      return true;
    }
  }
  return false;
}

// Makes '\' and '/' the same for lookups: "dir\a.txt" and "dir/a.txt" give the same key.
std::string NormaliseSeparators(std::string s) {
  std::replace(s.begin(), s.end(), '\\', '/');
  return s;
}

// Only ASCII letters are uppercased, so "con.txt" and "Con .log" both reduce to "CON". A port name
// needs exactly four characters: "COM1" and "LPT0" are refused, "COM10" is not.
bool IsReservedDeviceName(const std::string& component) {
  // The device name counts up to the first dot, without trailing blanks ("con .txt" too).
  std::string stem = component.substr(0, component.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  std::string up;
  for (char c : stem) up += (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  static const char* const fixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
  for (const char* f : fixed)
    if (up == f) return true;
  if (up.size() == 4 && (up.compare(0, 3, "COM") == 0 || up.compare(0, 3, "LPT") == 0)) {
    unsigned char d = up[3];
    // Windows also treats the superscript digits 1-3 (code page 1252: B9, B2, B3) as ports.
    if ((d >= '0' && d <= '9') || d == 0xB9 || d == 0xB2 || d == 0xB3) return true;
  }
  return false;
}

// True for ".", "..", "..." and "  ", which Windows resolves to the current or parent folder or
// strips away. False for an empty component, so "a//b" is not refused here.
bool OnlyDotsAndBlanks(const std::string& s) {
  return !s.empty() && s.find_first_not_of(". ") == std::string::npos;
}

// Reads [offset, offset+n) only when it lies within the source.
bool ReadChecked(ByteSource& src, uint64_t offset, void* buf, size_t n) {
  uint64_t size = src.Size();
  // Written as a subtraction so that a huge offset cannot overflow offset + n and slip past the
  // check.
  if (offset > size || n > size - offset) return false;
  return src.ReadAt(offset, buf, n);
}

}  // namespace

// The fallback covers values outside the enumerators, which the switch cannot catch.
const char* StatusText(Status s) {
  switch (s) {
    case Status::Ok: return "OK";
    case Status::ReadError: return "read error";
    case Status::DamagedDirectory: return "damaged archive directory";
    case Status::Zip64: return "ZIP64 archives are not supported";
    case Status::MultiDisk: return "multi-disk archives are not supported";
    case Status::UnsupportedMethod: return "unsupported compression method";
    case Status::Encrypted: return "encrypted entries are not supported";
    case Status::DamagedEntry: return "damaged entry";
    case Status::CrcError: return "CRC error";
    case Status::WriteError: return "write error";
  }
  return "unknown error";
}

// Same overflow-free bound as ReadChecked; n == 0 skips memcpy so an empty source needs no data.
bool MemorySource::ReadAt(uint64_t offset, void* buf, size_t n) {
  if (offset > size_ || n > size_ - offset) return false;
  if (n) std::memcpy(buf, data_ + offset, n);
  return true;
}

// Decodes strictly and rejects a stray continuation byte, 5- or 6-byte lead bytes, truncated
// sequences, overlong forms, surrogates, values above U+10FFFF and any code point without a cp1252
// byte. For example, C3 A9 gives cp = (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80 and so
// appends byte 0xE9. On failure, out holds a partial result.
bool Utf8ToCp1252(const std::string& in, std::string& out) {
  out.clear();
  size_t i = 0;
  while (i < in.size()) {
    unsigned char c = in[i];
    uint32_t cp;
    size_t len;
    if (c < 0x80) { cp = c; len = 1; }
    else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; len = 2; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; len = 3; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; len = 4; }
    else return false;
    if (len > in.size() - i) return false;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = in[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Indexed by sequence length: a 2-byte form below 0x80 is overlong. For example, C1 81 decodes
    // to 0x41 and is refused.
    static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    char b;
    if (!CodePointToCp1252(cp, b)) return false;
    out += b;
    i += len;
  }
  return true;
}

// Case folding within cp1252: ASCII and 0xC0-0xDE (except 0xD7) move up by 32, three bytes move up
// by 16 and 0x9F becomes 0xFF. Separators are normalised first, so "Docs\Read.TXT" and
// "docs/read.txt" fold to the same key.
std::string FoldName(const std::string& name) {
  std::string r = NormaliseSeparators(name);
  for (char& ch : r) {
    unsigned char c = ch;
    if (c >= 'A' && c <= 'Z') c += 32;
    else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 32;
    else if (c == 0x8A || c == 0x8C || c == 0x8E) c += 16;
    else if (c == 0x9F) c = 0xFF;
    ch = char(c);
  }
  return r;
}

// Returns only the last component. "docs/readme.txt" gives "readme.txt", while "../x", "a/" and
// "/x" are refused. A drive prefix such as "C:x" fails on ':' below.
bool PlainFileName(const std::string& storedName, std::string& plain) {
  plain.clear();
  const std::string& s = storedName;
  if (s.empty()) return false;
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return false;
    // strchr also finds the terminating NUL, which the c != 0 test excludes (c == 0 is already
    // refused above).
    if (std::strchr("<>:\"|?*", c) && c != 0) return false;
  }
  if (s[0] == '/' || s[0] == '\\') return false;  // absolute (also \\server\share)
  // Every component is checked, although only the last is used: a name that tries to climb
  // out of the folder is hostile and is refused as a whole.
  std::vector<std::string> parts;
  size_t start = 0;
  // Running to i == s.size() emits the final component even without a trailing separator.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '/' || s[i] == '\\') {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  for (const std::string& p : parts)
    if (OnlyDotsAndBlanks(p)) return false;
  const std::string& last = parts.back();
  if (last.empty() || last.size() > 255) return false;
  // Windows strips a trailing dot or blank, so such a name would land on a different file.
  if (last.back() == '.' || last.back() == ' ') return false;
  if (IsReservedDeviceName(last)) return false;
  plain = last;
  return true;
}

// Open calls this first and fills the members only on success, so a failed Open leaves an empty
// archive that Find never matches.
void Archive::Clear() {
  entries_.clear();
  exact_.clear();
  folded_.clear();
  comment_.clear();
  base_ = 0;
  cdStart_ = 0;
}

Status Archive::Open(ByteSource& src) {
  Clear();
  const uint64_t fileSize = src.Size();
  // Too small to hold even an end record.
  if (fileSize < kEndSize) return Status::DamagedDirectory;

  // The end record sits in the last 22 + 65535 bytes. Prefer a record whose comment reaches
  // exactly to the end of the file; a record signature inside a comment cannot pass that test.
  const size_t tailLen = size_t(std::min<uint64_t>(fileSize, kEndSize + kMaxComment));
  const uint64_t tailPos = fileSize - tailLen;
  std::vector<uint8_t> tail(tailLen);
  if (!src.ReadAt(tailPos, tail.data(), tailLen)) return Status::ReadError;

  // Scans backwards, so within a pass the candidate nearest the end wins. Pass 0 needs an exact
  // comment fit, and pass 1 accepts a comment that fits inside the tail. For example, a 100-byte
  // file with no comment starts at i = 78, where after = 100 - 78 - 22 = 0 matches commentLen 0.
  long found = -1;
  for (int pass = 0; pass < 2 && found < 0; ++pass) {
    for (long i = long(tailLen - kEndSize); i >= 0; --i) {
      const uint8_t* p = &tail[size_t(i)];
      if (Get32(p) != kSigEnd) continue;
      size_t commentLen = Get16(p + 20);
      size_t after = tailLen - size_t(i) - kEndSize;
      if (pass == 0 ? commentLen == after : commentLen <= after) {
        found = i;
        break;
      }
    }
  }
  if (found < 0) return Status::DamagedDirectory;
  const uint8_t* end = &tail[size_t(found)];
  const uint64_t endPos = tailPos + uint64_t(found);

  // A ZIP64 locator is the 20-byte record directly before the end record, so only its signature is
  // checked.
  if (endPos >= 20) {
    uint8_t loc[4];
    if (!src.ReadAt(endPos - 20, loc, 4)) return Status::ReadError;
    if (Get32(loc) == kSigZip64Locator) return Status::Zip64;
  }
  const uint16_t diskNo = Get16(end + 4), cdDisk = Get16(end + 6);
  const uint16_t countHere = Get16(end + 8), countTotal = Get16(end + 10);
  const uint32_t cdSize = Get32(end + 12), cdOffset = Get32(end + 16);
  // All-ones values mean that the real numbers are kept in ZIP64 records.
  if (cdSize == 0xFFFFFFFFu || cdOffset == 0xFFFFFFFFu) return Status::Zip64;
  if (diskNo != 0 || cdDisk != 0 || countHere != countTotal) return Status::MultiDisk;
  // The directory must end no later than the end record, and each entry needs at least 46 bytes of
  // it.
  if (uint64_t(cdOffset) + cdSize > endPos) return Status::DamagedDirectory;
  if (cdSize > kMaxDirectory) return Status::DamagedDirectory;
  if (uint64_t(countTotal) * kCentralSize > cdSize) return Status::DamagedDirectory;

  // Bytes placed before the archive shift every stored offset. Assuming the directory ends at the
  // end record, the shift is its real start minus the stored offset. For example, endPos 1000,
  // cdSize 200 and cdOffset 700 give base 100 and cdStart 800, and Extract adds base_ to each
  // local header offset.
  const uint64_t base = endPos - cdSize - cdOffset;
  const uint64_t cdStart = base + cdOffset;
  std::vector<uint8_t> cd(cdSize);
  if (cdSize && !src.ReadAt(cdStart, cd.data(), cdSize)) return Status::ReadError;

  std::vector<Entry> entries;
  entries.reserve(countTotal);
  size_t pos = 0;
  // Each record is 46 fixed bytes plus its name, extra field and comment, and both the fixed and
  // the full length are bounds-checked before use.
  while (pos < cd.size()) {
    if (cd.size() - pos < kCentralSize) return Status::DamagedDirectory;
    const uint8_t* h = &cd[pos];
    if (Get32(h) != kSigCentral) return Status::DamagedDirectory;
    Entry e;
    e.flags = Get16(h + 8);
    e.method = Get16(h + 10);
    e.dosTime = Get16(h + 12);
    e.dosDate = Get16(h + 14);
    e.crc = Get32(h + 16);
    e.compressedSize = Get32(h + 20);
    e.size = Get32(h + 24);
    const size_t nameLen = Get16(h + 28), extraLen = Get16(h + 30), commentLen = Get16(h + 32);
    const uint16_t diskStart = Get16(h + 34);
    e.localHeaderOffset = Get32(h + 42);
    const size_t recLen = kCentralSize + nameLen + extraLen + commentLen;
    if (cd.size() - pos < recLen) return Status::DamagedDirectory;
    if (e.compressedSize == 0xFFFFFFFFu || e.size == 0xFFFFFFFFu ||
        e.localHeaderOffset == 0xFFFFFFFFu || diskStart == 0xFFFF)
      return Status::Zip64;
    if (diskStart != 0) return Status::MultiDisk;
    e.rawName.assign(reinterpret_cast<const char*>(h + kCentralSize), nameLen);
    // Flag bit 11 marks a UTF-8 name, which is converted to cp1252; a name that cannot be
    // converted stays in rawName only and is never looked up or extracted. Without the flag, the
    // bytes are taken as they are.
    if (e.flags & 0x0800) {
      e.nameUsable = Utf8ToCp1252(e.rawName, e.name);
      if (!e.nameUsable) e.name.clear();
    } else {
      e.name = e.rawName;
    }
    entries.push_back(std::move(e));
    pos += recLen;
  }
  // Counts above 65535 wrap in the 16-bit field of archives made without ZIP64.
  if ((entries.size() & 0xFFFF) != countTotal) return Status::DamagedDirectory;

  // Every entry's local header and data must lie before the directory, and no two entries
  // may share bytes.
  std::vector<std::pair<uint64_t, uint64_t>> spans;
  // Spans hold raw offsets, not base-adjusted ones, so the last is compared with the raw cdOffset.
  // Only the fixed 30-byte local header is counted here; its variable fields are checked against
  // cdStart_ in Extract.
  spans.reserve(entries.size());
  for (const Entry& e : entries)
    spans.emplace_back(e.localHeaderOffset, uint64_t(e.localHeaderOffset) + kLocalSize + e.compressedSize);
  std::sort(spans.begin(), spans.end());
  for (size_t i = 0; i < spans.size(); ++i) {
    uint64_t limit = i + 1 < spans.size() ? spans[i + 1].first : uint64_t(cdOffset);
    if (spans[i].second > limit) return Status::DamagedDirectory;
  }

  entries_ = std::move(entries);
  base_ = base;
  cdStart_ = cdStart;
  // The comment is clipped to the bytes actually present after the record.
  const size_t commentLen = Get16(end + 20);
  comment_.assign(reinterpret_cast<const char*>(end + kEndSize),
                  std::min(commentLen, tailLen - size_t(found) - kEndSize));
  exact_.reserve(entries_.size());
  folded_.reserve(entries_.size());
  // Unusable names get no key, so Find cannot return them.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].nameUsable) continue;
    exact_.emplace(NormaliseSeparators(entries_[i].name), i);
    folded_.emplace(FoldName(entries_[i].name), i);
  }
  return Status::Ok;
}

// An exact spelling (after separator normalisation) is preferred before the case-folded match. The
// pointer stays valid until the next Open or Clear.
const Entry* Archive::Find(const std::string& name) const {
  auto it = exact_.find(NormaliseSeparators(name));
  if (it != exact_.end()) return &entries_[it->second];
  it = folded_.find(FoldName(name));
  if (it != folded_.end()) return &entries_[it->second];
  return nullptr;
}

// Buffers and a zlib stream kept between extractions, so that many small entries do not each
// allocate and initialise them.
struct Archive::Scratch {
  std::unique_ptr<uint8_t[]> in{new uint8_t[kChunk]};
  std::unique_ptr<uint8_t[]> out;  // only for compressed entries
  z_stream zs;
  bool zsReady = false;  // zs initialised for raw deflate data; reset before each entry
  bool busy = false;     // an extraction is using these buffers
  Scratch() { std::memset(&zs, 0, sizeof zs); }
  ~Scratch() {
    if (zsReady) inflateEnd(&zs);
  }
};

Archive::ScratchHolder::ScratchHolder() = default;
// A copied or assigned Archive gets no scratch of its own until Get creates one, so two archives
// never share buffers or a zlib stream.
Archive::ScratchHolder::ScratchHolder(const ScratchHolder&) {}
Archive::ScratchHolder& Archive::ScratchHolder::operator=(const ScratchHolder&) { return *this; }
Archive::ScratchHolder::~ScratchHolder() = default;
Archive::Scratch& Archive::ScratchHolder::Get() {
  if (!p_) p_.reset(new Scratch);
  return *p_;
}

Status Archive::Extract(ByteSource& src, const Entry& e, ByteSink& out, const Progress& progress) const {
  // Flag bit 0 marks an encrypted entry and bit 6 strong encryption; only methods 0 (stored) and 8
  // (deflated) are handled.
  if (e.flags & 0x0041) return Status::Encrypted;  // bit 0 encrypted, bit 6 strong encryption
  if (e.method != 0 && e.method != 8) return Status::UnsupportedMethod;

  uint8_t lh[kLocalSize];
  const uint64_t headerPos = base_ + e.localHeaderOffset;
  if (!ReadChecked(src, headerPos, lh, kLocalSize)) return Status::DamagedEntry;
  if (Get32(lh) != kSigLocal) return Status::DamagedEntry;
  // The data follows the local header's own name and extra fields, whose lengths may differ from
  // those in the central record.
  const uint64_t dataPos = headerPos + kLocalSize + Get16(lh + 26) + Get16(lh + 28);
  // Data must end before the directory starts. A stored entry must have equal sizes, because it is
  // copied byte for byte.
  if (dataPos > cdStart_ || e.compressedSize > cdStart_ - dataPos) return Status::DamagedEntry;
  if (e.method == 0 && e.compressedSize != e.size) return Status::DamagedEntry;

  // A progress report may run other code; should it extract from this archive again, that
  // extraction gets buffers of its own.
  Scratch* kept = &scratch_.Get();
  std::unique_ptr<Scratch> own;
  // Busy is set only after the choice and cleared by the guard on every return path.
  if (kept->busy) own.reset(new Scratch);
  Scratch& s = own ? *own : *kept;
  struct Busy {
    Scratch& s;
    ~Busy() { s.busy = false; }
  } busy{s};
  s.busy = true;
  uint8_t* const inBuf = s.in.get();
  uint32_t crc = crc32(0L, Z_NULL, 0);
  uint64_t inLeft = e.compressedSize;
  uint64_t inPos = dataPos;
  uint64_t produced = 0;

  if (e.method == 0) {
    // Stored data is copied chunk by chunk while the CRC is computed over the same bytes.
    while (inLeft > 0) {
      size_t n = size_t(std::min<uint64_t>(inLeft, kChunk));
      if (!src.ReadAt(inPos, inBuf, n)) return Status::ReadError;
      crc = crc32(crc, inBuf, uInt(n));
      if (!out.Write(inBuf, n)) return Status::WriteError;
      inPos += n;
      inLeft -= n;
      if (progress) progress();
    }
    produced = e.size;
  } else {
    // The output buffer is allocated only once a deflated entry is seen.
    if (!s.out) s.out.reset(new uint8_t[kChunk]);
    uint8_t* const outBuf = s.out.get();
    z_stream& zs = s.zs;
    // Input left over from an entry that failed belongs to that entry.
    zs.next_in = nullptr;
    zs.avail_in = 0;
    if (s.zsReady) {
      if (inflateReset(&zs) != Z_OK) return Status::DamagedEntry;
    } else {
      // Negative window bits select raw deflate without a zlib header, which is how ZIP stores the
      // data.
      if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return Status::DamagedEntry;
      s.zsReady = true;
    }
    bool finished = false;
    while (!finished) {
      // Input is refilled only after inflate has used all of the last chunk.
      if (zs.avail_in == 0 && inLeft > 0) {
        size_t n = size_t(std::min<uint64_t>(inLeft, kChunk));
        if (!src.ReadAt(inPos, inBuf, n)) return Status::ReadError;
        zs.next_in = inBuf;
        zs.avail_in = uInt(n);
        inPos += n;
        inLeft -= n;
      }
      zs.next_out = outBuf;
      zs.avail_out = uInt(kChunk);
      const uInt inBefore = zs.avail_in;
      int rc = inflate(&zs, Z_NO_FLUSH);
      const size_t got = kChunk - zs.avail_out;
      // Z_BUF_ERROR only means no progress was possible; the stall check below turns a lasting
      // stall into DamagedEntry.
      if (rc == Z_STREAM_END) finished = true;
      else if (rc != Z_OK && rc != Z_BUF_ERROR) return Status::DamagedEntry;
      // produced never exceeds e.size, so the subtraction cannot wrap; output beyond the stored
      // size is refused before it is written.
      if (got > e.size - produced) return Status::DamagedEntry;  // more than announced
      if (got) {
        crc = crc32(crc, outBuf, uInt(got));
        if (!out.Write(outBuf, got)) return Status::WriteError;
        produced += got;
        if (progress) progress();
      }
      // No progress at all: the stream is truncated (or zlib cannot go on with this input).
      if (!finished && got == 0 && zs.avail_in == inBefore) return Status::DamagedEntry;
    }
    // The stream ended before producing the announced size.
    if (produced != e.size) return Status::DamagedEntry;
  }
  // The CRC covers exactly the bytes handed to the sink, so a mismatch is reported after they have
  // been written.
  if (crc != e.crc) return Status::CrcError;
  return Status::Ok;
}

}  // namespace zipreader
