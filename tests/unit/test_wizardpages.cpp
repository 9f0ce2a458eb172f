// The seven wizard pages in one process: page order for every combination of the licence and
// information switches, the summary values, the no-shortcuts box and the quit paths.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Globals.h"
#include "Infos.h"
#include "License.h"
#include "StartMenu.h"
#include "Uebersicht.h"
#include "User.h"
#include "Welcome.h"
#include "Ziel.h"
#include "application.h"

namespace {

struct Box {
  std::string text, caption;
  UINT flags;
};

class WizardPagesTest : public ::testing::Test {
 protected:
  // Every message box goes through OnMessageBox, which records it in boxes and returns answer, so
  // a quit prompt never waits for a real click. The pages are stored in the globals that page code
  // reads, and the shared settings, MayClose and SavedGroupName are reset so one test's state
  // cannot leak into the next.
  void SetUp() override {
    app.Initialize();
    app.SetTitle("Velkin");
    app.OnMessageBox = [this](const std::string& t, const std::string& c, UINT f) {
      boxes.push_back({t, c, f});
      return answer;
    };
    Schritt1 = new TSchritt1();
    Schritt2 = new TSchritt2();
    Schritt3 = new TSchritt3();
    Schritt4 = new TSchritt4();
    Schritt5 = new TSchritt5();
    Schritt7 = new TSchritt7();
    Schritt6 = new TSchritt6();
    // pages lists the forms in numbered order whatever the construction order; VisiblePage, Page,
    // Click and TearDown all walk this vector.
    pages = {Schritt1, Schritt2, Schritt3, Schritt4, Schritt5, Schritt6, Schritt7};
    Settings = TStartupSettings();
    Settings.Company = "Firma";
    DisplayTitle = "Anwendung 1.0";
    MayClose = 0;
    SavedGroupName.clear();
  }
  // Deletes each form through pages and then nulls the globals, so nothing left over points at a
  // freed page.
  void TearDown() override {
    for (TForm* f : pages) delete f;
    Schritt1 = nullptr;
    Schritt2 = nullptr;
    Schritt3 = nullptr;
    Schritt4 = nullptr;
    Schritt5 = nullptr;
    Schritt6 = nullptr;
    Schritt7 = nullptr;
  }

