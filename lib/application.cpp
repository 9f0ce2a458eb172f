#include "application.h"

#include <commctrl.h>
#include <objbase.h>

#include "forms.h"
#include "framepacer.h"

TApplication* Application = nullptr;

TApplication::TApplication() : title_(""), instance_(GetModuleHandleA(nullptr)) {
  if (!Application) Application = this;
}

TApplication::~TApplication() {
  for (auto it = forms_.rbegin(); it != forms_.rend(); ++it) delete *it;
  forms_.clear();
  if (comInitialised_) CoUninitialize();
  if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
  HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  comInitialised_ = SUCCEEDED(hr);
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS |
                                            ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
}

void TApplication::Adopt(TForm* form) {
  forms_.push_back(form);
  if (!main_) main_ = form;
}

void TApplication::Run() {
  if (main_ && !terminated_) main_->Show();
  while (!terminated_) {
    if (!HandleMessage()) break;
  }
}

void TApplication::Terminate() {
  if (!terminated_) {
    terminated_ = true;
    PostQuitMessage(0);
  }
}

bool TApplication::PreTranslate(MSG& msg) {
  // Tab and arrow keys move the focus between the controls of the active window; Enter and Esc
  // press nothing, because no button carries the IDOK or IDCANCEL id.
  HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
  // Alt plus an underlined letter presses that button (or focuses that field), as in a dialog.
  if (root && TWinControl::FromHandle(root) && msg.message == WM_SYSCHAR) {
    return IsDialogMessageA(root, &msg);
  }
  if (root && TWinControl::FromHandle(root) && msg.message >= WM_KEYFIRST &&
      msg.message <= WM_KEYLAST) {
    if (msg.wParam == VK_TAB || msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT ||
        msg.wParam == VK_UP || msg.wParam == VK_DOWN) {
      char cls[16] = {0};
      GetClassNameA(msg.hwnd, cls, sizeof cls);
      bool arrowsBelongToControl = lstrcmpiA(cls, "Edit") == 0 || lstrcmpiA(cls, "ListBox") == 0 ||
                                   lstrcmpiA(cls, "SysTreeView32") == 0;
      if (msg.wParam == VK_TAB || !arrowsBelongToControl) return IsDialogMessageA(root, &msg);
    }
  }
  return false;
}

bool TApplication::HandleMessage() {
  MSG msg;
  BOOL r = GetMessageA(&msg, nullptr, 0, 0);
  if (r == 0 || r == -1) {
    terminated_ = true;
    return false;
  }
  if (!PreTranslate(msg)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      // Leave the quit message for the loop that owns the program's end.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    if (!PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  // What the program has changed so far is on the screen before the box waits for an answer.
  FramePacer().Flush();
  if (OnMessageBox) return OnMessageBox(text, caption, flags);
  HWND active = GetActiveWindow();
  // A quit request made while a long handler still runs (the program is told to end once that
  // handler has returned) must not close this box at once: a box's modal loop ends as soon as it
  // meets the quit message. Hold the request back while the box is open, then post it again.
  MSG quit;
  const bool quitHeld = PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
  // Task-modal with no owner: the system disables every window of this thread while the box is
  // open, so no other window of the program can be used.
  int r = ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), flags | MB_TASKMODAL);
  if (active && IsWindow(active) && IsWindowVisible(active)) SetActiveWindow(active);
  if (quitHeld) PostQuitMessage(static_cast<int>(quit.wParam));
  return r;
}

void TApplication::ShowException(const std::string& message) {
  std::string text = message;
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += ".";
  MessageBox(text, title_, MB_OK | MB_ICONERROR);
}

void TApplication::HandleException(const std::exception& e) { ShowException(e.what()); }

void TApplication::Guard(const std::function<void()>& handler) {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}
