// SPDX-License-Identifier: MIT
// The names and descriptions a screen reader hears for controls that show no
// words of their own: taken from the group box around a control and the
// label on its left, the same for every driver.
#include "platform/core/accessible.h"

#include "tests/core_fixture.h"
#include "tests/support/named_layout.h"
#include "tests/support/program_fixture.h"

namespace {

using namespace core_test;
using namespace named_layout;

// ---------------------------------------------------------- the rule, on a layout of its own

constexpr USHORT kDlgNamed = 700, kDlgUntitled = 701;

const DLGITEMDEF kUntitledItems[] = {
    {WC_STATIC, "", 311, 20, 70, 100, 8, WS_VISIBLE | SS_TEXT},
    {WC_STATIC, "~Vibrelo:", 312, 27, 60, 135, 8, WS_VISIBLE | SS_TEXT},
    {WC_STATIC, "Second line", 313, 27, 50, 135, 8, WS_VISIBLE | SS_TEXT},
    {WC_BUTTON, "~Thanks!", 310, 61, 16, 56, 13, kButtonStyle},
};

const DLGTEMPLATEDEF kNamedDialogs[] = {
    {kDlgNamed, "Named", 10, 10, kNamedCx, kNamedCy, WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR, kNamedItems,
     std::size(kNamedItems)},
    {kDlgUntitled, "", 52, 41, 190, 84, WS_VISIBLE | FS_DLGBORDER, 0, kUntitledItems,
     std::size(kUntitledItems)},
};

const RESOURCETABLE kNamedResources{kMenus,        std::size(kMenus),
                                    kAccelTables,  std::size(kAccelTables),
                                    kNamedDialogs, std::size(kNamedDialogs)};

class AccessibleNames : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    pm::core::SetResourcesForTests(&kNamedResources);
    WinRegisterClass(hab_, kNamedViewClass, ProbeWndProc, 0, 0);
  }

  HWND Load(USHORT id) { return WinLoadDlg(HWND_DESKTOP, NULLHANDLE, ProbeDlgProc, 0, id, nullptr); }

  // The texts `topLevel` has now, by window.
  static pm::core::AccessibleText Of(HWND topLevel, HWND hwnd) {
    for (const auto& t : pm::core::AccessibleTexts(topLevel))
      if (t.hwnd == hwnd) return t;
    ADD_FAILURE() << "no text for window " << hwnd;
    return {};
  }
};

struct Expected {
  USHORT id;
  const char* name;
  const char* description;
  bool live;
};

void ExpectTexts(HWND dlg, const std::vector<pm::core::AccessibleText>& texts, const Expected& c) {
  const HWND hwnd = WinWindowFromID(dlg, c.id);
  SCOPED_TRACE("item " + std::to_string(c.id));
  ASSERT_NE(hwnd, NULLHANDLE);
  const auto t = std::find_if(texts.begin(), texts.end(), [&](const auto& x) { return x.hwnd == hwnd; });
  ASSERT_NE(t, texts.end());
  EXPECT_EQ(t->name, c.name);
  EXPECT_EQ(t->description, c.description);
  EXPECT_EQ(t->live, c.live);
}

TEST_F(AccessibleNames, ControlsAreNamedByTheGroupAroundThemAndTheLabelOnTheirLeft) {
  const HWND dlg = Load(kDlgNamed);
  ASSERT_NE(dlg, NULLHANDLE);
  const auto texts = pm::core::AccessibleTexts(dlg);
  const Expected cases[] = {
      {kIdXPeriodBar, "X Axis Period", "", false},
      {kIdXMassBar, "X Axis Mass", "", false},  // its label comes later and has a mnemonic
      {kIdYPeriodBar, "Y Axis Period", "", false},
      {kIdLoneBar, "", "", false},             // nothing around it to go by
      {kIdInnerBar, "Fine", "", false},        // the innermost group, without the outer one
      {kIdFarRowBar, "Near", "", false},       // the nearer label of the two
      {kIdGroupOnlyBar, "Inside", "", false},  // a label outside its group does not count
      // A read-out's own words name it; the row says what it is. Beside a
      // bar it shows the bar's value, which the bar speaks itself; a
      // read-out on its own (the time) is announced.
      {kIdXPeriodValue, "", "X Axis Period", false},
      {kIdXMassValue, "", "X Axis Mass", false},
      {kIdYPeriodValue, "", "Y Axis Period", false},
      {kIdTimeValue, "", "Current Time", true},
      {kIdXPeriodLabel, "", "", false},  // a label: nothing on its left
      {kIdCopyLabel, "", "", false},
      // Symbol faces: the row's label, then the word for the symbol.
      {kIdCopyDown, "Copy Down", "", false},
      {kIdCopyUp, "Copy Up", "", false},
      {kIdPlayButton, "Play", "", false},
      {kIdStepButton, "Step", "", false},
      {kIdStopButton, "Stop", "", false},
      {kIdOddButton, "*", "", false},  // a symbol without a word is left as it is
      {kIdWordButton, "Cancel", "", false},
      {kIdSync, "Sync X & Y", "", false},
      {kIdWeightView, "Weight", "", false},  // its text only repeats its class name
      {kIdNamedView, "Trace", "Both axes over time", false},
  };
  for (const auto& c : cases) ExpectTexts(dlg, texts, c);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().hwnd, dlg) << "the window itself comes first";
  EXPECT_EQ(texts.front().name, "") << "a dialog with a title is known by it";
  EXPECT_EQ(texts.size(), 1 + pm::core::Children(dlg).size()) << "one text for the window and each item";
}

