// SPDX-License-Identifier: MIT
// A language written from right to left shows its dialogs mirrored: each
// item stands where its mirror image across the dialog would, so a row
// reads from its label at the right, and OK stands right of Cancel. What a
// window draws is not turned round, the bars' keys follow the direction
// the thumb moves on the screen, and a control is still named by the label
// before it on its row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/accessible.h"
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

constexpr USHORT kDlgRow = 700;
constexpr USHORT kIdGroup = 21, kIdPeriod = 22, kIdBarRow = 23, kIdValue = 24, kIdPicture = 25;

// One row of a parameters dialog and its buttons, 100 x 60 units: 200 x 120
// pixels in the headless driver's 8 x 16 font, every text short enough for
// its item, which would otherwise grow.
constexpr DLGITEMDEF kRowItems[] = {
    {WC_STATIC, "Axis", kIdGroup, 2, 20, 96, 36, WS_VISIBLE | SS_GROUPBOX},
    {WC_STATIC, "Span:", kIdPeriod, 4, 40, 30, 8, WS_VISIBLE | SS_TEXT | DT_RIGHT},
    {WC_SCROLLBAR, nullptr, kIdBarRow, 36, 40, 40, 8, WS_VISIBLE | WS_TABSTOP | SBS_HORZ},
    {WC_STATIC, "2.5", kIdValue, 78, 40, 18, 8, WS_VISIBLE | SS_TEXT | DT_LEFT},
    {kProbeClass, "", kIdPicture, 4, 22, 20, 16, WS_VISIBLE},
    {WC_BUTTON, "~OK", DID_OK, 10, 4, 30, 12, kPush | BS_DEFAULT},
    {WC_BUTTON, "~Cancel", DID_CANCEL, 60, 4, 30, 12, kPush},
};
constexpr DLGTEMPLATEDEF kRowDialogs[] = {
    {kDlgRow, "Row", 10, 10, 100, 60, WS_VISIBLE | FS_DLGBORDER, 0, kRowItems, std::size(kRowItems)},
};
constexpr RESOURCETABLE kRowResources{nullptr, 0, nullptr, 0, kRowDialogs, std::size(kRowDialogs)};

class CoreRtl : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    pm::core::SetResourcesForTests(&kRowResources);
  }
  void TearDown() override {
    pm::core::SetLanguage("en");
    CoreFixture::TearDown();
  }

  HWND LoadRow() { return WinLoadDlg(HWND_DESKTOP, NULLHANDLE, ProbeDlgProc, 0, kDlgRow, nullptr); }

  static RECTL RectOf(HWND dlg, USHORT id) {
    pm::WindowView v;
    EXPECT_TRUE(pm::core::QueryWindow(WinWindowFromID(dlg, id), &v));
    return v.rect;
  }

  // The scroll commands the dialog heard from its bar.
  static std::vector<USHORT> ScrollCommands(HWND dlg) {
    std::vector<USHORT> out;
    for (const Msg& m : Messages(dlg, WM_HSCROLL)) out.push_back(Hi(m.mp2));
    return out;
  }
};

TEST(CoreRtlLanguages, TheLanguagesOfRightToLeftScriptsAreKnownByTheirFirstPart) {
  const struct {
    const char* language;
    bool rightToLeft;
  } cases[] = {
      {"ar", true},  {"ar_XB", true},       {"ar_EG.UTF-8", true}, {"he_IL", true},
      {"fa", true},  {"ur-PK", true},       {"ckb", true},         {"en", false},
      {"", false},   {"de_DE@euro", false}, {"arn", false},  // Mapuche, not Arabic
      {"ja", false},
  };
  for (const auto& c : cases) EXPECT_EQ(pm::core::RightToLeft(c.language), c.rightToLeft) << c.language;
}

