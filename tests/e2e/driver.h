// End-to-end driver: starts the real programs under test and works their windows the way a
// person would (find a window by class and caption, type into fields, click buttons, answer
// message boxes), then reads back what the machine holds (files, folders, registry).
//
// Every wait polls about every 20 ms and gives up after a timeout. A driver call that cannot do
// what it was asked (window never appears, control missing, button disabled) records a GoogleTest
// failure with a description of what was on the screen and then throws e2e::DriverError, which
// GoogleTest reports as the end of that test; destructors stop any program still running.
//
// All strings are 8-bit strings in the Windows code page (1252), like the programs' own texts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace e2e {

constexpr DWORD kDefaultTimeoutMs = 15000;
constexpr DWORD kPollMs = 20;

class Program;

struct DriverError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Records a test failure with this text and throws DriverError.
[[noreturn]] void Fail(const std::string& message);

// ---------------------------------------------------------------------------------------------
// Paths and environment

std::string GetEnv(const char* name);         // empty when not set
std::string ToWindowsPath(const std::string& path);  // "/x/y" -> "Z:\x\y"; others unchanged
std::string ToUnixPath(const std::string& path);     // "Z:\x\y" -> "/x/y"; others unchanged
std::string JoinPath(const std::string& folder, const std::string& name);
std::string SetupExePath();   // VELKIN_SETUP_EXE as a Windows path (fails when not set)
std::string BuildDir();       // VELKIN_BUILD_DIR as a Windows path, else %TEMP%
std::string SourceDir();      // VELKIN_SOURCE_DIR (compile definition) as a Windows path
std::string WindowsDir();     // GetWindowsDirectoryA, no trailing backslash

// The architecture the programs under test were built for (VELKIN_PROGRAM_ARCH: "x86_64" or
// "i686"; empty when not given). Every test program checks at its start that VELKIN_SETUP_EXE and
// VELKIN_UNINSTALL_EXE are Windows programs of that architecture, so that a run meant for the
// 32-bit programs cannot pass on the 64-bit ones.
std::string ProgramArch();
bool ProgramsAre32Bit();
// Fails the test when the running program p is not a process of ProgramArch() (a 32-bit program
// runs as a WOW64 process beside this 64-bit test program).
void ExpectProgramArch(const Program& p);

// Polls pred every poll_ms (kPollMs when 0) until it returns true or timeout_ms passed; returns
// pred's last answer.
bool WaitUntil(const std::function<bool()>& pred, DWORD timeout_ms = kDefaultTimeoutMs,
               DWORD poll_ms = 0);

// ---------------------------------------------------------------------------------------------
// Files, folders, registry: checks after a run

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
std::optional<std::string> ReadFileBytes(const std::string& path);  // nullopt when unreadable
void WriteFileBytes(const std::string& path, const std::string& bytes);  // fails the test on error
void CreateFolders(const std::string& path);   // with all missing parents
void DeleteTree(const std::string& path);      // file or folder, recursively; quiet
void CopyOneFile(const std::string& from, const std::string& to);  // fails the test on error
void CopyTree(const std::string& from_folder, const std::string& to_folder);
// Names of the entries in a folder (files and folders, without "." and ".."), sorted.
std::vector<std::string> ListFolder(const std::string& path);
// Every file below a folder, as paths relative to it ("sub\file.txt"), sorted.
std::vector<std::string> ListFilesRecursive(const std::string& path);

struct RegValue {
  DWORD type = REG_NONE;
  std::string data;  // raw bytes as stored
  // REG_SZ / REG_EXPAND_SZ text without its terminating zero(s).
  std::string Text() const;
  DWORD Dword() const;  // REG_DWORD value (0 when shorter)
};
// A root plus a key path such as "Software\\Firma" (a leading backslash is allowed). Keys are
// read and written in the registry view of the programs under test: a 32-bit program's
// HKLM\Software is the 32-bit view (Wow6432Node), as on 64-bit Windows.
REGSAM RegView();  // KEY_WOW64_32KEY for 32-bit programs under test, else KEY_WOW64_64KEY
std::optional<RegValue> ReadRegValue(HKEY root, const std::string& key, const std::string& name);
std::optional<std::string> ReadRegString(HKEY root, const std::string& key, const std::string& name);
bool RegKeyExists(HKEY root, const std::string& key);
std::vector<std::string> RegValueNames(HKEY root, const std::string& key);
std::vector<std::string> RegSubKeys(HKEY root, const std::string& key);
void WriteRegString(HKEY root, const std::string& key, const std::string& name,
                    const std::string& value);
void DeleteRegTree(HKEY root, const std::string& key);  // quiet when missing

// ---------------------------------------------------------------------------------------------
// Programs

