// The restart page on its real windows, together with the finish page and the preparation window
// that it hands over to: the later path, the now path with its run-once command and its restart
// request, and the quit prompt.
//
// The now path really asks Windows (here: Wine) to restart, so this program runs in a Wine prefix
// of its own (tests/own-prefix.sh), and one hidden window of the program refuses every end of the
// session, as a program with unsaved work would. Windows then asks but ends nothing, and the page
// keeps waiting until Cancel and Yes end the program.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "Fretig.h"
#include "Globals.h"
#include "Hauptprogramm.h"
#include "RebWin.h"
#include "application.h"
#include "sysutils.h"

namespace {

const char* const kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce";
const char* const kRestartHint =
    "Sie können das Programm nach dem Windows-Neustart über die entsprechenden Symbole im "
    "Programmordner starten.";
const char* const kDesignHint =
    "Sie können das Programm über die entsprechenden Symbole im Programmordner starten.";
const char* const kQuitText =
    "Das Setup ist noch nicht vollständig.\rWenn Sie jetzt beenden, wird das Programm nicht auf "
    "Ihrem Computer installiert.\r\rSie können Setup zu einem späteren Zeitpunkt neu starten, um "
    "die Installation fortzusetzen.\rSoll Setup jetzt beendet werden?";

// A hidden top-level window that answers No to every end of the session. It lives as long as the
// program, so that a restart request still on its way never finds the program without it.
class SessionRefuser {
 public:
  static SessionRefuser& Get() {
    static SessionRefuser refuser;
    return refuser;
  }
  int queries = 0;      // WM_QUERYENDSESSION received
  int cancelled = 0;    // WM_ENDSESSION(FALSE) received: a request ran to its end
  std::function<void(int query)> onQuery;

 private:
  SessionRefuser() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "VelkinSessionRefuser";
    RegisterClassA(&wc);
    HWND h = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                           wc.hInstance, nullptr);
    SetWindowLongPtrA(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<SessionRefuser*>(GetWindowLongPtrA(h, GWLP_USERDATA));
    if (self && msg == WM_QUERYENDSESSION) {
      ++self->queries;
      if (self->onQuery) self->onQuery(self->queries);
      return FALSE;
    }
    if (self && msg == WM_ENDSESSION) {
      if (!wp) ++self->cancelled;
      return 0;
    }
    return DefWindowProcA(h, msg, wp, lp);
  }
};

std::string ReadInstReady(bool* exists) {
  char data[2048];
  DWORD size = sizeof data;
  LSTATUS r = RegGetValueA(HKEY_LOCAL_MACHINE, kRunOnceKey, "InstReady", RRF_RT_REG_SZ, nullptr,
                           data, &size);
  *exists = r == ERROR_SUCCESS;
  return *exists ? std::string(data) : std::string();
}

void DeleteInstReady() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunOnceKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, "InstReady");
    RegCloseKey(key);
  }
}

// Handles messages until the condition holds or 30 seconds have passed.
bool PumpUntil(const std::function<bool()>& done) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > 30000) return false;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) continue;
      DispatchMessageA(&msg);
    }
    Sleep(10);
  }
  return true;
}

bool Visible(TForm* form) { return IsWindowVisible(form->Handle()) != FALSE; }

// What the restart asked of the process token. The program's own import of OpenProcessToken is
// pointed at a recorder that passes every call on to the system.
struct TokenOpens {
  std::vector<DWORD> access;
  std::vector<BOOL> results;
};
TokenOpens tokenOpens;
using OpenProcessTokenFn = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
OpenProcessTokenFn realOpenProcessToken = nullptr;

BOOL WINAPI RecordingOpenProcessToken(HANDLE process, DWORD access, PHANDLE token) {
  BOOL ok = realOpenProcessToken(process, access, token);
  tokenOpens.access.push_back(access);
  tokenOpens.results.push_back(ok);
  return ok;
}

// Replaces the address of an imported function in this program's import table; returns the
// address it held (nullptr when the program does not import it).
void* ReplaceImport(const char* dll, const char* function, void* replacement) {
  auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return nullptr;
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name;
       ++d) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (lstrcmpA(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      DWORD old;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
      void* previous = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
      return previous;
    }
  }
  return nullptr;
}