// English places, worked by hand: x × 2, y × 2 pixels. Mirrored across the
// 200 pixels: x becomes 200 − right.
TEST_F(CoreRtl, EveryItemStandsMirroredAcrossTheDialogInARightToLeftLanguage) {
  const struct Place {
    USHORT id;
    RECTL english, mirrored;
  } places[] = {
      {kIdGroup, {4, 40, 196, 112}, {4, 40, 196, 112}},  {kIdPeriod, {8, 80, 68, 96}, {132, 80, 192, 96}},
      {kIdBarRow, {72, 80, 152, 96}, {48, 80, 128, 96}}, {kIdValue, {156, 80, 192, 96}, {8, 80, 44, 96}},
      {kIdPicture, {8, 44, 48, 76}, {152, 44, 192, 76}}, {DID_OK, {20, 8, 80, 32}, {120, 8, 180, 32}},
      {DID_CANCEL, {120, 8, 180, 32}, {20, 8, 80, 32}},
  };
  for (const char* language : {"en", "ar", "ar_XB"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(pm::core::SetLanguage(language));
    const bool rtl = std::string_view(language) != "en";
    const HWND dlg = LoadRow();
    ASSERT_NE(dlg, NULLHANDLE);
    for (const Place& p : places)
      EXPECT_EQ(Str(RectOf(dlg, p.id)), Str(rtl ? p.mirrored : p.english)) << p.id;
    // The dialog itself stands where the template puts it.
    pm::WindowView v;
    ASSERT_TRUE(pm::core::QueryWindow(dlg, &v));
    EXPECT_EQ(v.rect.xRight - v.rect.xLeft, 200);
    WinDestroyWindow(dlg);
  }
}

TEST_F(CoreRtl, ADialogLaidOutAnewAtANewScaleStaysMirrored) {
  ASSERT_TRUE(pm::core::SetLanguage("ar_XB"));
  const HWND dlg = LoadRow();
  driver_->ChangeScale(pm::FontMetrics{16, 32}, 1280, 1024);
  // 400 pixels wide now: OK's 40..160 stands at 240..360, the bar's
  // 144..304 at 96..256.
  EXPECT_EQ(Str(RectOf(dlg, DID_OK)), Str(RECTL{240, 16, 360, 64}));
  EXPECT_EQ(Str(RectOf(dlg, kIdBarRow)), Str(RECTL{96, 160, 256, 192}));
}

// What a picture draws is its own: its x still grows to the right.
TEST_F(CoreRtl, APictureDrawsAsItDoesInEnglish) {
  HWND picture = NULLHANDLE;
  Rec().hook = [&picture](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg != WM_PAINT || hwnd != picture) return std::nullopt;
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    GpiSetColor(hps, CLR_RED);
    POINTL from{0, 0}, to{9, 0};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
    WinEndPaint(hps);
    return nullptr;
  };
  for (const char* language : {"en", "ar_XB"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(pm::core::SetLanguage(language));
    const HWND dlg = LoadRow();
    picture = WinWindowFromID(dlg, kIdPicture);
    WinInvalidateRect(picture, nullptr, FALSE);
    RunLoop();
    pm::WindowView v;
    ASSERT_TRUE(pm::core::QueryWindow(picture, &v));
    ASSERT_NE(v.surface, nullptr);
    ASSERT_EQ(v.surface->cx, 40);
    const std::uint32_t red = pm::core::ColorToRgb(CLR_RED, 0);
    EXPECT_EQ(v.surface->At(0, 0), red);
    EXPECT_EQ(v.surface->At(9, 0), red);
    EXPECT_NE(v.surface->At(39, 0), red);
    WinDestroyWindow(dlg);
  }
}

// Left and Right move the thumb that way on the screen: toward the larger
// values on the left in a right-to-left language.
TEST_F(CoreRtl, TheArrowKeysOfABarFollowItsDirection) {
  const struct {
    const char* language;
    const char* key;
    USHORT command;
  } cases[] = {
      {"en", "ArrowLeft", SB_LINELEFT},     {"en", "ArrowRight", SB_LINERIGHT},
      {"ar", "ArrowLeft", SB_LINERIGHT},    {"ar", "ArrowRight", SB_LINELEFT},
      {"ar_XB", "ArrowLeft", SB_LINERIGHT}, {"ar_XB", "Home", SB_SLIDERPOSITION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.key);
    ASSERT_TRUE(pm::core::SetLanguage(c.language));
    Rec().log.clear();
    const HWND dlg = LoadRow();
    pm::core::KeyGesture key;
    key.name = c.key;
    driver_->PressNamedKey(dlg, key);
    const std::vector<USHORT> commands = ScrollCommands(dlg);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.front(), c.command);
    WinDestroyWindow(dlg);
  }
}

// The label before a bar on its row names it, on whichever side the
// language reads from.
TEST_F(CoreRtl, ABarIsNamedByTheLabelBeforeItOnItsRow) {
  for (const char* language : {"en", "ar_XB"}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(pm::core::SetLanguage(language));
    const HWND dlg = LoadRow();
    const HWND bar = WinWindowFromID(dlg, kIdBarRow);
    std::string name;
    for (const pm::core::AccessibleText& t : pm::core::AccessibleTexts(dlg))
      if (t.hwnd == bar) name = t.name;
    EXPECT_EQ(name, "Axis Span");
    WinDestroyWindow(dlg);
  }
}

}  // namespace
