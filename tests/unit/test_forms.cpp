// The window layer on real windows: events, close actions, the standard error box.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "application.h"
#include "controls.h"
#include "forms.h"
#include "framepacer.h"

namespace {

struct Box {
  std::string text, caption;
  UINT flags = 0;
};

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Initialize();
    app.SetTitle("Velkin");
    app.OnMessageBox = [this](const std::string& t, const std::string& c, UINT f) {
      boxes.push_back({t, c, f});
      return IDOK;
    };
  }
  TApplication app;
  std::vector<Box> boxes;
};

class TTestForm : public TForm {
 public:
  TTestForm() : TForm("TTestForm", "Test.", 492, 354) {}
  TButton Button1{this, "Button1", 10, 10, 75, 25, "&Weiter"};
  TLabel Label1{this, "Label1", 10, 50, 200, 13, "Setup für %s"};
  TEdit Edit1{this, "Edit1", 10, 80, 200, 21};
  TCheckBox CheckBox1{this, "CheckBox1", 10, 110, 200, 17, "Keine Verknüpfungen"};
};

TEST_F(FormsTest, ClientAreaHasTheDesignSize) {
  TTestForm f;
  RECT r;
  GetClientRect(f.Handle(), &r);
  EXPECT_EQ(r.right, 492);
  EXPECT_EQ(r.bottom, 354);
  char cls[64];
  GetClassNameA(f.Handle(), cls, sizeof cls);
  EXPECT_STREQ(cls, "TTestForm");
}

