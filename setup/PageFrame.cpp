/*
 * Gives a wizard page its shared look: the white header band at the top with a bold title and a
 * line below it, the button bar at the bottom, and the product mark with both labels greyed.
 */
#include "PageFrame.h"

namespace PageFrame {

void MakeBold(TControl& c) {
  c.Font().SetStyle(c.Font().Style() | fsBold);
  c.FontChanged();
}

void Header(TPanel& band, TLabel& title, TBevel& line, int width) {
  band.SetBounds(0, 0, width, kHeaderHeight);
  band.SetColor(clWhite);
  MakeBold(title);
  line.SetBounds(0, kHeaderHeight, width, 2);
}

void ButtonBar(TPanel& bar, int width) { bar.SetBounds(0, kBarTop, width, kBarHeight); }

void ProductMark(TPanel& mark, TLabel& name, TLabel& version) {
  mark.SetBounds(8, 14, 90, 16);
  MakeBold(name);
  name.SetEnabled(false);
  version.SetEnabled(false);
}

}  // namespace PageFrame
