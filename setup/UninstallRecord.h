// The uninstall record (Uninstall.inf in the destination folder) and the installed uninstaller
// (Inst_<AppName>_remove.exe in the Windows folder).
//
// The run builds the record line by line in the context's record buffer; each step appends its
// own lines. The functions here write the lines that belong to no other step, place the
// uninstaller and save the record.
#pragma once

#include <string>

#include "InstallContext.h"

// The record signature the uninstaller checks.
extern const char* const RecordSignature;

// The installed uninstaller's file name for an application name: "Inst_<AppName>_remove.exe",
// with every character that a file name cannot hold (\ / : * ? " < > | and control
// characters) replaced by "_", so that the name never points into another folder.
std::string UninstallerFileName(const std::string& appName);
// <Windows folder>\Inst_<AppName>_remove.exe, AppName from the control file (default "1").
std::string InstalledUninstallerPath(TInstallContext& ctx);
// The command line that starts a removal: "<uninstaller>" "<destination>\Uninstall.inf".
std::string UninstallCommandLine(TInstallContext& ctx);
// <destination folder>\Uninstall.inf
std::string RecordPath(TInstallContext& ctx);

// Empties the record buffer and appends the head: comments, [Settings], [Directories] MainDir.
void AppendRecordHead(TInstallContext& ctx);
// [Files] and FileCount=<N> (N as the list file gives it, default 1).
void AppendFilesHeader(TInstallContext& ctx);
// File<n>=<path> in the record and ExFile<k>=<path> in the extra-files list.
void AppendFileLines(TInstallContext& ctx, int n, const std::string& path);
// [ExtraFiles], ExtraCount and the collected ExFile lines, when at least one file line was made.
void AppendExtraFilesLines(TInstallContext& ctx);
// Copies <destination>\vq32u$$.ex_ into the Windows folder as the installed uninstaller when
// StandardReg or CreateUninstallShortcut is on, and deletes the extracted copy in any case.
void PlaceUninstaller(TInstallContext& ctx);
// [ProgramPath] Path="<Programs folder>\<program group label>".
void AppendProgramPathLines(TInstallContext& ctx);
// Saves the record buffer as <destination>\Uninstall.inf when StandardReg or
// CreateUninstallShortcut is on; a file that cannot be written raises EFCreateError.
void SaveRecordIfWanted(TInstallContext& ctx);

// The user's program-menu folder (Shell Folders value "Programs"), read through the run's
// registry object.
std::string ReadProgramsFolder(TInstallContext& ctx);
