#include "StepWebUpdate.h"

void RegisterWebUpdate(TInstallContext& ctx) { (void)ctx; }
