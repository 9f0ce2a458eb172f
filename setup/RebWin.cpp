#include "RebWin.h"

#include <windows.h>

#include <exception>

#include "Fretig.h"
#include "Globals.h"
#include "PageFrame.h"
#include "application.h"
#include "registry.h"
#include "sysutils.h"

TRebootForm* RebootForm = nullptr;

const char* const kRunServicesOnceKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce\\";
const char* const kInstReadyValue = "InstReady";

std::string ReadyCommand(const std::string& programPath) {
  return "\"" + programPath + "\" /ready";
}

namespace {
// How many RebootNow loops are running: a second Next while a restart is pending runs one inside
// the other.
int waitingForRestart = 0;
}  // namespace

TRebootForm::TRebootForm() : TForm("TRebootForm", "Neustart.", 492, 354) {
  PageFrame::Header(Panel3, Label1, Bevel2, PageFrame::kClientWidth);
  PageFrame::ButtonBar(Panel1, PageFrame::kClientWidth);
  PageFrame::ProductMark(Panel2, Label3, Label11);
  RadioButton1.SetChecked(true);

  Button1.OnClick = [this] { Button1Click(); };
  Button2.OnClick = [this] { Button2Click(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
}

void TRebootForm::Button1Click() { QuitPrompt(); }

void TRebootForm::FormClose(TCloseAction& action) {
  action = caNone;
  QuitPrompt();
}

void TRebootForm::Button2Click() {
  if (RadioButton2.Checked()) {
    Ready->Label2.SetCaption(
        "Sie können das Programm nach dem Windows-Neustart über die entsprechenden Symbole im "
        "Programmordner starten.");
    Ready->Show();
    Hide();
    return;
  }

  // The restart is requested even when the command for after the restart cannot be stored; the
  // error is reported only once the program is about to end.
  std::exception_ptr failure;
  {
    TRegistry registry;
    try {
      registry.SetRootKey(HKEY_LOCAL_MACHINE);
      registry.OpenKey(kRunServicesOnceKey, true);
      registry.WriteString(kInstReadyValue, ReadyCommand(ParamStr(0)));
    } catch (...) {
      failure = std::current_exception();
    }
    registry.CloseKey();
  }
  RebootNow();
  if (failure) std::rethrow_exception(failure);
}

namespace {

// The rights asked for on the process token: the standard required rights and the eight token
// rights that existed before session IDs. Newer headers make TOKEN_ALL_ACCESS include
// TOKEN_ADJUST_SESSIONID as well, which an account may be refused; the open would then fail and
// the shutdown privilege never be enabled.
const DWORD kRestartTokenAccess = STANDARD_RIGHTS_REQUIRED | TOKEN_ASSIGN_PRIMARY |
                                  TOKEN_DUPLICATE | TOKEN_IMPERSONATE | TOKEN_QUERY |
                                  TOKEN_QUERY_SOURCE | TOKEN_ADJUST_PRIVILEGES |
                                  TOKEN_ADJUST_GROUPS | TOKEN_ADJUST_DEFAULT;
static_assert(kRestartTokenAccess == 0xF00FF, "token rights without TOKEN_ADJUST_SESSIONID");

}  // namespace

void TRebootForm::RebootNow() {
  // Without token security or without the privilege the token stays as it is; the restart is
  // requested all the same and Windows decides.
  HANDLE token = nullptr;
  OpenProcessToken(GetCurrentProcess(), kRestartTokenAccess, &token);
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid);
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  alignas(TOKEN_PRIVILEGES) unsigned char previous[16];
  DWORD previousLength = 0;
  AdjustTokenPrivileges(token, FALSE, &privileges, sizeof previous,
                        reinterpret_cast<PTOKEN_PRIVILEGES>(previous), &previousLength);
  if (token) CloseHandle(token);

  // No force flag: a program that refuses keeps Windows (and this program) running.
  ExitWindowsEx(EWX_REBOOT, 0);

  // Windows asks the program's windows before it ends the program, so they must stay live; the
  // page also stays usable (Cancel ends the program if the restart never comes).
  ++waitingForRestart;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  --waitingForRestart;
  // An enclosing wait (Next pressed again while waiting) must see the quit message as well.
  if (waitingForRestart > 0) PostQuitMessage(static_cast<int>(msg.wParam));
  Application->Terminate();
}
