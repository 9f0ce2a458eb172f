// Web-update registration ([Refluma] of Setup.inf) with the maker's web-update program.
#pragma once

#include "InstallContext.h"

// Under HKEY_LOCAL_MACHINE: the web-update program's list of registrations, with its REG_SZ
// count SetupCount and one sub-key Program<n> per registration.
extern const char* const WebUpdateKey;  // \Software\Morvane\VQ_REFLUMA

// Step 9, second part (only with the start-up setting Refluma on): sets its step line, adds
// registration SetupCount + 1 with its nine values and, at its end, the record's [Refluma]
// ProgramID lines. Raises an error (for the registry error box) when the registration key holds
// no numeric SetupCount, or a key or value cannot be written; what was written before stays.
void RegisterWebUpdate(TInstallContext& ctx);
