// floor.exe: the benchmark's floor. It does, per payload file, only the file operations that the
// installation's design needs, and nothing else: no window, no archive, no record.
//
//   floor.exe place <list> <folder>   for each file of the list: write the extracted copy
//                                     <folder>\<n> with its bytes, create the target's folder
//                                     (when it differs from the previous file's), copy the copy
//                                     over the target, delete the copy
//   floor.exe remove <list> <folder>  delete each target again
//
// <list> has one line per file: its size in bytes, a tab, its target below <folder>. Prints
// floor_ms=<milliseconds the loop took> and files=<number of files>.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Item {
  DWORD size;
  std::string target;
};

double NowMs() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(freq.QuadPart);
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Creates the folder and its missing parents.
void MakeFolders(const std::string& folder) {
  if (folder.size() < 3 || GetFileAttributesA(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  MakeFolders(FolderOf(folder));
  CreateDirectoryA(folder.c_str(), nullptr);
}

int Usage() {
  std::fprintf(stderr, "usage: floor.exe place|remove <list> <folder>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string mode = argv[1];
  if (mode != "place" && mode != "remove") return Usage();
  std::ifstream in(argv[2]);
  if (!in) {
    std::fprintf(stderr, "floor: cannot read %s\n", argv[2]);
    return 1;
  }
  const std::string root = argv[3];
  std::vector<Item> items;
  DWORD largest = 0;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    Item it{static_cast<DWORD>(std::strtoul(line.substr(0, tab).c_str(), nullptr, 10)),
            root + "\\" + line.substr(tab + 1)};
    if (it.size > largest) largest = it.size;
    items.push_back(it);
  }
  std::vector<char> bytes(largest ? largest : 1);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
  MakeFolders(root);

  const double t0 = NowMs();
  if (mode == "place") {
    std::string made;
    for (size_t n = 0; n < items.size(); ++n) {
      const std::string copy = root + "\\" + std::to_string(n + 1);
      HANDLE h = CreateFileA(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "floor: cannot create %s\n", copy.c_str());
        return 1;
      }
      DWORD put = 0;
      WriteFile(h, bytes.data(), items[n].size, &put, nullptr);
      CloseHandle(h);
      const std::string folder = FolderOf(items[n].target);
      if (folder != made) {
        MakeFolders(folder);
        made = folder;
      }
      CopyFileA(copy.c_str(), items[n].target.c_str(), FALSE);
      DeleteFileA(copy.c_str());
    }
  } else {
    for (const Item& it : items) DeleteFileA(it.target.c_str());
  }
  const double t1 = NowMs();
  std::printf("floor_ms=%.0f\nfiles=%zu\n", t1 - t0, items.size());
  return 0;
}
