#include "StepRegistry.h"

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Globals.h"
#include "UninstallRecord.h"
#include "registry.h"
#include "sysutils.h"

const char* const NoDisplayIcon = "[Velkin]";

namespace {

const char* const kUninstallKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// A number of a value text taken apart: sign, all mantissa digits without the separator, and
// the power of ten they are to be multiplied with.
struct TDecimal {
  bool negative = false;
  std::string digits;
  long long exponent = 0;
};

bool ParseDecimal(const std::string& text, char separator, TDecimal& out) {
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i < n && (text[i] == '+' || text[i] == '-')) out.negative = text[i++] == '-';
  bool seenSeparator = false, seenDigit = false;
  long long fractionDigits = 0;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      seenDigit = true;
      out.digits += c;
      if (seenSeparator) ++fractionDigits;
    } else if (c == separator && !seenSeparator) {
      seenSeparator = true;
    } else {
      break;
    }
  }
  if (!seenDigit) return false;
  long long exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    bool exponentDigit = false;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
      exponentDigit = true;
      // Beyond any double's or currency's range either way; keep the value from growing.
      if (exponent < 100000000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (!exponentDigit) return false;
    if (negativeExponent) exponent = -exponent;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) return false;
  out.exponent = exponent - fractionDigits;
  return true;
}

[[noreturn]] void NoFloat(const std::string& text) {
  throw EConvertError("'" + text + "' ist kein gültiger Gleitkommawert");
}

void WriteBinary(TRegistry& reg, const std::string& name, const void* data, size_t size) {
  if (!reg.CurrentKey() ||
      RegSetValueExA(reg.CurrentKey(), name.c_str(), 0, REG_BINARY,
                     static_cast<const BYTE*>(data), static_cast<DWORD>(size)) != ERROR_SUCCESS)
    throw ERegistryException("Konnte Daten für '" + name + "' nicht setzen");
}

// The 8 bytes of a value, little-endian, whatever the machine's own order.
void LittleEndian(unsigned long long bits, unsigned char out[8]) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

std::string ControlName(TInstallContext& ctx, const char* key) {
  return ctx.ControlFile->ReadString("Settings", key, "1");
}

}  // namespace

bool TextToFloat(const std::string& text, char decimalSeparator, double& value) {
  TDecimal d;
  if (!ParseDecimal(text, decimalSeparator, d)) return false;
  // Hand the C library a text in its own notation, which does not depend on any locale.
  std::string plain = (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
  char* end = nullptr;
  const double v = std::strtod(plain.c_str(), &end);
  if (end == plain.c_str() || *end != '\0' || std::isinf(v) || std::isnan(v)) return false;
  value = v;
  return true;
}

bool TextToCurrency(const std::string& text, char decimalSeparator, long long& scaled) {
  TDecimal d;
  if (!ParseDecimal(text, decimalSeparator, d)) return false;
  std::string digits = d.digits;
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    scaled = 0;
    return true;
  }
  digits.erase(0, first);
  const long long shift = d.exponent + 4;  // currency keeps four decimal places
  std::string whole;
  bool roundUp = false;
  if (shift >= 0) {
    if (static_cast<long long>(digits.size()) + shift > 19) return false;
    whole = digits + std::string(static_cast<size_t>(shift), '0');
  } else {
    const size_t cut = static_cast<size_t>(-shift);
    // Digits that fall below one unit; a very small number is all zeros down to its digits.
    std::string dropped;
    if (cut >= digits.size()) {
      whole = "0";
      dropped = cut == digits.size() ? digits : std::string("0");
    } else {
      whole = digits.substr(0, digits.size() - cut);
      dropped = digits.substr(digits.size() - cut);
    }
    const bool restZero = dropped.find_first_not_of('0', 1) == std::string::npos;
    if (dropped[0] > '5' || (dropped[0] == '5' && !restZero)) {
      roundUp = true;
    } else if (dropped[0] == '5') {
      roundUp = (whole.back() - '0') % 2 == 1;  // a half goes to the even neighbour
    }
    if (whole.size() > 19) return false;
  }
  unsigned long long magnitude = 0;
  for (char c : whole) {
    const unsigned long long next = magnitude * 10 + static_cast<unsigned>(c - '0');
    if (next / 10 != magnitude) return false;
    magnitude = next;
  }
  if (roundUp) ++magnitude;
  const unsigned long long limit = d.negative ? 9223372036854775808ULL : 9223372036854775807ULL;
  if (magnitude > limit) return false;
  scaled = d.negative ? static_cast<long long>(0 - magnitude) : static_cast<long long>(magnitude);
  return true;
}

char UserDecimalSeparator() {
  char buffer[8] = {0};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer) > 1)
    return buffer[0];
  return '.';
}

