// Registry entries of [Registry]/[Reg<n>], the application key and the Windows uninstall entry,
// and the display-icon path that the uninstall entry names.
#pragma once

#include <string>

#include "InstallContext.h"

// The display-icon path that stands for "no icon": the uninstall entry gets no DisplayIcon.
extern const char* const NoDisplayIcon;  // "[Velkin]"

// In the clean-up block, while the list-file reader is open: works out ctx.DisplayIconPath from
// [UninstallInfo] DisplayIcon (the sentinel, or the number of a list entry, default 1), resolved
// with the run's base folder like a payload file. An entry that names no file gives no icon.
void WorkOutDisplayIconPath(TInstallContext& ctx);

// Step 9, first part: reads RegCount, sets its step line, writes the listed values with their
// [Registry] and [Reg<n>] record lines, and with StandardReg on the application key and the
// Windows uninstall entry. Any error it raises is reported by the run with the registry error
// box; what was written and recorded before it stays.
void WriteRegistryEntries(TInstallContext& ctx);

// Writes one value: type word ("String", "Float", "Boolean", "BOOL", "Currency"), root name
// (HKLM, HKEY_CURRENT_USER ...; any other name is HKEY_CURRENT_USER), key path (created when
// missing; empty: the root itself), value name (empty: the key's unnamed value) and value text.
// STRING text passes the first-placeholder expansion of paths. An unknown type word, and a
// boolean text other than TRUE/FALSE, create the key and write nothing. Throws EConvertError for
// a FLOAT or CURRENCY text that is no number and ERegistryException when Windows refuses the
// write (also when the key could be neither opened nor created).
void MakeRegEntrie(TTargetPaths& paths, const std::string& typeWord, const std::string& rootName,
                   const std::string& keyPath, const std::string& valueName,
                   const std::string& valueText);

// Numbers in value texts: optional blanks, an optional sign, decimal digits with at most one
// decimal separator (at least one digit), an optional exponent (E or e, optional sign, digits),
// optional blanks. No thousands separators.
// FLOAT: the number as an IEEE double; false for no number or one out of the double's range.
bool TextToFloat(const std::string& text, char decimalSeparator, double& value);
// CURRENCY: the number times 10000, rounded to the nearest integer (halves to the even
// neighbour), computed exactly from the decimal digits; false for no number or one outside the
// signed 64-bit range.
bool TextToCurrency(const std::string& text, char decimalSeparator, long long& scaled);
// The decimal separator of the user's regional settings.
char UserDecimalSeparator();

// \Software\<Company>\<AppName>\<Version> (names from Setup.inf, "1" for a missing one), or
// \Software\<unknown company>\<AppName>\<Version> when the start-up company is empty.
std::string ApplicationKeyPath(TInstallContext& ctx);
// \Software\Microsoft\Windows\CurrentVersion\Uninstall\<AppName>.
std::string UninstallEntryKeyPath(TInstallContext& ctx);
