#include "InstallRun.h"
#include "MediaAndArchive.h"

void ExtractEntries(TInstallContext& ctx, const std::string& archive,
                    const std::vector<std::string>& names, const std::string& folder) {
  (void)ctx; (void)archive; (void)names; (void)folder;
}

void SelectArchive(TInstallContext& ctx, const std::string& archive) {
  (void)ctx; (void)archive;
}

TZipMaster* ZipComponent() { return nullptr; }
