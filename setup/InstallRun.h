// The installation run's state, for the step files and the tests.
#pragma once

#include "InstallContext.h"

// The context of the program's one installation run.
TInstallContext& InstallContext();
// The ZIP component that the run extracts with (the preparation window's ZipMaster1).
TZipMaster* ZipComponent();
