// The driver tried out on a small window program of its own (fixture_app.cpp) and on the
// setup program's medium handling: windows, controls, message boxes, the folder dialog, files
// and the registry.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <functional>

#include "driver.h"

using namespace e2e;

namespace {

// Starts the window program built as E2E_FIXTURE_APP, with its path turned into a Windows path by
// ToWindowsPath.
Program StartFixture() { return Program(ToWindowsPath(E2E_FIXTURE_APP)); }

// Waits, with WaitWindow's default timeout, for the fixture's top-level window of class TFixture
// and title "Fixture.".
Window MainWindow(const Program& p) { return WaitWindow(p, "TFixture", "Fixture."); }

// Control 201 is the fixture's status line; the tests read the fixture's reaction to each action
// from its text.
Window Status(const Window& w) { return w.ChildById(201); }

void ExpectText(const Window& w, const std::string& text) {
  // Polls for up to 5000 ms, since the fixture reacts to a click or key only once it has handled
  // the message. The wait's result is ignored, so the EXPECT_EQ below reports the text actually
  // held when time ran out.
  WaitUntil([&] { return w.Text() == text; }, 5000);
  EXPECT_EQ(w.Text(), text);
}

// Runs a driver call that is meant to fail and returns what it reported.
std::string FailureOf(const std::function<void()>& call) {
  // Collects the failures that the call reports, in place of the running test.
  testing::TestPartResultArray results;
  {
    // Only failures from this thread are caught, so the call's expected failure does not fail the
    // test. The reporter ends with this block, before returning, so later expectations report
    // normally again.
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // A DriverError thrown by the call is swallowed, so FailureOf always returns and only the
    // reported message counts.
    try {
      call();
    } catch (const DriverError&) {
    }
  }
  // Only the first reported failure is returned. "(kein Fehler)" comes back when the call reported
  // none, so the find checks in the tests then fail visibly.
  return results.size() ? results.GetTestPartResult(0).message() : std::string("(kein Fehler)");
}

}  // namespace

TEST(Driver, ButtonsEditsAndLabels) {
  Program p = StartFixture();
  Window w = MainWindow(p);
  EXPECT_EQ(w.ClassName(), "TFixture");
  Window status = Status(w);
  EXPECT_EQ(status.Text(), "Bereit.");

  w.Child("Button", "&Weiter").Click();
  ExpectText(status, "Weiter gedrückt");

  // Setting a text and then the key-up that a typing person causes.
  Window edit = w.ChildAt("Edit", 0);
  // A text with characters above 127 must come back unchanged from the edit field.
  edit.SetText("C:\\Programme\\Größe 1");
  EXPECT_EQ(edit.Text(), "C:\\Programme\\Größe 1");
  ExpectText(w.ChildById(202), "Eingabe: C:\\Programme\\Größe 1");
  edit.Type("x ä");
  ExpectText(w.ChildById(202), "Eingabe: C:\\Programme\\Größe 1x ä");

  // The mouse way of clicking does the same as BM_CLICK.
  edit.SetText("");
  // The edit field is emptied first, and the status must again read "Weiter gedrückt", this time
  // through the mouse.
  w.Child("Button", "&Weiter").ClickMouse();
  ExpectText(status, "Weiter gedrückt");
}

TEST(Driver, ControlsByDesignName) {
  Program p = StartFixture();
  Window w = MainWindow(p);
  // Controls are found by their design name; the window itself has none, so its DesignName is
  // empty.
  Window weiter = w.Named("Button2");
  EXPECT_EQ(weiter.Text(), "&Weiter");
  EXPECT_EQ(weiter.DesignName(), "Button2");
  EXPECT_EQ(w.DesignName(), "");
  // FindNamed gives an empty result for an unknown name, while Named reports a failure that names
  // it.
  EXPECT_FALSE(w.FindNamed("Button7"));
  EXPECT_NE(FailureOf([&] { w.Named("Button7"); }).find("Button7"), std::string::npos);
}

TEST(Driver, CheckBoxListBoxAndProgressBar) {
  Program p = StartFixture();
  Window w = MainWindow(p);
  Window option = w.Child("Button", "&Option");
  EXPECT_FALSE(option.Checked());
  option.SetChecked(true);
  EXPECT_TRUE(option.Checked());
  option.SetChecked(false);
  EXPECT_FALSE(option.Checked());

  Window list = w.ChildById(105);
  EXPECT_EQ(list.ListItems(), (std::vector<std::string>{"Äpfel", "Birnen", "Kirschen",
                                                         "Pflaumen", "Quitten", "Zitronen"}));
  // LB_ERR: nothing is selected before the first SelectListItem.
  EXPECT_EQ(list.ListSelection(), LB_ERR);
  list.SelectListItem(1);
  ExpectText(Status(w), "Auswahl: Birnen");
  list.SelectListItem(5);  // below the visible part: scrolled into view first
  ExpectText(Status(w), "Auswahl: Zitronen");

  EXPECT_EQ(w.ChildAt("msctls_progress32", 0).ProgressPos(), 40);
}