void MakeRegEntrie(TTargetPaths& paths, const std::string& typeWord, const std::string& rootName,
                   const std::string& keyPath, const std::string& valueName,
                   const std::string& valueText) {
  TRegistry reg;  // HKEY_CURRENT_USER, full access
  reg.SetRootKey(RootFromName(rootName));
  // Not checked on purpose: a key that could not be opened leaves the object without an open
  // key, and the write below then fails with the registry's own error.
  reg.OpenKey(keyPath, true);

  const std::string type = UpperCase(typeWord);
  if (type == "STRING") {
    reg.WriteString(valueName, paths.ExpandFirstPlaceholder(valueText));
  } else if (type == "FLOAT") {
    double v = 0;
    if (!TextToFloat(valueText, UserDecimalSeparator(), v)) NoFloat(valueText);
    unsigned long long bits = 0;
    static_assert(sizeof bits == sizeof v, "IEEE double");
    std::memcpy(&bits, &v, sizeof v);
    unsigned char bytes[8];
    LittleEndian(bits, bytes);
    WriteBinary(reg, valueName, bytes, sizeof bytes);
  } else if (type == "BOOLEAN" || typeWord == "BOOL") {
    const std::string flag = UpperCase(valueText);
    if (flag == "TRUE") reg.WriteInteger(valueName, 1);
    else if (flag == "FALSE") reg.WriteInteger(valueName, 0);
  } else if (type == "CURRENCY") {
    long long v = 0;
    if (!TextToCurrency(valueText, UserDecimalSeparator(), v)) NoFloat(valueText);
    unsigned char bytes[8];
    LittleEndian(static_cast<unsigned long long>(v), bytes);
    WriteBinary(reg, valueName, bytes, sizeof bytes);
  }
  reg.CloseKey();
}

void WorkOutDisplayIconPath(TInstallContext& ctx) {
  TIniFile& ini = *ctx.ControlFile;
  if (ini.ReadString("UninstallInfo", "DisplayIcon", "") == NoDisplayIcon) {
    ctx.DisplayIconPath = NoDisplayIcon;
    return;
  }
  const int entry = ini.ReadInteger("UninstallInfo", "DisplayIcon", 1);
  const std::string targetSpec = ctx.ListFile->ReadString("Listfile", IntToStr(entry), "");
  // Resolved like the file step's entries, so the base folder moves on the same way.
  const TTarget target = ctx.Paths->ResolveTargetSpec(targetSpec);
  // An entry that is missing or names no file gives no icon rather than a path to nothing.
  ctx.DisplayIconPath = target.Placeable ? target.Path : std::string(NoDisplayIcon);
}

std::string ApplicationKeyPath(TInstallContext& ctx) {
  const std::string company =
      Settings.Company.empty() ? "<unknown company>" : ControlName(ctx, "Company");
  return "\\Software\\" + company + "\\" + ControlName(ctx, "AppName") + "\\" +
         ControlName(ctx, "Version");
}

std::string UninstallEntryKeyPath(TInstallContext& ctx) {
  return kUninstallKey + ControlName(ctx, "AppName");
}

void WriteRegistryEntries(TInstallContext& ctx) {
  TIniFile& ini = *ctx.ControlFile;
  TStringList& record = ctx.Record;
  TTargetPaths& paths = *ctx.Paths;

  // A count that is no number fails here, before the step line changes.
  const std::string countText = ini.ReadString("Registry", "RegCount", "1");
  const int count = StrToInt(countText);
  ctx.Display->SetStepLine("Setup aktualisiert die Registrierungsdaten...");
  ctx.Display->SetItemLine("");

  if (count != 0) {
    record.Add("[Registry]");
    record.Add("RegCount=" + IntToStr(count));
  }
  for (int n = 1; n <= count; ++n) {
    const std::string section = "Reg" + IntToStr(n);
    const std::string root = ini.ReadString(section, "Root", "HKLM");
    const std::string key = ini.ReadString(section, "Key", "");
    const std::string title = ini.ReadString(section, "Title", "");
    // Recorded before the write, so that a value that fails half-way is still removed later.
    record.Add("[" + section + "]");
    record.Add("Root=" + root);
    record.Add("Key=" + key);
    record.Add("Title=" + title);
    MakeRegEntrie(paths, ini.ReadString(section, "Data", "String"), root, key, title,
                  ini.ReadString(section, "Value", ""));
  }

  if (!Settings.StandardReg) return;

  const std::string appKey = ApplicationKeyPath(ctx);
  MakeRegEntrie(paths, "String", "HKLM", appKey, "Company",
                ctx.UserCompany ? ctx.UserCompany() : std::string());
  MakeRegEntrie(paths, "String", "HKLM", appKey, "Name",
                ctx.UserName ? ctx.UserName() : std::string());

  // An application name that is empty (or only backslashes) would put the entry's values on the
  // list of installed programs itself, and its removal would take every other entry with it.
  const std::string appName = ControlName(ctx, "AppName");
  if (!NamesAKey(appName))
    throw ERegistryException("Ungültiger Schlüssel für den Deinstallationseintrag");
  const std::string entry = UninstallEntryKeyPath(ctx);
  auto info = [&](const char* key) { return ini.ReadString("UninstallInfo", key, "1"); };
  MakeRegEntrie(paths, "String", "HKLM", entry, "DisplayName", info("DisplayName"));
  MakeRegEntrie(paths, "String", "HKLM", entry, "UninstallString", UninstallCommandLine(ctx));
  const std::string& icon = ctx.DisplayIconPath;
  if (!icon.empty() && icon != NoDisplayIcon) {
    const bool program = UpperCase(ExtractFileExt(icon)) == ".EXE";
    MakeRegEntrie(paths, "String", "HKLM", entry, "DisplayIcon", program ? icon + ",0" : icon);
  }
  if (Settings.ExtendedUninstall) {
    for (const char* key : {"DisplayVersion", "Publisher", "HelpLink", "URLInfoAbout",
                            "URLUpdateInfo"})
      MakeRegEntrie(paths, "String", "HKLM", entry, key, info(key));
  }
}
