// SPDX-License-Identifier: MIT
// The parameters dialog on the headless driver: opening, every scroll
// action, the copies, OK, Cancel, the sync check box, two dialogs at once,
// and the plot and animation that follow.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "anim/dorvananim.h"
#include "mainwnd/mainwnd.h"
#include "model/oscillator.h"
#include "model/scales.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "platform/pmwin.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "tests/support/program_fixture.h"

namespace {

using pm::core::GpiCall;

class ParmsHarness : public PaintedProgramFixture {
 protected:
  // Opens an animation dialog and presses play; returns its control.
  HWND StartAnimation() {
    driver->ChooseMenu(frame, IDM_ANIMATE);
    const HWND dlg = appState.hwndAnimDlg;
    driver->Click(WinWindowFromID(dlg, IDC_ANIM_PLAY));
    EXPECT_TRUE(pm::core::HasActiveTimer(WinWindowFromID(dlg, IDC_ANIM_VIEW), 0));
    return WinWindowFromID(dlg, IDC_ANIM_VIEW);
  }

  // The client erases its whole area at the start of every plot paint, and
  // nothing else erases.
  bool PlotPainted() const {
    for (const GpiCall& c : trace)
      if (c.op == GpiCall::Erase) return true;
    return false;
  }
};

bool WholeRange(HWND bar) {
  const ULONG r = LONGFROMMR(WinSendMsg(bar, SBM_QUERYRANGE, nullptr, nullptr));
  return static_cast<SHORT>(r & 0xFFFF) == 0 && static_cast<SHORT>(r >> 16) == 100;
}

bool Checked(HWND box) {
  return LONGFROMMR(WinSendMsg(box, BM_QUERYCHECK, nullptr, nullptr)) != 0;
}

const ParmsRow& RowOf(USHORT bar) {
  for (const ParmsRow& r : kParmsRows)
    if (r.bar == bar) return r;
  ADD_FAILURE() << "no row for bar " << bar;
  return kParmsRows[0];
}

// The value a bar's position stands for, through the model's scale.
double ValueAt(SHORT position, double scale) {
  return ValueFromPosition(static_cast<USHORT>(position), scale);
}

void ExpectSame(const AxisParams& a, const AxisParams& b, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_EQ(a.period, b.period);
  EXPECT_EQ(a.amplitude, b.amplitude);
  EXPECT_EQ(a.mass, b.mass);
  EXPECT_EQ(a.spare, b.spare);
  EXPECT_EQ(a.damping, b.damping);
  EXPECT_EQ(a.phase, b.phase);
  EXPECT_EQ(a.timeSpan, b.timeSpan);
}

// The terms the plot derived at its last paint are those of `p`.
void ExpectTermsOf(const OscillatorTerms& t, const AxisParams& p, const char* what) {
  SCOPED_TRACE(what);
  OscillatorTerms want{};
  DeriveTerms(p.period, p.amplitude, p.mass, p.spare, p.damping, p.phase, want);
  EXPECT_EQ(t.mass, want.mass);
  EXPECT_EQ(t.period, want.period);
  EXPECT_EQ(t.omega, want.omega);
  EXPECT_EQ(t.phase, want.phase);
  EXPECT_EQ(t.spare, want.spare);
  EXPECT_EQ(t.damping, want.damping);
  EXPECT_EQ(t.amplitude, want.amplitude);
}

// Every value equals its bar's present position read through its scale,
// but for a value that its bar shows unmoved, which stays exactly what it
// was (`before`); every read-out shows the value.
void ExpectValuesFollowBars(HWND dlg, const AxisParams& beforeX, const AxisParams& beforeY) {
  for (const ParmsRow& r : kParmsRows) {
    SCOPED_TRACE(r.bar);
    const double was = (r.y ? beforeY : beforeX).*r.field;
    const SHORT p = Pos(Item(dlg, r.bar));
    const double v = PositionFromValue(was, r.scale) == static_cast<USHORT>(p) ? was : ValueAt(p, r.scale);
    EXPECT_EQ((r.y ? Axes().y : Axes().x).*r.field, v);
    EXPECT_EQ((r.y ? parmsRecords.editY : parmsRecords.editX).*r.field, v);
    EXPECT_EQ(Text(Item(dlg, r.readout)), Readout(v));
    EXPECT_TRUE(WholeRange(Item(dlg, r.bar)));
  }
}

// Positions, read-outs and values of the whole dialog, to see that an
// action changed none of them.
struct Snapshot {
  std::vector<SHORT> positions;
  std::vector<std::string> texts;
  AxisParams paramsX, paramsY, editX, editY;
};

Snapshot Take(HWND dlg) {
  Snapshot s{{}, {}, Axes().x, Axes().y, parmsRecords.editX, parmsRecords.editY};
  for (const ParmsRow& r : kParmsRows) {
    s.positions.push_back(Pos(Item(dlg, r.bar)));
    s.texts.push_back(Text(Item(dlg, r.readout)));
  }
  return s;
}

void ExpectUnchanged(const Snapshot& before, HWND dlg) {
  const Snapshot now = Take(dlg);
  EXPECT_EQ(now.positions, before.positions);
  EXPECT_EQ(now.texts, before.texts);
  ExpectSame(now.paramsX, before.paramsX, "paramsX");
  ExpectSame(now.paramsY, before.paramsY, "paramsY");
  ExpectSame(now.editX, before.editX, "editX");
  ExpectSame(now.editY, before.editY, "editY");
}

// ------------------------------------------------------------ opening

class ParmsOpenTest : public ParmsHarness {};

TEST_F(ParmsOpenTest, DefaultsOnBarsAndReadouts) {
  const HWND dlg = OpenParms();
  ASSERT_NE(dlg, NULLHANDLE);
  EXPECT_TRUE(WinIsWindowVisible(dlg));
  ExpectDefaultRows(dlg);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, IDC_PARM_XPERIOD));  // the first tab stop
  EXPECT_FALSE(Checked(Item(dlg, IDC_PARM_SYNC)));
}

