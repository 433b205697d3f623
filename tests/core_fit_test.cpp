// SPDX-License-Identifier: MIT
// Dialogs laid out from their texts: an item too narrow for its text in the
// language shown grows, what stands to its right moves along, the group box
// round it and the dialog grow with it, and nothing overlaps. English keeps
// its templates to the pixel. The headless driver measures an average
// character for each code point (two for a wide one), so the tests reckon
// in whole characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/catalogue.h"
#include "platform/core/core_internal.h"
#include "resources/ids.h"
#include "resources/resources.h"
#include "tests/core_fixture.h"
#include "tests/support/program_fixture.h"

namespace {

using namespace core_test;

LONG Width(const RECTL& r) {
  return r.xRight - r.xLeft;
}

RECTL RectOf(HWND hwnd) {
  pm::WindowView v;
  EXPECT_TRUE(pm::core::QueryWindow(hwnd, &v));
  return v.rect;
}

bool Overlap(const RECTL& a, const RECTL& b) {
  return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

bool Inside(const RECTL& outer, const RECTL& inner) {
  return inner.xLeft >= outer.xLeft && inner.xRight <= outer.xRight && inner.yBottom >= outer.yBottom &&
         inner.yTop <= outer.yTop;
}

// ------------------------------------------------------------ the rule

// One row of a group box: a right-aligned label, a bar and a read-out, and
// a second row below it; under the box two buttons, one across the
// label's right edge (unit 28), one right of it.
constexpr ULONG kLabel = WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER;
constexpr ULONG kBar = WS_VISIBLE | SBS_HORZ;
enum : USHORT { kGroup = 1, kLongLabel, kTopBar, kReadout, kShortLabel, kLowBar, kOk, kRight };
constexpr DLGITEMDEF kRows[] = {
    {WC_STATIC, "Group", kGroup, 4, 40, 100, 40, WS_VISIBLE | SS_GROUPBOX},
    {WC_STATIC, "Long label", kLongLabel, 8, 60, 20, 8, kLabel},  // 10 characters: 40 units
    {WC_SCROLLBAR, nullptr, kTopBar, 30, 60, 50, 8, kBar},
    {WC_STATIC, "1.0", kReadout, 82, 60, 16, 8, WS_VISIBLE | SS_TEXT},
    {WC_STATIC, "B", kShortLabel, 8, 46, 20, 8, kLabel},
    {WC_SCROLLBAR, nullptr, kLowBar, 30, 46, 50, 8, kBar},
    {WC_BUTTON, "~OK", kOk, 4, 4, 40, 12, kPush},
    {WC_BUTTON, "Go", kRight, 60, 4, 30, 12, kPush},
};
constexpr USHORT kDlgRows = 700;
constexpr DLGTEMPLATEDEF kRowsTemplates[] = {
    {kDlgRows, "Rows", 10, 10, 110, 90, WS_VISIBLE | FS_DLGBORDER, 0, kRows, std::size(kRows)}};
constexpr RESOURCETABLE kRowsTable{nullptr, 0, nullptr, 0, kRowsTemplates, std::size(kRowsTemplates)};

class CoreFit : public CoreFixture {
 protected:
  HWND LoadRows() {
    pm::core::SetResourcesForTests(&kRowsTable);
    return WinLoadDlg(HWND_DESKTOP, NULLHANDLE, WinDefDlgProc, 0, kDlgRows, nullptr);
  }
  // An item's box in dialog units across, as its pixels in the dialog font
  // give it back.
  LONG Units(LONG px) const { return px * 4 / driver_->font.avgCharWidth; }
};

TEST_F(CoreFit, ALabelTooNarrowGrowsAndWhatIsRightOfItMovesAlong) {
  const HWND dlg = LoadRows();
  ASSERT_NE(dlg, NULLHANDLE);
  const pm::FontMetrics f = driver_->font;
  const auto at = [&](USHORT id) { return RectOf(WinWindowFromID(dlg, id)); };
  const auto template_ = [&](SHORT x, SHORT y, SHORT cx, SHORT cy) {
    return Str(pm::core::DialogUnitsToPixels(x, y, cx, cy, f));
  };
  // 10 characters are 40 units: the label grows by 20 and ends at unit 48.
  constexpr SHORT kBy = 20;
  EXPECT_EQ(Str(at(kLongLabel)), template_(8, 60, 40, 8));
  const struct {
    USHORT id;
    SHORT x, y, cx, cy;
    const char* why;
  } cases[] = {
      {kGroup, 4, 40, 100 + kBy, 40, "the group box round it grows"},
      {kTopBar, 30 + kBy, 60, 50, 8, "its row moves along"},
      {kReadout, 82 + kBy, 60, 16, 8, "its row moves along"},
      {kShortLabel, 8, 46, 20, 8, "a text that fits stays"},
      {kLowBar, 30 + kBy, 46, 50, 8, "the column stays a column"},
      {kOk, 4, 4, 40, 12, "across the edge on other rows: it stays"},
      {kRight, 60 + kBy, 4, 30, 12, "right of the edge: it moves"},
  };
  for (const auto& c : cases) EXPECT_EQ(Str(at(c.id)), template_(c.x, c.y, c.cx, c.cy)) << c.why;
  // The dialog keeps its margin at the right.
  EXPECT_EQ(Width(RectOf(dlg)), (110 + kBy) * f.avgCharWidth / 4);
}

TEST_F(CoreFit, NothingGrowsWhereEveryTextFits) {
  // The probe dialog's texts all fit: it is its template, to the pixel.
  const HWND dlg = LoadProbeDialog();
  for (const DLGITEMDEF& it : kProbeItems)
    EXPECT_EQ(Str(RectOf(WinWindowFromID(dlg, it.id))),
              Str(pm::core::DialogUnitsToPixels(it.x, it.y, it.cx, it.cy, driver_->font)))
        << it.id;
}

// What each kind of control needs for its text, in whole units of the 8 x
// 16 font (a unit is 2 pixels): a text its pixels; a push button its edges
// too, half a character; a check box its box, a line tall, and a gap; a
// group box the frame's corner either side of its title.
TEST_F(CoreFit, EachControlHoldsItsTextAndItsPaddingInWholeUnits) {
  const pm::FontMetrics f = driver_->font;
  const struct {
    DLGITEMDEF item;
    SHORT units;
    const char* what;
  } cases[] = {
      {{WC_STATIC, "Twelve chars", 1, 0, 0, 10, 8, WS_VISIBLE | SS_TEXT}, 48, "a text, no more"},
      {{WC_STATIC, "Twelve ~chars", 1, 0, 0, 10, 8, WS_VISIBLE | SS_TEXT}, 52, "a text shows its marker"},
      {{WC_STATIC, "中文 x", 1, 0, 0, 10, 8, WS_VISIBLE | SS_TEXT}, 24, "wide characters are two"},
      {{WC_STATIC, "\u202bFile\u202c", 1, 0, 0, 10, 8, WS_VISIBLE | SS_TEXT}, 16, "a direction's marks none"},
      {{WC_BUTTON, "~Twelve chars", 1, 0, 0, 10, 12, kPush}, 52, "a button, its marker hidden"},
      {{WC_BUTTON, "Twelve chars", 1, 0, 0, 10, 10, WS_VISIBLE | BS_AUTOCHECKBOX}, 60, "a check box, 119 px"},
      {{WC_STATIC, "Twelve chars", 1, 0, 0, 10, 40, WS_VISIBLE | SS_GROUPBOX}, 56, "a group box"},
      {{WC_STATIC, "", 1, 0, 0, 10, 8, WS_VISIBLE | SS_TEXT}, 0, "no text"},
      {{WC_SCROLLBAR, nullptr, 1, 0, 0, 10, 8, WS_VISIBLE | SBS_HORZ}, 0, "a bar shows none"},
  };
  for (const auto& c : cases) EXPECT_EQ(pm::core::DialogItemTextUnits(c.item, f), c.units) << c.what;
}

TEST_F(CoreFit, AGrownDialogTooWideForTheScreenIsNarrowedStill) {
  // 130 units are 260 pixels; the screen leaves 130 of them.
  driver_->screenCx = 140;
  driver_->dialogChromeCx = 10;
  const HWND dlg = LoadRows();
  EXPECT_EQ(Width(RectOf(dlg)), 130);
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(dlg, &v));
  // The label keeps its share of the dialog: half of its 40 units' 80 pixels.
  EXPECT_EQ(Width(RectOf(WinWindowFromID(dlg, kLongLabel))), 40);
}

TEST_F(CoreFit, ANewScaleLaysTheGrownDialogOutAsANewOneWouldBe) {
  const HWND dlg = LoadRows();
  driver_->ChangeScale(pm::FontMetrics{12, 24}, driver_->screenCx * 3 / 2, driver_->screenCy * 3 / 2);
  const HWND fresh = LoadRows();
  for (const DLGITEMDEF& it : kRows)
    EXPECT_EQ(Str(RectOf(WinWindowFromID(dlg, it.id))), Str(RectOf(WinWindowFromID(fresh, it.id)))) << it.id;
  EXPECT_EQ(Width(RectOf(dlg)), Width(RectOf(fresh)));
  EXPECT_EQ(Units(Width(RectOf(WinWindowFromID(dlg, kLongLabel)))), 40);
}

// ------------------------------------------------------------ the program's dialogs

// The program's three dialogs in every language it carries: each text
// fits its control as the headless driver measures it (a check box's after
// a box a line tall), no two controls overlap, each stands inside its
// dialog and in or clear of each group box; English is its templates. The
// dialogs show their templates' texts: the numbers the program writes in
// later are measured in real fonts by the Qt and page tests (here a point
// would count as wide as a digit).
class DialogTexts : public ProgramFixture {
 protected:
  void TearDown() override {
    pm::core::SetLanguage("en");
    ProgramFixture::TearDown();
  }