TEST(Driver, FailuresNameWhatIsOnTheScreen) {
  Program p = StartFixture();
  Window w = MainWindow(p);

  // A short 300 ms wait. The failure message names the missing window and lists what is on the
  // screen: the fixture's window and its buttons.
  std::string missing = FailureOf([&] { WaitWindow(p, "TSchritt1", "Willkommen.", 300); });
  EXPECT_NE(missing.find("TSchritt1 \"Willkommen.\" erscheint nicht"), std::string::npos) << missing;
  EXPECT_NE(missing.find("TFixture \"Fixture.\""), std::string::npos) << missing;
  EXPECT_NE(missing.find("Button \"&Weiter\""), std::string::npos) << missing;

  // Clicking a disabled button reports "gesperrt", and the unchanged status shows the click never
  // reached the fixture.
  std::string locked = FailureOf([&] { w.Child("Button", "&Gesperrt").Click(); });
  EXPECT_NE(locked.find("gesperrt"), std::string::npos) << locked;
  EXPECT_EQ(Status(w).Text(), "Bereit.");

  // A missing control is named, and the failure also lists the window's existing controls, among
  // them the Edit field.
  std::string no_control = FailureOf([&] { w.Child("Button", "&Zurück"); });
  EXPECT_NE(no_control.find("fehlt Button \"&Zurück\""), std::string::npos) << no_control;
  EXPECT_NE(no_control.find("Edit"), std::string::npos) << no_control;

  std::string no_box = FailureOf([&] { WaitMessageBox(p, 200); });
  EXPECT_NE(no_box.find("Kein Meldungsfenster"), std::string::npos) << no_box;
}

TEST(Driver, MessageBoxYesAndNo) {
  Program p = StartFixture();
  Window w = MainWindow(p);

  w.Child("Button", "&Frage").Click();
  MsgBox box = WaitMessageBox(p);
  box.Expect("Frage", "Möchten Sie das Programm\rwirklich beenden?");
  // The buttons come in their order on the box, Yes before No.
  EXPECT_EQ(box.ButtonIds(), (std::vector<int>{IDYES, IDNO}));
  EXPECT_TRUE(box.HasIcon());
  // Pressing a button the box lacks fails, naming the button by its id (IDOK is 1).
  std::string no_ok = FailureOf([&] { box.Press(IDOK); });
  EXPECT_NE(no_ok.find("keine Schaltfläche 1"), std::string::npos) << no_ok;
  box.Press(IDNO);
  ExpectText(Status(w), "Nein");
  EXPECT_TRUE(p.Running());

  w.Child("Button", "&Frage").Click();
  WaitMessageBox(p).Press(IDYES);
  // After Yes, the fixture ends with exit code 7.
  EXPECT_EQ(p.WaitExit(), 7u);
}

TEST(Driver, ClosingWaysReachTheQuitPrompt) {
  // Each closing way is a pointer to a Window member, so the same prompt sequence runs once per
  // way, each in a newly started fixture.
  struct Way {
    const char* name;
    void (Window::*close)() const;
  };
  for (const Way& way : {Way{"Schließfeld", &Window::CloseBox}, Way{"Alt+F4", &Window::AltF4},
                         Way{"WM_CLOSE", &Window::PostClose}}) {
    SCOPED_TRACE(way.name);
    Program p = StartFixture();
    Window w = MainWindow(p);
    (w.*way.close)();
    MsgBox box = WaitMessageBox(p);
    box.Expect("Beenden", "Programm beenden?");
    // No leaves the program running with its window visible; closing the same way again and
    // answering Yes ends it with exit code 3.
    box.Press(IDNO);
    EXPECT_TRUE(w.Visible());
    (w.*way.close)();
    WaitMessageBox(p).Press(IDYES);
    EXPECT_EQ(p.WaitExit(), 3u);
  }
}