// The opening copies whole records, the fields no bar edits included, and
// changes nothing of the current values.
TEST_F(ParmsOpenTest, SavesAndCopiesWholeRecords) {
  ChangeX([&](AxisParams& a) { a.spare = 7.0; });
  ChangeY([&](AxisParams& a) { a.period = 4.0; });
  ChangeY([&](AxisParams& a) { a.timeSpan = 10.0; });
  const AxisParams x = Axes().x, y = Axes().y;
  driver->Pump();  // the plot of the new values, before the opening
  RecordDrawing();
  const HWND dlg = OpenParms();
  ExpectSame(parmsRecords.savedX, x, "savedX");
  ExpectSame(parmsRecords.savedY, y, "savedY");
  ExpectSame(parmsRecords.editX, x, "editX");
  ExpectSame(parmsRecords.editY, y, "editY");
  ExpectSame(Axes().x, x, "paramsX");
  ExpectSame(Axes().y, y, "paramsY");
  EXPECT_EQ(Pos(Item(dlg, IDC_PARM_YPERIOD)), 80);
  EXPECT_EQ(Text(Item(dlg, IDC_PARM_YPERIODVAL)), " 4.0000");
  EXPECT_FALSE(PlotPainted());
}

// ------------------------------------------------------------ scrolling

struct ScrollCase {
  const char* name;
  USHORT bar;
  USHORT command;
  SHORT start;  // where the bar stands before the action; -1: as opened
  SHORT slider;
  SHORT expected;
};

void PrintTo(const ScrollCase& c, std::ostream* os) {
  *os << c.name;
}

class ParmsScrollTest : public ParmsHarness, public ::testing::WithParamInterface<ScrollCase> {};

// Every action moves its bar within 0 to 100, stops the animation, sets all
// values from all bars, shows them and has the plot redrawn.
TEST_P(ParmsScrollTest, MovesWithinTheScaleAndAppliesAtOnce) {
  const ScrollCase& c = GetParam();
  const HWND dlg = OpenParms();
  const HWND bar = Item(dlg, c.bar);
  if (c.start >= 0) {
    driver->Scroll(bar, SB_SLIDERPOSITION, c.start);
    ASSERT_EQ(Pos(bar), c.start);
  }
  const HWND view = StartAnimation();

  RecordDrawing();
  const AxisParams beforeX = Axes().x, beforeY = Axes().y;
  driver->Scroll(bar, c.command, c.slider);
  EXPECT_EQ(Pos(bar), c.expected);
  const ParmsRow& row = RowOf(c.bar);
  const double value = ValueAt(c.expected, row.scale);
  EXPECT_EQ((row.y ? Axes().y : Axes().x).*row.field, value);
  EXPECT_EQ(Text(Item(dlg, row.readout)), Readout(value));
  ExpectValuesFollowBars(dlg, beforeX, beforeY);

  EXPECT_FALSE(pm::core::HasActiveTimer(view, 0));
  EXPECT_TRUE(PlotPainted());
  ExpectTermsOf(Axes().termsX, Axes().x, "termsX");
  ExpectTermsOf(Axes().termsY, Axes().y, "termsY");
}

INSTANTIATE_TEST_SUITE_P(
    ParmsCommands, ParmsScrollTest,
    ::testing::Values(ScrollCase{"XPeriodLineRightFromOpening", IDC_PARM_XPERIOD, SB_LINERIGHT, -1, 0, 51},
                      ScrollCase{"XPhaseLineLeftAtZeroStays", IDC_PARM_XPHASE, SB_LINELEFT, -1, 0, 0},
                      ScrollCase{"XMassLineLeftAtZeroStays", IDC_PARM_XMASS, SB_LINELEFT, 0, 0, 0},
                      ScrollCase{"XDampingLineLeftAtOne", IDC_PARM_XDAMPING, SB_LINELEFT, 1, 0, 0},
                      ScrollCase{"YMassLineLeft", IDC_PARM_YMASS, SB_LINELEFT, 50, 0, 49},
                      ScrollCase{"YPeriodPageLeftFromFive", IDC_PARM_YPERIOD, SB_PAGELEFT, 5, 0, 0},
                      ScrollCase{"YMassPageLeft", IDC_PARM_YMASS, SB_PAGELEFT, 50, 0, 40},
                      ScrollCase{"YDampingLineRightAtTop", 295, SB_LINERIGHT, 100, 0, 100},
                      ScrollCase{"YDampingLineRightBelowTop", 295, SB_LINERIGHT, 99, 0, 100},
                      ScrollCase{"YPhasePageRightFromNinetyFive", 294, SB_PAGERIGHT, 95, 0, 100},
                      ScrollCase{"XPeriodPageRightFromNinety", IDC_PARM_XPERIOD, SB_PAGERIGHT, 90, 0, 100},
                      ScrollCase{"XPhasePageRight", IDC_PARM_XPHASE, SB_PAGERIGHT, 37, 0, 47},
                      ScrollCase{"XMassTrackBelowZero", IDC_PARM_XMASS, SB_SLIDERTRACK, -1, -5, 0},
                      ScrollCase{"XDampingTrackPastTop", IDC_PARM_XDAMPING, SB_SLIDERTRACK, -1, 200, 100},
                      ScrollCase{"YPhaseTrack", 294, SB_SLIDERTRACK, -1, 37, 37},
                      ScrollCase{"YMassTrackShortMax", IDC_PARM_YMASS, SB_SLIDERTRACK, -1, 32767, 100},
                      ScrollCase{"XPeriodTrackShortMin", IDC_PARM_XPERIOD, SB_SLIDERTRACK, -1, -32768, 0},
                      ScrollCase{"YPeriodPositionZero", IDC_PARM_YPERIOD, SB_SLIDERPOSITION, 60, 0, 0},
                      ScrollCase{"XPhasePositionTop", IDC_PARM_XPHASE, SB_SLIDERPOSITION, -1, 100, 100}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

// The right arrow of the X period bar right after opening with the
// defaults. Only the period moves: both masses stand at position 33 (0.99)
// but keep their exact 1.0, in the records, the read-outs and the words.
TEST_F(ParmsOpenTest, XPeriodRightArrowFromTheDefaults) {
  const HWND dlg = OpenParms();
  driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), SB_LINERIGHT, 0);
  const double period = 0.51 * 5.0;
  EXPECT_EQ(Axes().x.period, period);
  EXPECT_EQ(Text(Item(dlg, IDC_PARM_XPERIODVAL)), " 2.5500");
  EXPECT_EQ(Axes().x.mass, 1.0);
  EXPECT_EQ(Axes().y.mass, 1.0);
  EXPECT_EQ(Text(Item(dlg, IDC_PARM_XMASSVAL)), " 1.0000");
  EXPECT_EQ(Text(Item(dlg, IDC_PARM_YMASSVAL)), " 1.0000");
  EXPECT_EQ(Axes().termsX.mass, 1.0) << "the plot follows the kept value";
  EXPECT_EQ(Axes().y.period, 2.5);
  EXPECT_EQ(Axes().x.damping, 0.8);
  EXPECT_EQ(Axes().y.damping, 0.8);
  EXPECT_EQ(Axes().x.phase, 0.0);
  EXPECT_EQ(Axes().y.phase, 0.0);
  for (const AxisParams* p : {&Axes().x, &Axes().y}) {
    EXPECT_EQ(p->amplitude, 1.0);
    EXPECT_EQ(p->spare, 1.0);
    EXPECT_EQ(p->timeSpan, 10.0);
  }
  EXPECT_EQ(Axes().termsX.period, period);
}

