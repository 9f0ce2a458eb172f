// The installation context: the folders and objects that the installation run sets up in its
// first steps and that every later step reads, and the progress display the steps write to.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "TargetPaths.h"
#include "classes.h"
#include "inifiles.h"
#include "registry.h"

class TZipMaster;

// What the installation window shows of the run. The run processes no messages between its
// steps, so the display paints every change itself, at most once per screen frame, and all of it
// when the run calls Flush.
class TProgressDisplay {
 public:
  virtual ~TProgressDisplay() = default;
  // The step line (what the run does) and the item line (what it does it with).
  virtual void SetStepLine(const std::string& text) = 0;
  virtual void SetItemLine(const std::string& text) = 0;
  // Moves the gradient bar and paints it at once.
  virtual void SetBarPosition(int position) = 0;
  // Ends the activity animation; from here the bar shows a percentage (0 to 100, one colour),
  // keeping its position until the file step moves it.
  virtual void SwitchBarToPercent() = 0;
  // Paints the whole installation window at once.
  virtual void RepaintWindow() = 0;
  // Paints at once what the run has changed and not yet painted: the end of a step, a wait or a
  // box must find the window showing what the run did last.
  virtual void Flush() {}
};

// The list-file byte constant: every character of the stored list file is its plain code plus
// this value, modulo 256. The program that prepares the archives uses the same value.
constexpr unsigned char ListFileKey = 0x35;

struct TInstallContext {
  // The Windows folder as the system reports it, without a trailing backslash.
  std::string WindowsFolder;
  // Windows folder + "\Temp\velq_inst": where the split archive is joined and the list file and
  // the component programs are unpacked.
  std::string WorkFolder;
  // The folder of the running setup program, with a trailing backslash.
  std::string SetupFolder;
  // The folder holding Setup.szp: the setup folder, or the work folder (with a trailing
  // backslash) when the media are split.
  std::string ArchiveFolder;

  // The destination folder and the program group label as the summary page shows them; read
  // whenever a step needs them.
  std::function<std::string()> Destination;
  std::function<std::string()> ProgramGroupLabel;
  // The user name and company as the summary page shows them (the application key's values).
  std::function<std::string()> UserName;
  std::function<std::string()> UserCompany;

  // Setup.inf beside the setup program, read at the moment a step needs a value.
  std::unique_ptr<TIniFile> ControlFile;
  // One registry accessor for the whole run; each step sets the root and opens its key.
  std::unique_ptr<TRegistry> Registry;
  // The lines of the uninstall record, saved as <destination>\Uninstall.inf at the end.
  TStringList Record;
  // The list file's lines while it is decoded, then the extra-files list (ExFile<n> lines).
  TStringList Scratch;
  // The decoded list file, read once in the list-file step (nothing else writes it during the
  // run) and kept until the clean-up.
  std::unique_ptr<TMemIniFile> ListFile;
  // Number of payload files N (the list file's FileCount) and of ExFile lines made so far.
  int FileCount = 0;
  int ExtraFileCount = 0;

  // The installed file whose icon the Windows uninstall entry names, or "[Velkin]" for none;
  // worked out in the clean-up block, used by the registry step.
  std::string DisplayIconPath;

  // Where the placeholders' folders come from, and the resolution with its base folder.
  std::unique_ptr<TFolderSource> Folders;
  std::unique_ptr<TTargetPaths> Paths;

  TProgressDisplay* Display = nullptr;
  TZipMaster* Zip = nullptr;

  std::string ArchivePath() const { return ArchiveFolder + "Setup.szp"; }
  std::string ListFilePath() const { return WorkFolder + "\\(listfile)"; }
};
