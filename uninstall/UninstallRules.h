// The uninstaller's own copy of the rules it shares with the setup program, and what its three
// windows share: the record path, the record signature, the display title, the program title and
// the stored pictures.
#pragma once

#include <string>

class TBitmap;
class TIniFile;

namespace uninst {

// The text of the taskbar button and the caption of the standard error box.
extern const char* const ApplicationTitle;
// The exact value of [Settings] Signature in a record that the setup program wrote.
extern const char* const RecordSignature;

// The full path of a file or folder name, taken against the working folder ("." and ".."
// resolved); empty when there is none.
std::string FullPath(const std::string& path);

// The path of the uninstall record: the first command-line argument as a full path, taken against
// the working folder at the first call; empty without an argument. The existence test, every
// read of the record and its deletion use this one path.
std::string RecordPath();

// True when the record's [Settings] Signature is exactly the record signature (case counts).
bool HasValidSignature(const TIniFile& record);

// AppName + " " + Version of [Settings], with "%s" and "2.0" for a missing key; not trimmed.
std::string DisplayTitle(const TIniFile& record);

// Decodes the JPEG picture stored in the program under the resource name (SIDE, LOGO, MAKER).
bool LoadResourcePicture(const char* name, TBitmap& picture);

}  // namespace uninst
