#include "StepShortcuts.h"

void CreateShortcuts(TInstallContext& ctx) { (void)ctx; }
