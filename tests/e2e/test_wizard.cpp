// The wizard of the real setup program: page orders, the summary, the program-folder page's
// no-shortcuts box, the destination page's proposed path and the quit prompt on every page.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "driver.h"
#include "scenario.h"

using namespace e2e;

namespace {

// Memory in the setup program's process, for the tree view messages that take pointers.
class RemoteBuffer {
 public:
  // Opens the window's owning process with only the rights to allocate, read and write its memory,
  // then commits one 4096-byte read-write page there. The tree view messages below pass pointers
  // that the control uses inside its own process, so the structures it reads and fills must live
  // in that page.
  explicit RemoteBuffer(HWND w) {
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process_) Fail("Prozess nicht zugänglich");
    mem_ = static_cast<char*>(
        VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  }
  // Size 0 with MEM_RELEASE frees the whole page; it runs before CloseHandle because the free
  // needs the process handle.
  ~RemoteBuffer() {
    VirtualFreeEx(process_, mem_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }
  // The returned address is valid only inside the other process; it goes into messages and remote
  // structures and is never dereferenced here.
  char* At(size_t offset) const { return mem_ + offset; }
  void Write(size_t offset, const void* data, size_t n) const {
    WriteProcessMemory(process_, mem_ + offset, data, n, nullptr);
  }
  void Read(size_t offset, void* data, size_t n) const {
    ReadProcessMemory(process_, mem_ + offset, data, n, nullptr);
  }

 private:
  HANDLE process_ = nullptr;
  char* mem_ = nullptr;
};

// The page holds a TVITEMA at offset 0 and a 512-byte text buffer at offset 512, whose remote
// address goes into pszText. The first text byte is zeroed so an unfilled item reads back as "".
// Reading sizeof text - 1 bytes leaves the local array's last byte zero, so the result ends within
// 511 characters.
std::string NodeText(HWND tree, HTREEITEM item) {
  RemoteBuffer buf(tree);
  TVITEMA it{};
  it.mask = TVIF_TEXT;
  it.hItem = item;
  it.pszText = buf.At(512);
  it.cchTextMax = 512;
  buf.Write(0, &it, sizeof it);
  char zero = 0;
  buf.Write(512, &zero, 1);
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(buf.At(0)));
  char text[512] = {0};
  buf.Read(512, text, sizeof text - 1);
  return text;
}

// TVM_GETITEMRECT expects the item handle in the first bytes of the RECT it fills, hence the
// memcpy before the write. wParam TRUE asks for the rectangle of the item's text only. The centre
// is packed as client coordinates for mouse messages.
LPARAM NodeCentre(HWND tree, HTREEITEM item) {
  RemoteBuffer buf(tree);
  RECT r{};
  std::memcpy(&r, &item, sizeof item);
  buf.Write(0, &r, sizeof r);
  SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(buf.At(0)));
  buf.Read(0, &r, sizeof r);
  return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Walks only the direct children of the first root item and compares each node's text exactly,
// e.g. with "C:". Deeper levels and further roots are not searched, and every comparison opens a
// fresh RemoteBuffer.
HTREEITEM DriveNode(HWND tree, const std::string& drive) {
  HTREEITEM top = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  for (HTREEITEM c = reinterpret_cast<HTREEITEM>(
           SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(top)));
       c; c = reinterpret_cast<HTREEITEM>(
              SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(c)))) {
    if (NodeText(tree, c) == drive) return c;
  }
  Fail("Kein Laufwerk " + drive + " im Baum");
}

// Posts instead of sending, so the test does not wait for the control's handler. The down message
// carries its button's key-state flag, the up message none, and both use the same point.
void PostClick(HWND w, UINT down, UINT up, LPARAM at) {
  PostMessageA(w, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, at);
  PostMessageA(w, up, 0, at);
}

// Waits for the text first, then asserts, so a timeout still reports the text last seen.
void ExpectText(const Window& w, const std::string& text) {
  WaitUntil([&] { return w.Text() == text; }, 5000);
  EXPECT_EQ(w.Text(), text);
}

// The defaults leave out the licence and information pages. company is written verbatim as one
// whole line of Setup.inf, so a test can pass a blank value or a line that is no key at all.
struct Options {
  bool license = false, information = false;
  std::string company = "Company=Firma";
};

