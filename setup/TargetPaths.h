// Target texts and folder placeholders.
//
// The setup data name the places of payload files, the display icon and shortcut targets by short
// path texts: "%windir%\System\x.dll" (a placeholder, then a path below its folder),
// "C:\Daten\z.txt" (absolute), or "Ziel\Hilfe\y.hlp" (relative: the part up to the first backslash
// is dropped and the rest is taken below the folder of the last placeholder met, the base folder).
//
// Where a text cannot name a place of its own, the destination folder stands in for the missing
// base folder, so that archive data never lands in whatever folder happens to be current:
//  - a relative text met before any placeholder, and a text whose placeholder is unknown or whose
//    folder comes out empty (missing registry value), are taken below the destination folder;
//  - a relative text without any backslash is a plain file name below the base folder;
//  - an empty text, or one that names no file (only a placeholder, or a trailing backslash),
//    names nothing to place: the caller skips the copy and records an empty path.
#pragma once

#include <windows.h>
#include <functional>
#include <string>
#include <utility>

// Where the placeholders' folders come from. The installation run uses the system, the
// registry and the summary page; tests put in fixed folders.
class TFolderSource {
 public:
  virtual ~TFolderSource() = default;
  // The Windows directory as the system reports it.
  virtual std::string WindowsFolder() = 0;
  // The destination folder of the installation.
  virtual std::string DestinationFolder() = 0;
  // A text value read from an existing key (opened without creating it); empty when the key
  // cannot be opened or the value is missing.
  virtual std::string RegistryText(HKEY root, const std::string& key, const std::string& name) = 0;
};

// The real sources: GetWindowsDirectoryA, the registry through the class library's registry
// class (which raises its data-type error for a value that is not text), and a destination
// folder given by a function (the summary page's label, read whenever it is needed).
class TSystemFolderSource : public TFolderSource {
 public:
  explicit TSystemFolderSource(std::function<std::string()> destination)
      : destination_(std::move(destination)) {}
  std::string WindowsFolder() override;
  std::string DestinationFolder() override;
  std::string RegistryText(HKEY root, const std::string& key, const std::string& name) override;

 private:
  std::function<std::string()> destination_;
};

extern const char* const ShellFoldersKey;  // \Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders
extern const char* const VersionKey;       // \Software\Microsoft\Windows\CurrentVersion

// A resolved target text.
struct TTarget {
  std::string Folder;    // ends with a backslash
  std::string FileName;  // the target text's file name
  std::string Path;      // Folder + FileName
  // False when the target text names nothing to place (empty, no file name); the other fields
  // are empty then.
  bool Placeable = false;
};

// A to Z become a to z; nothing else changes.
std::string LowerAscii(const std::string& s);
// The text with one backslash appended unless it already ends with one; an empty text stays
// empty.
std::string WithTrailingBackslash(const std::string& s);
// The token that starts at the first "%" of s: through the next "%", or through the end of s.
// Empty when s holds no "%".
std::string FirstToken(const std::string& s);

// Resolves target texts for one installation run and carries its base folder from one
// target text to the next (payload files, then the display icon, then the link targets).
class TTargetPaths {
 public:
  explicit TTargetPaths(TFolderSource& source) : source_(source) {}

  // The folder of a placeholder token ("%WinDir%", any case), with a trailing backslash; empty
  // for a token that matches no entry and for a folder that comes out empty.
  std::string GetSpecialFolderPath(const std::string& token);

  // The base folder followed directly by the part of the target text after its first
  // backslash (the whole target text when it holds none).
  static std::string MakeReadyPath(const std::string& base, const std::string& targetSpec);

  // Resolves one target text against the base folder and updates the base folder when the
  // target text begins with a placeholder.
  TTarget ResolveTargetSpec(const std::string& targetSpec);

  // The text with its first placeholder replaced by the token's folder (an unknown token is
  // dropped); the text is unchanged when it holds no "%". The base folder is left alone.
  std::string ExpandFirstPlaceholder(const std::string& text);

  // Empty at the start of the run; the folder of the last placeholder met.
  const std::string& BaseFolder() const { return base_; }
  void ResetBaseFolder() { base_.clear(); }

 private:
  TFolderSource& source_;
  std::string base_;
};
