// TShellLink: one shell link object of the Windows shell (a ".lnk" shortcut), made through the
// shell's link class and worked through IShellLinkA and IPersistFile.
//
// COM must be initialised on the calling thread (the application object does so as a
// single-threaded apartment). The object owns its interfaces and releases them when it goes.
#pragma once

#include <string>

struct IShellLinkA;
struct IPersistFile;

class TShellLink {
public:
  // Creates the link object; throws EOSError with the system's text when the shell cannot
  // make one (COM not initialised, class not registered).
  TShellLink();
  ~TShellLink();
  TShellLink(const TShellLink&) = delete;
  TShellLink& operator=(const TShellLink&) = delete;

  // The parts of the shortcut. Their results are returned, but a link that cannot take a part
  // is still a link: callers that do not care may ignore them.
  bool SetPath(const std::string& path);
  bool SetArguments(const std::string& args);
  bool SetWorkingDirectory(const std::string& dir);
  bool SetDescription(const std::string& text);

  // Writes the link to a file (the name is handed to the shell as a wide string, converted from
  // the ANSI code page); the object does not take the file as its own. False when the file
  // could not be written, for example because its folder does not exist.
  bool Save(const std::string& fileName);
  // Reads a link file into this object; false when it cannot be read.
  bool Load(const std::string& fileName);

  // What the link holds (the target path as stored, without resolving it).
  std::string Path() const;
  std::string Arguments() const;
  std::string WorkingDirectory() const;
  std::string Description() const;

private:
  IShellLinkA* link_ = nullptr;
  IPersistFile* file_ = nullptr;
};