class Wizard {
 public:
  // Writes Setup.inf from the options plus both text files onto the medium, copies and starts the
  // setup program, and waits for the welcome page. Every Wizard therefore starts on TSchritt1.
  explicit Wizard(const Options& o) : medium_("wizard") {
    medium_.WriteLines("Setup.inf",
                       {"[Settings]", "AppName=Anwendung", "Version=1.0", o.company,
                        std::string("License=") + (o.license ? "True" : "False"),
                        std::string("Information=") + (o.information ? "True" : "False")});
    medium_.WriteLines("License.txt", {"Lizenztext"});
    medium_.WriteLines("Information.txt", {"Hinweise"});
    medium_.CopySetup();
    program_ = medium_.StartSetup();
    page_ = WaitWindow(program_, "TSchritt1", "Willkommen.");
  }
  Program& program() { return program_; }
  const Window& page() const { return page_; }
  std::string PageClass() const { return page_.ClassName(); }
  Window Control(const std::string& name) const { return page_.Named(name); }

  // Presses a button of the current page that leads to another page, and waits for it.
  void Go(const std::string& button) {
    // A copy, because Current replaces page_ while the wait runs.
    Window before = page_;
    Control(button).Click();
    // The wait needs both the old page hidden and a TSchritt window found by Current, which moves
    // page_ to it. The check after the wait tells a timeout from a real page change.
    WaitUntil([&] { return !before.Visible() && Current(); }, 10000);
    if (before.Visible()) Fail("Kein Seitenwechsel von " + before.Describe());
  }
  // Forward through the wizard's classes in visible order, not in class-number order.
  void Forward(const std::string& cls) {
    // At most eight Next presses, more than the seven pages of the longest order. The loop stops
    // as soon as the class matches, so a page already showing needs no press.
    for (int i = 0; i < 8 && PageClass() != cls; ++i) Go("Button2");
    if (PageClass() != cls) Fail("Seite " + cls + " nicht erreicht");
  }
  void Back(const std::string& cls) {
    // Like Forward but with Button4, so Back("TSchritt1") from TSchritt5 passes TSchritt6 and
    // TSchritt4 on the way.
    for (int i = 0; i < 8 && PageClass() != cls; ++i) Go("Button4");
    if (PageClass() != cls) Fail("Seite " + cls + " nicht erreicht");
  }

  // Answers the quit prompt that the last action asked for.
  void AnswerQuit(int button) {
    // Checks the title and text and that the buttons are exactly Yes then No, in that order,
    // before pressing the answer.
    MsgBox box = WaitMessageBox(program_);
    box.Expect("Setup beenden", kQuitText);
    EXPECT_EQ(box.ButtonIds(), (std::vector<int>{IDYES, IDNO}));
    box.Press(button);
  }
  void Quit() {
    // Button1 raises the quit prompt. WaitExit after Yes means no setup program outlives a test.
    Control("Button1").Click();
    AnswerQuit(IDYES);
    program_.WaitExit();
  }

 private:
  // rfind at position 0 is a prefix test. The first top-level window of the process whose class
  // begins with "TSchritt" becomes the current page.
  bool Current() {
    for (const Window& w : TopLevelWindows(program_.Pid())) {
      std::string cls = w.ClassName();
      if (cls.rfind("TSchritt", 0) == 0) {
        page_ = w;
        return true;
      }
    }
    return false;
  }
  Medium medium_;
  Program program_;
  Window page_;
};

// Yields an empty string when the value is missing; the destination test rejects that case up
// front.
std::string ProgramFilesDir() {
  auto v = ReadRegString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion",
                         "ProgramFilesDir");
  return v ? *v : std::string();
}

