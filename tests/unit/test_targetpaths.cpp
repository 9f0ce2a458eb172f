// Target texts and folder placeholders, with the folders given by a fake source.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TargetPaths.h"

namespace {

// Stands in for TFolderSource. Each test sets the folder fields and registry values. lookups
// records every WindowsFolder and RegistryText call in order, so tests can count queries;
// DestinationFolder is not recorded.
class FakeSource : public TFolderSource {
 public:
  std::string windows = "C:\\WINDOWS";
  std::string destination = "C:\\Programme\\Firma\\App";
  // The map is keyed by root and value name only, ignoring the key path. Any value that is not
  // stored comes back as an empty string.
  std::map<std::string, std::string> values;  // "HKCU|Programs" -> folder
  std::vector<std::string> lookups;

  std::string WindowsFolder() override {
    lookups.push_back("windir");
    return windows;
  }
  std::string DestinationFolder() override { return destination; }
  std::string RegistryText(HKEY root, const std::string& key, const std::string& name) override {
    // Any root other than the two known ones is labelled "?", so it shows up in lookups and never
    // matches a stored value.
    std::string r = root == HKEY_CURRENT_USER ? "HKCU" : root == HKEY_LOCAL_MACHINE ? "HKLM" : "?";
    lookups.push_back(r + "|" + key + "|" + name);
    auto it = values.find(r + "|" + name);
    return it == values.end() ? std::string() : it->second;
  }
};

// These are the expected key paths with a leading backslash: shell folders for the HKCU tokens,
// and the CurrentVersion key for HKLM ProgramFilesDir.
const std::string kShell = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const std::string kVersion = "\\Software\\Microsoft\\Windows\\CurrentVersion";

}  // namespace

