// libFuzzer target for the portable ZIP reader: reads the directory of arbitrary bytes, extracts
// every entry into a counting sink, and checks the invariants the setup program relies on:
// no crash, no output beyond the announced size, and no entry name accepted by the name check
// that could leave the target folder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zipreader.h"

namespace {

class CountingSink : public zipreader::ByteSink {
 public:
  uint64_t bytes = 0;
  bool Write(const void*, size_t n) override {
    bytes += n;
    return true;
  }
};

[[noreturn]] void Fail(const char* what) {
  __builtin_printf("invariant broken: %s\n", what);
  std::abort();
}

bool IsSep(char c) { return c == '/' || c == '\\'; }

// Independent statement of "stays inside the folder", written without the checker's code.
void CheckAccepted(const std::string& stored, const std::string& plain) {
  if (plain.empty() || plain.size() > 255) Fail("plain name empty or too long");
  if (plain == "." || plain == "..") Fail("plain name is a dot folder");
  for (unsigned char c : plain) {
    if (c < 0x20 || c == ':' || IsSep(char(c))) Fail("plain name with separator, colon or control");
  }
  if (plain.back() == '.' || plain.back() == ' ') Fail("plain name with trailing dot or blank");
  if (IsSep(stored[0])) Fail("absolute stored name accepted");
  if (stored.find(':') != std::string::npos) Fail("stored name with drive or stream accepted");
  size_t start = 0;
  for (size_t i = 0; i <= stored.size(); ++i) {
    if (i == stored.size() || IsSep(stored[i])) {
      if (stored.compare(start, i - start, "..") == 0 && i - start == 2) Fail("'..' component accepted");
      start = i + 1;
    }
  }
  if (stored.size() < plain.size() || stored.compare(stored.size() - plain.size(), plain.size(), plain) != 0)
    Fail("plain name is not the stored name's last component");
}

void CheckName(const std::string& name) {
  std::string plain;
  if (zipreader::PlainFileName(name, plain)) CheckAccepted(name, plain);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The name check on its own, with the raw input as a name.
  CheckName(std::string(reinterpret_cast<const char*>(data), size < 512 ? size : 512));

  zipreader::MemorySource src(data, size);
  zipreader::Archive archive;
  if (archive.Open(src) != zipreader::Status::Ok) {
    if (!archive.Entries().empty()) Fail("entries left after a failed open");
    return 0;
  }
  for (const zipreader::Entry& e : archive.Entries()) {
    if (e.nameUsable) {
      CheckName(e.name);
      if (!archive.Find(e.name)) Fail("entry not found by its own name");
    }
    CountingSink sink;
    zipreader::Status st = archive.Extract(src, e, sink);
    if (sink.bytes > e.size) Fail("more output than the directory announces");
    if (st == zipreader::Status::Ok && sink.bytes != e.size) Fail("complete entry of the wrong size");
  }
  return 0;
}
