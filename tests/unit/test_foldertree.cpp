// The drive-and-folder tree on real folders, and the destination page's proposed path built from
// the folder picked in it.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "Globals.h"
#include "Ziel.h"
#include "application.h"
#include "foldertree.h"
#include "forms.h"

namespace {

// The process id in the name keeps runs that happen at the same time apart. CreateDirectoryA fails
// without harm when the folder already exists.
std::string TempRoot() {
  char buf[MAX_PATH];
  GetTempPathA(MAX_PATH, buf);
  std::string base = buf;
  // The guard adds the backslash in case the temp path lacks one.
  if (base.back() != '\\') base += '\\';
  std::string root = base + "velkin_foldertree_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(root.c_str(), nullptr);
  return root;
}

// Goes depth first: files are deleted, subfolders are removed recursively, and the folder itself
// comes last, because RemoveDirectoryA works only on an empty folder.
void RemoveTree(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string n = fd.cFileName;
      if (n == "." || n == "..") continue;
      std::string p = dir + "\\" + n;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(p);
      } else {
        DeleteFileA(p.c_str());
      }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(dir.c_str());
}

// Text longer than the MAX_PATH buffer comes back cut short, because cchTextMax limits what the
// control writes.
std::string ItemText(HWND tree, HTREEITEM item) {
  char buf[MAX_PATH] = {0};
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
  return buf;
}

// Only children already in the tree are returned, so a node has to be expanded before its folders
// show up.
std::vector<std::string> ChildTexts(HWND tree, HTREEITEM item) {
  std::vector<std::string> out;
  for (HTREEITEM c = TreeView_GetChild(tree, item); c; c = TreeView_GetNextSibling(tree, c)) {
    out.push_back(ItemText(tree, c));
  }
  return out;
}