TEST_F(AccessibleNames, TextsFollowTheTextsTheyComeFrom) {
  const HWND dlg = Load(kDlgNamed);
  WinSetWindowText(WinWindowFromID(dlg, kIdXPeriodLabel), "~Length:");
  WinSetWindowText(WinWindowFromID(dlg, kIdXGroup), "Across");
  WinSetWindowText(WinWindowFromID(dlg, kIdWeightView), "Moving weight\tA box moved by both axes");
  const auto texts = pm::core::AccessibleTexts(dlg);
  const Expected cases[] = {
      {kIdXPeriodBar, "Across Length", "", false},
      {kIdXPeriodValue, "", "Across Length", false},
      {kIdXMassBar, "Across Mass", "", false},
      {kIdWeightView, "Moving weight", "A box moved by both axes", false},
  };
  for (const auto& c : cases) ExpectTexts(dlg, texts, c);
}

TEST_F(AccessibleNames, AWindowWithoutATitleIsKnownByItsFirstLineOfText) {
  const HWND dlg = Load(kDlgUntitled);
  ASSERT_NE(dlg, NULLHANDLE);
  EXPECT_EQ(Of(dlg, dlg).name, "Vibrelo") << "the first text that is not empty, as spoken";
  EXPECT_EQ(Of(dlg, WinWindowFromID(dlg, 310)).name, "Thanks!");

  // A main window's client without a text of its own is known by the
  // window's title; with one, by that.
  HWND client = NULLHANDLE;
  const HWND frame = StdWindow(FCF_TITLEBAR, &client);
  WinSetWindowText(frame, "Plot - Vibrelo");
  EXPECT_EQ(Of(frame, client).name, "Plot - Vibrelo");
  EXPECT_EQ(Of(frame, frame).name, "") << "a frame is known by its title";
  WinSetWindowText(client, "Oscillation plot\tDisplacement against time");
  EXPECT_EQ(Of(frame, client).name, "Oscillation plot");
  EXPECT_EQ(Of(frame, client).description, "Displacement against time");

  EXPECT_TRUE(pm::core::AccessibleTexts(NULLHANDLE).empty());
  const HWND gone = Load(kDlgUntitled);
  WinDestroyWindow(gone);
  EXPECT_TRUE(pm::core::AccessibleTexts(gone).empty()) << "a destroyed window has no texts";
}

TEST(AccessibleWords, SpokenLabelsAndSymbolFaces) {
  const struct {
    const char* text;
    const char* spoken;
  } labels[] = {
      {"~Period: ", "Period"},  // no mnemonic marker, no trailing colon
      {"Copy:", "Copy"},
      {"  Current Time :  ", "Current Time"},
      {"Ratio: 2:1", "Ratio: 2:1"},  // only a colon at the end goes
      {"Amortissement :", "Amortissement"},
      {"\u5468\u671F\uFF1A", "\u5468\u671F"},  // the full-width colon of Chinese and Japanese
      // Inside a right-to-left embedding, which stays closed.
      {"\u202B\u0627\u0644\u062F\u0648\u0631:\u202C", "\u202B\u0627\u0644\u062F\u0648\u0631\u202C"},
      {"\u202B:\u202C", ""},
      {"\u25BA", "\u25BA"},  // symbols as they look
      {"\u25A0", "\u25A0"},
      {"", ""},
      {" ~ ", ""},
  };
  for (const auto& c : labels) EXPECT_EQ(pm::core::SpokenLabel(c.text), c.spoken) << '"' << c.text << '"';

  const struct {
    const char* face;
    const char* word;
  } faces[] = {
      {"\u25BA", "Play"},   {"\u25A0", "Stop"}, {"\u25C4", "Rewind"}, {" |\u25BA ", "Step"},
      {"\u2191", "Up"},     {"\u2193", "Down"}, {"\u2190", "Left"},   {"\u2192", "Right"},
      {"\u25B2", "Up"},     {"\u25BC", "Down"}, {"OK", ""},  // a face with letters speaks for itself
      {"\u25BA2", ""},                                       // and so does one with a digit
      {"\u263A", ""},                                        // an unknown symbol has no word
      {"\u25BA\u25BA", ""},
  };
  for (const auto& c : faces) EXPECT_EQ(pm::core::SymbolName(c.face), c.word) << '"' << c.face << '"';
}