TEST(Driver, FolderBrowseDialog) {
  Program p = StartFixture();
  Window w = MainWindow(p);
  TempFolder target("browse");
  CreateFolders(target.Path("Ziel Ä"));

  w.Child("Button", "&Ordner...").Click();
  FolderBrowser browse = WaitFolderBrowser(p.Pid());
  std::vector<std::string> statics = browse.StaticTexts();
  EXPECT_NE(std::find(statics.begin(), statics.end(), "Bitte wählen Sie einen Pfad aus!"),
            statics.end());
  // Choose has to reach a folder whose name holds a character above 127; the fixture reports the
  // chosen path in its status line.
  browse.Choose(target.Path("Ziel Ä"));
  ExpectText(Status(w), "Ordner: " + target.Path("Ziel Ä"));

  w.Child("Button", "&Ordner...").Click();
  // Cancelling makes the fixture report "abgebrochen" instead of a path.
  WaitFolderBrowser(p.Pid()).Cancel();
  ExpectText(Status(w), "Ordner: abgebrochen");
}

TEST(Driver, MediumFilesAndRegistry) {
  std::string folder;
  {
    Medium m("driver");
    folder = m.Folder();
    EXPECT_TRUE(FolderExists(folder));
    m.CopySetup();
    // The medium's Setup.exe must be a byte-for-byte copy of the program under test.
    EXPECT_EQ(ReadFileBytes(m.Path("Setup.exe")), ReadFileBytes(SetupExePath()));
    m.WriteLines("Setup.inf", {"[Settings]", "AppName=Grüße"});
    // WriteLines stores the text as single-byte code-page bytes (ü as 0xFC, ß as 0xDF) and ends
    // every line, the last one included, with CR LF.
    EXPECT_EQ(ReadFileBytes(m.Path("Setup.inf")), std::string("[Settings]\r\nAppName=Gr\xFC\xDF" "e\r\n"));
    m.Write("Daten\\a.txt", "A");
    // ListFolder gives the sorted names of the top level only; ListFilesRecursive gives file paths
    // relative to the folder, separated by backslashes.
    EXPECT_EQ(ListFolder(folder), (std::vector<std::string>{"Daten", "Setup.exe", "Setup.inf"}));
    EXPECT_EQ(ListFilesRecursive(folder),
              (std::vector<std::string>{"Daten\\a.txt", "Setup.exe", "Setup.inf"}));
    EXPECT_FALSE(ReadFileBytes(m.Path("fehlt.txt")).has_value());

    // The setup program shows its welcome page; the quit question ends it.
    Program setup = m.StartSetup();
    WaitWindow(setup, "TSchritt1", "Willkommen.").CloseBox();
    WaitMessageBox(setup).Press(IDYES);
    setup.WaitExit();
  }
  EXPECT_FALSE(FolderExists(folder));  // a medium cleans up after itself

  // The process id in the key keeps concurrent test runs from sharing a key.
  std::string key = "Software\\VelkinE2E\\Driver" + std::to_string(GetCurrentProcessId());
  WriteRegString(HKEY_CURRENT_USER, key, "Wert", "Größe");
  // ReadRegValue is given the key with a leading backslash and must still find the value written
  // without one.
  auto v = ReadRegValue(HKEY_CURRENT_USER, "\\" + key, "Wert");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(v->Text(), "Größe");
  EXPECT_EQ(RegValueNames(HKEY_CURRENT_USER, key), std::vector<std::string>{"Wert"});
  EXPECT_FALSE(ReadRegString(HKEY_CURRENT_USER, key, "fehlt").has_value());
  // Removes the whole VelkinE2E tree, so the test leaves no key behind.
  DeleteRegTree(HKEY_CURRENT_USER, "Software\\VelkinE2E");
  EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key));
}

TEST(Driver, MediumBuiltByTheMediumTool) {
  // The sample description comes from the source tree, so this checks the medium tool against a
  // description the tests did not write.
  auto sample = ReadFileBytes(JoinPath(SourceDir(), "tools\\sample-medium.json"));
  ASSERT_TRUE(sample.has_value());
  Medium m("sample");
  m.Build(*sample);
  EXPECT_EQ(ListFolder(m.Folder()),
            (std::vector<std::string>{"Information.txt", "License.txt", "Setup.exe", "Setup.inf",
                                      "Setup.szp"}));
  auto inf = ReadFileBytes(m.Path("Setup.inf"));
  ASSERT_TRUE(inf.has_value());
  EXPECT_NE(inf->find("AppName=Velkin Demo\r\n"), std::string::npos);

  Medium copy("copy");
  // CopyFrom fills a new medium from an existing folder; the archive must match byte for byte.
  copy.CopyFrom(m.Folder());
  EXPECT_EQ(ReadFileBytes(copy.Path("Setup.szp")), ReadFileBytes(m.Path("Setup.szp")));
}
