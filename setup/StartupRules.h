// The rules by which the start-up turns the control file's [Settings], the registry and the
// user's program menu into the values the wizard starts with. Kept apart from the windows so
// that each rule can be checked on its own.
#pragma once

#include <string>
#include <vector>

#include "Globals.h"

class TIniFile;

namespace startup {

// "true" exactly (case counts): Reboot, Splitted.
bool IsExactTrue(const std::string& text);
// "True" in any case: License, Information.
bool IsTrueAnyCase(const std::string& text);

// AppName, one blank, Version, as joined (before trimming).
std::string JoinTitle(const std::string& appName, const std::string& version);
// Fills the "%s" of a caption with the title; a "%" inside the title stays as it is.
std::string FormatCaption(const std::string& caption, const std::string& title);

// The reads of the start-up, each group in the order the start-up makes them.
// AppName, Version, Reboot, Splitted and (only when split) SplitFileCount.
void ReadTitleAndMedia(const TIniFile& ini, TStartupSettings& s);
// Company (untrimmed) and the four integer switches.
void ReadCompanyAndSwitches(const TIniFile& ini, TStartupSettings& s);
bool ReadLicenseSwitch(const TIniFile& ini);
bool ReadInformationSwitch(const TIniFile& ini);

// Everything the start-up takes from [Settings], with Company trimmed as the start-up leaves it.
TStartupSettings ReadStartupSettings(const TIniFile& ini);

// What the registry gives the start-up.
struct TRegistryDefaults {
  std::string Owner, Organization, ProgramFilesFolder, ProgramsFolder;
};
// The owner and organisation come from the Windows key, or from the Windows NT key when both are
// empty there; the program-files folder from the Windows key; the Programs folder from the
// user's shell folders. Missing keys and values read as empty text; a value of another type than
// text raises the registry's error.
TRegistryDefaults ReadRegistryDefaults();

// The immediate sub-folders of folder, without hidden and system folders, sorted by name
// without regard to case in the user's locale. An empty folder name gives no entries; a folder
// that cannot be listed raises EInOutError.
std::vector<std::string> ListProgramGroups(const std::string& folder);

// True when the program's first argument is exactly "/ready" (after a restart).
bool IsReadyStart(const std::vector<std::string>& args);

}  // namespace startup
