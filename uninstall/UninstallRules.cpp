#include "UninstallRules.h"

#include <windows.h>

#include "graphics.h"
#include "inifiles.h"
#include "jpeg.h"
#include "sysutils.h"

namespace uninst {

const char* const ApplicationTitle = "Velkin UnInstaller";
const char* const RecordSignature = "#$Dravenz_Velkin$#";

std::string FullPath(const std::string& path) {
  if (path.empty()) return std::string();
  char buf[MAX_PATH * 4];
  const DWORD n = GetFullPathNameA(path.c_str(), sizeof buf, buf, nullptr);
  if (n == 0 || n >= sizeof buf) return std::string();
  return buf;
}

std::string RecordPath() {
  // The profile functions would look for a name without a folder in the Windows folder, while the
  // existence test and the deletion look in the working folder: one full path, worked out once,
  // serves all of them.
  static const std::string path = FullPath(ParamStr(1));
  return path;
}

bool HasValidSignature(const TIniFile& record) {
  return record.ReadString("Settings", "Signature", "") == RecordSignature;
}

std::string DisplayTitle(const TIniFile& record) {
  return record.ReadString("Settings", "AppName", "%s") + " " +
         record.ReadString("Settings", "Version", "2.0");
}

bool LoadResourcePicture(const char* name, TBitmap& picture) {
  TJPEGImage jpeg;
  if (!jpeg.LoadFromResource(nullptr, name)) return false;
  HBITMAP bmp = jpeg.CreateBitmap();
  if (!bmp) return false;
  picture.SetHandle(bmp);
  return true;
}

}  // namespace uninst
