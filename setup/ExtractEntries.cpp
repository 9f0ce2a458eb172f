// Extraction of named archive entries through the preparation window's ZIP component.
#include "Hauptprogramm.h"
#include "InstallRun.h"
#include "MediaAndArchive.h"
#include "zipmaster.h"

// Yields null while Hauptprogramm is null, so callers must check the result before use.
TZipMaster* ZipComponent() { return Hauptprogramm ? &Hauptprogramm->ZipMaster1 : nullptr; }

void SelectArchive(TInstallContext& ctx, const std::string& archive) {
  ctx.Zip->SetZipFileName(archive);
}

int ExtractEntries(TInstallContext& ctx, const std::string& archive,
                    const std::vector<std::string>& names, const std::string& folder) {
  // ctx.Zip is dereferenced unchecked, so the context must already hold a ZIP component.
  TZipMaster& zip = *ctx.Zip;
  if (zip.ZipFileName() != archive) zip.SetZipFileName(archive);
  // File specs left from an earlier call are dropped first, so only the names given here are
  // requested.
  zip.ClearFSpecs();
  for (const std::string& name : names) zip.AddFSpec(name);
  zip.ExtrBaseDir = folder;
  return zip.Extract();
}