class Program {
 public:
  Program() = default;
  // Starts exe (a Windows path) with a command line "<exe>" args in work_dir (empty: exe's
  // folder). Fails the test when the program cannot be started.
  Program(const std::string& exe, const std::string& args = "", const std::string& work_dir = "");
  ~Program();
  Program(Program&& other) noexcept;
  Program& operator=(Program&& other) noexcept;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  DWORD Pid() const { return pid_; }
  HANDLE Handle() const { return process_; }
  bool Running() const;
  // Waits for the end; true when the program ended within the time.
  bool Wait(DWORD timeout_ms = kDefaultTimeoutMs);
  // Waits for the end and fails the test when it does not come.
  DWORD WaitExit(DWORD timeout_ms = kDefaultTimeoutMs);
  DWORD ExitCode() const;  // STILL_ACTIVE while running
  void Kill();

 private:
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  std::string name_;
};

// Runs a program of the host (Linux) through Wine's support for starting Unix executables and
// waits for it. Returns its exit code, or -1 when it could not be started or timed out.
int RunHostCommand(const std::string& unix_command_line, DWORD timeout_ms = 60000);

// ---------------------------------------------------------------------------------------------
// Windows and controls

class Window {
 public:
  Window() = default;
  explicit Window(HWND h) : hwnd_(h) {}
  HWND Handle() const { return hwnd_; }
  explicit operator bool() const { return hwnd_ != nullptr && IsWindow(hwnd_); }
  bool Exists() const { return static_cast<bool>(*this); }

  std::string ClassName() const;
  std::string Text() const;       // WM_GETTEXT (works for edits of other processes too)
  int Id() const;                 // control ID
  DWORD ProcessId() const;
  bool Visible() const;           // IsWindowVisible (parents included)
  bool Enabled() const;
  RECT ScreenRect() const;
  std::string Describe() const;   // class "caption" for messages

  // Child controls (direct and indirect children, in EnumChildWindows order).
  std::vector<Window> Children(const std::string& cls = "") const;
  // First child with this class (empty: any) and exact text. Fails when missing.
  Window Child(const std::string& cls, const std::string& text) const;
  Window ChildById(int id) const;
  // The child control that carries this design name (window property "VelkinName", a global
  // atom, as the programs give every window and control). Fails when missing.
  Window Named(const std::string& design_name) const;
  // The window's own design name; empty when it has none.
  std::string DesignName() const;
  // index-th child (0-based) of this class, in EnumChildWindows order.
  Window ChildAt(const std::string& cls, size_t index) const;
  // Like the above without failing: an empty Window when missing.
  Window FindChild(const std::string& cls, const std::string& text) const;
  Window FindChildById(int id) const;
  Window FindNamed(const std::string& design_name) const;
  // Waits until a child of this class and text exists and is visible.
  Window WaitChild(const std::string& cls, const std::string& text,
                   DWORD timeout_ms = kDefaultTimeoutMs) const;

  // Buttons, check boxes, radio buttons.
  // Clicks as a person would: fails when the control is hidden or disabled; posts BM_CLICK.
  void Click() const;
  // The same through a posted left-button press and release at the control's centre.
  void ClickMouse() const;
  bool Checked() const;           // BM_GETCHECK == BST_CHECKED
  void SetChecked(bool on) const; // clicks when the state differs

  // Edits. SetText replaces the text (WM_SETTEXT) and then posts a key press and release
  // (VK_END, which changes nothing) so that handlers of key events see the new text.
  void SetText(const std::string& text) const;
  // Types the text key by key (WM_KEYDOWN / WM_CHAR / WM_KEYUP posted per character).
  void Type(const std::string& text) const;
  void PostKey(UINT vk) const;    // key down and up

  // List boxes.
  std::vector<std::string> ListItems() const;
  int ListSelection() const;      // LB_GETCURSEL
  // Selects item index and tells the parent (LBN_SELCHANGE), as a click on the item does.
  void SelectListItem(int index) const;

  int ProgressPos() const;        // PBM_GETPOS

  // Closing: the close box (WM_SYSCOMMAND SC_CLOSE), WM_CLOSE, and Alt+F4.
  void CloseBox() const;
  void PostClose() const;
  void AltF4() const;

  // Waits until the window is destroyed or hidden.
  void WaitGone(DWORD timeout_ms = kDefaultTimeoutMs) const;

 private:
  HWND hwnd_ = nullptr;
};

// Which top-level window to look for. Empty strings match anything; pid 0 matches any process.
struct WindowQuery {
  std::string cls;
  std::string caption;
  DWORD pid = 0;
  bool visible_only = true;
};

