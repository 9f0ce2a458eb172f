#include "StepRegistry.h"

void WorkOutDisplayIconPath(TInstallContext& ctx) { (void)ctx; }

void WriteRegistryEntries(TInstallContext& ctx) { (void)ctx; }