// A menu item is named by what its row shows, in that order: its text, then
// the key beside it; the mnemonic marker is no part of it.
TEST(AccessibleWords, MenuItemsAreNamedByWhatTheirRowsShow) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"E~xit\tF3", "Exit F3"},
      {"A~bout", "About"},
      {"~File", "File"},
      {"F5=~Animate", "F5=Animate"},
      {"Save\t\tCtrl+S ", "Save Ctrl+S"},
      {"  ~Open  file\t", "Open file"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pm::core::MenuItemName(c.text), c.name) << c.text;
}

// ---------------------------------------------------------- the program's own windows

class ProgramNames : public ProgramFixture {};

TEST_F(ProgramNames, TheParametersDialog) {
  const HWND dlg = OpenParms();
  const auto texts = pm::core::AccessibleTexts(dlg);
  const Expected cases[] = {
      {IDC_PARM_XPERIOD, "X Axis Period", "", false},
      {IDC_PARM_XMASS, "X Axis Mass", "", false},
      {IDC_PARM_XDAMPING, "X Axis Damping", "", false},
      {IDC_PARM_XPHASE, "X Axis Phase", "", false},
      {IDC_PARM_YPERIOD, "Y Axis Period", "", false},
      {IDC_PARM_YMASS, "Y Axis Mass", "", false},
      {IDC_PARM_YDAMPING, "Y Axis Damping", "", false},
      {IDC_PARM_YPHASE, "Y Axis Phase", "", false},
      {IDC_PARM_COPYXTOY, "Copy Down", "", false},
      {IDC_PARM_COPYYTOX, "Copy Up", "", false},
      {IDC_PARM_OK, "OK", "", false},
      {IDC_PARM_CANCEL, "Cancel", "", false},
      {IDC_PARM_SYNC, "Sync X & Y", "", false},
      {IDC_PARM_XPERIODVAL, "", "X Axis Period", false},
      {IDC_PARM_YPHASEVAL, "", "Y Axis Phase", false},
      {IDC_PARM_XPERIODLABEL, "", "", false},
  };
  for (const auto& c : cases) ExpectTexts(dlg, texts, c);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().name, "") << "a dialog with a title is known by it";
}

TEST_F(ProgramNames, TheAnimationTheAboutBoxAndThePlot) {
  const HWND anim = OpenAnim();
  const Expected animCases[] = {
      {IDC_ANIM_PLAY, "Play", "", false},        {IDC_ANIM_STOP, "Stop", "", false},
      {IDC_ANIM_REWIND, "Rewind", "", false},    {IDC_ANIM_STEP, "Step", "", false},
      {IDC_ANIM_VIEW, "Weight", "", false},  // the control is named by its group
      {IDC_ANIM_TIME, "", "Current Time", true},
  };
  const auto texts = pm::core::AccessibleTexts(anim);
  for (const auto& c : animCases) ExpectTexts(anim, texts, c);

  for (const auto& t : pm::core::AccessibleTexts(frame)) {
    if (t.hwnd != client) continue;
    EXPECT_EQ(t.name, "Oscillation plot");
    EXPECT_EQ(t.description.rfind("Displacement of the X axis", 0), 0u) << t.description;
  }

  const HWND about = WinLoadDlg(HWND_DESKTOP, client, WinDefDlgProc, 0, IDD_ABOUT, nullptr);
  const auto aboutTexts = pm::core::AccessibleTexts(about);
  ASSERT_FALSE(aboutTexts.empty());
  EXPECT_EQ(aboutTexts.front().name, "Vibrelo") << "a dialog without a title: its first line of text";
  ExpectTexts(about, aboutTexts, {IDC_ABOUT_THANKS, "Thanks!", "", false});
}

}  // namespace
