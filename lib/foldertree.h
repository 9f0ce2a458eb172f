// A drive-and-folder tree over the common controls' tree view: a top node for the computer, the
// drives under it and the folders under each drive, read from disk when a node is first expanded.
// The picked folder (SelectedPath) changes only when the user clicks a folder's node or presses
// Enter on the selected node, or when a path is opened by program.
#pragma once

#include <string>
#include <vector>

#include <windows.h>
#include <commctrl.h>

#include "forms.h"

class TLsDirTree21 : public TWinControl {
 public:
  TLsDirTree21(TWinControl* parent, const std::string& name, int left, int top, int width,
               int height);
  ~TLsDirTree21() override;

  // The folder picked last, with a trailing backslash ("C:\Programme\", "D:\"). Empty until a
  // folder is picked or opened; the computer node gives an empty text.
  std::string SelectedPath() const { return selectedPath_; }

  // Expands and selects the nodes along an existing folder path, drive first, and makes it the
  // picked folder (with a trailing backslash). Does nothing for an empty or one-character text or
  // a text that names no existing folder. Fires no mouse or key event.
  void OpenPath(const std::string& path);

  // The text of the selected node and its folder path (empty for the computer node).
  std::string SelectedNodePath() const;

  // OnMouseUp (any button released over the tree) and OnKeyUp (any key released while the tree
  // has the focus) are the events of TControl.

  LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

 protected:
  LRESULT Notify(NMHDR* hdr) override;

 private:
  struct Node {
    std::string path;  // folder path with a trailing backslash; empty for the computer node
    bool filled;
  };
  HTREEITEM AddNode(HTREEITEM parent, const std::string& text, const std::string& path,
                    bool mayHaveChildren);
  Node* NodeOf(HTREEITEM item) const;
  void Fill(HTREEITEM item);
  HTREEITEM FindChild(HTREEITEM parent, const std::string& text);
  void Pick(HTREEITEM item);
  void FireMouseUp(int button, LPARAM lp);

  HTREEITEM computer_ = nullptr;
  std::vector<Node*> nodes_;
  std::string selectedPath_;
  bool releaseHandled_[3] = {false, false, false};
};