void Press(TWinControl& button) { SendMessageA(button.Handle(), BM_CLICK, 0, 0); }
void PostPress(TWinControl& button) { PostMessageA(button.Handle(), BM_CLICK, 0, 0); }

struct Box {
  std::string text, caption;
  UINT flags;
};

// If a wait inside the page never ends, this ends it, so that the test fails instead of hanging.
bool watchdogFired = false;
void CALLBACK Watchdog(HWND, UINT, UINT_PTR, DWORD) {
  watchdogFired = true;
  PostQuitMessage(0);
}

class RestartPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SessionRefuser::Get().onQuery = nullptr;
    SessionRefuser::Get().queries = SessionRefuser::Get().cancelled = 0;
    app.Initialize();
    app.SetTitle("Velkin");
    app.OnMessageBox = [this](const std::string& t, const std::string& c, UINT f) {
      boxes.push_back({t, c, f});
      return answer;
    };
    app.CreateForm(Hauptprogramm);
    app.CreateForm(Ready);
    app.CreateForm(RebootForm);
    MayClose = 0;
    DeleteInstReady();
    watchdogFired = false;
    watchdog = SetTimer(nullptr, 0, 60000, Watchdog);
    RebootForm->Show();
  }

  void TearDown() override {
    KillTimer(nullptr, watchdog);
    EXPECT_FALSE(watchdogFired) << "the page kept waiting after the program was told to end";
    // Every restart request has been refused before the next test asks again.
    EXPECT_TRUE(PumpUntil(
        [] { return SessionRefuser::Get().cancelled >= SessionRefuser::Get().queries; }));
    SessionRefuser::Get().onQuery = nullptr;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    DeleteInstReady();
  }

  void ExpectQuitPromptOnce() {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kQuitText);
    EXPECT_EQ(boxes[0].caption, "Setup beenden");
    EXPECT_EQ(boxes[0].flags & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK),
              UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1));
  }

  TApplication app;
  std::vector<Box> boxes;
  int answer = IDNO;
  UINT_PTR watchdog = 0;
};

TEST_F(RestartPageTest, NowIsTheDefaultChoice) {
  EXPECT_TRUE(RebootForm->RadioButton1.Checked());
  EXPECT_FALSE(RebootForm->RadioButton2.Checked());
  Press(RebootForm->RadioButton2);
  EXPECT_FALSE(RebootForm->RadioButton1.Checked());
  EXPECT_TRUE(RebootForm->RadioButton2.Checked());
}