// The end of a drag stops the animation and changes nothing else.
// A step past an end of the scale moves nothing, and a value between two
// positions there stays as it is: the bar keeps itself within the scale,
// and the dialog goes by where the bar then stands, not by where it asked.
TEST_F(ParmsOpenTest, AStepPastAnEndKeepsTheValue) {
  ChangeX([](AxisParams& a) {
    a.period = 4.99;  // position 100 of 5.0
    a.mass = 0.01;    // position 0
  });
  const HWND dlg = OpenParms();
  ASSERT_EQ(Pos(Item(dlg, IDC_PARM_XPERIOD)), 100);
  ASSERT_EQ(Pos(Item(dlg, IDC_PARM_XMASS)), 0);
  for (const USHORT command : {SB_LINERIGHT, SB_PAGERIGHT})
    driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), command, 0);
  for (const USHORT command : {SB_LINELEFT, SB_PAGELEFT})
    driver->Scroll(Item(dlg, IDC_PARM_XMASS), command, 0);
  driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), SB_SLIDERTRACK, 300);
  EXPECT_EQ(Pos(Item(dlg, IDC_PARM_XPERIOD)), 100);
  EXPECT_EQ(Pos(Item(dlg, IDC_PARM_XMASS)), 0);
  EXPECT_EQ(Axes().x.period, 4.99);
  EXPECT_EQ(Axes().x.mass, 0.01);
  EXPECT_EQ(Text(Item(dlg, IDC_PARM_XPERIODVAL)), " 4.9900");
}

TEST_F(ParmsOpenTest, EndScrollOnlyStops) {
  const HWND dlg = OpenParms();
  driver->Scroll(Item(dlg, IDC_PARM_YPHASE), SB_SLIDERTRACK, 64);
  const HWND view = StartAnimation();
  const Snapshot before = Take(dlg);
  RecordDrawing();
  driver->Scroll(Item(dlg, IDC_PARM_YPHASE), SB_ENDSCROLL, 12);
  EXPECT_FALSE(pm::core::HasActiveTimer(view, 0));
  ExpectUnchanged(before, dlg);
  EXPECT_FALSE(PlotPainted());
}

// A scroll action with no animation dialog ever opened reaches nobody.
TEST_F(ParmsOpenTest, ScrollWithoutAnimationDialog) {
  const HWND dlg = OpenParms();
  ASSERT_EQ(appState.hwndAnimDlg, NULLHANDLE);
  driver->Scroll(Item(dlg, IDC_PARM_XMASS), SB_PAGERIGHT, 0);
  EXPECT_EQ(Pos(Item(dlg, IDC_PARM_XMASS)), 43);
  ExpectValuesFollowBars(dlg, kDefaults, kDefaults);
}

// Keys on a focused bar: Home gives the slider at 0, End at 100.
TEST_F(ParmsOpenTest, HomeAndEndKeysOnABar) {
  const HWND dlg = OpenParms();
  const HWND bar = Item(dlg, IDC_PARM_XDAMPING);
  WinSetFocus(HWND_DESKTOP, bar);
  driver->PressKey(dlg, VK_END);
  EXPECT_EQ(Pos(bar), 100);
  EXPECT_EQ(Axes().x.damping, 8.0);
  driver->PressKey(dlg, VK_HOME);
  EXPECT_EQ(Pos(bar), 0);
  EXPECT_EQ(Axes().x.damping, 0.0);
  driver->PressKey(dlg, VK_LEFT);
  EXPECT_EQ(Pos(bar), 0);
  EXPECT_EQ(Text(Item(dlg, IDC_PARM_XDAMPINGVAL)), " 0.0000");
}

// The keyboard alone reaches every control: Tab walks the tab stops in the
// template's order, bars included, and wraps; Shift+Tab walks back.
TEST_F(ParmsOpenTest, TabWalksEveryControlInTemplateOrder) {
  const HWND dlg = OpenParms();
  const USHORT order[] = {IDC_PARM_XPERIOD,  IDC_PARM_XMASS,  IDC_PARM_XDAMPING, IDC_PARM_XPHASE,
                          IDC_PARM_OK,       IDC_PARM_CANCEL, IDC_PARM_YPERIOD,  IDC_PARM_YMASS,
                          IDC_PARM_YDAMPING, IDC_PARM_YPHASE, IDC_PARM_COPYXTOY, IDC_PARM_COPYYTOX,
                          IDC_PARM_SYNC};
  const std::size_t n = std::size(order);
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, order[0]));
  for (std::size_t i = 1; i <= n; ++i) {
    driver->PressKey(dlg, VK_TAB);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, order[i % n])) << "Tab number " << i;
  }
  for (std::size_t i = 1; i <= n; ++i) {
    driver->PressKey(dlg, VK_BACKTAB);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, order[(n - i) % n])) << "Shift+Tab number " << i;
  }
  // Walking the focus changes no value.
  ExpectDefaultRows(dlg);
}

