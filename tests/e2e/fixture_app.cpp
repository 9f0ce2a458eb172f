// A small window program on which the end-to-end driver is tried out: a button that changes a
// label, an edit whose key-up handler copies its text into a label, a check box, a list box, a
// disabled button, a progress bar, a Yes/No question, a folder-browse dialog and a quit prompt
// on closing. It exits with 7 after "Ja" to the question and with 3 after "Ja" to the quit prompt.
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <string>

namespace {

// Control IDs that the WM_COMMAND switch in MainProc dispatches on; kStatus and kEcho are labels
// that only ever receive text and send no commands.
enum {
  kWeiter = 101, kEdit = 102, kFrage = 103, kOption = 104, kList = 105, kGesperrt = 106,
  kOrdner = 107, kProgress = 108, kStatus = 201, kEcho = 202
};

// Handles shared between CreateControls and the window procedures. g_edit_proc keeps the edit's
// original procedure so EditProc can pass every message on. g_exit_code is set before
// DestroyWindow and read in WM_DESTROY.
HWND g_main, g_status, g_echo, g_edit, g_list;
WNDPROC g_edit_proc;
int g_exit_code = 0;

// Subclass procedure of the edit: on each key release it copies the edit's current text into the
// echo label as "Eingabe: <text>". A plain WM_SETTEXT does not update the label; only a following
// key-up does.
LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_KEYUP) {
    // Text longer than 511 characters is cut; the zeroed buffer stays terminated.
    char buf[512] = {};
    GetWindowTextA(h, buf, sizeof buf);
    SetWindowTextA(g_echo, (std::string("Eingabe: ") + buf).c_str());
  }
  return CallWindowProcA(g_edit_proc, h, msg, w, l);
}

// Creates a visible child of g_main, passing the control ID as the menu handle, with the stock GUI
// font; g_main must exist before the first call.
HWND Make(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id) {
  HWND c = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, g_main,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
  SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  return c;
}

