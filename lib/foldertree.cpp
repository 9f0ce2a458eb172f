/*
 * Shows the drives and their folders in a tree view. Each item carries a heap-allocated Node (a
 * path and a filled flag) in its lParam; nodes_ owns these and the destructor frees them. The
 * constructor adds the computer node and one node per drive. Fill reads a node's sub-folders from
 * disk when the node is first expanded, either through the TVN_ITEMEXPANDING notification or
 * through FindChild while OpenPath walks a path part by part. The window procedure handles the
 * mouse buttons itself, so picking and OnMouseUp happen on release; selectedPath_ changes only in
 * Pick and OpenPath.
 */
#include "foldertree.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

namespace {

bool FolderExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  // A file and a missing path both give false.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string WithBackslash(const std::string& s) {
  // Example: "C:" becomes "C:\", and "C:\" is returned unchanged.
  if (!s.empty() && s.back() == '\\') return s;
  return s + "\\";
}

// The names of a folder's sub-folders, sorted without regard to case.
std::vector<std::string> SubFolders(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((WithBackslash(folder) + "*").c_str(), &fd);
  // A folder that cannot be listed gives an empty list, and Fill then removes the node's button.
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    std::string n = fd.cFileName;
    // The "." and ".." entries name the folder itself and its parent, not sub-folders.
    if (n == "." || n == "..") continue;
    names.push_back(n);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) < 0;
  });
  return names;
}

// Splits "C:\A\B\" into "C:" and the parts "A", "B".
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    // Both separators count, and runs of them give no empty parts. A leading "\\server" therefore
    // yields "server" as the first part, and no drive node matches it.
    if (c == '\\' || c == '/') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

}  // namespace

TLsDirTree21::TLsDirTree21(TWinControl* parent, const std::string& name, int left, int top,
                           int width, int height)
    : TWinControl(parent, name) {
  InitBounds(left, top, width, height);
  color_ = clWindow;
  // The selection stays visible while another control has the focus; no drag and drop.
  CreateHandle(WC_TREEVIEWA,
               TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                   TVS_DISABLEDRAGDROP | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL,
               WS_EX_CLIENTEDGE);

  computer_ = AddNode(TVI_ROOT, "Arbeitsplatz", std::string(), true);
  Node* top_node = NodeOf(computer_);
  // The list holds NUL-terminated roots and ends with an empty string; the zero fill and the size
  // minus one keep that final terminator in place.
  char drives[512] = {0};
  DWORD n = GetLogicalDriveStringsA(sizeof drives - 1, drives);
  // n is the length written. Zero means the call failed, and a value that does not fit means the
  // buffer was too small; in both cases no drive is added.
  if (n > 0 && n < sizeof drives) {
    for (const char* d = drives; *d; d += lstrlenA(d) + 1) {
      std::string root = d;  // "C:\"
      // "C:\" is shown as "C:", the same text SplitPath gives as a first part, which FindChild
      // compares against.
      std::string text = root.substr(0, 2);
      AddNode(computer_, text, WithBackslash(root), true);
    }
  }
  // The drives are already added, so Fill must never read the computer node's empty path from
  // disk.
  top_node->filled = true;
  TreeView_Expand(hwnd_, computer_, TVE_EXPAND);
}

TLsDirTree21::~TLsDirTree21() {
  for (Node* n : nodes_) delete n;
}