// A bar reached by Tab takes the keys as a clicked one does, each through
// the dialog's own scroll handling.
TEST_F(ParmsOpenTest, KeysMoveABarReachedByTab) {
  const HWND dlg = OpenParms();
  for (int i = 0; i < 8; ++i) driver->PressKey(dlg, VK_TAB);  // X's four, OK, Cancel, Y period, Y mass
  const HWND bar = Item(dlg, IDC_PARM_YDAMPING);
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), bar);
  const HWND view = StartAnimation();
  WinSetFocus(HWND_DESKTOP, bar);
  const struct {
    const char* key;
    USHORT vk;
    SHORT position;
    const char* readout;
  } steps[] = {
      {"Right", VK_RIGHT, 11, " 0.8800"},
      {"Page Down", VK_PAGEDOWN, 21, " 1.6800"},
      {"Left", VK_LEFT, 20, " 1.6000"},
      {"Page Up", VK_PAGEUP, 10, " 0.8000"},
      {"End", VK_END, 100, " 8.0000"},
      {"Home", VK_HOME, 0, " 0.0000"},
      {"Left at the first", VK_LEFT, 0, " 0.0000"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.key);
    driver->PressKey(dlg, s.vk);
    EXPECT_EQ(Pos(bar), s.position);
    EXPECT_EQ(Text(Item(dlg, IDC_PARM_YDAMPINGVAL)), s.readout);
    EXPECT_EQ(Axes().y.damping, ValueAt(s.position, 8.0));
  }
  EXPECT_FALSE(pm::core::HasActiveTimer(view, 0));  // the keys stopped the animation
  // Enter on a bar presses the default button, OK, which keeps the values.
  driver->PressKey(dlg, VK_ENTER);
  EXPECT_FALSE(WinIsWindowVisible(dlg));
  EXPECT_EQ(Axes().y.damping, 0.0);
}

// Each bar's value reaches a screen reader as its read-out with its unit,
// and follows every change.
TEST_F(ParmsOpenTest, EachBarSpeaksItsValueWithItsUnit) {
  auto spoken = [](HWND dlg, USHORT bar) {
    pm::core::FlushAccessibleTexts();
    pm::WindowView v;
    return pm::core::QueryWindow(Item(dlg, bar), &v) ? std::string(v.accessibleValue) : "?";
  };
  const HWND dlg = OpenParms();
  const struct {
    USHORT bar;
    const char* atOpening;
    const char* afterScroll;  // X period one step right, then Y phase to 50
  } rows[] = {
      {IDC_PARM_XPERIOD, "2.5000 seconds", "2.5500 seconds"},
      {IDC_PARM_XMASS, "1.0000", "1.0000"},  // unmoved: kept
      {IDC_PARM_XDAMPING, "0.8000", "0.8000"},
      {IDC_PARM_XPHASE, "0.0000 radians", "0.0000 radians"},
      {IDC_PARM_YPERIOD, "2.5000 seconds", "2.5000 seconds"},
      {IDC_PARM_YMASS, "1.0000", "1.0000"},
      {IDC_PARM_YDAMPING, "0.8000", "0.8000"},
      {IDC_PARM_YPHASE, "0.0000 radians", "3.1416 radians"},
  };
  for (const auto& r : rows) EXPECT_EQ(spoken(dlg, r.bar), r.atOpening) << "bar " << r.bar;
  driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), SB_LINERIGHT, 0);
  driver->Scroll(Item(dlg, IDC_PARM_YPHASE), SB_SLIDERPOSITION, 50);
  for (const auto& r : rows) EXPECT_EQ(spoken(dlg, r.bar), r.afterScroll) << "bar " << r.bar;
  // A copy sets every bar anew: the Y axis speaks the X values.
  driver->Click(Item(dlg, IDC_PARM_COPYXTOY));
  EXPECT_EQ(spoken(dlg, IDC_PARM_YPERIOD), "2.5500 seconds");
  EXPECT_EQ(spoken(dlg, IDC_PARM_YPHASE), "0.0000 radians");
}

// ------------------------------------------------------------ copies

struct CopyAction {
  USHORT bar;
  USHORT command;
  SHORT slider;
};

struct CopyCase {
  const char* name;
  bool ontoY;
  USHORT button;
  std::vector<CopyAction> before;
  // A bar of the copied axis set astray (position, range), to show that the
  // copy sets every bar from the records.
  USHORT strayBar;
  SHORT strayPos, strayFirst, strayLast;
  std::vector<SHORT> positions;
  std::vector<std::string> texts;
};

void PrintTo(const CopyCase& c, std::ostream* os) {
  *os << c.name;
}

class ParmsCopyTest : public ParmsHarness, public ::testing::WithParamInterface<CopyCase> {};

