#include "UnInst.h"

#include <windows.h>

#include "Fertig.h"
#include "RemovalSteps.h"
#include "SelfDelete.h"
#include "UninstallRules.h"
#include "framepacer.h"

TUnInst* UnInst = nullptr;

namespace {

const int kClientWidth = 492;
const int kClientHeight = 354;
const int kHeaderHeight = 57;
const int kBarTop = 313;

// The step line, item line and bar of this window. The run gives the message loop no turn until
// it ends, so it paints them itself: each change is made at once and painted within a screen
// frame, and what waits is painted after each step and before the finish page.
class TWindowProgress : public uninst::TRemovalProgress {
 public:
  explicit TWindowProgress(TUnInst& w) : w_(w) {}
  void SetStepLine(const std::string& text) override { w_.Label2.SetCaptionPaced(text); }
  void SetItemLine(const std::string& text) override { w_.Label5.SetCaptionPaced(text); }
  void SetBar(int position) override { w_.ProgressBar1.SetPositionPaced(position); }
  void Flush() override { FramePacer().Flush(); }

 private:
  TUnInst& w_;
};

}  // namespace

TUnInst::TUnInst() : TForm("TUnInst", "Deinstallieren.", kClientWidth, kClientHeight) {
  Panel3.SetBounds(0, 0, kClientWidth, kHeaderHeight);
  Panel3.SetColor(clWhite);
  Label1.Font().SetStyle(Label1.Font().Style() | fsBold);
  Label1.FontChanged();
  uninst::LoadResourcePicture("LOGO", Image1.Picture());
  Panel1.SetBounds(0, kBarTop, kClientWidth, kClientHeight - kBarTop);
  Label3.Font().SetStyle(Label3.Font().Style() | fsBold);
  Label3.FontChanged();
  Label3.SetEnabled(false);
  Label11.SetEnabled(false);
  // File names may hold "&"; they are shown as they are.
  Label2.SetShowAccelChar(false);
  Label12.SetShowAccelChar(false);
  Label5.SetShowAccelChar(false);
  Memo1.SetVisible(false);
  ProgressBar1.SetMin(0);
  ProgressBar1.SetMax(100);

  OnShow = [this] { FormShow(); };
  Timer1.OnTimer = [this] { Timer1Timer(); };
  OnClose = [this](TCloseAction& action) { FormClose(action); };
}

void TUnInst::FormShow() { Timer1.SetEnabled(true); }

// The window stays open whatever asks it to close: before, during and after the run.
void TUnInst::FormClose(TCloseAction& action) { action = caNone; }

void TUnInst::Timer1Timer() {
  Timer1.SetEnabled(false);
  TWindowProgress progress(*this);
  uninst::TRemovalContext ctx(uninst::RecordPath(), progress);
  uninst::RunRemoval(ctx, [this, &ctx] {
    FramePacer().Flush();
    Memo1.SetLines(ctx.Folders.Lines());
    Fertig->Show();
    Hide();
    // Fails while the program runs; the finish page's batch file deletes it afterwards.
    DeleteFileA(uninst::OwnProgramPath().c_str());
  });
}
