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
  // Back on a mouse, the same dialog takes its desktop layout again.
  driver_->coarsePointer = false;
  driver_->ChangeScale(driver_->font, driver_->screenCx, driver_->screenCy);
  EXPECT_EQ(Str(RectOf(WinWindowFromID(dlg, kIdBar))),
            Str(pm::core::DialogUnitsToPixels(4, 88, 90, 8, driver_->font)));
}

}  // namespace
