#include "StepWebUpdate.h"

#include <climits>

#include "UninstallRecord.h"
#include "sysutils.h"

const char* const WebUpdateKey = "\\Software\\Morvane\\VQ_REFLUMA";

void RegisterWebUpdate(TInstallContext& ctx) {
  TIniFile& ini = *ctx.ControlFile;
  TRegistry& reg = *ctx.Registry;
  ctx.Display->SetStepLine("Setup registriert die Anwendung für Refluma...");
  ctx.Display->SetItemLine("");

  const std::string programPath = ReadProgramsFolder(ctx) + "\\" + ctx.ProgramGroupLabel();

  reg.SetRootKey(HKEY_LOCAL_MACHINE);
  reg.OpenKey(WebUpdateKey, true);
  // The web-update program keeps the count; without one (not installed) nothing is registered.
  // A key that could not be opened reads as a missing count.
  const int count = StrToInt(reg.ReadString("SetupCount"));
  if (count == INT_MAX) throw ERangeError("SetupCount " + IntToStr(count) + " kann nicht erhöht werden");
  const std::string number = IntToStr(count + 1);
  reg.WriteString("SetupCount", number);

  const std::string sub = "Program" + number;
  reg.CreateKey(sub);
  // The registration key must not be written to in place of its sub-key.
  if (!reg.OpenKey(std::string(WebUpdateKey) + "\\" + sub, true))
    throw ERegistryException("Schlüssel " + sub + " kann nicht geöffnet werden");

  auto refluma = [&](const char* key, const char* def) {
    return ini.ReadString("Refluma", key, def);
  };
  reg.WriteString("Asked", refluma("UpdateCount", "1"));
  reg.WriteString("CompanyName", refluma("CompanyName", ""));
  reg.WriteString("CurrentVersion", refluma("CurrentVersion", ""));
  reg.WriteString("InstallPath", ctx.Destination());
  reg.WriteString("ProgramName", refluma("ProgramName", ""));
  reg.WriteString("ProgramPath", programPath);
  reg.WriteString("TitleDetectionString", refluma("TitleDetectionString", ""));
  reg.WriteString("UpdateCount", refluma("UpdateCount", "1"));
  const std::string updateId = refluma("UpdateID", "");
  reg.WriteString("UpdateID", updateId);

  ctx.Record.Add("[Refluma]");
  ctx.Record.Add("ProgramID=" + updateId);
}
