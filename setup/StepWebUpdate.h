// Web-update registration ([Refluma] of Setup.inf).
#pragma once

#include "InstallContext.h"

// Step 9, second part (only with the start-up setting Refluma on): sets its step line, writes
// the registration and, at its end, the record's [Refluma] ProgramID lines.
void RegisterWebUpdate(TInstallContext& ctx);
