/*
 * Turns the inherited list box into a folder chooser: the drive and each folder along a path come
 * first, then the path's visible subfolders sorted by name. The selected item marks the current
 * folder. The constructor starts at the process's working folder, and SetDirectory rebuilds the
 * list for any other folder.
 */
#include "dirlistbox.h"

#include <algorithm>
#include <vector>

#include "sysutils.h"

TDirectoryListBox::TDirectoryListBox(TWinControl* parent, const std::string& name, int left,
                                     int top, int width, int height)
    : TListBox(parent, name, left, top, width, height) {
  char buf[MAX_PATH] = {0};
  GetCurrentDirectoryA(MAX_PATH, buf);
  try {
    // An error here would otherwise escape the constructor.
    SetDirectory(buf);
  } catch (const std::exception&) {
    // An unreadable working folder leaves the list empty.
  }
}

void TDirectoryListBox::SetDirectory(const std::string& folder) {
  char full[MAX_PATH] = {0};
  DWORD n = GetFullPathNameA(folder.c_str(), MAX_PATH, full, nullptr);
  // GetFullPathNameA returns the size it needs when the buffer is too small, so n >= MAX_PATH
  // means the path did not fit.
  if (n == 0 || n >= MAX_PATH) throw Exception("Ungültiger Pfad: " + folder);
  // Trailing backslashes are removed except on a drive root: "C:\Data\\" becomes "C:\Data", while
  // "C:\" stays.
  std::string path = full;
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  DWORD attr = GetFileAttributesA(path.c_str());
  if (attr == INVALID_FILE_ATTRIBUTES || !(attr & FILE_ATTRIBUTE_DIRECTORY)) {
    throw Exception("Ungültiger Pfad: " + folder);
  }

  std::vector<std::string> subs;
  WIN32_FIND_DATAA fd;
  // A drive root already ends in a backslash, so the pattern becomes "C:\*".
  std::string pattern = path + (path.back() == '\\' ? "*" : "\\*");
  HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
      // Hidden and system folders are not listed.
      if (fd.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
      std::string s = fd.cFileName;
      if (s == "." || s == "..") continue;
      subs.push_back(s);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  std::sort(subs.begin(), subs.end(), [](const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
           CSTR_LESS_THAN;
  });

  // The drive, then each folder along the path; the last of them is the current folder.
  Clear();
  std::vector<std::string> chain;
  size_t start = 0;
  // "C:\Windows\System32" gives "C:\", "Windows" and "System32"; start = 3 skips "C:\". A path
  // without a drive letter gets no drive item.
  if (path.size() >= 2 && path[1] == ':') {
    chain.push_back(path.substr(0, 2) + "\\");
    start = 3;
  }
  while (start < path.size()) {
    size_t p = path.find('\\', start);
    if (p == std::string::npos) p = path.size();
    // Checking p > start skips the empty pieces that doubled backslashes would give.
    if (p > start) chain.push_back(path.substr(start, p - start));
    start = p + 1;
  }
  for (const std::string& c : chain) Add(c);
  // Selected before the subfolders are added, so the last item at this point is the current
  // folder.
  SetItemIndex(Count() - 1);
  for (const std::string& s : subs) Add(s);
  // Every throw comes before the list is cleared, so a bad path leaves both the list and
  // directory_ unchanged.
  directory_ = path;
}
