#include "StepComponents.h"

void RunComponentPrograms(TInstallContext& ctx) { (void)ctx; }

void RunFollowUpPrograms(TInstallContext& ctx) { (void)ctx; }