  std::vector<HWND> OpenAll() {
    std::vector<HWND> out;
    for (const ULONG id : {IDD_PARMS, IDD_ANIMATE, IDD_ABOUT})
      out.push_back(WinLoadDlg(HWND_DESKTOP, client, WinDefDlgProc, 0, id, nullptr));
    return out;
  }

  // Where the text of `w` does not fit: "" when it does.
  std::string Cut(const pm::WindowView& w) {
    using pm::WindowKind;
    const LONG cx = Width(w.rect);
    std::string shown(w.text);
    if (w.kind == WindowKind::PushButton || w.kind == WindowKind::CheckBox || w.kind == WindowKind::GroupBox)
      shown = pm::core::MnemonicText(w.text).text;
    LONG need = driver->TextWidth(shown);
    if (w.kind == WindowKind::CheckBox) need += driver->font.charHeight;
    if (w.kind == WindowKind::ScrollBar || w.kind == WindowKind::Painted || need <= cx) return "";
    return "\"" + shown + "\" needs " + std::to_string(need) + " of " + std::to_string(cx);
  }
};

TEST_F(DialogTexts, EveryTextFitsAndNoControlsOverlapInEveryLanguage) {
  for (const std::string& lang : pm::core::AvailableLanguages()) {
    ASSERT_TRUE(pm::core::SetLanguage(lang));
    for (const HWND dlg : OpenAll()) {
      ASSERT_NE(dlg, NULLHANDLE) << lang;
      pm::WindowView d;
      ASSERT_TRUE(pm::core::QueryWindow(dlg, &d));
      const RECTL inside{0, 0, Width(d.rect), d.rect.yTop - d.rect.yBottom};
      std::vector<pm::WindowView> items;
      for (const HWND h : pm::core::Children(dlg)) {
        pm::WindowView v;
        ASSERT_TRUE(pm::core::QueryWindow(h, &v));
        items.push_back(v);
      }
      for (std::size_t i = 0; i < items.size(); ++i) {
        const pm::WindowView& a = items[i];
        const std::string where =
            lang + ", dialog " + std::to_string(d.id) + ", item " + std::to_string(a.id);
        EXPECT_EQ(Cut(a), "") << where;
        EXPECT_TRUE(Inside(inside, a.rect)) << where << " leaves its dialog";
        for (std::size_t j = i + 1; j < items.size(); ++j) {
          const pm::WindowView& b = items[j];
          const bool aBox = a.kind == pm::WindowKind::GroupBox, bBox = b.kind == pm::WindowKind::GroupBox;
          // A group box holds its controls whole or stands clear of them.
          const bool apart = !Overlap(a.rect, b.rect) || (aBox && Inside(a.rect, b.rect)) ||
                             (bBox && Inside(b.rect, a.rect));
          EXPECT_TRUE(apart) << where << " and item " << b.id << ": " << Str(a.rect) << " " << Str(b.rect);
        }
      }
      WinDestroyWindow(dlg);
    }
  }
}

TEST_F(DialogTexts, EnglishIsItsTemplatesToThePixel) {
  const RESOURCETABLE& res = ProgramResources();
  for (const HWND dlg : OpenAll()) {
    pm::WindowView d;
    ASSERT_TRUE(pm::core::QueryWindow(dlg, &d));
    const DLGTEMPLATEDEF* t = nullptr;
    for (std::size_t i = 0; i < res.dialogCount; ++i)
      if (res.dialogs[i].id == d.id) t = &res.dialogs[i];
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Width(d.rect), t->cx * driver->font.avgCharWidth / 4) << d.id;
    for (std::size_t i = 0; i < t->count; ++i) {
      const DLGITEMDEF& it = t->items[i];
      EXPECT_EQ(Str(RectOf(WinWindowFromID(dlg, it.id))),
                Str(pm::core::DialogUnitsToPixels(it.x, it.y, it.cx, it.cy, driver->font)))
          << d.id << ", item " << it.id;
    }
  }
}

// German's "X & Y koppeln" needs 13 characters and the box: the check box
// grows from its 56 units, the dialog with it.
TEST_F(DialogTexts, TheGermanSyncCheckBoxWidensTheParametersDialog) {
  const LONG english = Width(RectOf(OpenParms()));
  ASSERT_TRUE(pm::core::SetLanguage("de"));
  const HWND dlg = OpenParms();
  const RECTL sync = RectOf(WinWindowFromID(dlg, IDC_PARM_SYNC));
  EXPECT_GE(Width(sync), 13 * driver->font.avgCharWidth + driver->font.charHeight);
  EXPECT_GT(Width(RectOf(dlg)), english);
  // The copy label and its buttons, on the check box's row, moved along.
  EXPECT_GE(RectOf(WinWindowFromID(dlg, IDC_PARM_COPYLABEL)).xLeft, sync.xRight);
}

}  // namespace
