// SPDX-License-Identifier: MIT
// The one layout engine: a dialog laid out for the screen it is on. On a
// desktop it is its template in dialog units, to the pixel; a screen too
// narrow narrows it; a touch screen spaces its rows a finger apart.
#include <gtest/gtest.h>

#include <vector>

#include "tests/core_fixture.h"

namespace {

using namespace core_test;

class CoreLayout : public CoreFixture {
 protected:
  // The item's rectangle in the dialog (pixels, y up).
  static RECTL RectOf(HWND hwnd) {
    pm::WindowView v;
    EXPECT_TRUE(pm::core::QueryWindow(hwnd, &v));
    return v.rect;
  }
  static LONG Width(const RECTL& r) { return r.xRight - r.xLeft; }
  static LONG Height(const RECTL& r) { return r.yTop - r.yBottom; }

  // The text scale the driver is handed with the dialog's place, by the
  // batches from now on.
  void WatchTextScale(HWND dlg) {
    handedScale_ = -1;
    driver_->onChanges = [this, dlg](const pm::Changes& c) {
      for (const pm::WindowChange& w : c.windows)
        if (w.hwnd == dlg && w.placeChanged) handedScale_ = w.textScale;
    };
  }
  double HandedTextScale() {
    pm::core::FlushChanges();
    driver_->onChanges = nullptr;
    return handedScale_;
  }
  double handedScale_ = -1;
};

TEST_F(CoreLayout, OnADesktopADialogIsItsTemplateInDialogUnits) {
  const HWND dlg = LoadProbeDialog();
  WatchTextScale(dlg);
  WinSetWindowPos(dlg, NULLHANDLE, 0, 0, 0, 0, SWP_MOVE);
  const pm::FontMetrics font = driver_->font;
  for (const DLGITEMDEF& it : kProbeItems) {
    const RECTL want = pm::core::DialogUnitsToPixels(it.x, it.y, it.cx, it.cy, font);
    EXPECT_EQ(Str(RectOf(WinWindowFromID(dlg, it.id))), Str(want)) << it.id;
  }
  EXPECT_EQ(Width(RectOf(dlg)), 150 * font.avgCharWidth / 4);
  EXPECT_EQ(HandedTextScale(), 1.0);
}

// The probe dialog is 150 units, 300 pixels wide in an 8 x 16 font.
TEST_F(CoreLayout, AScreenTooNarrowNarrowsTheDialogAcrossOnly) {
  driver_->screenCx = 160;
  driver_->dialogChromeCx = 10;  // 150 left for a dialog of 300: half
  const HWND dlg = LoadProbeDialog();
  WatchTextScale(dlg);
  WinSetWindowPos(dlg, NULLHANDLE, 0, 0, 0, 0, SWP_MOVE);
  EXPECT_EQ(Width(RectOf(dlg)), 150);
  EXPECT_DOUBLE_EQ(HandedTextScale(), 0.5);
  const RECTL full = pm::core::DialogUnitsToPixels(4, 88, 90, 8, driver_->font);  // the bar
  const RECTL bar = RectOf(WinWindowFromID(dlg, kIdBar));
  EXPECT_EQ(bar.xLeft, full.xLeft / 2);
  EXPECT_EQ(Width(bar), Width(full) / 2);
  EXPECT_EQ(Height(bar), Height(full)) << "heights stay";
  EXPECT_EQ(bar.yBottom, full.yBottom);
  // A picture keeps its shape, in the middle of where it stood.
  const RECTL wholePicture = pm::core::DialogUnitsToPixels(4, 6, 92, 69, driver_->font);
  const RECTL picture = RectOf(WinWindowFromID(dlg, kIdCustom));
  EXPECT_EQ(Width(picture), Width(wholePicture) / 2);
  EXPECT_NEAR(Height(picture), Height(wholePicture) / 2, 1);
  EXPECT_NEAR((picture.yBottom + picture.yTop) / 2, (wholePicture.yBottom + wholePicture.yTop) / 2, 1);

  // Never below a tenth: past that no text could be read.
  WatchTextScale(dlg);
  driver_->ChangeScale(driver_->font, 5, driver_->screenCy);
  EXPECT_EQ(Width(RectOf(dlg)), 30);
  EXPECT_DOUBLE_EQ(HandedTextScale(), 0.1);
}

TEST_F(CoreLayout, ATouchScreenSpacesRowsAndButtonsAFingerApart) {
  driver_->coarsePointer = true;
  driver_->screenScale = 2.0;  // a finger is 48 device pixels
  const HWND dlg = LoadProbeDialog();
  // Rows are lines of the dialog font: 16 pixels became 48.
  const pm::FontMetrics row{8, 48};
  const RECTL bar = RectOf(WinWindowFromID(dlg, kIdBar));
  EXPECT_EQ(Str(bar), Str(pm::core::DialogUnitsToPixels(4, 88, 90, 8, row)));
  for (const USHORT id : {kIdApply, kIdRemember}) {
    const RECTL b = RectOf(WinWindowFromID(dlg, id));
    EXPECT_GE(Width(b), 48) << id;
    EXPECT_GE(Height(b), 48) << id;
  }
  // A button smaller than a finger grows to one; a label does not. (The
  // screen is too low for this dialog in rows of 44.)
  driver_->screenCy = 200;
  static constexpr DLGITEMDEF kSmall[] = {
      {WC_BUTTON, "<", 1, 4, 4, 8, 4, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
      {WC_STATIC, "x", 2, 20, 4, 6, 4, WS_VISIBLE | SS_TEXT},
  };
  static constexpr DLGTEMPLATEDEF kTemplates[] = {
      {kDlgProbe, "Small", 0, 0, 40, 20, WS_VISIBLE | FS_DLGBORDER, 0, kSmall, std::size(kSmall)}};
  static constexpr RESOURCETABLE kTable{nullptr, 0, nullptr, 0, kTemplates, std::size(kTemplates)};
  pm::core::SetResourcesForTests(&kTable);
  const HWND small = WinLoadDlg(HWND_DESKTOP, NULLHANDLE, WinDefDlgProc, 0, kDlgProbe, nullptr);
  pm::core::SetResourcesForTests(&kResources);
  EXPECT_EQ(Str(RectOf(WinWindowFromID(small, 1))), Str(RECTL{8, 24, 8 + 48, 24 + 48}));
  EXPECT_EQ(Str(RectOf(WinWindowFromID(small, 2))), Str(pm::core::DialogUnitsToPixels(20, 4, 6, 4, row)));
  // Back on a mouse, the same dialog takes its desktop layout again.
  driver_->coarsePointer = false;
  driver_->ChangeScale(driver_->font, driver_->screenCx, driver_->screenCy);
  EXPECT_EQ(Str(RectOf(WinWindowFromID(dlg, kIdBar))),
            Str(pm::core::DialogUnitsToPixels(4, 88, 90, 8, driver_->font)));
}

// The probe dialog is 110 units, 13.75 rows of the dialog font, tall.
TEST_F(CoreLayout, RowsAreAFingertipApartWhereTheScreenHasRoom) {
  driver_->coarsePointer = true;
  const struct {
    const char* what;
    LONG cx, cy;
    double scale;
    LONG row;  // pixels
  } cases[] = {
      {"a landscape screen too low for rows of 44", 1280, 1024, 2.0, 48},
      {"a landscape screen tall enough", 3840, 2160, 2.0, 88},
      {"a portrait screen twice as tall as the dialog", 1080, 1920, 1.0, 44},
      {"a portrait screen less than twice as tall", 1080, 1200, 1.0, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    driver_->screenCx = c.cx;
    driver_->screenCy = c.cy;
    driver_->screenScale = c.scale;
    const HWND dlg = LoadProbeDialog();
    const pm::FontMetrics row{driver_->font.avgCharWidth, c.row};
    EXPECT_EQ(Str(RectOf(WinWindowFromID(dlg, kIdBar))),
              Str(pm::core::DialogUnitsToPixels(4, 88, 90, 8, row)));
    const RECTL apply = RectOf(WinWindowFromID(dlg, kIdApply));
    EXPECT_GE(Height(apply), c.row);
    WinDestroyWindow(dlg);
  }
}

}  // namespace

namespace {

using namespace core_test;

class CoreFirstSize : public CoreFixture {};

// The shell gives a main window a client of 640 x 480 logical pixels in the
// middle of the screen; before any screen is known, of a 1024 x 768 one.
TEST_F(CoreFirstSize, TheShellsFirstSizeIsLogicalAndCentred) {
  const struct {
    const char* what;
    LONG screenCx, screenCy;
    double scale;
    pm::core::Placement want;
  } cases[] = {
      {"a desktop", 1280, 1024, 1.0, {320, 272, 640, 480}},
      {"at twice the pixels", 2560, 2048, 2.0, {640, 544, 1280, 960}},
      {"no screen yet", 0, 0, 1.0, {192, 144, 640, 480}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    driver_->screenCx = c.screenCx;
    driver_->screenCy = c.screenCy;
    driver_->screenScale = c.scale;
    HWND client = NULLHANDLE;
    const HWND frame = StdWindow(FCF_TITLEBAR | FCF_SHELLPOSITION, &client);
    pm::core::Placement p;
    ASSERT_TRUE(pm::core::QueryPlacement(frame, &p));
    EXPECT_EQ(p.x, c.want.x);
    EXPECT_EQ(p.y, c.want.y);
    EXPECT_EQ(p.cx, c.want.cx);
    EXPECT_EQ(p.cy, c.want.cy);
    WinDestroyWindow(frame);
  }
}

}  // namespace

namespace {

using namespace core_test;

using pm::core::Extent;
using pm::core::PlaceTopLevels;

// A window's whole box on the screen with its title bar and border (y down).
struct Outer {
  LONG left, top, right, bottom;
};

bool Overlap(const Outer& a, const Outer& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Screens of phones, tablets and desktops in device pixels, with a page's
// borders, title bars and menu bar; the dialogs as a page lays the
// parameters and animation dialogs out on them.
TEST(CoreSharedScreen, TheOpenDialogsStandClearOfThePlotAndOfEachOther) {
  enum class Where { Middle, Beside, Below, Corner, Spilled, Scrolled, Least };
  const struct {
    const char* what;
    pm::ScreenInfo screen;
    std::vector<Extent> dialogs;
    bool shared;
    Where where;      // the dialogs against the main window
    bool onScreen;    // every window whole on the screen
    LONG menuCx = 0;  // the main window's menu bar across
  } cases[] = {
      {"a desktop with a mouse",
       {1280, 1024, 1, false, 6, 65, 28},
       {{434, 335}, {314, 284}},
       false,
       Where::Middle,
       true},
      {"a touch screen, no dialog", {1170, 2532, 3, true, 18, 177, 102}, {}, true, Where::Middle, true},
      {"a portrait phone", {1170, 2532, 3, true, 18, 177, 102}, {{1152, 1476}}, true, Where::Below, true},
      {"a landscape phone",
       {2402, 1082, 2.625, true, 16, 155, 90},
       {{1139, 1292}},
       true,
       Where::Beside,
       false},
      {"a landscape phone, both dialogs",
       {2402, 1082, 2.625, true, 16, 155, 90},
       {{1139, 1292}, {824, 1129}},
       true,
       Where::Beside,
       false},
      {"a landscape phone, both dialogs, the menu bar whole",
       {2402, 1082, 2.625, true, 16, 155, 90},
       {{1139, 1292}, {824, 1129}},
       true,
       Where::Spilled,
       false,
       610},
      {"a portrait tablet, both dialogs",
       {1536, 2048, 2, true, 12, 118, 68},
       {{868, 984}, {628, 852}},
       true,
       Where::Below,
       true},
      {"a landscape tablet, both dialogs",
       {2048, 1536, 2, true, 12, 118, 68},
       {{868, 984}, {628, 852}},
       true,
       Where::Corner,
       true},
      {"a touch Chromebook",
       {1280, 800, 1, true, 6, 59, 34},
       {{434, 492}, {314, 426}},
       true,
       Where::Beside,
       true},
      {"a mouse on a screen too small",
       {600, 400, 1, false, 6, 65, 28},
       {{434, 335}},
       true,
       Where::Beside,
       true},
      // A driver that does not say how tall its bars are: its client fits.
      {"a mouse, the bars unknown", {1280, 960, 1, false, 0, 0, 0}, {{434, 335}}, false, Where::Middle, true},
      {"a small phone, both dialogs",
       {1080, 1920, 3, true, 18, 177, 102},
       {{1062, 1476}, {942, 1278}},
       true,
       Where::Scrolled,
       false},
      {"a touch screen too low for a dialog",
       {360, 400, 1, true, 6, 59, 34},
       {{354, 492}},
       true,
       Where::Least,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const pm::ScreenInfo& s = c.screen;
    const Extent own{640 * LONG(s.scale), 480 * LONG(s.scale)};
    const pm::core::TopLevelPlaces p = PlaceTopLevels(s, own, c.dialogs, c.menuCx);
    ASSERT_EQ(p.shared, c.shared);
    const LONG side = s.dialogChromeCx / 2;
    const RECTL& m = p.main;
    if (!c.shared) {
      // Its own size in the middle, as the shell has always put it.
      const LONG x = (s.cx - own.cx) / 2, y = (s.cy - own.cy) / 2;
      EXPECT_EQ(Str(m), Str(RECTL{x, y, x + own.cx, y + own.cy}));
      EXPECT_TRUE(p.dialogs.empty());
      continue;
    }
    ASSERT_EQ(p.dialogs.size(), c.dialogs.size());
    std::vector<Outer> boxes{
        {m.xLeft - side, s.cy - m.yTop - (s.frameChromeCy - side), m.xRight + side, s.cy - m.yBottom + side}};
    for (std::size_t i = 0; i < p.dialogs.size(); ++i) {
      const RECTL& d = p.dialogs[i];
      EXPECT_EQ(d.xRight - d.xLeft, c.dialogs[i].cx) << "a dialog keeps its size";
      EXPECT_EQ(d.yTop - d.yBottom, c.dialogs[i].cy) << "a dialog keeps its size";
      boxes.push_back({d.xLeft - side, s.cy - d.yTop - (s.dialogChromeCy - side), d.xRight + side,
                       s.cy - d.yBottom + side});
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j)
        EXPECT_FALSE(Overlap(boxes[i], boxes[j])) << i << " " << j;
    // The main window takes the screen's top left corner and its height or
    // width, a plot of some size.
    EXPECT_EQ(boxes[0].left, 0);
    EXPECT_EQ(boxes[0].top, 0);
    EXPECT_GE(m.xRight - m.xLeft, 120 * s.scale);
    EXPECT_GE(m.yTop - m.yBottom, 48 * s.scale);
    bool whole = true;
    for (const Outer& b : boxes)
      whole = whole && b.left >= 0 && b.top >= 0 && b.right <= s.cx && b.bottom <= s.cy;
    EXPECT_EQ(whole, c.onScreen);
    switch (c.where) {
      case Where::Middle:
        EXPECT_EQ(Str(RECTL{boxes[0].left, boxes[0].top, boxes[0].right, boxes[0].bottom}),
                  Str(RECTL{0, 0, s.cx, s.cy}))
            << "the whole screen";
        break;
      case Where::Beside:
        EXPECT_EQ(boxes[0].bottom, s.cy) << "the screen's height";
        EXPECT_GE(boxes[1].left, boxes[0].right);
        break;
      case Where::Below:
        EXPECT_EQ(boxes[0].right, s.cx) << "the screen's width";
        for (std::size_t i = 1; i < boxes.size(); ++i) EXPECT_GE(boxes[i].top, boxes[0].bottom) << i;
        break;
      case Where::Corner:
        // The first beside the plot, the other below it.
        EXPECT_GE(boxes[1].left, boxes[0].right);
        EXPECT_GE(boxes[2].top, boxes[0].bottom);
        EXPECT_LE(boxes[2].right, boxes[1].left);
        break;
      case Where::Spilled:
        // No room for both beside a plot its menu bar fits over: the one
        // opened last beside it, the other below that one, past the
        // screen's edge.
        EXPECT_GE(boxes[2].left, boxes[0].right);
        EXPECT_GE(boxes[0].right - boxes[0].left, c.menuCx);
        EXPECT_GE(boxes[1].top, boxes[2].bottom);
        EXPECT_EQ(boxes[1].right, boxes[2].right);
        break;
      case Where::Scrolled:
        // No room for both below the plot: the one opened last below it,
        // the other below that one, past the screen's edge, where the page
        // scrolls.
        EXPECT_EQ(boxes[0].right, s.cx);
        EXPECT_EQ(boxes[2].bottom, s.cy);
        EXPECT_GE(boxes[1].top, boxes[2].bottom);
        break;
      case Where::Least:
        // No room even for one: the plot of the least size, the dialog
        // below it past the screen's edge.
        EXPECT_EQ(boxes[0].right, s.cx);
        EXPECT_EQ(m.yTop - m.yBottom, 48 * s.scale);
        EXPECT_GT(boxes[1].bottom, s.cy);
        break;
    }
  }
}

class CoreShareScreen : public CoreFixture {
 protected:
  static RECTL RectOf(HWND hwnd) {
    pm::WindowView v;
    EXPECT_TRUE(pm::core::QueryWindow(hwnd, &v));
    return v.rect;
  }
};

// On a touch screen the main window takes the screen; a dialog that opens
// takes its share, and gives it back when it closes. The plot hears of
// each new size.
TEST_F(CoreShareScreen, ADialogTakesItsShareOfTheScreenAndGivesItBack) {
  driver_->coarsePointer = true;
  driver_->screenCx = 1600;
  driver_->screenCy = 900;
  HWND client = NULLHANDLE;
  const HWND frame = StdWindow(FCF_TITLEBAR | FCF_MENU | FCF_SHELLPOSITION, &client);
  const RECTL whole = RectOf(frame);
  EXPECT_EQ(whole.xLeft, 0);
  EXPECT_GT(whole.xRight - whole.xLeft, 1500) << "the screen's width";
  const HWND dlg = LoadProbeDialog(client);
  const RECTL narrowed = RectOf(frame), beside = RectOf(dlg);
  EXPECT_LE(narrowed.xRight, beside.xLeft) << "the dialog beside the plot";
  EXPECT_EQ(narrowed.yTop - narrowed.yBottom, whole.yTop - whole.yBottom);
  EXPECT_EQ(Str(RectOf(client)),
            Str(RECTL{0, 0, narrowed.xRight - narrowed.xLeft, whole.yTop - whole.yBottom}))
      << "the client fills the frame";
  WinDismissDlg(dlg, DID_OK);
  EXPECT_EQ(Str(RectOf(frame)), Str(whole)) << "its room back";
  // With a mouse on a screen that holds it, the main window keeps its size.
  driver_->coarsePointer = false;
  const HWND desk = StdWindow(FCF_TITLEBAR | FCF_SHELLPOSITION, nullptr);
  const RECTL own = RectOf(desk);
  LoadProbeDialog(desk);
  EXPECT_EQ(Str(RectOf(desk)), Str(own));
  EXPECT_EQ(own.xRight - own.xLeft, 640);
}

}  // namespace
