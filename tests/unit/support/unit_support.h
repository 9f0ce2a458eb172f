// Pieces that several unit test programs share: scratch folders, whole-file reads and writes,
// small ZIP archives made on the spot and a progress display that records what it was told.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "InstallContext.h"
#include "classes.h"

namespace unit {

// <TEMP>\<prefix><process id>: the scratch folder of this test program, made when missing.
std::string TempRoot(const std::string& prefix);
// A fresh folder below root, numbered per call (the profile functions cache files by name).
std::string NewFolder(const std::string& root, const std::string& name);

// Writes the bytes as the whole file; fails the test when the file cannot be made.
void WriteBytes(const std::string& path, const std::string& bytes);
// The whole file, or "<missing>" when it cannot be read.
std::string ReadBytes(const std::string& path);

// Little-endian numbers for hand-made archives.
void Put16(std::string& s, unsigned v);
void Put32(std::string& s, unsigned long v);
// A ZIP archive with stored (not deflated) entries of these names and contents.
std::string StoredZip(const std::vector<std::pair<std::string, std::string>>& entries);

// The list's items, each ended by "\n".
std::string Joined(const TStringList& l);
// The list's items.
std::vector<std::string> Lines(const TStringList& l);

// A progress display that records every call as "step:<text>", "item:<text>", "bar:<n>",
// "percent" and "repaint".
class RecordingDisplay : public TProgressDisplay {
 public:
  std::vector<std::string> events;
  void SetStepLine(const std::string& t) override;
  void SetItemLine(const std::string& t) override;
  void SetBarPosition(int p) override;
  void SwitchBarToPercent() override;
  void RepaintWindow() override;
  void Flush() override;
};

}  // namespace unit