void CreateControls() {
  // Only this button carries the "VelkinName" property, so it is the one control a design-name
  // lookup for "Button2" can find.
  HWND weiter = Make("Button", "&Weiter", BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 90, 25, kWeiter);
  // Design names as the programs under test give them (a global atom in a window property).
  SetPropA(weiter, "VelkinName",
           reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GlobalAddAtomA("Button2"))));
  g_edit = Make("Edit", "", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 110, 10, 200, 22, kEdit);
  // Subclassing must happen before any key message reaches the edit, because EditProc forwards
  // through g_edit_proc and needs it set.
  g_edit_proc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(g_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
  Make("Button", "&Frage", BS_PUSHBUTTON, 10, 45, 90, 25, kFrage);
  Make("Button", "&Option", BS_AUTOCHECKBOX, 110, 45, 120, 20, kOption);
  // LBS_NOTIFY makes the list box send LBN_SELCHANGE, which MainProc turns into the status text;
  // without LBS_SORT the items keep the order added, so index 0 is the first string.
  g_list = Make("ListBox", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 10, 80, 150, 60, kList);
  for (const char* s : {"Äpfel", "Birnen", "Kirschen", "Pflaumen", "Quitten", "Zitronen"})
    SendMessageA(g_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  HWND locked = Make("Button", "&Gesperrt", BS_PUSHBUTTON, 170, 80, 90, 25, kGesperrt);
  // Disabled from the start so that a click on it is expected to be refused; the kGesperrt handler
  // shows it if a click still arrives.
  EnableWindow(locked, FALSE);
  Make("Button", "&Ordner...", BS_PUSHBUTTON, 170, 115, 90, 25, kOrdner);
  HWND bar = Make(PROGRESS_CLASSA, "", 0, 10, 150, 250, 16, kProgress);
  // With the default 0 to 100 range, position 40 is the value read back through PBM_GETPOS.
  SendMessageA(bar, PBM_SETPOS, 40, 0);
  g_status = Make("Static", "Bereit.", SS_LEFT, 10, 175, 300, 18, kStatus);
  g_echo = Make("Static", "Eingabe: ", SS_LEFT, 10, 195, 300, 18, kEcho);
}

// Shows the shell folder dialog owned by g_main and writes the outcome to the status label:
// "Ordner: abgebrochen" on cancel, otherwise "Ordner: " followed by the chosen path. It relies on
// the COM apartment that WinMain initialises.
void BrowseFolder() {
  BROWSEINFOA bi = {};
  char name[MAX_PATH] = {};
  bi.hwndOwner = g_main;
  bi.pszDisplayName = name;
  bi.lpszTitle = "Bitte wählen Sie einen Pfad aus!";
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST pidl = SHBrowseForFolderA(&bi);
  if (!pidl) {
    SetWindowTextA(g_status, "Ordner: abgebrochen");
    return;
  }
  char path[MAX_PATH] = {};
  // BIF_RETURNONLYFSDIRS limits choices to file-system folders, so the item list converts to a
  // path; the list is then freed with CoTaskMemFree.
  SHGetPathFromIDListA(pidl, path);
  CoTaskMemFree(pidl);
  SetWindowTextA(g_status, (std::string("Ordner: ") + path).c_str());
}

LRESULT CALLBACK MainProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    // Timer 1 fires once: it is killed first, so the hidden window is shown only about 200 ms
    // after start.
    case WM_TIMER:
      KillTimer(h, 1);
      ShowWindow(h, SW_SHOW);
      return 0;
    case WM_COMMAND:
      switch (LOWORD(w)) {
        case kWeiter:
          SetWindowTextA(g_status, "Weiter gedrückt");
          return 0;
        case kGesperrt:
          SetWindowTextA(g_status, "Gesperrt gedrückt");
          return 0;
        case kOrdner:
          BrowseFolder();
          return 0;
        case kFrage:
          // The "\r" breaks the question into two lines. "Ja" ends the program with 7; "Nein"
          // leaves it running and writes "Nein" to the status.
          if (MessageBoxA(h, "Möchten Sie das Programm\rwirklich beenden?", "Frage",
                          MB_YESNO | MB_ICONQUESTION) == IDYES) {
            g_exit_code = 7;
            DestroyWindow(h);
          } else {
            SetWindowTextA(g_status, "Nein");
          }
          return 0;
        case kList:
          if (HIWORD(w) == LBN_SELCHANGE) {
            char buf[256] = {};
            // The current selection index; items are short enough for the 256-byte buffer.
            LRESULT i = SendMessageA(g_list, LB_GETCURSEL, 0, 0);
            SendMessageA(g_list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
            SetWindowTextA(g_status, (std::string("Auswahl: ") + buf).c_str());
          }
          return 0;
      }
      break;
    // The close box and Alt+F4 reach this handler through DefWindowProc, just as a posted WM_CLOSE
    // does. Returning 0 without DestroyWindow on "Nein" keeps the window open.
    case WM_CLOSE:
      if (MessageBoxA(h, "Programm beenden?", "Beenden", MB_YESNO | MB_ICONQUESTION) == IDYES) {
        g_exit_code = 3;
        DestroyWindow(h);
      }
      return 0;
    case WM_DESTROY:
      // The code becomes the wParam of WM_QUIT, which WinMain returns: 7, 3, or 0 when neither
      // prompt was answered "Ja".
      PostQuitMessage(g_exit_code);
      return 0;
  }
  return DefWindowProcA(h, msg, w, l);
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
  // SHBrowseForFolder needs an apartment-threaded COM thread.
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS | ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "TFixture";
  RegisterClassA(&wc);
  // Created without WS_VISIBLE; the timer below shows it.
  g_main = CreateWindowExA(0, "TFixture", "Fixture.", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                           100, 100, 340, 260, nullptr, nullptr, inst, nullptr);
  CreateControls();
  // Shown a little later, so that the driver's waiting is part of what is tried out.
  SetTimer(g_main, 1, 200, nullptr);
  MSG m;
  // GetMessage returns 0 on WM_QUIT and -1 on error; either ends the loop.
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  CoUninitialize();
  return static_cast<int>(m.wParam);
}