// A token matches in any letter case, and each call makes exactly one lookup. A trailing backslash
// is added only when the stored folder lacks one, so "C:\\" and "C:\\Eigene\\" stay as they are.
TEST(GetSpecialFolderPath, EveryTokenInAnyCaseNamesItsFolderWithOneTrailingBackslash) {
  struct Case {
    const char* token;
    const char* lookup;  // what the source is asked
    const char* stored;  // what it gives
    const char* folder;
  } cases[] = {
      {"%windir%", "windir", "C:\\WINDOWS", "C:\\WINDOWS\\"},
      {"%WinDir%", "windir", "C:\\WINDOWS", "C:\\WINDOWS\\"},
      {"%WINDIR%", "windir", "C:\\", "C:\\"},
      {"%programs%", "HKCU|Programs", "C:\\Menu\\Programme", "C:\\Menu\\Programme\\"},
      {"%Desktop%", "HKCU|Desktop", "C:\\Desk", "C:\\Desk\\"},
      {"%personal%", "HKCU|Personal", "C:\\Eigene\\", "C:\\Eigene\\"},
      {"%SENDTO%", "HKCU|SendTo", "C:\\SendTo", "C:\\SendTo\\"},
      {"%recent%", "HKCU|Recent", "C:\\Recent", "C:\\Recent\\"},
      {"%ProgramFiles%", "HKLM|ProgramFilesDir", "C:\\Programme", "C:\\Programme\\"},
      {"%appdata%", "HKCU|AppData", "C:\\AD", "C:\\AD\\"},
      {"%favorites%", "HKCU|Favorites", "C:\\Fav", "C:\\Fav\\"},
      {"%mymusic%", "HKCU|My Music", "C:\\Mu", "C:\\Mu\\"},
      {"%mypictures%", "HKCU|My Pictures", "C:\\Pi", "C:\\Pi\\"},
      {"%myvideo%", "HKCU|My Video", "C:\\Vi", "C:\\Vi\\"},
      {"%StartUp%", "HKCU|Startup", "C:\\St", "C:\\St\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    FakeSource src;
    std::string lookup = c.lookup;
    if (lookup == "windir") {
      src.windows = c.stored;
    } else {
      src.values[lookup] = c.stored;
    }
    TTargetPaths paths(src);
    EXPECT_EQ(paths.GetSpecialFolderPath(c.token), c.folder);
    ASSERT_EQ(src.lookups.size(), 1u);
    if (lookup != "windir") {
      // For "HKCU|Programs", substr(0, 4) gives "HKCU" and substr(5) skips the separator to give
      // "Programs".
      std::string root = lookup.substr(0, 4);
      std::string name = lookup.substr(5);
      EXPECT_EQ(src.lookups[0], root + "|" + (root == "HKLM" ? kVersion : kShell) + "|" + name);
    }
  }
}

TEST(GetSpecialFolderPath, SelectedIsTheDestinationFolderAndIsLookedUpEachTime) {
  FakeSource src;
  TTargetPaths paths(src);
  // The destination folder is read on each call, so changing it between calls changes the result.
  EXPECT_EQ(paths.GetSpecialFolderPath("%selected%"), "C:\\Programme\\Firma\\App\\");
  src.destination = "D:\\Neu";
  EXPECT_EQ(paths.GetSpecialFolderPath("%Selected%"), "D:\\Neu\\");
}

TEST(GetSpecialFolderPath, UnknownTokensAndEmptyFoldersGiveNoFolder) {
  FakeSource src;  // no registry values at all
  TTargetPaths paths(src);
  // A token must be a whole %name% with the exact spelling: a missing closing %, an inner blank or
  // a non-ASCII letter gives no folder. Known tokens whose registry value is absent also give ""
  // rather than a lone backslash.
  for (const char* token : {"%windir", "%bogus%", "%%", "%", "windir", "%programs%", "%desktop%",
                            "%programfiles%", "%WinDir %", "%wíndir%"}) {
    SCOPED_TRACE(token);
    EXPECT_EQ(paths.GetSpecialFolderPath(token), "");
  }
  src.destination = "";
  EXPECT_EQ(paths.GetSpecialFolderPath("%selected%"), "");
}

// Everything up to and including the first backslash of the target text is dropped, and the rest
// is appended to the base. A text without a backslash is appended whole. For "\\\\Server..." the
// first backslash is at index 0, so the second one stays and doubles after the base.
TEST(MakeReadyPath, JoinsTheBaseWithThePartAfterTheFirstBackslash) {
  struct Case {
    const char* base;
    const char* targetSpec;
    const char* path;
  } cases[] = {
      {"C:\\WINDOWS\\", "%windir%\\System\\x.dll", "C:\\WINDOWS\\System\\x.dll"},
      {"C:\\WINDOWS\\", "Ziel\\Hilfe\\y.hlp", "C:\\WINDOWS\\Hilfe\\y.hlp"},
      {"C:\\WINDOWS\\", "\\System\\x.dll", "C:\\WINDOWS\\System\\x.dll"},
      {"C:\\WINDOWS\\", "\\\\Server\\Teil\\x.dat", "C:\\WINDOWS\\\\Server\\Teil\\x.dat"},
      {"C:\\WINDOWS\\", "plain.txt", "C:\\WINDOWS\\plain.txt"},
      {"", "Ziel\\x.txt", "x.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.targetSpec);
    EXPECT_EQ(TTargetPaths::MakeReadyPath(c.base, c.targetSpec), c.path);
  }
}

// One run: the target texts in order, the base folder carried from one to the next.
TEST(ResolveTargetSpec, ASequenceOfTargetTextsCarriesTheBaseFolder) {
  // One paths object serves all steps, so their order matters: each placeholder step sets
  // BaseFolder for later relative texts.
  FakeSource src;
  src.values["HKCU|Programs"] = "C:\\Menu\\Programme";
  src.values["HKLM|ProgramFilesDir"] = "C:\\Programme";
  TTargetPaths paths(src);
  struct Step {
    const char* targetSpec;
    const char* folder;  // "" when nothing can be placed
    const char* path;
    const char* base;  // base folder afterwards
  } steps[] = {
      // Before any placeholder a relative target text is taken below the destination folder.
      {"Ziel\\Hilfe\\a.hlp", "C:\\Programme\\Firma\\App\\Hilfe\\", "C:\\Programme\\Firma\\App\\Hilfe\\a.hlp", ""},
      {"b.txt", "C:\\Programme\\Firma\\App\\", "C:\\Programme\\Firma\\App\\b.txt", ""},
      {"%WinDir%\\System\\x.dll", "C:\\WINDOWS\\System\\", "C:\\WINDOWS\\System\\x.dll", "C:\\WINDOWS\\"},
      {"Ziel\\Hilfe\\y.hlp", "C:\\WINDOWS\\Hilfe\\", "C:\\WINDOWS\\Hilfe\\y.hlp", "C:\\WINDOWS\\"},
      {"C:\\Daten\\z.txt", "C:\\Daten\\", "C:\\Daten\\z.txt", "C:\\WINDOWS\\"},
      {"C:x.txt", "C:\\", "C:\\x.txt", "C:\\WINDOWS\\"},
      {"\\\\Server\\Teil\\x.dat", "C:\\WINDOWS\\\\Server\\Teil\\", "C:\\WINDOWS\\\\Server\\Teil\\x.dat", "C:\\WINDOWS\\"},
      {"\\oben.txt", "C:\\WINDOWS\\", "C:\\WINDOWS\\oben.txt", "C:\\WINDOWS\\"},
      // A relative target text without a backslash is a file name below the base folder.
      {"readme.txt", "C:\\WINDOWS\\", "C:\\WINDOWS\\readme.txt", "C:\\WINDOWS\\"},
      {"%programfiles%App\\app.exe", "C:\\Programme\\", "C:\\Programme\\app.exe", "C:\\Programme\\"},
      {"%PROGRAMS%x.lnk", "C:\\Menu\\Programme\\", "C:\\Menu\\Programme\\x.lnk", "C:\\Menu\\Programme\\"},
      {"%selected%\\Daten\\d.dat", "C:\\Programme\\Firma\\App\\Daten\\", "C:\\Programme\\Firma\\App\\Daten\\d.dat", "C:\\Programme\\Firma\\App\\"},
      // Empty target texts and ones without a file name place nothing and keep the base.
      {"", "", "", "C:\\Programme\\Firma\\App\\"},
      {"Ziel\\Ordner\\", "", "", "C:\\Programme\\Firma\\App\\"},
      {"C:", "", "", "C:\\Programme\\Firma\\App\\"},
      // A placeholder alone names a folder, not a file; it still sets the base folder.
      {"%windir%", "", "", "C:\\WINDOWS\\"},
      {"%windir%\\", "", "", "C:\\WINDOWS\\"},
      // An unknown token (here one without its closing "%") empties the base folder, so it and
      // what follows it go below the destination folder.
      {"%windir", "", "", ""},
      {"%bogus%\\Sub\\u.txt", "C:\\Programme\\Firma\\App\\Sub\\", "C:\\Programme\\Firma\\App\\Sub\\u.txt", ""},
      {"Ziel\\v.txt", "C:\\Programme\\Firma\\App\\", "C:\\Programme\\Firma\\App\\v.txt", ""},
      // A placeholder whose registry value is missing behaves like an unknown one.
      {"%desktop%\\w.lnk", "C:\\Programme\\Firma\\App\\", "C:\\Programme\\Firma\\App\\w.lnk", ""},
      // A first character "%" makes the placeholder form even when a colon follows.
      {"%:\\x.txt", "", "", ""},
      {"%:%\\x.txt", "C:\\Programme\\Firma\\App\\", "C:\\Programme\\Firma\\App\\x.txt", ""},
  };
  // Trace of "%programfiles%App\\app.exe": the token gives "C:\\Programme\\", which becomes the
  // base. MakeReadyPath then drops "App\\" through the first backslash, leaving "app.exe". A later
  // "Ziel\\Hilfe\\y.hlp" under base "C:\\WINDOWS\\" likewise yields "C:\\WINDOWS\\Hilfe\\y.hlp".
  for (const Step& s : steps) {
    SCOPED_TRACE(s.targetSpec);
    TTarget t = paths.ResolveTargetSpec(s.targetSpec);
    // A step is placeable exactly when its expected folder is non-empty, and then Folder plus
    // FileName must equal Path.
    EXPECT_EQ(t.Placeable, *s.folder != 0);
    EXPECT_EQ(t.Folder, s.folder);
    EXPECT_EQ(t.Path, s.path);
    if (t.Placeable) {
      EXPECT_EQ(t.Folder + t.FileName, t.Path);
    }
    EXPECT_EQ(paths.BaseFolder(), s.base);
  }
}

// A Windows folder at a drive root already ends in a backslash, so joining it with the rest adds
// no second one.
TEST(ResolveTargetSpec, WindowsFolderAtTheDriveRootKeepsOneBackslash) {
  FakeSource src;
  src.windows = "C:\\";
  TTargetPaths paths(src);
  TTarget t = paths.ResolveTargetSpec("%windir%\\System\\x.dll");
  EXPECT_EQ(t.Folder, "C:\\System\\");
  EXPECT_EQ(t.Path, "C:\\System\\x.dll");
  EXPECT_EQ(paths.BaseFolder(), "C:\\");
}

TEST(ResolveTargetSpec, DestinationWithTrailingBackslashIsNotDoubled) {
  FakeSource src;
  // A destination that already ends in a backslash is not given a second one, and an empty
  // destination makes relative texts unplaceable.
  src.destination = "D:\\";
  TTargetPaths paths(src);
  EXPECT_EQ(paths.ResolveTargetSpec("Ziel\\x.txt").Path, "D:\\x.txt");
  src.destination = "";
  EXPECT_FALSE(paths.ResolveTargetSpec("Ziel\\x.txt").Placeable);
}

TEST(ExpandFirstPlaceholder, OnlyTheFirstTokenIsReplaced) {
  FakeSource src;
  src.values["HKLM|ProgramFilesDir"] = "C:\\Programme";
  TTargetPaths paths(src);
  // This call sets BaseFolder to the Windows folder so the final check can show that expansion
  // leaves it alone.
  paths.ResolveTargetSpec("%windir%\\x.dll");
  // Only the first token is replaced, and its folder keeps its trailing backslash, so a following
  // backslash doubles. An unknown token is removed. In "50% Rabatt" the token runs from % to the
  // end and is dropped, giving "50". In "a%%b" the token is "%%", which is removed.
  struct Case {
    const char* text;
    const char* result;
  } cases[] = {
      {"kein Platzhalter", "kein Platzhalter"},
      {"", ""},
      {"%programfiles%\\App\\app.exe", "C:\\Programme\\\\App\\app.exe"},
      {"%programfiles%App\\app.exe", "C:\\Programme\\App\\app.exe"},
      {"\"%WINDIR%\\a.exe\" /x %selected%", "\"C:\\WINDOWS\\\\a.exe\" /x %selected%"},
      {"%windir%%selected%", "C:\\WINDOWS\\%selected%"},
      {"vorne %bogus% hinten", "vorne  hinten"},
      {"50% Rabatt", "50"},
      {"a%%b", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(paths.ExpandFirstPlaceholder(c.text), c.result);
  }
  // The expansion neither reads nor changes the base folder.
  EXPECT_EQ(paths.BaseFolder(), "C:\\WINDOWS\\");
}

TEST(FirstToken, CutsFromTheFirstPercentThroughTheNextOrTheEnd) {
  // The token runs from the first % through the next % inclusive, or to the end when no second %
  // exists, and is empty when there is no %. LowerAscii lowers only ASCII letters and leaves other
  // bytes unchanged.
  EXPECT_EQ(FirstToken("ab%windir%\\x"), "%windir%");
  EXPECT_EQ(FirstToken("%windir"), "%windir");
  EXPECT_EQ(FirstToken("nothing"), "");
  EXPECT_EQ(LowerAscii("%WinDir%ÄÖ"), "%windir%ÄÖ");
}
