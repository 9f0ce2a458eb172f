/*
 * Wraps one shell link object: the constructor makes it through CoCreateInstance as IShellLinkA
 * and asks the same object for IPersistFile, and the destructor releases both. The setters and
 * getters work through the link interface, while Save and Load go through the file interface, so a
 * link is filled and then saved, or loaded and then read. File names are turned from the ANSI code
 * page into wide text for the file interface. A failed construction becomes an EOSError carrying
 * the system's text for the HRESULT.
 */
#include "shelllink.h"

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shlobj.h>

#include <vector>

#include "sysutils.h"

namespace {

// The first call only measures the length in wide characters and the second fills a string of
// exactly that size; an empty string returns at once without asking the system.
std::wstring Wide(const std::string& s) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), &w[0], n);
  return w;
}

// With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address through
// the pointer passed, hence the cast of &text. TrimRight drops the line break at the end of system
// messages. When no text comes back, the code is shown in hex, for example hr 0x80004005 gives
// "OLE-Fehler 80004005".
std::string SystemText(HRESULT hr) {
  char* text = nullptr;
  DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string s = n && text ? TrimRight(std::string(text, n)) : std::string();
  // The buffer was allocated by FormatMessageA, so it is given back with LocalFree whether or not
  // any text was used.
  if (text) LocalFree(text);
  if (s.empty()) {
    char buf[32];
    wsprintfA(buf, "OLE-Fehler %08X", static_cast<unsigned>(hr));
    s = buf;
  }
  return s;
}

// The shell's getters fill a caller's buffer; INFOTIPSIZE (1024) is the longest text the shell
// keeps for any of the parts.
constexpr int kTextSize = INFOTIPSIZE + 1;

}  // namespace

TShellLink::TShellLink() {
  HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link_));
  if (FAILED(hr) || !link_) throw EOSError(SystemText(hr));
  hr = link_->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file_));
  // A constructor that throws does not run the destructor, so the link interface obtained above
  // has to be released here by hand before throwing.
  if (FAILED(hr) || !file_) {
    link_->Release();
    link_ = nullptr;
    throw EOSError(SystemText(hr));
  }
}

TShellLink::~TShellLink() {
  if (file_) file_->Release();
  if (link_) link_->Release();
}

bool TShellLink::SetPath(const std::string& path) {
  return SUCCEEDED(link_->SetPath(path.c_str()));
}

bool TShellLink::SetArguments(const std::string& args) {
  return SUCCEEDED(link_->SetArguments(args.c_str()));
}

bool TShellLink::SetWorkingDirectory(const std::string& dir) {
  return SUCCEEDED(link_->SetWorkingDirectory(dir.c_str()));
}

bool TShellLink::SetDescription(const std::string& text) {
  return SUCCEEDED(link_->SetDescription(text.c_str()));
}

bool TShellLink::Save(const std::string& fileName) {
  return SUCCEEDED(file_->Save(Wide(fileName).c_str(), FALSE));
}

bool TShellLink::Load(const std::string& fileName) {
  // STGM_READ opens the link file for reading only.
  return SUCCEEDED(file_->Load(Wide(fileName).c_str(), STGM_READ));
}

std::string TShellLink::Path() const {
  // The buffer starts zero-filled, so the string built from it stops at the first zero byte and is
  // "" when the getter writes nothing.
  std::vector<char> buf(kTextSize, '\0');
  WIN32_FIND_DATAA data = {};
  if (FAILED(link_->GetPath(buf.data(), kTextSize, &data, SLGP_RAWPATH))) return std::string();
  return buf.data();
}

std::string TShellLink::Arguments() const {
  std::vector<char> buf(kTextSize, '\0');
  if (FAILED(link_->GetArguments(buf.data(), kTextSize))) return std::string();
  return buf.data();
}

std::string TShellLink::WorkingDirectory() const {
  std::vector<char> buf(kTextSize, '\0');
  if (FAILED(link_->GetWorkingDirectory(buf.data(), kTextSize))) return std::string();
  return buf.data();
}

std::string TShellLink::Description() const {
  std::vector<char> buf(kTextSize, '\0');
  if (FAILED(link_->GetDescription(buf.data(), kTextSize))) return std::string();
  return buf.data();
}