// TSchritt2 (licence) and TSchritt3 (information) appear only when their option is True. In every
// order TSchritt6 comes before TSchritt5.
TEST(Wizard, PageOrderForwardAndBack) {
  struct Case {
    bool license, information;
    std::vector<std::string> order;
  } cases[] = {
      {false, false, {"TSchritt1", "TSchritt4", "TSchritt6", "TSchritt5", "TSchritt7"}},
      {true, false, {"TSchritt1", "TSchritt2", "TSchritt4", "TSchritt6", "TSchritt5", "TSchritt7"}},
      {false, true, {"TSchritt1", "TSchritt3", "TSchritt4", "TSchritt6", "TSchritt5", "TSchritt7"}},
      {true, true,
       {"TSchritt1", "TSchritt2", "TSchritt3", "TSchritt4", "TSchritt6", "TSchritt5",
        "TSchritt7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.license) + "/" + std::to_string(c.information));
    Options o;
    o.license = c.license;
    o.information = c.information;
    Wizard w(o);
    std::vector<std::string> forward{w.PageClass()};
    // Starts at 1 because the first page is recorded before any press. order.size() - 1 presses of
    // Next reach the last page, and the same count of Back presses must retrace the list exactly
    // in reverse.
    for (size_t i = 1; i < c.order.size(); ++i) {
      w.Go("Button2");
      forward.push_back(w.PageClass());
    }
    EXPECT_EQ(forward, c.order);
    std::vector<std::string> back{w.PageClass()};
    for (size_t i = 1; i < c.order.size(); ++i) {
      w.Go("Button4");
      back.push_back(w.PageClass());
    }
    EXPECT_EQ(back, std::vector<std::string>(c.order.rbegin(), c.order.rend()));
    w.Quit();
  }
}

TEST(Wizard, SummaryShowsTheEntriesAgainAfterAChange) {
  Wizard w(Options{});
  w.Forward("TSchritt5");
  w.Control("Edit1").SetText("Erika Muster");
  w.Control("Edit2").SetText("");
  w.Forward("TSchritt7");
  // The proposal is Program Files, then the company, then AppName and Version from Setup.inf.
  // Label11 shows the program folder, which defaults to the company.
  const std::string dest = ProgramFilesDir() + "\\Firma\\Anwendung 1.0";
  struct Row {
    const char *label, *value;
  } first[] = {{"Label10", dest.c_str()}, {"Label11", "Firma"}, {"Label8", "Erika Muster"},
               {"Label9", ""}};
  for (const Row& r : first) EXPECT_EQ(w.Control(r.label).Text(), r.value) << r.label;

  // After changing the user page, the next visit to the summary must show the new Label8 and
  // Label9, while the destination and folder labels stay as before.
  w.Back("TSchritt5");
  w.Control("Edit1").SetText("Max Mustermann");
  w.Control("Edit2").SetText("Neue Firma GmbH");
  w.Go("Button2");
  Row second[] = {{"Label10", dest.c_str()}, {"Label11", "Firma"}, {"Label8", "Max Mustermann"},
                  {"Label9", "Neue Firma GmbH"}};
  for (const Row& r : second) EXPECT_EQ(w.Control(r.label).Text(), r.value) << r.label;
  w.Quit();
}

TEST(Wizard, NoShortcutsShowsKeinAndUncheckingRestoresTheName) {
  Wizard w(Options{});
  w.Forward("TSchritt6");
  Window name = w.Control("Edit1");
  Window list = w.Control("ListBox1");
  EXPECT_EQ(name.Text(), "Firma");
  name.SetText("Meine Gruppe");
  // Checking the box must empty and disable the name field and the list; ExpectText waits for the
  // emptied field instead of reading it at once.
  w.Control("CheckBox1").SetChecked(true);
  ExpectText(name, "");
  EXPECT_FALSE(name.Enabled());
  EXPECT_FALSE(list.Enabled());

  w.Forward("TSchritt7");
  EXPECT_EQ(w.Control("Label11").Text(), "(kein)");
  w.Back("TSchritt6");
  EXPECT_EQ(w.Control("Edit1").Text(), "");
  // Unchecking must bring back the name typed before the box was checked, not the default "Firma".
  w.Control("CheckBox1").SetChecked(false);
  ExpectText(w.Control("Edit1"), "Meine Gruppe");
  EXPECT_TRUE(w.Control("Edit1").Enabled());
  EXPECT_TRUE(w.Control("ListBox1").Enabled());
  w.Forward("TSchritt7");
  EXPECT_EQ(w.Control("Label11").Text(), "Meine Gruppe");
  w.Quit();
}

TEST(Wizard, DestinationProposalFromTreeCompanyAndTitle) {
  const std::string pf = ProgramFilesDir();
  ASSERT_FALSE(pf.empty());
  struct Case {
    std::string company, first, driveRoot;
  } cases[] = {
      {"Company=Firma", pf + "\\Firma\\Anwendung 1.0", "C:\\Firma\\Anwendung 1.0"},
      {"Company=   ", pf + "\\Anwendung 1.0", "C:\\Anwendung 1.0"},
      {"; no company key", pf + "\\%s\\Anwendung 1.0", "C:\\%s\\Anwendung 1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.company);
    Options o;
    o.company = c.company;
    Wizard w(o);
    w.Forward("TSchritt4");
    Window path = w.Control("Edit1");
    EXPECT_EQ(path.Text(), c.first);
    // Picking the drive root with the mouse.
    HWND tree = w.Control("LsDirTree211").Handle();
    PostClick(tree, WM_LBUTTONDOWN, WM_LBUTTONUP, NodeCentre(tree, DriveNode(tree, "C:")));
    ExpectText(path, c.driveRoot);
    w.Quit();
  }
}

TEST(Wizard, DestinationTypedFolders) {
  TempFolder existing("ziel");
  // A path inside the existing folder that is never created.
  const std::string missing = existing.Path("fehlt");
  Wizard w(Options{});
  w.Forward("TSchritt4");
  Window path = w.Control("Edit1");
  HWND tree = w.Control("LsDirTree211").Handle();

  struct Case {
    std::string typed;
    std::string afterRightClick;  // the proposal rebuilt from the tree's picked folder
  } cases[] = {
      {existing.Folder(), existing.Folder() + "\\Firma\\Anwendung 1.0"},
      {missing, existing.Folder() + "\\Firma\\Anwendung 1.0"},
      {"C", existing.Folder() + "\\Firma\\Anwendung 1.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    path.SetText(c.typed);
    Sleep(200);  // the key release is handled; the field must not change
    EXPECT_EQ(path.Text(), c.typed);
    // A right click at client point 5,5 must rebuild the proposal. All three cases expect the same
    // result, so typing an existing folder, a missing one or a bare letter leaves the base at
    // existing.Folder().
    PostClick(tree, WM_RBUTTONDOWN, WM_RBUTTONUP, MAKELPARAM(5, 5));
    ExpectText(path, c.afterRightClick);
  }

  // A typed existing folder goes on as it stands; coming back rebuilds the proposal.
  path.SetText(existing.Folder());
  // Same pause as in the loop, so the key release is handled before Next.
  Sleep(200);
  w.Forward("TSchritt7");
  EXPECT_EQ(w.Control("Label10").Text(), existing.Folder());
  w.Back("TSchritt4");
  EXPECT_EQ(w.Control("Edit1").Text(), existing.Folder() + "\\Firma\\Anwendung 1.0");
  w.Quit();
}

TEST(Wizard, QuitPromptAnsweredNoKeepsEveryPage) {
  Options o;
  o.license = true;
  o.information = true;
  Wizard w(o);
  // The name typed here gives TSchritt5's Edit1 a value the prompt could lose. Back to TSchritt1
  // then starts the round at the first page.
  w.Forward("TSchritt5");
  w.Control("Edit1").SetText("Erika");
  w.Back("TSchritt1");
  const std::vector<std::string> order{"TSchritt1", "TSchritt2", "TSchritt3", "TSchritt4",
                                       "TSchritt6", "TSchritt5", "TSchritt7"};
  for (size_t i = 0; i < order.size(); ++i) {
    ASSERT_EQ(w.PageClass(), order[i]);
    SCOPED_TRACE(order[i]);
    // Only the destination, program-folder and user pages have an Edit1 to compare. On the other
    // pages field stays empty and the text check is skipped.
    std::string field = order[i] == "TSchritt5" || order[i] == "TSchritt4" ||
                                order[i] == "TSchritt6"
                            ? "Edit1"
                            : "";
    std::string before = field.empty() ? "" : w.Control(field).Text();
    // Cancel (on the licence page "&Ablehnen"), the close box and Alt+F4.
    for (int way = 0; way < 3; ++way) {
      if (way == 0) w.Control("Button1").Click();
      if (way == 1) w.page().CloseBox();
      if (way == 2) w.page().AltF4();
      w.AnswerQuit(IDNO);
      EXPECT_TRUE(w.page().Visible());
      EXPECT_TRUE(w.program().Running());
      if (!field.empty()) {
        EXPECT_EQ(w.Control(field).Text(), before);
      }
    }
    // No Next on the last page, so the round ends on TSchritt7, where Label8 must still show the
    // name typed at the start.
    if (i + 1 < order.size()) w.Go("Button2");
  }
  EXPECT_EQ(w.Control("Label8").Text(), "Erika");
  w.Quit();
}

// Pairs each of the seven pages with one quit way, so all three ways are used across the pages.
// Yes must end the process within the wait of 10000.
TEST(Wizard, QuitPromptAnsweredYesEndsTheProgram) {
  struct Case {
    std::string page;
    int way;  // 0 Cancel / "&Ablehnen", 1 close box, 2 Alt+F4
  } cases[] = {{"TSchritt1", 0}, {"TSchritt2", 0}, {"TSchritt3", 1}, {"TSchritt4", 2},
               {"TSchritt6", 0}, {"TSchritt5", 1}, {"TSchritt7", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page + " " + std::to_string(c.way));
    Options o;
    o.license = true;
    o.information = true;
    Wizard w(o);
    w.Forward(c.page);
    if (c.way == 0) w.Control("Button1").Click();
    if (c.way == 1) w.page().CloseBox();
    if (c.way == 2) w.page().AltF4();
    w.AnswerQuit(IDYES);
    EXPECT_TRUE(w.program().Wait(10000));
  }
}

}  // namespace