TEST_F(RestartPageTest, LaterShowsTheFinishPageWithTheRestartHint) {
  EXPECT_EQ(Ready->Label2.Caption(), kDesignHint);
  Press(RebootForm->RadioButton2);
  Press(RebootForm->Button2);

  EXPECT_TRUE(Visible(Ready));
  EXPECT_FALSE(Visible(RebootForm));
  EXPECT_EQ(Ready->Label2.Caption(), kRestartHint);
  bool written;
  ReadInstReady(&written);
  EXPECT_FALSE(written);
  EXPECT_EQ(SessionRefuser::Get().queries, 0);
  EXPECT_FALSE(app.Terminated());
  EXPECT_TRUE(boxes.empty());

  // The finish page's "&Beenden" then ends the program without a question.
  Press(Ready->Button1);
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(MayClose, -1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(RestartPageTest, NowStoresTheReadyCommandThenAsksWindowsToRestart) {
  const std::string expected = "\"" + ParamStr(0) + "\" /ready";
  std::string atRequest;
  bool writtenAtRequest = false;
  answer = IDYES;
  SessionRefuser::Get().onQuery = [&](int query) {
    if (query != 1) return;
    atRequest = ReadInstReady(&writtenAtRequest);
    // Windows does not restart; the page is still usable, and Cancel and Yes end the program.
    EXPECT_TRUE(Visible(RebootForm));
    PostPress(RebootForm->Button1);
  };

  Press(RebootForm->Button2);  // returns only after the program was told to end

  EXPECT_TRUE(writtenAtRequest) << "the command must be stored before the restart is requested";
  EXPECT_EQ(atRequest, expected);
  bool written;
  EXPECT_EQ(ReadInstReady(&written), expected);
  EXPECT_EQ(SessionRefuser::Get().queries, 1);
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(MayClose, -1);
  ExpectQuitPromptOnce();
  // The restart page stays, the finish page never comes.
  EXPECT_TRUE(Visible(RebootForm));
  EXPECT_FALSE(Visible(Ready));
  EXPECT_EQ(Ready->Label2.Caption(), kDesignHint);
}

// The token is opened with exactly the rights the restart needs (0xF00FF: the standard required
// rights and the eight classic token rights), not with TOKEN_ALL_ACCESS of newer headers
// (0xF01FF, which adds TOKEN_ADJUST_SESSIONID and may be refused).
TEST_F(RestartPageTest, NowOpensTheProcessTokenWithTheClassicRights) {
  realOpenProcessToken = reinterpret_cast<OpenProcessTokenFn>(ReplaceImport(
      "advapi32.dll", "OpenProcessToken", reinterpret_cast<void*>(RecordingOpenProcessToken)));
  ASSERT_NE(realOpenProcessToken, nullptr) << "the program does not import OpenProcessToken";
  tokenOpens = TokenOpens();
  answer = IDYES;
  SessionRefuser::Get().onQuery = [&](int query) {
    if (query == 1) PostPress(RebootForm->Button1);
  };

  Press(RebootForm->Button2);
  ReplaceImport("advapi32.dll", "OpenProcessToken", reinterpret_cast<void*>(realOpenProcessToken));

  EXPECT_EQ(tokenOpens.access, std::vector<DWORD>{0xF00FF});
  EXPECT_EQ(tokenOpens.results, std::vector<BOOL>{TRUE});
  EXPECT_EQ(SessionRefuser::Get().queries, 1);
  EXPECT_TRUE(app.Terminated());
}

TEST_F(RestartPageTest, NextAgainWhileWaitingRepeatsTheRequestAndBothWaitsEnd) {
  const std::string expected = "\"" + ParamStr(0) + "\" /ready";
  answer = IDYES;
  bool rewritten = false;
  SessionRefuser::Get().onQuery = [&](int query) {
    if (query == 1) {
      DeleteInstReady();
      PostPress(RebootForm->Button2);
    } else if (query == 2) {
      ReadInstReady(&rewritten);
      PostPress(RebootForm->Button1);
    }
  };

  Press(RebootForm->Button2);

  EXPECT_TRUE(rewritten);
  EXPECT_EQ(SessionRefuser::Get().queries, 2);
  EXPECT_TRUE(app.Terminated());
  ExpectQuitPromptOnce();
  bool written;
  EXPECT_EQ(ReadInstReady(&written), expected);
}

// Cancel and the close box ask the quit prompt; No leaves everything as it was, Yes ends the
// program without a restart request and without a run-once command.
struct QuitCase {
  const char* how;
  bool closeBox;
  int answer;
};

class RestartPageQuitTest : public RestartPageTest,
                            public ::testing::WithParamInterface<QuitCase> {};

TEST_P(RestartPageQuitTest, AsksTheQuitPrompt) {
  const QuitCase& c = GetParam();
  Press(RebootForm->RadioButton2);
  answer = c.answer;

  if (c.closeBox) {
    SendMessageA(RebootForm->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    Press(RebootForm->Button1);
  }

  ExpectQuitPromptOnce();
  const bool yes = c.answer == IDYES;
  EXPECT_EQ(app.Terminated(), yes);
  EXPECT_EQ(MayClose, yes ? -1 : 0);
  // The page itself stays open either way; on Yes the program ends through the main window.
  EXPECT_TRUE(Visible(RebootForm));
  EXPECT_FALSE(Visible(Ready));
  EXPECT_TRUE(RebootForm->RadioButton2.Checked());
  EXPECT_FALSE(RebootForm->RadioButton1.Checked());
  bool written;
  ReadInstReady(&written);
  EXPECT_FALSE(written);
  EXPECT_EQ(SessionRefuser::Get().queries, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RestartPageQuitTest,
    ::testing::Values(QuitCase{"CancelNo", false, IDNO}, QuitCase{"CloseBoxNo", true, IDNO},
                      QuitCase{"CancelYes", false, IDYES}, QuitCase{"CloseBoxYes", true, IDYES}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.how); });

}  // namespace
