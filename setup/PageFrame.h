// The frame that the wizard pages share: the white header band with its bold title, the line
// under it, the button bar with its line and the greyed product mark. Each page holds these
// controls as its own members; these helpers give them their common look.
#pragma once

#include "controls.h"
#include "forms.h"

namespace PageFrame {

const int kClientWidth = 492;
const int kClientHeight = 354;
const int kHeaderHeight = 57;
const int kBarTop = 313;
const int kBarHeight = 41;

// Header band Panel3 (white, full width, at the top), bold title Label1, line Bevel2 under it.
void Header(TPanel& band, TLabel& title, TBevel& line, int width);
// Button bar Panel1 at the bottom with the line Bevel1 along its top edge.
void ButtonBar(TPanel& bar, int width);
// The product mark Panel2 in the button bar: "Velkin" in bold and the version, both greyed.
void ProductMark(TPanel& mark, TLabel& name, TLabel& version);
void MakeBold(TControl& c);

// Gives a page its frame and wires the handlers that every page with a Back button has: Back,
// forward and the close box. The Cancel button's handler differs (the licence page declines), so
// each page wires that one itself.
template <class Page>
void Build(Page& page, TLabel& version, int width = kClientWidth) {
  Header(page.Panel3, page.Label1, page.Bevel2, width);
  ButtonBar(page.Panel1, width);
  ProductMark(page.Panel2, page.Label3, version);
  page.Button4.OnClick = [&page] { page.Button4Click(); };
  page.Button2.OnClick = [&page] { page.Button2Click(); };
  page.OnClose = [&page](TCloseAction& a) { page.FormClose(a); };
}

}  // namespace PageFrame
