// TZipMaster: the ZIP component of the setup program. It holds one current archive (its
// directory read when ZipFileName is set), a list of entry names and a base folder, and extracts
// the listed entries into that folder under their plain names. Problems are reported in the
// component's own message box (unless Unattended) and never stop the caller.
//
// Entry names in FSpecArgs are matched against the stored names: '/' and '\' count the same,
// letters match regardless of case (as the Windows file system does), an exact spelling wins.
// No wildcards. An entry stored with folders is written under its last name component only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zipreader.h"

// Message numbers of the component's own messages ("Error <n>: <text>").
enum TZipErrorCode {
  ZE_NONE = 0,
  ZE_ARCHIVE_NOT_FOUND = 10002,   // "Archive not found: <path>"
  ZE_ARCHIVE_UNREADABLE = 10003,  // "Cannot open archive: <path>"
  ZE_DAMAGED_DIRECTORY = 10004,   // "Damaged archive directory: <path>"
  ZE_ZIP64 = 10005,               // "ZIP64 archives are not supported: <path>"
  ZE_MULTI_DISK = 10006,          // "Multi-disk archives are not supported: <path>"
  ZE_NO_ARCHIVE = 10007,          // "No archive specified"
  ZE_TARGET_NOT_FOUND = 10008,    // "Target folder not found: <folder>"
  ZE_UNSAFE_NAME = 10010,         // "Unsafe entry name refused: <name>"
  ZE_UNSUPPORTED_METHOD = 10011,  // "Unsupported compression method <m>: <name>"
  ZE_ENCRYPTED = 10012,           // "Encrypted entry not supported: <name>"
  ZE_DAMAGED_ENTRY = 10013,       // "Damaged entry: <name>"
  ZE_CRC_ERROR = 10014,           // "CRC error in entry: <name>"
  ZE_CREATE_FILE = 10015,         // "Cannot create file: <path>"
  ZE_WRITE_FILE = 10016,          // "Cannot write file: <path>"
  ZE_BUSY = 10017,                // "Extraction already in progress"
};

class TZipMaster {
 public:
  TZipMaster();
  ~TZipMaster();
  TZipMaster(const TZipMaster&) = delete;
  TZipMaster& operator=(const TZipMaster&) = delete;

  // Kept for the program's start-up code; this engine is built in and needs no DLL.
  std::string DLLDirectory;

  // Makes the archive current and reads its directory at once (also when the name is the same
  // as before). A missing or damaged archive is reported; an empty name clears the archive.
  void SetZipFileName(const std::string& path);
  std::string ZipFileName() const { return zipFileName_; }

  // Names of the entries to extract; emptied after an extraction that ran.
  std::vector<std::string> FSpecArgs;
  void AddFSpec(const std::string& name) { FSpecArgs.push_back(name); }
  void ClearFSpecs() { FSpecArgs.clear(); }

  // Target folder. When it exists, Extract makes it the process's current folder (and it stays
  // so). Empty: the current folder.
  std::string ExtrBaseDir;

  // true: problems are only recorded (LastErrorCode/LastErrorText), no message box.
  bool Unattended = false;

  // Called at every progress report: start and end of each entry and every ~64 KB written.
  // When not set, the component processes all pending window messages of the thread instead,
  // at most once per screen frame, so that the program's windows stay responsive during a long
  // extraction.
  std::function<void()> OnProgress;

  // Extracts every entry named in FSpecArgs that the current archive holds into ExtrBaseDir,
  // overwriting files of the same name. Names the archive does not hold are skipped silently.
  // Returns the number of files written.
  int Extract();
  // The size of the files that the latest Extract wrote, in bytes.
  uint64_t BytesWritten() const { return bytesWritten_; }

  // The archive file stays open from one extraction to the next while it is unchanged on disk
  // (its size and time); this closes it now, for example before the program deletes it or the
  // folder that holds it. The archive stays current.
  void CloseArchive();

  std::string VersionText() const { return "1.60 L"; }

  // The last problem of the latest SetZipFileName or Extract (ZE_NONE when there was none),
  // and how many problems that call had.
  int LastErrorCode() const { return lastErrorCode_; }
  const std::string& LastErrorText() const { return lastErrorText_; }
  int ErrorCount() const { return errorCount_; }

  // Entries of the current archive (empty when none is loaded).
  const std::vector<zipreader::Entry>& Entries() const;
  // How often an archive directory has been read (for diagnostics and tests).
  int DirectoryReads() const { return directoryReads_; }

 private:
  struct Loaded;    // a directory read, with the file's size and time when it was read
  struct OpenFile;  // the archive opened for reading
  bool OpenArchive();
  bool ReadDirectory(const OpenFile& f);
  void ReportError(int code, const std::string& text);
  void ResetErrors();
  void Progress();
  bool ExtractOne(const Loaded& archive, const zipreader::Entry& e, const OpenFile& f,
                  const std::string& base);

  std::string zipFileName_;
  std::shared_ptr<Loaded> loaded_;
  std::shared_ptr<OpenFile> open_;
  // When window messages were last looked for at a progress report (milliseconds).
  long long lastPump_ = 0;
  int lastErrorCode_ = ZE_NONE;
  std::string lastErrorText_;
  int errorCount_ = 0;
  int directoryReads_ = 0;
  uint64_t bytesWritten_ = 0;
  bool busy_ = false;
};