  // The class name of the one visible page ("" when none or several are visible).
  std::string VisiblePage() {
    // n counts the visible pages. If two pages are visible at once, the result is "" instead of
    // one of them, so a page that failed to hide makes the comparison fail.
    std::string found;
    int n = 0;
    for (TForm* f : pages) {
      if (IsWindowVisible(f->Handle())) {
        found = f->ClassName();
        ++n;
      }
    }
    return n == 1 ? found : std::string();
  }
  // Linear search by class name. It returns nullptr for "" and for an unknown name, and Click
  // asserts against that.
  TForm* Page(const std::string& cls) {
    for (TForm* f : pages) {
      if (f->ClassName() == cls) return f;
    }
    return nullptr;
  }
  // Clicks a button of the visible page by its design name.
  void Click(const char* button) {
    // When no single page is visible, VisiblePage gives "", Page gives nullptr, and the assertion
    // ends the click before any message is sent.
    TForm* f = Page(VisiblePage());
    ASSERT_NE(f, nullptr);
    HWND b = FindButton(f->Handle(), button);
    ASSERT_NE(b, nullptr) << button;
    // SendMessage is synchronous, so the page's click handler and any switch to another page have
    // finished by the time it returns.
    SendMessageA(b, BM_CLICK, 0, 0);
  }
  // Buttons are found by the "VelkinName" window property, which holds the global atom of the
  // design name. The atom is looked up once and then compared with each child's property value.
  static HWND FindButton(HWND parent, const char* name) {
    struct Search {
      ATOM atom;
      HWND found;
    } s{GlobalFindAtomA(name), nullptr};
    EnumChildWindows(
        parent,
        [](HWND h, LPARAM lp) -> BOOL {
          auto* s = reinterpret_cast<Search*>(lp);
          if (reinterpret_cast<UINT_PTR>(GetPropA(h, "VelkinName")) == s->atom) {
            s->found = h;
            // Returning FALSE stops EnumChildWindows at the first match.
            return FALSE;
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
  }

  TApplication app;
  std::vector<TForm*> pages;
  std::vector<Box> boxes;
  // No is the default answer, so a quit prompt is declined unless a test sets IDYES.
  int answer = IDNO;
};

// The licence switch adds TSchritt2 after TSchritt1, and the information switch adds TSchritt3
// before TSchritt4. For example, {true, false} walks six pages: 1, 2, 4, 6, 5, 7.
TEST_F(WizardPagesTest, PageOrderForwardAndBack) {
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
    // The trace shows the two switches as digits, e.g. "10" for licence on and information off.
    SCOPED_TRACE(std::to_string(c.license) + std::to_string(c.information));
    Settings.License = c.license;
    Settings.Information = c.information;
    Schritt1->Show();
    std::vector<std::string> forward{VisiblePage()};
    // The size cap of 10 ends the loop if the chain never reaches TSchritt7, for example when
    // VisiblePage turns "" and Click's assertion only leaves the helper.
    while (VisiblePage() != "TSchritt7" && forward.size() < 10) {
      Click("Button2");
      forward.push_back(VisiblePage());
    }
    EXPECT_EQ(forward, c.order);
    std::vector<std::string> back{VisiblePage()};
    while (VisiblePage() != "TSchritt1" && back.size() < 10) {
      Click("Button4");
      back.push_back(VisiblePage());
    }
    // Going back must visit exactly the forward pages in reverse.
    EXPECT_EQ(back, std::vector<std::string>(c.order.rbegin(), c.order.rend()));
    // The last page is hidden so the next case starts with no page visible.
    Schritt1->Hide();
  }
  EXPECT_TRUE(boxes.empty());
}

// The summary labels are filled from the entry pages each time the summary is shown, not only the
// first time. Text is copied exactly, including a trailing space, and an empty company gives an
// empty label.
TEST_F(WizardPagesTest, SummaryShowsTheCurrentEntriesOnEveryShowing) {
  Schritt4->Edit1.SetText("C:\\Ziel mit einem sehr langen Namen\\Firma\\Anwendung 1.0 ");
  Schritt6->Edit1.SetText("Gruppe");
  Schritt5->Edit1.SetText("Erika");
  Schritt5->Edit2.SetText("");
  // TSchritt5 is shown directly; going forward from it leads to TSchritt7.
  Schritt5->Show();
  Click("Button2");
  ASSERT_EQ(VisiblePage(), "TSchritt7");
  EXPECT_EQ(Schritt7->Label10.Caption(), "C:\\Ziel mit einem sehr langen Namen\\Firma\\Anwendung 1.0 ");
  EXPECT_EQ(Schritt7->Label11.Caption(), "Gruppe");
  EXPECT_EQ(Schritt7->Label8.Caption(), "Erika");
  EXPECT_EQ(Schritt7->Label9.Caption(), "");

  // Going back, changing the entries and going forward again must show the new values.
  Click("Button4");
  ASSERT_EQ(VisiblePage(), "TSchritt5");
  Schritt5->Edit1.SetText("Max");
  Schritt5->Edit2.SetText("Neue Firma");
  Click("Button2");
  EXPECT_EQ(Schritt7->Label8.Caption(), "Max");
  EXPECT_EQ(Schritt7->Label9.Caption(), "Neue Firma");
  Schritt7->Hide();
}

// Ticking CheckBox1 empties and disables the group edit and the list, and the summary then shows
// "(kein)". Unticking restores the text typed before ticking ("Meine Gruppe"), not the list choice
// "Spiele".
TEST_F(WizardPagesTest, NoShortcutsBoxEmptiesAndRestoresTheGroupName) {
  Schritt6->Edit1.SetText("Firma");
  Schritt6->ListBox1.Add("Zubehör");
  Schritt6->ListBox1.Add("Spiele");
  Schritt6->Show();

  // Selecting index 1 and calling the click handler copies that item's text into Edit1.
  Schritt6->ListBox1.SetItemIndex(1);
  Schritt6->ListBox1Click();
  EXPECT_EQ(Schritt6->Edit1.Text(), "Spiele");
  Schritt6->Edit1.SetText("Meine Gruppe");

  Schritt6->CheckBox1.SetChecked(true);
  EXPECT_EQ(Schritt6->Edit1.Text(), "");
  EXPECT_FALSE(IsWindowEnabled(Schritt6->Edit1.Handle()));
  EXPECT_FALSE(IsWindowEnabled(Schritt6->ListBox1.Handle()));

  // From TSchritt6 the forward order is TSchritt5, then TSchritt7.
  Click("Button2");  // to the user-data page
  Click("Button2");  // to the summary
  ASSERT_EQ(VisiblePage(), "TSchritt7");
  EXPECT_EQ(Schritt7->Label11.Caption(), "(kein)");
  Click("Button4");
  Click("Button4");
  ASSERT_EQ(VisiblePage(), "TSchritt6");
  // Coming back while the box is still ticked leaves the edit empty.
  EXPECT_EQ(Schritt6->Edit1.Text(), "");

  Schritt6->CheckBox1.SetChecked(false);
  EXPECT_EQ(Schritt6->Edit1.Text(), "Meine Gruppe");
  EXPECT_TRUE(IsWindowEnabled(Schritt6->Edit1.Handle()));
  EXPECT_TRUE(IsWindowEnabled(Schritt6->ListBox1.Handle()));
  Click("Button2");
  Click("Button2");
  EXPECT_EQ(Schritt7->Label11.Caption(), "Meine Gruppe");
  Schritt7->Hide();
}

// On every page, both the cancel button and the close box show the same Yes/No prompt. The text
// uses \r line breaks. Answering No keeps the page and MayClose at 0.
TEST_F(WizardPagesTest, CancelAndCloseBoxAskTheQuitPromptOnEveryPage) {
  const std::string text =
      "Das Setup ist noch nicht vollständig.\rWenn Sie jetzt beenden, wird das Programm nicht auf "
      "Ihrem Computer installiert.\r\rSie können Setup zu einem späteren Zeitpunkt neu starten, "
      "um die Installation fortzusetzen.\rSoll Setup jetzt beendet werden?";
  for (TForm* page : pages) {
    SCOPED_TRACE(page->ClassName());
    page->Show();
    for (bool viaCloseBox : {false, true}) {
      boxes.clear();
      answer = IDNO;
      if (viaCloseBox) {
        SendMessageA(page->Handle(), WM_CLOSE, 0, 0);
      } else {
        Click("Button1");
      }
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, text);
      EXPECT_EQ(boxes[0].caption, "Setup beenden");
      // The flags are masked to the type, icon and default-button bits, so other flags do not
      // affect the check.
      EXPECT_EQ(boxes[0].flags & (MB_TYPEMASK | MB_ICONMASK | MB_DEFMASK),
                static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1));
      EXPECT_EQ(VisiblePage(), page->ClassName());
      EXPECT_EQ(MayClose, 0);
    }
    // Yes through the close box sets MayClose to -1. It is reset so the next page starts from 0.
    answer = IDYES;
    SendMessageA(page->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(MayClose, -1);
    MayClose = 0;
    page->Hide();
  }
}

// Every page has a client area of 492 by 354 except TSchritt6 at 491. Each has a system menu but
// cannot be minimised, maximised or resized. TSchritt1 has no Button4, and TSchritt2 and TSchritt7
// relabel the forward and cancel buttons.
TEST_F(WizardPagesTest, PagesHaveTheirCaptionsSizesAndButtonTexts) {
  struct Case {
    TForm* page;
    const char *caption, *forward, *cancel;
    int width;
  } cases[] = {
      {Schritt1, "Willkommen.", "&Weiter", "&Abbrechen", 492},
      {Schritt2, "Lizenz.", "&Zustimmen", "&Ablehnen", 492},
      {Schritt3, "Informationen.", "&Weiter", "&Abbrechen", 492},
      {Schritt4, "Installationsverzeichnis.", "&Weiter", "&Abbrechen", 492},
      {Schritt5, "Benutzer.", "&Weiter", "&Abbrechen", 492},
      {Schritt6, "Programmordner.", "&Weiter", "&Abbrechen", 491},
      {Schritt7, "Übersicht.", "&Installieren", "&Abbrechen", 492},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    char buf[256];
    GetWindowTextA(c.page->Handle(), buf, sizeof buf);
    EXPECT_STREQ(buf, c.caption);
    RECT r;
    GetClientRect(c.page->Handle(), &r);
    EXPECT_EQ(r.right, c.width);
    EXPECT_EQ(r.bottom, 354);
    LONG style = GetWindowLongA(c.page->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    GetWindowTextA(FindButton(c.page->Handle(), "Button2"), buf, sizeof buf);
    EXPECT_STREQ(buf, c.forward);
    GetWindowTextA(FindButton(c.page->Handle(), "Button1"), buf, sizeof buf);
    EXPECT_STREQ(buf, c.cancel);
    HWND back = FindButton(c.page->Handle(), "Button4");
    if (c.page == Schritt1) {
      EXPECT_EQ(back, nullptr);
    } else {
      GetWindowTextA(back, buf, sizeof buf);
      EXPECT_STREQ(buf, "&Zurück");
    }
  }
}

}  // namespace
