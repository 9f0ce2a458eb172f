// The finish page on its real window: the addresses its links open, and its two ways out.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "Fretig.h"
#include "Globals.h"
#include "Hauptprogramm.h"
#include "application.h"

namespace {

class FinishPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.Initialize();
    app.SetTitle("Velkin");
    app.OnMessageBox = [this](const std::string& t, const std::string&, UINT) {
      boxes.push_back(t);
      return IDNO;
    };
    app.CreateForm(Hauptprogramm);
    app.CreateForm(Ready);
    MayClose = 0;
    Ready->Show();
  }
  void TearDown() override {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  TApplication app;
  std::vector<std::string> boxes;
};

// Each link's caption is its address without the scheme.
TEST_F(FinishPageTest, LinksOpenTheirCaptionWithTheScheme) {
  EXPECT_EQ(WebLinkAddress(Ready->Label3.Caption()), "http://www.velkin.example.com");
  EXPECT_EQ(WebLinkAddress(Ready->Label8.Caption()), "http://www.morvane.example.org");
  EXPECT_EQ(MailLinkAddress(Ready->Label9.Caption()), "mailto:support@morvane.example.org");
  EXPECT_EQ(WebLinkAddress("example.com/a b?x=1&y"), "http://example.com/a b?x=1&y");
  EXPECT_EQ(MailLinkAddress(""), "mailto:");
}

TEST_F(FinishPageTest, LinksLookLikeLinks) {
  for (TLabel* link : {&Ready->Label3, &Ready->Label8, &Ready->Label9}) {
    SCOPED_TRACE(link->Name());
    EXPECT_EQ(link->Font().Color(), clNavy);
    EXPECT_TRUE(link->Font().Style() & fsUnderline);
    EXPECT_EQ(link->Font().Name(), "MS Sans Serif");
    // A click on the label reaches a handler.
    EXPECT_TRUE(static_cast<bool>(link->OnClick));
  }
}

// "&Beenden" and the close box end the program at once, without a question.
TEST_F(FinishPageTest, EndButtonEndsWithoutQuestion) {
  SendMessageA(Ready->Button1.Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(MayClose, -1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(FinishPageTest, CloseBoxEndsWithoutQuestion) {
  SendMessageA(Ready->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_TRUE(app.Terminated());
  EXPECT_EQ(MayClose, -1);
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