// A copy sets the other axis's values, bars and read-outs from the records
// of the one copied, has the plot redrawn and leaves the animation running.
TEST_P(ParmsCopyTest, OneAxisOntoTheOther) {
  const CopyCase& c = GetParam();
  const HWND dlg = OpenParms();
  for (const CopyAction& a : c.before) driver->Scroll(Item(dlg, a.bar), a.command, a.slider);
  const AxisParams copied = c.ontoY ? Axes().x : Axes().y;
  const HWND view = StartAnimation();
  WinSendMsg(Item(dlg, c.strayBar), SBM_SETSCROLLBAR, MPFROMSHORT(c.strayPos),
             MPFROM2SHORT(c.strayFirst, c.strayLast));

  RecordDrawing();
  driver->Click(Item(dlg, c.button));
  const AxisParams& onto = c.ontoY ? Axes().y : Axes().x;
  const AxisParams& from = c.ontoY ? Axes().x : Axes().y;
  ExpectSame(onto, from, "the axis copied onto");
  ExpectSame(onto, copied, "the axis copied onto, as the copied one was");
  ExpectSame(from, copied, "the axis copied");
  ExpectSame(c.ontoY ? parmsRecords.editY : parmsRecords.editX, copied, "the working record copied onto");
  ExpectRows(dlg, c.positions, c.texts);
  EXPECT_TRUE(pm::core::HasActiveTimer(view, 0)) << "a copy does not stop the animation";
  EXPECT_TRUE(PlotPainted());
  ExpectTermsOf(c.ontoY ? Axes().termsY : Axes().termsX, copied, "terms of the axis copied onto");
}

INSTANTIATE_TEST_SUITE_P(ParmsCopies, ParmsCopyTest,
                         ::testing::Values(CopyCase{"XOntoY",
                                                    true,
                                                    IDC_PARM_COPYXTOY,
                                                    {{IDC_PARM_XPERIOD, SB_SLIDERPOSITION, 70},
                                                     {IDC_PARM_XMASS, SB_SLIDERTRACK, 1},
                                                     {IDC_PARM_XPHASE, SB_PAGERIGHT, 0}},
                                                    IDC_PARM_XDAMPING,
                                                    77,
                                                    20,
                                                    90,
                                                    {70, 1, 10, 10, 70, 1, 10, 10},
                                                    {" 3.5000", " 0.0300", " 0.8000", " 0.6283", " 3.5000",
                                                     " 0.0300", " 0.8000", " 0.6283"}},
                                           CopyCase{"YOntoX",
                                                    false,
                                                    IDC_PARM_COPYYTOX,
                                                    {{295, SB_SLIDERTRACK, 25}, {294, SB_SLIDERTRACK, 75}},
                                                    IDC_PARM_YPERIOD,
                                                    3,
                                                    0,
                                                    100,
                                                    {50, 33, 25, 75, 50, 33, 25, 75},
                                                    {" 2.5000", " 1.0000", " 2.0000", " 4.7124", " 2.5000",
                                                     " 1.0000", " 2.0000", " 4.7124"}}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                           return std::string(info.param.name);
                         });

// ------------------------------------------------------------ OK and Cancel

class ParmsCloseTest : public ParmsHarness {};

// OK keeps the working records as they stand: a mass of 1.0, which lies
// between two positions, survives any number of openings.
TEST_F(ParmsCloseTest, OpenAndOkChangeNothing) {
  const HWND view = StartAnimation();
  for (int round = 0; round < 10; ++round) {
    SCOPED_TRACE(round);
    const HWND dlg = OpenParms();
    EXPECT_EQ(Pos(Item(dlg, IDC_PARM_XMASS)), 33);
    EXPECT_EQ(Text(Item(dlg, IDC_PARM_YMASSVAL)), " 1.0000");
    RecordDrawing();
    driver->Click(Item(dlg, IDC_PARM_OK));
    ExpectSame(Axes().x, kDefaults, "paramsX");
    ExpectSame(Axes().y, kDefaults, "paramsY");
    EXPECT_FALSE(WinIsWindow(appState.hab, dlg));
    EXPECT_TRUE(PlotPainted());
    EXPECT_TRUE(pm::core::HasActiveTimer(view, 0));  // OK does not stop the animation
  }
  EXPECT_EQ(Axes().termsX.mass, 1.0);
}

TEST_F(ParmsCloseTest, OkKeepsScrolledValues) {
  const HWND dlg = OpenParms();
  driver->Scroll(Item(dlg, IDC_PARM_XMASS), SB_LINERIGHT, 0);
  driver->Scroll(Item(dlg, 294), SB_SLIDERTRACK, 50);
  driver->Click(Item(dlg, IDC_PARM_OK));
  EXPECT_EQ(Axes().x.mass, 0.34 * 3.0);
  EXPECT_EQ(Axes().y.mass, 1.0);  // its bar never moved
  EXPECT_EQ(Axes().y.phase, 0.5 * kTwoPi);
  EXPECT_EQ(Axes().termsY.phase, 0.5 * kTwoPi);
}

// The lowest mass a bar reaches keeps its place through later openings.
TEST_F(ParmsCloseTest, LowestMassSurvivesReopening) {
  HWND dlg = OpenParms();
  driver->Scroll(Item(dlg, IDC_PARM_XMASS), SB_SLIDERTRACK, 1);
  driver->Click(Item(dlg, IDC_PARM_OK));
  const double lowest = 0.01 * 3.0;
  ASSERT_EQ(Axes().x.mass, lowest);
  for (int round = 0; round < 3; ++round) {
    dlg = OpenParms();
    EXPECT_EQ(Pos(Item(dlg, IDC_PARM_XMASS)), 1);
    EXPECT_EQ(Text(Item(dlg, IDC_PARM_XMASSVAL)), " 0.0300");
    driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), SB_LINELEFT, 0);
    driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), SB_LINERIGHT, 0);
    EXPECT_EQ(Axes().x.mass, lowest);
    driver->Click(Item(dlg, IDC_PARM_OK));
    EXPECT_EQ(Axes().x.mass, lowest);
  }
}

TEST_F(ParmsCloseTest, CancelAfterScrollsRestoresTheOpening) {
  const HWND dlg = OpenParms();
  driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), SB_PAGERIGHT, 0);
  driver->Scroll(Item(dlg, IDC_PARM_YMASS), SB_SLIDERTRACK, 0);
  driver->Scroll(Item(dlg, 295), SB_LINELEFT, 0);
  const HWND view = StartAnimation();
  ASSERT_NE(Axes().termsX.period, 2.5);

  RecordDrawing();
  driver->Click(Item(dlg, IDC_PARM_CANCEL));
  ExpectSame(Axes().x, kDefaults, "paramsX");
  ExpectSame(Axes().y, kDefaults, "paramsY");
  EXPECT_FALSE(pm::core::HasActiveTimer(view, 0));
  EXPECT_TRUE(PlotPainted());
  ExpectTermsOf(Axes().termsX, kDefaults, "termsX");
  ExpectTermsOf(Axes().termsY, kDefaults, "termsY");
  EXPECT_FALSE(WinIsWindow(appState.hab, dlg));
  EXPECT_EQ(appState.hwndParmsDlg, dlg);  // the handle is kept, dead
}

