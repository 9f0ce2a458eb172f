// Component programs (unpacked from the archive's inner archive "to_execute" and run before the
// folders are made) and follow-up programs (run after the shortcuts).
#pragma once

#include "InstallContext.h"

// Step 5: sets its step line, unpacks and runs the component programs, and makes the payload
// archive current again at its end.
void RunComponentPrograms(TInstallContext& ctx);
// Step 11: the follow-up programs of [ComponentInstall] (nothing when CmpCount is 0 or less).
void RunFollowUpPrograms(TInstallContext& ctx);
