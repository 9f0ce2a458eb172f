// A folder list box: the drive, the folders along the current folder's path (the current folder
// is the selected entry) and then the current folder's sub-folders, sorted by name without regard
// to case in the user's locale; hidden and system folders are left out.
#pragma once

#include <string>

#include "controls.h"

class TDirectoryListBox : public TListBox {
 public:
  // Starts on the process's current folder.
  TDirectoryListBox(TWinControl* parent, const std::string& name, int left, int top, int width,
                    int height);
  const std::string& Directory() const { return directory_; }
  // Moves the list to a folder; raises an Exception when it cannot be entered.
  void SetDirectory(const std::string& folder);

 private:
  std::string directory_;
};