TEST_F(ParmsCloseTest, CancelUndoesACopy) {
  ChangeY([&](AxisParams& a) { a.spare = 3.0; });
  const AxisParams y = Axes().y;
  const HWND dlg = OpenParms();
  driver->Scroll(Item(dlg, IDC_PARM_XPHASE), SB_SLIDERTRACK, 20);
  driver->Click(Item(dlg, IDC_PARM_COPYXTOY));
  ASSERT_EQ(Axes().y.phase, Axes().x.phase);
  driver->Click(Item(dlg, IDC_PARM_CANCEL));
  ExpectSame(Axes().x, kDefaults, "paramsX");
  ExpectSame(Axes().y, y, "paramsY");
}

// Exit closes the newest parameters dialog through the default
// processing: it goes away and nothing is put back.
TEST_F(ParmsCloseTest, ExitDismissesWithoutRestoring) {
  const HWND dlg = OpenParms();
  driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), SB_LINERIGHT, 0);
  const AxisParams x = Axes().x;
  driver->ChooseMenu(frame, IDM_EXIT);
  EXPECT_FALSE(WinIsWindow(appState.hab, dlg));
  ExpectSame(Axes().x, x, "paramsX");
}

// ------------------------------------------------------------ sync

class ParmsSyncTest : public ParmsHarness {};

TEST_F(ParmsSyncTest, CheckingAloneChangesNothing) {
  const HWND dlg = OpenParms();
  driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), SB_SLIDERTRACK, 64);
  const HWND view = StartAnimation();
  const Snapshot before = Take(dlg);
  RecordDrawing();
  driver->Click(Item(dlg, IDC_PARM_SYNC));
  EXPECT_TRUE(Checked(Item(dlg, IDC_PARM_SYNC)));
  ExpectUnchanged(before, dlg);
  EXPECT_FALSE(PlotPainted());
  EXPECT_TRUE(pm::core::HasActiveTimer(view, 0));
  driver->Click(Item(dlg, IDC_PARM_SYNC));
  EXPECT_FALSE(Checked(Item(dlg, IDC_PARM_SYNC)));
  ExpectUnchanged(before, dlg);
}

// Under Sync both axes take the same value, also where the twin's bar
// already stood at its own value's position: X mass from 32 one step right
// to 33 takes the Y mass of 1.0 (at 33) to 0.99 with it.
TEST_F(ParmsSyncTest, TheTwinTakesTheSameValueWhereItsBarAlreadyStood) {
  const HWND dlg = OpenParms();
  driver->Scroll(Item(dlg, IDC_PARM_XMASS), SB_SLIDERPOSITION, 32);
  ASSERT_EQ(Axes().y.mass, 1.0);
  driver->Click(Item(dlg, IDC_PARM_SYNC));
  driver->Scroll(Item(dlg, IDC_PARM_XMASS), SB_LINERIGHT, 0);
  EXPECT_EQ(Pos(Item(dlg, IDC_PARM_XMASS)), 33);
  EXPECT_EQ(Pos(Item(dlg, IDC_PARM_YMASS)), 33);
  EXPECT_EQ(Axes().x.mass, 0.99);
  EXPECT_EQ(Axes().y.mass, 0.99);
  EXPECT_EQ(Text(Item(dlg, IDC_PARM_YMASSVAL)), Text(Item(dlg, IDC_PARM_XMASSVAL)));
  // A scroll that leaves the bar where it was moves nothing (a click on
  // the thumb): the kept values stay kept.
  driver->Click(Item(dlg, IDC_PARM_SYNC));
  driver->Scroll(Item(dlg, IDC_PARM_YPERIOD), SB_SLIDERPOSITION, 50);
  EXPECT_EQ(Axes().y.period, 2.5);
}

// What a reader is told unasked: nothing as the dialog opens or for the
// focused bar, whose own value it speaks; under Sync the twin that moved
// with it, by its name and value.
TEST_F(ParmsSyncTest, TheTwinThatMovedIsToldTheFocusedBarIsNot) {
  std::vector<std::string> told;
  driver->onTextsHandedOver = [&](const std::vector<pm::core::AccessibleText>& texts) {
    for (const auto& t : texts)
      if (!t.announcement.empty()) told.push_back(t.announcement);
  };
  const HWND dlg = OpenParms();
  pm::core::FlushAccessibleTexts();
  EXPECT_EQ(told, std::vector<std::string>{}) << "the opening";
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, IDC_PARM_XPERIOD));
  driver->PressKey(dlg, VK_RIGHT);
  pm::core::FlushAccessibleTexts();
  EXPECT_EQ(told, std::vector<std::string>{}) << "Right without Sync";
  driver->Click(Item(dlg, IDC_PARM_SYNC));
  WinSetFocus(HWND_DESKTOP, Item(dlg, IDC_PARM_XPERIOD));
  driver->PressKey(dlg, VK_RIGHT);
  pm::core::FlushAccessibleTexts();
  EXPECT_EQ(told, std::vector<std::string>{"Y Axis Period 2.6000 seconds"});
  driver->onTextsHandedOver = nullptr;
}