// TRUE asks for the rectangle of the item's text only. Its centre, packed into an lParam, serves
// as the client point for the mouse messages. The item has to be visible for the rectangle to mean
// anything.
LPARAM CentreOf(HWND tree, HTREEITEM item) {
  RECT r{};
  TreeView_GetItemRect(tree, item, &r, TRUE);
  return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class TTreeForm : public TForm {
 public:
  TTreeForm() : TForm("TTreeTestForm", "Baum.", 400, 400) {}
  TLsDirTree21 Tree{this, "LsDirTree211", 0, 0, 400, 400};
};

class FolderTreeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = TempRoot();
    // Parents come before children in this list, because CreateDirectoryA makes only the last part
    // of a path. a.txt is a file that must never show up as a node.
    for (const char* d : {"b", "A", "c", "A\\Deep", "A\\Deep\\Er"}) {
      CreateDirectoryA((root_ + "\\" + d).c_str(), nullptr);
    }
    HANDLE f = CreateFileA((root_ + "\\a.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(f);
  }
  static void TearDownTestSuite() { RemoveTree(root_); }
  void SetUp() override {
    app.Initialize();
    app.SetTitle("Velkin");
    form.Show();
    // Records the button code of each release (0 left, 1 right, 2 middle, as the expectations
    // show) and the key code of each key release.
    form.Tree.OnMouseUp = [this](int b, int, int) { mouseUps.push_back(b); };
    form.Tree.OnKeyUp = [this](WORD k) { keyUps.push_back(k); };
  }
  HWND tree() { return form.Tree.Handle(); }

  static std::string root_;
  TApplication app;
  TTreeForm form;
  std::vector<int> mouseUps;
  std::vector<WORD> keyUps;
};
std::string FolderTreeTest::root_;

// Before any path is opened nothing is picked, so SelectedPath is empty.
TEST_F(FolderTreeTest, ComputerNodeHoldsTheDrives) {
  HTREEITEM top = TreeView_GetRoot(tree());
  EXPECT_EQ(ItemText(tree(), top), "Arbeitsplatz");
  std::vector<std::string> drives = ChildTexts(tree(), top);
  EXPECT_NE(std::find(drives.begin(), drives.end(), "C:"), drives.end());
  EXPECT_EQ(form.Tree.SelectedPath(), "");
}

TEST_F(FolderTreeTest, OpeningAnExistingPathSelectsItsNodeAndPicksIt) {
  struct Case {
    std::string typed, picked;
  } cases[] = {
      {root_ + "\\A\\Deep", root_ + "\\A\\Deep\\"},
      {root_ + "\\A\\Deep\\", root_ + "\\A\\Deep\\"},
      {root_ + "\\b", root_ + "\\b\\"},
      {"C:\\", "C:\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    form.Tree.OpenPath(c.typed);
    EXPECT_EQ(form.Tree.SelectedPath(), c.picked);
    // The node path is compared without regard to case.
    EXPECT_EQ(lstrcmpiA(form.Tree.SelectedNodePath().c_str(), c.picked.c_str()), 0)
        << form.Tree.SelectedNodePath();
  }
  // Opening a path from code fires neither mouse nor key events.
  EXPECT_TRUE(mouseUps.empty());
  EXPECT_TRUE(keyUps.empty());
}

TEST_F(FolderTreeTest, PathsThatNameNoFolderChangeNothing) {
  form.Tree.OpenPath(root_ + "\\A");
  const std::string before = form.Tree.SelectedPath();
  HTREEITEM selected = TreeView_GetSelection(tree());
  // A path that is empty, a bare drive letter, a lone backslash, a missing folder, a file or a
  // drive that does not exist leaves both the pick and the selection as they were.
  for (const std::string& p : {std::string(), std::string("C"), std::string("\\"),
                               root_ + "\\fehlt", root_ + "\\a.txt", std::string("Q:\\x\\y")}) {
    SCOPED_TRACE(p);
    form.Tree.OpenPath(p);
    EXPECT_EQ(form.Tree.SelectedPath(), before);
    EXPECT_EQ(TreeView_GetSelection(tree()), selected);
  }
}

TEST_F(FolderTreeTest, FoldersAreSortedWithoutCaseAndWithoutFiles) {
  form.Tree.OpenPath(root_);
  HTREEITEM node = TreeView_GetSelection(tree());
  TreeView_Expand(tree(), node, TVE_EXPAND);
  // The folders were created in the order b, A, c, so this order shows that the tree sorts them.
  // The file a.txt is not listed.
  EXPECT_EQ(ChildTexts(tree(), node), (std::vector<std::string>{"A", "b", "c"}));
}

TEST_F(FolderTreeTest, LeftClickPicksTheNodeAndEveryReleaseFiresMouseUp) {
  form.Tree.OpenPath(root_);
  HTREEITEM node = TreeView_GetSelection(tree());
  TreeView_Expand(tree(), node, TVE_EXPAND);
  HTREEITEM c = TreeView_GetChild(tree(), node);
  c = TreeView_GetNextSibling(tree(), TreeView_GetNextSibling(tree(), c));  // "c"
  ASSERT_EQ(ItemText(tree(), c), "c");

  // Right and middle clicks fire the event but pick nothing.
  LPARAM at = CentreOf(tree(), c);
  SendMessageA(tree(), WM_RBUTTONDOWN, MK_RBUTTON, at);
  SendMessageA(tree(), WM_RBUTTONUP, 0, at);
  SendMessageA(tree(), WM_MBUTTONDOWN, MK_MBUTTON, at);
  SendMessageA(tree(), WM_MBUTTONUP, 0, at);
  EXPECT_EQ(form.Tree.SelectedPath(), root_ + "\\");

  SendMessageA(tree(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(tree(), WM_LBUTTONUP, 0, at);
  EXPECT_EQ(lstrcmpiA(form.Tree.SelectedPath().c_str(), (root_ + "\\c\\").c_str()), 0)
      << form.Tree.SelectedPath();
  // Right, middle and left releases are all reported, in the order they happened, but only the
  // left click picks "c".
  EXPECT_EQ(mouseUps, (std::vector<int>{1, 2, 0}));

  // A release where no node is, and a left click on the computer node.
  SendMessageA(tree(), WM_LBUTTONUP, 0, MAKELPARAM(390, 390));
  EXPECT_EQ(mouseUps.size(), 4u);
  EXPECT_EQ(lstrcmpiA(form.Tree.SelectedPath().c_str(), (root_ + "\\c\\").c_str()), 0);
  HTREEITEM top = TreeView_GetRoot(tree());
  TreeView_EnsureVisible(tree(), top);
  at = CentreOf(tree(), top);
  SendMessageA(tree(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(tree(), WM_LBUTTONUP, 0, at);
  // Picking the computer node clears the pick.
  EXPECT_EQ(form.Tree.SelectedPath(), "");
}

TEST_F(FolderTreeTest, EnterPicksTheSelectedNodeAndKeyReleasesFireKeyUp) {
  form.Tree.OpenPath(root_ + "\\A");
  HTREEITEM a = TreeView_GetSelection(tree());
  TreeView_Expand(tree(), a, TVE_EXPAND);
  // Selecting by program (as the arrow keys do) does not pick.
  TreeView_SelectItem(tree(), TreeView_GetChild(tree(), a));
  EXPECT_EQ(form.Tree.SelectedPath(), root_ + "\\A\\");
  form.Tree.SetFocus();
  SendMessageA(tree(), WM_KEYDOWN, VK_RETURN, 0);
  SendMessageA(tree(), WM_KEYUP, VK_RETURN, 0);
  EXPECT_EQ(lstrcmpiA(form.Tree.SelectedPath().c_str(), (root_ + "\\A\\Deep\\").c_str()), 0);
  EXPECT_EQ(keyUps, (std::vector<WORD>{VK_RETURN}));
}

// A company made only of blanks is left out, "%s" is kept as written, a trailing blank before a
// backslash is dropped, and with neither company nor title the result has no trailing backslash.
TEST(ProposedPathTest, PickedFolderCompanyAndTitle) {
  struct Case {
    const char *picked, *company, *title, *expected;
  } cases[] = {
      {"C:\\Programme\\", "Firma", "Anwendung 1.0", "C:\\Programme\\Firma\\Anwendung 1.0"},
      {"C:\\Programme\\", "", "Anwendung 1.0", "C:\\Programme\\Anwendung 1.0"},
      {"C:\\Programme\\", " \t ", "Anwendung 1.0", "C:\\Programme\\Anwendung 1.0"},
      {"C:\\Programme\\", "%s", "%s 2.0", "C:\\Programme\\%s\\%s 2.0"},
      {"D:\\", "Firma", "Anwendung 1.0", "D:\\Firma\\Anwendung 1.0"},
      {"C:\\Programme\\", "Firma", "", "C:\\Programme\\Firma"},
      {"C:\\Programme\\", "", "", "C:\\Programme"},
      {"C:\\Mit Blank \\", "Firma", "App", "C:\\Mit Blank\\Firma\\App"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProposedPath(c.picked, c.company, c.title), c.expected) << c.picked << "|"
                                                                       << c.company;
  }
}

class DestinationPageTest : public FolderTreeTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so the application is initialised before the page is created. The
    // page reads the globals Settings.Company and DisplayTitle.
    FolderTreeTest::SetUp();
    page = new TSchritt4();
    Settings.Company = "Firma";
    DisplayTitle = "Anwendung 1.0";
  }
  void TearDown() override { delete page; }
  TSchritt4* page = nullptr;
};

TEST_F(DestinationPageTest, ProposalFollowsThePickedFolder) {
  // Nothing picked yet: the field keeps its text.
  page->Edit1.SetText("frei");
  // Nothing has been picked in the page's own tree yet, so the field keeps its text.
  page->Pfaderstellung();
  EXPECT_EQ(page->Edit1.Text(), "frei");

  page->LsDirTree211.OpenPath(root_ + "\\b");
  page->Pfaderstellung();
  EXPECT_EQ(page->Edit1.Text(), root_ + "\\b\\Firma\\Anwendung 1.0");

  page->LsDirTree211.OpenPath("C:\\");
  // The company is cleared after picking, and the proposal then skips it: "C:\\" plus the title.
  Settings.Company = "";
  page->Pfaderstellung();
  EXPECT_EQ(page->Edit1.Text(), "C:\\Anwendung 1.0");
}

TEST_F(DestinationPageTest, TypingOpensExistingFoldersOnly) {
  page->LsDirTree211.OpenPath(root_ + "\\b");
  struct Case {
    std::string typed, picked;
  } cases[] = {
      {root_ + "\\A\\Deep\\Er", root_ + "\\A\\Deep\\Er\\"},
      {root_ + "\\gibt es nicht", root_ + "\\A\\Deep\\Er\\"},
      {"C", root_ + "\\A\\Deep\\Er\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    page->Edit1.SetText(c.typed);
    // A key release in the field opens the typed text only when it names an existing folder.
    // Otherwise the pick stays on the last folder that existed.
    SendMessageA(page->Edit1.Handle(), WM_KEYUP, 'X', 0);
    EXPECT_EQ(page->LsDirTree211.SelectedPath(), c.picked);
    EXPECT_EQ(page->Edit1.Text(), c.typed);  // the typed text is never rewritten by typing
  }
  // A key released in the tree rebuilds the proposal from the picked folder.
  SendMessageA(page->LsDirTree211.Handle(), WM_KEYUP, VK_SHIFT, 0);
  EXPECT_EQ(page->Edit1.Text(), root_ + "\\A\\Deep\\Er\\Firma\\Anwendung 1.0");
}

TEST_F(DestinationPageTest, ShowingThePageRebuildsTheProposal) {
  page->LsDirTree211.OpenPath(root_ + "\\c");
  page->Edit1.SetText("getippt");
  // Showing the page overwrites the typed text with the proposal.
  page->Show();
  EXPECT_EQ(page->Edit1.Text(), root_ + "\\c\\Firma\\Anwendung 1.0");
  page->Hide();
}

}  // namespace