std::vector<Window> TopLevelWindows(DWORD pid, bool visible_only = true);
Window FindTopLevel(const WindowQuery& q);
// Waits for the window; on timeout fails listing the visible windows of that process.
Window WaitWindow(const WindowQuery& q, DWORD timeout_ms = kDefaultTimeoutMs);
Window WaitWindow(const Program& p, const std::string& cls, const std::string& caption = "",
                  DWORD timeout_ms = kDefaultTimeoutMs);
// Text listing of the windows (and their visible children) of a process, for failure messages.
std::string DescribeWindows(DWORD pid);

// ---------------------------------------------------------------------------------------------
// Message boxes and the folder-browse dialog

class MsgBox {
 public:
  MsgBox() = default;
  explicit MsgBox(Window w) : w_(w) {}
  Window window() const { return w_; }
  std::string Caption() const { return w_.Text(); }
  std::string Text() const;          // the message (Static child with id 0xFFFF)
  std::vector<int> ButtonIds() const;  // ids of the visible buttons, in child order
  bool HasIcon() const;
  // Presses the button with this id (IDOK, IDYES, IDNO, IDCANCEL, ...); fails when the box
  // has no such button. Waits until the box is gone.
  void Press(int id) const;
  // Fails the test unless caption and text are exactly these.
  void Expect(const std::string& caption, const std::string& text) const;

 private:
  Window w_;
};

// Waits for a visible dialog ("#32770") of the process that holds a static with id 0xFFFF.
MsgBox WaitMessageBox(DWORD pid, DWORD timeout_ms = kDefaultTimeoutMs);
inline MsgBox WaitMessageBox(const Program& p, DWORD timeout_ms = kDefaultTimeoutMs) {
  return WaitMessageBox(p.Pid(), timeout_ms);
}

// The shell's folder-browse dialog of a process.
class FolderBrowser {
 public:
  FolderBrowser() = default;
  explicit FolderBrowser(Window w) : w_(w) {}
  Window window() const { return w_; }
  std::string Caption() const { return w_.Text(); }
  // Texts of the dialog's visible statics (the title text that the program set among them).
  std::vector<std::string> StaticTexts() const;
  // Selects a folder (BFFM_SETSELECTIONA with the path placed in the dialog's process).
  void Select(const std::string& folder) const;
  // Display name of the selected folder in the tree.
  std::string SelectedName() const;
  void Ok() const;       // IDOK, waits until the dialog is gone
  void Cancel() const;   // IDCANCEL, waits until the dialog is gone
  // Select, checked by the selected folder's name in the tree (tried again until it takes),
  // then Ok; fails when the folder cannot be selected.
  void Choose(const std::string& folder) const;

 private:
  Window w_;
};

// Waits for a visible "#32770" dialog of the process that holds a "SysTreeView32".
FolderBrowser WaitFolderBrowser(DWORD pid, DWORD timeout_ms = kDefaultTimeoutMs);

// ---------------------------------------------------------------------------------------------
// Installation media

// A fresh, uniquely named folder that holds one medium; removed again on destruction unless the
// environment variable VELKIN_KEEP_MEDIA is set.
class Medium {
 public:
  // Creates <build dir>\e2e-media\<tag>-<pid>-<n> (or the same under %TEMP%).
  explicit Medium(const std::string& tag = "medium");
  ~Medium();
  Medium(const Medium&) = delete;
  Medium& operator=(const Medium&) = delete;

  const std::string& Folder() const { return folder_; }
  std::string Path(const std::string& name) const { return JoinPath(folder_, name); }

  // Copies the setup program into the medium as Setup.exe (or under another name).
  void CopySetup(const std::string& name = "Setup.exe") const;
  void Write(const std::string& name, const std::string& bytes) const;
  // Writes lines joined and ended by CR LF (Setup.inf and the text files).
  void WriteLines(const std::string& name, const std::vector<std::string>& lines) const;
  void CopyIn(const std::string& source_file, const std::string& name) const;
  // Copies every file and folder of another folder (a medium built by tools/make_medium.py).
  void CopyFrom(const std::string& folder) const;
  // Builds the medium here with tools/make_medium.py from a JSON description (run on the host
  // through Wine). with_setup copies Setup.exe in as well.
  void Build(const std::string& json_description, bool with_setup = true) const;

  // Starts Setup.exe of this medium (working folder: the medium).
  Program StartSetup(const std::string& args = "") const;

 private:
  std::string folder_;
};

// A unique scratch folder (same rules as Medium), for targets and the like.
class TempFolder {
 public:
  explicit TempFolder(const std::string& tag = "tmp");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Folder() const { return folder_; }
  std::string Path(const std::string& name) const { return JoinPath(folder_, name); }

 private:
  std::string folder_;
};

}  // namespace e2e