// While checked, an action on one axis's bar sets the same value's bar of
// the other axis to the same new position, whatever it stood at.
TEST_F(ParmsSyncTest, ScrollMovesTheMatchingBar) {
  struct Case {
    USHORT bar;
    USHORT other;
    USHORT command;
    SHORT slider;
    SHORT expected;
  } const cases[] = {
      {IDC_PARM_XMASS, IDC_PARM_YMASS, SB_LINERIGHT, 0, 34},
      {IDC_PARM_YPERIOD, IDC_PARM_XPERIOD, SB_PAGELEFT, 0, 40},
      {IDC_PARM_XDAMPING, 295, SB_SLIDERTRACK, 90, 90},
      {294, IDC_PARM_XPHASE, SB_SLIDERPOSITION, 25, 25},
      {IDC_PARM_XPHASE, 294, SB_LINELEFT, 0, 24},
  };
  const HWND dlg = OpenParms();
  const HWND sync = Item(dlg, IDC_PARM_SYNC);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    // The other bar elsewhere first, while the axes are independent.
    ASSERT_FALSE(Checked(sync));
    driver->Scroll(Item(dlg, c.other), SB_SLIDERTRACK, 7);
    ASSERT_EQ(Pos(Item(dlg, c.other)), 7);
    driver->Click(sync);

    const AxisParams beforeX = Axes().x, beforeY = Axes().y;
    driver->Scroll(Item(dlg, c.bar), c.command, c.slider);
    EXPECT_EQ(Pos(Item(dlg, c.bar)), c.expected);
    EXPECT_EQ(Pos(Item(dlg, c.other)), c.expected);
    const ParmsRow& a = RowOf(c.bar);
    const ParmsRow& b = RowOf(c.other);
    EXPECT_EQ((a.y ? Axes().y : Axes().x).*a.field, (b.y ? Axes().y : Axes().x).*b.field);
    EXPECT_EQ(Text(Item(dlg, a.readout)), Text(Item(dlg, b.readout)));
    ExpectValuesFollowBars(dlg, beforeX, beforeY);
    driver->Click(sync);
  }
}

// Checked or not, the end of a drag moves nothing, and copy, OK and
// Cancel behave as without it.
TEST_F(ParmsSyncTest, OtherActionsUnaffected) {
  const HWND dlg = OpenParms();
  driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), SB_SLIDERTRACK, 20);
  driver->Click(Item(dlg, IDC_PARM_SYNC));
  const Snapshot before = Take(dlg);
  driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), SB_ENDSCROLL, 90);
  ExpectUnchanged(before, dlg);

  driver->Click(Item(dlg, IDC_PARM_COPYYTOX));
  ExpectSame(Axes().x, Axes().y, "copy");
  EXPECT_EQ(Pos(Item(dlg, IDC_PARM_XPERIOD)), 50);
  driver->Scroll(Item(dlg, IDC_PARM_YMASS), SB_PAGERIGHT, 0);
  const AxisParams x = Axes().x, y = Axes().y;
  EXPECT_EQ(x.mass, y.mass);
  driver->Click(Item(dlg, IDC_PARM_OK));
  ExpectSame(Axes().x, x, "OK X");
  ExpectSame(Axes().y, y, "OK Y");

  const HWND again = OpenParms();
  EXPECT_FALSE(Checked(Item(again, IDC_PARM_SYNC)));  // a new dialog starts unchecked
  driver->Click(Item(again, IDC_PARM_SYNC));
  driver->Scroll(Item(again, IDC_PARM_XDAMPING), SB_PAGERIGHT, 0);
  driver->Click(Item(again, IDC_PARM_CANCEL));
  ExpectSame(Axes().x, x, "Cancel X");
  ExpectSame(Axes().y, y, "Cancel Y");
}

// ------------------------------------------------------------ two dialogs

class ParmsTwoDialogsTest : public ParmsHarness {};

TEST_F(ParmsTwoDialogsTest, ShareTheRecords) {
  const HWND first = OpenParms();
  driver->Scroll(Item(first, IDC_PARM_XPERIOD), SB_SLIDERTRACK, 60);
  const AxisParams atSecondOpeningX = Axes().x;
  const AxisParams atSecondOpeningY = Axes().y;

  const HWND second = OpenParms();
  ASSERT_NE(second, first);
  ExpectSame(parmsRecords.savedX, atSecondOpeningX, "savedX");
  ExpectSame(parmsRecords.editX, atSecondOpeningX, "editX");
  EXPECT_EQ(Pos(Item(second, IDC_PARM_XPERIOD)), 60);

  driver->Scroll(Item(second, 295), SB_SLIDERTRACK, 50);
  EXPECT_EQ(Axes().y.damping, 4.0);
  // The first dialog does not follow the second.
  EXPECT_EQ(Pos(Item(first, 295)), 10);
  EXPECT_EQ(Text(Item(first, IDC_PARM_YDAMPINGVAL)), " 0.8000");

  // A scroll in the first reads the first's bars, so the Y damping goes
  // back to what the first shows.
  const AxisParams beforeX = Axes().x, beforeY = Axes().y;
  driver->Scroll(Item(first, IDC_PARM_XMASS), SB_LINERIGHT, 0);
  EXPECT_EQ(Axes().y.damping, 0.8);
  EXPECT_EQ(Axes().x.mass, 0.34 * 3.0);
  EXPECT_EQ(Axes().x.period, 3.0);
  ExpectValuesFollowBars(first, beforeX, beforeY);
  EXPECT_EQ(Text(Item(second, IDC_PARM_YDAMPINGVAL)), " 4.0000");

  // Cancel in either puts back what the latest opening saved.
  driver->Click(Item(first, IDC_PARM_CANCEL));
  ExpectSame(Axes().x, atSecondOpeningX, "first Cancel X");
  ExpectSame(Axes().y, atSecondOpeningY, "first Cancel Y");
  driver->Scroll(Item(second, IDC_PARM_YPERIOD), SB_PAGELEFT, 0);
  driver->Click(Item(second, IDC_PARM_CANCEL));
  ExpectSame(Axes().x, atSecondOpeningX, "second Cancel X");
  ExpectSame(Axes().y, atSecondOpeningY, "second Cancel Y");
}