HTREEITEM TLsDirTree21::AddNode(HTREEITEM parent, const std::string& text,
                                const std::string& path, bool mayHaveChildren) {
  // nodes_ owns the node until the destructor, so the item's lParam stays valid for the tree's
  // lifetime.
  Node* node = new Node{path, false};
  nodes_.push_back(node);
  TVINSERTSTRUCTA ins{};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  ins.item.pszText = const_cast<char*>(text.c_str());
  ins.item.lParam = reinterpret_cast<LPARAM>(node);
  // Every folder node starts with a button before its contents are known; Fill clears the button
  // when the folder turns out to have no sub-folders.
  ins.item.cChildren = mayHaveChildren ? 1 : 0;
  return reinterpret_cast<HTREEITEM>(
      SendMessageA(hwnd_, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

TLsDirTree21::Node* TLsDirTree21::NodeOf(HTREEITEM item) const {
  if (!item) return nullptr;
  TVITEMA it{};
  it.mask = TVIF_PARAM;
  it.hItem = item;
  // A failed lookup, for example of a null or stale item, gives null instead of reading lParam.
  if (!SendMessageA(hwnd_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it))) return nullptr;
  return reinterpret_cast<Node*>(it.lParam);
}

// Reads a node's sub-folders from disk the first time it is expanded.
void TLsDirTree21::Fill(HTREEITEM item) {
  Node* node = NodeOf(item);
  if (!node || node->filled) return;
  // The node is marked before the read, so a folder that is empty or cannot be read is not read
  // again at the next expansion.
  node->filled = true;
  std::vector<std::string> names = SubFolders(node->path);
  // A child's path appends its name to the parent's backslash-ended path: "C:\" + "Windows" + "\"
  // gives "C:\Windows\".
  for (const std::string& n : names) AddNode(item, n, node->path + n + "\\", true);
  if (names.empty()) {
    TVITEMA it{};
    it.mask = TVIF_CHILDREN;
    it.hItem = item;
    it.cChildren = 0;
    SendMessageA(hwnd_, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  }
}

HTREEITEM TLsDirTree21::FindChild(HTREEITEM parent, const std::string& text) {
  // The parent's children exist only once it has been filled, so it is filled before the search.
  Fill(parent);
  char buf[MAX_PATH + 1];
  for (HTREEITEM c = TreeView_GetChild(hwnd_, parent); c; c = TreeView_GetNextSibling(hwnd_, c)) {
    TVITEMA it{};
    it.mask = TVIF_TEXT;
    it.hItem = c;
    it.pszText = buf;
    it.cchTextMax = sizeof buf;
    buf[0] = 0;
    SendMessageA(hwnd_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    // The match ignores case, because the given path may differ in case from the names on disk.
    if (lstrcmpiA(buf, text.c_str()) == 0) return c;
  }
  return nullptr;
}

void TLsDirTree21::OpenPath(const std::string& path) {
  // Example: "C:\Windows" splits into "C:" and "Windows". The loop finds C: under the computer,
  // expands the computer and selects C:. It then finds Windows under C:, expands C: and selects
  // Windows.
  if (path.size() <= 1 || !FolderExists(path)) return;
  std::vector<std::string> parts = SplitPath(path);
  if (parts.empty()) return;
  HTREEITEM item = computer_;
  for (const std::string& part : parts) {
    HTREEITEM child = FindChild(item, part);
    if (!child) return;  // a part without a node (relative or network path): stop here
    TreeView_Expand(hwnd_, item, TVE_EXPAND);
    item = child;
    TreeView_SelectItem(hwnd_, item);
  }
  TreeView_EnsureVisible(hwnd_, item);
  // The stored path is the caller's text with a backslash added, not the node's own path text.
  selectedPath_ = WithBackslash(path);
}

std::string TLsDirTree21::SelectedNodePath() const {
  Node* n = NodeOf(TreeView_GetSelection(hwnd_));
  return n ? n->path : std::string();
}

void TLsDirTree21::Pick(HTREEITEM item) {
  Node* n = NodeOf(item);
  if (n) selectedPath_ = n->path;
}

void TLsDirTree21::FireMouseUp(int button, LPARAM lp) {
  MouseUp(button, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
}

LRESULT TLsDirTree21::Notify(NMHDR* hdr) {
  // Both character-set codes are accepted. The action and itemNew.hItem fields read here lie at
  // the same offsets in both structure variants.
  if (hdr->code == TVN_ITEMEXPANDINGA || hdr->code == TVN_ITEMEXPANDINGW) {
    auto* nm = reinterpret_cast<NMTREEVIEWA*>(hdr);
    // Collapsing needs no disk read.
    if (nm->action & TVE_EXPAND) Fill(nm->itemNew.hItem);
  }
  return 0;
}

LRESULT TLsDirTree21::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    // The tree view's own button handling tracks the mouse in a loop of its own and swallows the
    // release; the clicks are handled here instead, so that every release reaches OnMouseUp.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // The tree's own button-down handling is bypassed here, so focus and capture are taken by
      // hand; the capture keeps the release coming to this window even when the mouse leaves it.
      SetFocus();
      SetCapture(hwnd_);
      if (msg == WM_LBUTTONDOWN) {
        TVHITTESTINFO ht{};
        ht.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        HTREEITEM item = TreeView_HitTest(hwnd_, &ht);
        // Only the plus/minus button acts on press; a click on the label picks the folder on
        // release.
        if (item && (ht.flags & TVHT_ONITEMBUTTON)) TreeView_Expand(hwnd_, item, TVE_TOGGLE);
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      if (GetCapture() == hwnd_) ReleaseCapture();
      if (msg == WM_LBUTTONUP) {
        TVHITTESTINFO ht{};
        ht.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        HTREEITEM item = TreeView_HitTest(hwnd_, &ht);
        // A release on an item's label selects and picks it. A release elsewhere picks nothing but
        // still fires OnMouseUp below.
        if (item && (ht.flags & TVHT_ONITEM)) {
          TreeView_SelectItem(hwnd_, item);
          Pick(item);
        }
      }
      // Button numbers are 0 for left, 1 for right and 2 for middle, the same as
      // TWinControl::WndProc uses.
      FireMouseUp(msg == WM_LBUTTONUP ? 0 : msg == WM_RBUTTONUP ? 1 : 2, lp);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      TVHITTESTINFO ht{};
      ht.pt = POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      HTREEITEM item = TreeView_HitTest(hwnd_, &ht);
      if (item && (ht.flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON))) {
        TreeView_Expand(hwnd_, item, TVE_TOGGLE);
      }
      // Captures the mouse so that the release following the double click reaches this window,
      // even if the mouse has left it.
      SetCapture(hwnd_);
      return 0;
    }
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      SetCapture(hwnd_);
      return 0;
    case WM_CONTEXTMENU:
      return 0;  // no context menu
    case WM_GETDLGCODE:
      // Asks the dialog manager to pass arrow keys and characters to the tree instead of using
      // them to move between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (wp == VK_RETURN) {
        // Enter picks the node chosen with the keyboard; arrow keys only change the selection and
        // do not pick.
        Pick(TreeView_GetSelection(hwnd_));
        return 0;
      }
      break;
    case WM_CHAR:
      if (wp == '\r') return 0;  // no beep for Enter
      break;
    default:
      break;
  }
  return TWinControl::WndProc(msg, wp, lp);
}