TEST_F(FormsTest, ButtonClickReachesHandler) {
  TTestForm f;
  int clicks = 0;
  f.Button1.OnClick = [&] { ++clicks; };
  f.Show();
  SendMessageA(f.Button1.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(clicks, 1);
}

TEST_F(FormsTest, ShowEventRunsBeforeTheWindowIsVisible) {
  TTestForm f;
  bool visibleDuringShow = true;
  f.OnShow = [&] { visibleDuringShow = IsWindowVisible(f.Handle()) != 0; };
  f.Show();
  EXPECT_FALSE(visibleDuringShow);
  EXPECT_TRUE(IsWindowVisible(f.Handle()));
}

TEST_F(FormsTest, CloseActionNoneKeepsTheWindow) {
  TTestForm f;
  f.OnClose = [](TCloseAction& a) { a = caNone; };
  f.Show();
  SendMessageA(f.Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindowVisible(f.Handle()));
  f.OnClose = nullptr;
  SendMessageA(f.Handle(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(f.Handle()));
}

TEST_F(FormsTest, CheckBoxStateChangeByProgramFiresClick) {
  TTestForm f;
  int clicks = 0;
  f.CheckBox1.OnClick = [&] { ++clicks; };
  f.CheckBox1.SetChecked(true);
  f.CheckBox1.SetChecked(true);
  EXPECT_TRUE(f.CheckBox1.Checked());
  EXPECT_EQ(clicks, 1);
}

TEST_F(FormsTest, TextsRoundTripInCodePage1252) {
  TTestForm f;
  f.Edit1.SetText("Übersicht für Müller");
  EXPECT_EQ(f.Edit1.Text(), "Übersicht für Müller");
  EXPECT_EQ(f.Label1.Caption(), "Setup für %s");
}

// A paced line: the program reads its newest text at once; the window holds it after a flush,
// also when the text went back to the one the window shows, and when the window's text was set
// directly in between.
TEST_F(FormsTest, PacedLabelTextReachesTheWindowByTheFlush) {
  TTestForm f;
  f.Show();
  auto windowText = [&] {
    char b[64] = {0};
    GetWindowTextA(f.Label1.Handle(), b, sizeof b);
    return std::string(b);
  };
  f.Label1.SetCaptionPaced("Datei 1");
  f.Label1.SetCaptionPaced("Datei 2");
  EXPECT_EQ(f.Label1.Caption(), "Datei 2");
  FramePacer().Flush();
  EXPECT_EQ(windowText(), "Datei 2");

  f.Label1.SetCaptionPaced("Datei 3");
  f.Label1.SetCaptionPaced("Datei 2");
  FramePacer().Flush();
  EXPECT_EQ(windowText(), "Datei 2");

  f.Label1.SetCaption("Fertig.");
  f.Label1.SetCaptionPaced("Datei 2");
  FramePacer().Flush();
  EXPECT_EQ(windowText(), "Datei 2");
  EXPECT_EQ(f.Label1.Caption(), "Datei 2");
}

// A line kept for the next change (a step line before its item line) is not painted when it is
// set, however long ago the last paint was: it goes with the other line's paint, or with a
// flush.
TEST_F(FormsTest, APacedLineKeptForTheNextChangeGoesWithIt) {
  TTestForm f;
  TLabel item{&f, "Label2", 10, 150, 200, 13, "Posten 1"};
  f.Show();
  auto windowText = [](const TLabel& l) {
    char b[64] = {0};
    GetWindowTextA(l.Handle(), b, sizeof b);
    return std::string(b);
  };
  f.Label1.SetCaptionPaced("Schritt 1");
  FramePacer().Flush();
  Sleep(2 * TFramePacer::FrameMs);  // a frame has passed since the last paint
  f.Label1.SetCaptionPaced("Schritt 2", true);
  EXPECT_EQ(f.Label1.Caption(), "Schritt 2");
  EXPECT_EQ(windowText(f.Label1), "Schritt 1");
  item.SetCaptionPaced("Posten 2");  // a frame has passed: both are painted now
  EXPECT_EQ(windowText(f.Label1), "Schritt 2");
  EXPECT_EQ(windowText(item), "Posten 2");

  f.Label1.SetCaptionPaced("Schritt 3", true);
  FramePacer().Flush();
  EXPECT_EQ(windowText(f.Label1), "Schritt 3");
}

TEST_F(FormsTest, ErrorLeavingAHandlerShowsTheStandardErrorBox) {
  struct Case {
    const char* message;
    const char* shown;
  } cases[] = {
      {"Das Verzeichnis kann nicht erstellt werden", "Das Verzeichnis kann nicht erstellt werden."},
      {"Schon fertig.", "Schon fertig."},
      {"Endet mit Klammer)", "Endet mit Klammer)"},  // ')' sorts before '.'
      {"Endet mit Leerzeichen ", "Endet mit Leerzeichen "},
      {"Zahl 7", "Zahl 7."},
      {"", ""},
  };
  for (const Case& c : cases) {
    boxes.clear();
    TTestForm f;
    f.Button1.OnClick = [&] { throw std::runtime_error(c.message); };
    SendMessageA(f.Button1.Handle(), BM_CLICK, 0, 0);
    ASSERT_EQ(boxes.size(), 1u) << c.message;
    EXPECT_EQ(boxes[0].text, c.shown);
    EXPECT_EQ(boxes[0].caption, "Velkin");
    EXPECT_EQ(boxes[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
  }
}

TEST_F(FormsTest, TimerFiresFromTheMessageLoop) {
  TTimer t("Timer1", 1, true);
  int ticks = 0;
  t.OnTimer = [&] {
    ++ticks;
    t.SetEnabled(false);
  };
  DWORD start = GetTickCount();
  while (ticks == 0 && GetTickCount() - start < 5000) {
    app.ProcessMessages();
    Sleep(1);
  }
  EXPECT_EQ(ticks, 1);
}

}  // namespace

namespace {

// The program is told to end while a long handler still runs; a box that the handler shows
// afterwards waits for its answer, and the quit request stays for the main loop.
TEST(ApplicationBoxes, ABoxWaitsForItsAnswerWhileAQuitRequestIsPending) {
  TApplication app;
  app.Initialize();
  app.SetTitle("Velkin");
  std::atomic<bool> sawBoxOpen{false};
  std::thread answer([&] {
    for (int i = 0; i < 300; ++i) {
      HWND box = FindWindowA("#32770", "Registry-Fehler");
      if (box) {
        Sleep(300);  // a box closed by the quit request would be gone by now
        sawBoxOpen = IsWindow(box) && IsWindowVisible(box);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(20);
    }
  });
  app.Terminate();
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(app.MessageBox("Beim Zugriff trat ein Fehler auf!", "Registry-Fehler", MB_OK | MB_ICONERROR),
            IDOK);
  answer.join();
  EXPECT_TRUE(sawBoxOpen);
  MSG m;
  EXPECT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
