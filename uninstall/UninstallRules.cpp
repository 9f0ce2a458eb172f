#include "UninstallRules.h"

#include <windows.h>

#include "graphics.h"
#include "inifiles.h"
#include "jpeg.h"
#include "sysutils.h"

namespace uninst {

const char* const ApplicationTitle = "Velkin UnInstaller";
const char* const RecordSignature = "#$Dravenz_Velkin$#";

std::string RecordPath() { return ParamStr(1); }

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