// OK keeps what its own dialog shows: every value its bar's, except where
// the bar stands at the working record's own position, which keeps the
// record as it is.
TEST_F(ParmsTwoDialogsTest, OkKeepsWhatItsOwnBarsShow) {
  // Untouched, neither OK moves anything: a mass of 1.0 stays 1.0.
  HWND older = OpenParms();
  HWND newer = OpenParms();
  driver->Click(Item(older, IDC_PARM_OK));
  driver->Click(Item(newer, IDC_PARM_OK));
  ExpectSame(Axes().x, kDefaults, "both untouched X");
  ExpectSame(Axes().y, kDefaults, "both untouched Y");

  // The newer one's X period goes to 3.0; the masses keep their 1.0, as
  // their bars did not move. OK in the older one keeps the older one's 2.5.
  older = OpenParms();
  newer = OpenParms();
  driver->Scroll(Item(newer, IDC_PARM_XPERIOD), SB_SLIDERTRACK, 60);
  ASSERT_EQ(Axes().x.period, 3.0);
  const AxisParams records = parmsRecords.editX, recordsY = parmsRecords.editY;
  std::vector<double> olderShows;
  for (const ParmsRow& r : kParmsRows) {
    const double kept = (r.y ? recordsY : records).*r.field;
    const SHORT p = Pos(Item(older, r.bar));
    olderShows.push_back(PositionFromValue(kept, r.scale) == static_cast<USHORT>(p) ? kept
                                                                                    : ValueAt(p, r.scale));
  }
  driver->Click(Item(older, IDC_PARM_OK));
  for (std::size_t i = 0; i < std::size(kParmsRows); ++i) {
    const ParmsRow& r = kParmsRows[i];
    SCOPED_TRACE(r.bar);
    EXPECT_EQ((r.y ? Axes().y : Axes().x).*r.field, olderShows[i]);
  }
  EXPECT_EQ(Axes().x.period, 2.5);
  EXPECT_EQ(Axes().x.mass, 1.0);
  EXPECT_EQ(Axes().x.amplitude, records.amplitude);
  EXPECT_EQ(Axes().x.timeSpan, records.timeSpan);

  // OK in the newer one then keeps its own 3.0; the rest stands at the
  // records' positions and is kept as it is.
  const AxisParams beforeX = Axes().x, beforeY = Axes().y;
  driver->Click(Item(newer, IDC_PARM_OK));
  EXPECT_EQ(Axes().x.period, 3.0);
  AxisParams wantX = beforeX;
  wantX.period = 3.0;
  ExpectSame(Axes().x, wantX, "newer OK X");
  ExpectSame(Axes().y, beforeY, "newer OK Y");
  EXPECT_EQ(Axes().termsX.period, 3.0) << "the plot follows";
}

// ------------------------------------------------------------ zero values

// The points of each curve of the last plot paint.
struct Curves {
  std::vector<POINTL> x, y;
};

Curves LastPlot(const std::vector<GpiCall>& calls) {
  std::size_t start = calls.size();
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].op == GpiCall::Erase) start = i;
  Curves c;
  LONG color = CLR_BLACK;
  for (std::size_t i = start; i < calls.size(); ++i) {
    if (calls[i].op == GpiCall::SetColor) color = calls[i].a;
    if (calls[i].op != GpiCall::Line) continue;
    if (color == CLR_DARKRED) c.x.push_back(POINTL{calls[i].a, calls[i].b});
    if (color == CLR_DARKBLUE) c.y.push_back(POINTL{calls[i].a, calls[i].b});
  }
  return c;
}

class ParmsZeroTest : public ParmsHarness {};

// A mass of 0 gives no point at time 0 and exactly 0 after it: the X curve
// is the zero line from column 1 on.
TEST_F(ParmsZeroTest, MassZeroDrawsAFlatCurve) {
  const HWND dlg = OpenParms();
  const HWND bar = Item(dlg, IDC_PARM_XMASS);
  WinSetFocus(HWND_DESKTOP, bar);
  RecordDrawing();
  driver->PressKey(dlg, VK_HOME);
  ASSERT_EQ(Pos(bar), 0);
  ASSERT_EQ(Axes().x.mass, 0.0);
  EXPECT_EQ(Text(Item(dlg, IDC_PARM_XMASSVAL)), " 0.0000");
  ASSERT_TRUE(PlotPainted());

  const Curves c = LastPlot(trace);
  ASSERT_EQ(c.x.size(), 639u);
  for (std::size_t i = 0; i < c.x.size(); ++i) {
    EXPECT_EQ(c.x[i].x, static_cast<LONG>(i + 1));
    EXPECT_EQ(c.x[i].y, 240);
  }
  EXPECT_EQ(c.y.size(), 640u);
  EXPECT_GT(c.y.front().y, 400);  // the Y axis still starts at its top

  // Damping 0 as well: the decay rate is not a number, so is every point.
  RecordDrawing();
  driver->Scroll(Item(dlg, IDC_PARM_XDAMPING), SB_SLIDERTRACK, 0);
  EXPECT_TRUE(LastPlot(trace).x.empty());
  EXPECT_EQ(LastPlot(trace).y.size(), 640u);
}

// A period of 0 gives no X point at all; the plot and the animation go on
// drawing the Y axis.
TEST_F(ParmsZeroTest, PeriodZeroDrawsNoCurve) {
  const HWND view = StartAnimation();
  driver->AdvanceTime(2 * 50);
  const HWND dlg = OpenParms();
  RecordDrawing();
  driver->Scroll(Item(dlg, IDC_PARM_XPERIOD), SB_SLIDERTRACK, 0);
  ASSERT_EQ(Axes().x.period, 0.0);
  EXPECT_TRUE(std::isinf(Axes().termsX.omega));
  const Curves c = LastPlot(trace);
  EXPECT_TRUE(c.x.empty());
  EXPECT_EQ(c.y.size(), 640u);

  const LONG x = dorvanAnimState.rclWeight.xLeft;
  driver->Click(WinWindowFromID(appState.hwndAnimDlg, IDC_ANIM_STEP));
  EXPECT_EQ(dorvanAnimState.rclWeight.xLeft, x);
  EXPECT_FALSE(pm::core::HasActiveTimer(view, 0));
}

}  // namespace
