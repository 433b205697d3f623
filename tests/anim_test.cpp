// SPDX-License-Identifier: MIT
// The weight animation control and its dialog on the headless driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "anim/animdlg.h"
#include "anim/dorvananim.h"
#include "mainwnd/mainwnd.h"
#include "model/oscillator.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "platform/pmwin.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "tests/support/golden.h"
#include "tests/support/gpi_calls.h"
#include "tests/support/program_fixture.h"

namespace {

using namespace gpi_calls;

// An animation dialog, its control and its time read-out.
struct Playing {
  HWND dlg;
  HWND view;
  HWND readout;
};

class AppHarness : public PaintedProgramFixture {
 protected:
  // Opens an animation dialog, presses play and lets `ticks` ticks of its
  // timer go by.
  Playing OpenAndPlay(int ticks) {
    const HWND dlg = OpenAnim();
    driver->Click(Item(dlg, IDC_ANIM_PLAY));
    driver->AdvanceTime(static_cast<std::uint64_t>(ticks) * 50);  // ticks of 50 ms
    return Playing{dlg, Item(dlg, IDC_ANIM_VIEW), Item(dlg, IDC_ANIM_TIME)};
  }
};

// One paint of the control: the old weight in the background colour, then
// the new one in red.
std::string WeightPaint(const RECTL& old, const RECTL& now) {
  return Describe({
      {GpiCall::SetColor, CLR_BACKGROUND, 0},
      {GpiCall::Move, old.xLeft, old.yBottom},
      {GpiCall::Box, old.xRight, old.yTop},
      {GpiCall::Move, now.xLeft, now.yBottom},
      {GpiCall::SetColor, CLR_RED, 0},
      {GpiCall::Box, now.xRight, now.yTop},
  });
}

// The weight in the dialog's 184 x 138 control after `tick` ticks (or
// steps) of a default run from 0: 36 x 27 from the fixed picture's corner.
RECTL WeightAfter(int tick) {
  const WeightCorner c = kDefaultWeight184[tick];
  return RECTL{c.x, c.y, c.x + 36, c.y + 27};
}

constexpr RECTL kRest184{74, 56, 110, 83};
constexpr RECTL kStart184{148, 111, 184, 138};

// ------------------------------------------------------------ the control

class AnimControlTest : public AppHarness {};

TEST_F(AnimControlTest, DialogControlHasTheWorkedExampleGeometry) {
  const HWND view = Item(OpenAnim(), IDC_ANIM_VIEW);
  RECTL r{};
  WinQueryWindowRect(view, &r);
  EXPECT_EQ(r.xRight, 184);
  EXPECT_EQ(r.yTop, 138);

  const DorvanAnimState& st = dorvanAnimState;
  EXPECT_EQ(st.rclBounds.xLeft, 0);
  EXPECT_EQ(st.rclBounds.yBottom, 0);
  EXPECT_EQ(st.rclBounds.xRight, 184);
  EXPECT_EQ(st.rclBounds.yTop, 138);
  EXPECT_EQ(st.cxWeight, 36);
  EXPECT_EQ(st.cyWeight, 27);
  EXPECT_EQ(st.cxTravel, 148);
  EXPECT_EQ(st.cyTravel, 111);
  EXPECT_EQ(st.xRest, 74);
  EXPECT_EQ(st.yRest, 56);
  EXPECT_EQ(st.xPixelsPerUnit, 74.0);
  EXPECT_EQ(st.yPixelsPerUnit, 55.5);
  EXPECT_EQ(st.pTermsX, &Axes().termsX);
  EXPECT_EQ(st.pTermsY, &Axes().termsY);
}

// The worked example, tick by tick through a whole run: each paint erases
// exactly the previous weight and fills the new one, and the read-out
// follows the accumulated time.
TEST_F(AnimControlTest, WorkedExampleTickByTick) {
  RecordDrawing();
  const HWND dlg = OpenAnim();
  const HWND view = Item(dlg, IDC_ANIM_VIEW);
  const HWND readout = Item(dlg, IDC_ANIM_TIME);
  EXPECT_EQ(Describe(trace), WeightPaint(kRest184, kStart184));

  driver->Click(Item(dlg, IDC_ANIM_PLAY));
  RecordDrawing();
  driver->AdvanceTime(50);
  EXPECT_EQ(Describe(trace), WeightPaint(kStart184, RECTL{145, 109, 181, 136}));

  double t = ANIM_TIME_STEP;
  RECTL previous{145, 109, 181, 136};
  for (int tick = 2; tick <= 200; ++tick) {
    SCOPED_TRACE(tick);
    RecordDrawing();
    driver->AdvanceTime(50);
    t = ANIM_TIME_STEP + t;
    const RECTL now = WeightAfter(tick);
    ASSERT_EQ(Describe(trace), WeightPaint(previous, now));
    ASSERT_EQ(Text(readout), Readout(t));
    previous = now;
  }
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  EXPECT_EQ(dorvanAnimState.rclWeight.xLeft, previous.xLeft);
  EXPECT_EQ(dorvanAnimState.rclWeightOld.yTop, previous.yTop);
}

// A sum between -1 and 0 truncates to 0, not -1: W = 191 gives rest 76 and
// the scale 76.5, and a displacement of -1.0 puts the weight at x = 0.
TEST_F(AnimControlTest, CoordinateTruncatesTowardZero) {
  const HWND view = WinCreateWindow(HWND_DESKTOP, kAnimClass, "DorvanAnim", 0, 0, 0, 191, 138, NULLHANDLE,
                                    NULLHANDLE, IDC_ANIM_VIEW, nullptr, nullptr);
  ASSERT_NE(view, NULLHANDLE);
  const DorvanAnimState& st = dorvanAnimState;
  EXPECT_EQ(st.cxWeight, 38);
  EXPECT_EQ(st.xRest, 76);  // 95 - 19: each halving truncates on its own
  EXPECT_EQ(st.cxTravel, 153);

  OscillatorTerms opposite{};
  DeriveTerms(2.5, 1.0, 1.0, 1.0, 0.8, kPi, opposite);
  ASSERT_EQ(Displacement(opposite, 0.0), -1.0);
  // No owner with a read-out: the time is not shown, the weight still moves.
  WinSendMsg(view, SAM_SETXTERMS, MPFROMP(&opposite), MPFROMHWND(NULLHANDLE));
  WinSendMsg(view, SAM_SETYTERMS, MPFROMP(&opposite), MPFROMHWND(NULLHANDLE));
  EXPECT_EQ(st.hwndReadout, NULLHANDLE);
  EXPECT_EQ(st.xPixelsPerUnit, 76.5);

  RecordDrawing();
  WinShowWindow(view, TRUE);
  driver->Pump();
  // x: -76.5 + 76 = -0.5 -> 0; y: -55.5 + 56 = 0.5 -> 0.
  EXPECT_EQ(Describe(trace), WeightPaint(RECTL{76, 56, 114, 83}, RECTL{0, 0, 38, 27}));
}

// A run from 0 stops itself on its 200th tick, just past 10 seconds, and
// that tick is still shown.
TEST_F(AnimControlTest, RunFromZeroStopsOnTheTwoHundredthTick) {
  const auto [dlg, view, readout] = OpenAndPlay(199);
  EXPECT_TRUE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  EXPECT_LT(dorvanAnimState.animTime, 10.0);
  EXPECT_EQ(Text(readout), " 9.9500");

  // The time is summed tick by tick, never counted.
  double before = 0.0;
  for (int i = 0; i < 199; ++i) before = ANIM_TIME_STEP + before;
  const double sum = ANIM_TIME_STEP + before;
  EXPECT_EQ(dorvanAnimState.animTime, before);

  RecordDrawing();
  driver->AdvanceTime(50);
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  EXPECT_GT(dorvanAnimState.animTime, 10.0);
  EXPECT_LT(dorvanAnimState.animTime, 10.0 + 1e-12);
  EXPECT_EQ(Text(readout), "10.0000");
  EXPECT_EQ(Describe(trace), WeightPaint(WeightAfter(199), WeightAfter(200)));

  // Exactly 200 additions of the step, and nothing after them.
  EXPECT_EQ(dorvanAnimState.animTime, sum);
  driver->AdvanceTime(5000);
  EXPECT_EQ(dorvanAnimState.animTime, sum);
  EXPECT_EQ(pm::core::ActiveTimerCount(), 0u);
}

// Once past the limit, every start gives exactly one more tick; steps go on
// without limit.
TEST_F(AnimControlTest, PastTheLimitStartTicksOnceAndStepKeepsGoing) {
  const auto [dlg, view, readout] = OpenAndPlay(200);
  ASSERT_GT(dorvanAnimState.animTime, 10.0);

  for (int press = 0; press < 3; ++press) {
    SCOPED_TRACE(press);
    const double before = dorvanAnimState.animTime;
    driver->Click(Item(dlg, IDC_ANIM_PLAY));
    EXPECT_EQ(dorvanAnimState.animTime, before);  // start itself does not tick
    driver->AdvanceTime(1000);
    EXPECT_EQ(dorvanAnimState.animTime, ANIM_TIME_STEP + before);
    EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  }
  EXPECT_EQ(Text(readout), "10.1500");

  for (int press = 0; press < 4; ++press) {
    const double before = dorvanAnimState.animTime;
    driver->Click(Item(dlg, IDC_ANIM_STEP));
    EXPECT_EQ(dorvanAnimState.animTime, ANIM_TIME_STEP + before);
    EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  }
  EXPECT_EQ(Text(readout), "10.3500");
}

TEST_F(AnimControlTest, StepWhileRunningStopsAndAdvancesOnce) {
  const auto [dlg, view, readout] = OpenAndPlay(3);
  const double before = dorvanAnimState.animTime;
  RecordDrawing();
  driver->Click(Item(dlg, IDC_ANIM_STEP));
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  EXPECT_EQ(dorvanAnimState.animTime, ANIM_TIME_STEP + before);
  EXPECT_EQ(Describe(trace), WeightPaint(WeightAfter(3), WeightAfter(4)));
  driver->AdvanceTime(1000);
  EXPECT_EQ(dorvanAnimState.animTime, ANIM_TIME_STEP + before);
}

TEST_F(AnimControlTest, StopLeavesTimeReadoutAndPictureAlone) {
  const auto [dlg, view, readout] = OpenAndPlay(7);
  const double time = dorvanAnimState.animTime;
  const std::string shown = Text(readout);
  pm::WindowView before;
  ASSERT_TRUE(pm::core::QueryWindow(view, &before));
  const std::vector<std::uint32_t> pixels = before.surface->pixels;

  RecordDrawing();
  driver->Click(Item(dlg, IDC_ANIM_STOP));
  driver->AdvanceTime(2000);
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  EXPECT_EQ(dorvanAnimState.animTime, time);
  EXPECT_EQ(Text(readout), shown);
  EXPECT_TRUE(trace.empty()) << Describe(trace);
  pm::WindowView after;
  ASSERT_TRUE(pm::core::QueryWindow(view, &after));
  EXPECT_EQ(after.surface->pixels, pixels);
}

TEST_F(AnimControlTest, RewindShowsZeroAndRedrawsTheStart) {
  const auto [dlg, view, readout] = OpenAndPlay(10);
  const RECTL drawn = dorvanAnimState.rclWeightOld;

  RecordDrawing();
  driver->Click(Item(dlg, IDC_ANIM_REWIND));
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  EXPECT_EQ(dorvanAnimState.animTime, 0.0);
  EXPECT_EQ(Text(readout), " 0.0000");
  EXPECT_EQ(Describe(trace), WeightPaint(drawn, kStart184));

  // And the red box is where the trace says, the old one erased.
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(view, &v));
  EXPECT_EQ(v.surface->At(150, 112), 0xFFFF0000u);
  EXPECT_EQ(v.surface->At(drawn.xLeft, drawn.yBottom), 0xFF000000u | driver->dialogBackground);
}

// A time set outright (a reload's restore) is shown at once; one before the
// start, or not a number, or none, leaves the time as it was.
TEST_F(AnimControlTest, SetTimeTakesOnlyATimeFromTheStartOn) {
  const auto [dlg, view, readout] = OpenAndPlay(10);
  WinSendMsg(view, SAM_STOP, nullptr, nullptr);
  const double kept = dorvanAnimState.animTime;
  const struct {
    double time;
    bool taken;
  } cases[] = {{3.25, true},
               {0.0, true},
               {-0.05, false},
               {std::numeric_limits<double>::quiet_NaN(), false},
               {std::numeric_limits<double>::infinity(), false}};
  double now = kept;
  for (const auto& c : cases) {
    WinSendMsg(view, SAM_SETTIME, MPFROMP(&c.time), nullptr);
    if (c.taken) now = c.time;
    EXPECT_EQ(dorvanAnimState.animTime, now) << c.time;
  }
  WinSendMsg(view, SAM_SETTIME, nullptr, nullptr);
  EXPECT_EQ(dorvanAnimState.animTime, now);
  EXPECT_EQ(Text(readout), " 0.0000");
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
}

// The tick does not look at the identifier the timer message carries.
TEST_F(AnimControlTest, TimerMessageOfAnyIdTicks) {
  const HWND dlg = OpenAnim();
  const HWND view = Item(dlg, IDC_ANIM_VIEW);
  double expected = 0.0;
  for (USHORT id : {USHORT{0}, USHORT{1}, USHORT{77}, USHORT{0xFFFF}}) {
    SCOPED_TRACE(id);
    WinSendMsg(view, WM_TIMER, MPFROMSHORT(id), nullptr);
    expected = ANIM_TIME_STEP + expected;
    EXPECT_EQ(dorvanAnimState.animTime, expected);
  }
  WinPostMsg(view, WM_TIMER, MPFROMSHORT(5), nullptr);
  driver->Pump();
  EXPECT_EQ(dorvanAnimState.animTime, ANIM_TIME_STEP + expected);
  EXPECT_EQ(Text(Item(dlg, IDC_ANIM_TIME)), " 0.2500");
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
}

TEST_F(AnimControlTest, StartWhileRunningKeepsOneTimer) {
  const HWND dlg = OpenAnim();
  const HWND view = Item(dlg, IDC_ANIM_VIEW);
  driver->Click(Item(dlg, IDC_ANIM_PLAY));
  driver->Click(Item(dlg, IDC_ANIM_PLAY));
  EXPECT_EQ(pm::core::ActiveTimerCount(), 1u);
  driver->AdvanceTime(5 * 50);
  EXPECT_EQ(Text(Item(dlg, IDC_ANIM_TIME)), " 0.2500");
  EXPECT_TRUE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
}

// All controls share one state: the newest binding restarts the time and
// takes the read-out, while the older control's timer keeps advancing it.
TEST_F(AnimControlTest, SecondDialogSharesTheTime) {
  const HWND first = OpenAnim();
  const HWND firstView = Item(first, IDC_ANIM_VIEW);
  driver->Click(Item(first, IDC_ANIM_PLAY));
  driver->AdvanceTime(10 * 50);
  EXPECT_EQ(Text(Item(first, IDC_ANIM_TIME)), " 0.5000");

  const HWND second = OpenAnim();
  ASSERT_NE(second, first);
  const HWND secondView = Item(second, IDC_ANIM_VIEW);
  EXPECT_EQ(dorvanAnimState.animTime, 0.0);
  EXPECT_EQ(Text(Item(second, IDC_ANIM_TIME)), " 0.0000");

  driver->AdvanceTime(50);
  EXPECT_TRUE(pm::core::HasActiveTimer(firstView, ANIM_TIMER_ID));
  EXPECT_FALSE(pm::core::HasActiveTimer(secondView, ANIM_TIMER_ID));
  EXPECT_EQ(dorvanAnimState.animTime, ANIM_TIME_STEP);
  EXPECT_EQ(Text(Item(second, IDC_ANIM_TIME)), " 0.0500");
  EXPECT_EQ(Text(Item(first, IDC_ANIM_TIME)), " 0.5000");

  // The first control still stops itself once the shared time passes 10.
  driver->AdvanceTime(199 * 50);
  EXPECT_FALSE(pm::core::HasActiveTimer(firstView, ANIM_TIMER_ID));
  EXPECT_EQ(Text(Item(second, IDC_ANIM_TIME)), "10.0000");
}

// A displacement that is not a number leaves the weight where it was on
// that axis; the other axis still moves.
TEST_F(AnimControlTest, NonFiniteDisplacementKeepsThatAxis) {
  const HWND dlg = OpenAnim();
  driver->Click(Item(dlg, IDC_ANIM_STEP));
  driver->Click(Item(dlg, IDC_ANIM_STEP));
  const RECTL before = dorvanAnimState.rclWeight;
  ASSERT_EQ(before.xLeft, WeightAfter(2).xLeft);

  ChangeX([&](AxisParams& a) { a.period = 0.0; });  // omega infinite: every X displacement NaN
  WinInvalidateRect(client, nullptr, FALSE);
  driver->Pump();
  ASSERT_TRUE(std::isinf(Axes().termsX.omega));

  RecordDrawing();
  driver->Click(Item(dlg, IDC_ANIM_STEP));
  const LONG y = WeightAfter(3).yBottom;
  ASSERT_NE(y, before.yBottom);
  EXPECT_EQ(Describe(trace), WeightPaint(before, RECTL{before.xLeft, y, before.xLeft + 36, y + 27}));

  // Both axes undefined: the weight stays entirely.
  ChangeY([&](AxisParams& a) { a.period = 0.0; });
  WinInvalidateRect(client, nullptr, FALSE);
  driver->Pump();
  const RECTL still = dorvanAnimState.rclWeight;
  RecordDrawing();
  driver->Click(Item(dlg, IDC_ANIM_STEP));
  driver->Click(Item(dlg, IDC_ANIM_REWIND));
  EXPECT_EQ(Describe(trace), WeightPaint(still, still) + WeightPaint(still, still));
}

// A mass of 0 gives NaN at time 0 and exactly 0 after it.
TEST_F(AnimControlTest, MassZeroRestsAfterTimeZero) {
  const HWND dlg = OpenAnim();
  driver->Click(Item(dlg, IDC_ANIM_STEP));
  const RECTL before = dorvanAnimState.rclWeight;
  ChangeX([&](AxisParams& a) { a.mass = 0.0; });
  ChangeY([&](AxisParams& a) { a.mass = 0.0; });
  WinInvalidateRect(client, nullptr, FALSE);
  driver->Pump();

  RecordDrawing();
  driver->Click(Item(dlg, IDC_ANIM_REWIND));  // t = 0: NaN on both axes
  driver->Click(Item(dlg, IDC_ANIM_STEP));    // t = 0.05: displacement 0
  EXPECT_EQ(Describe(trace), WeightPaint(before, before) + WeightPaint(before, kRest184));
}

// Before any binding the control has no terms to evaluate and draws the
// weight at its rest position; an axis that is bound alone moves alone.
TEST_F(AnimControlTest, UnboundControlDrawsAtRest) {
  const HWND view = WinCreateWindow(HWND_DESKTOP, kAnimClass, "DorvanAnim", 0, 0, 0, 184, 138, NULLHANDLE,
                                    NULLHANDLE, IDC_ANIM_VIEW, nullptr, nullptr);
  ASSERT_NE(view, NULLHANDLE);
  RecordDrawing();
  WinShowWindow(view, TRUE);
  driver->Pump();
  EXPECT_EQ(Describe(trace), WeightPaint(kRest184, kRest184));

  // A tick of an unbound control shows no time anywhere and still rests.
  RecordDrawing();
  WinSendMsg(view, WM_TIMER, nullptr, nullptr);
  driver->Pump();
  EXPECT_EQ(Describe(trace), WeightPaint(kRest184, kRest184));

  const HWND holder = OpenParms();  // any window without a time read-out
  WinSendMsg(view, SAM_SETXTERMS, MPFROMP(&Axes().termsX), MPFROMHWND(holder));
  EXPECT_EQ(dorvanAnimState.hwndReadout, NULLHANDLE);
  RecordDrawing();
  WinInvalidateRect(view, nullptr, FALSE);
  driver->Pump();
  EXPECT_EQ(Describe(trace), WeightPaint(kRest184, RECTL{148, 56, 184, 83}));
}

// ------------------------------------------------------------ the dialog

class AnimDlgTest : public AppHarness {};

// The weight says where it stands once it stops, and that it moves while
// it plays; the time read-out speaks the time with its unit. The control is
// 184 x 138 pixels here: the weight travels 74 pixels from the middle to
// the side and 55.5 up or down, and stands on whole pixels.
TEST_F(AnimDlgTest, TheWeightAndTheTimeAreDescribed) {
  const HWND dlg = OpenAnim();
  const HWND view = Item(dlg, IDC_ANIM_VIEW);
  const HWND time = Item(dlg, IDC_ANIM_TIME);
  driver->Pump();
  EXPECT_EQ(HeardValue(time), "0.0000 seconds");
  // At 0 s both axes stand at their amplitude: 74 pixels right, 55 up.
  EXPECT_EQ(
      HeardDescription(view),
      "Stopped at 0.0000 seconds. The weight stands 100 % of the way to the right and 99 % of the way to the "
      "top.");
  driver->Click(Item(dlg, IDC_ANIM_PLAY));
  EXPECT_EQ(HeardDescription(view), "Playing.");
  // While it plays, the words stay; the ticking time is heard at most every
  // two seconds, so half a second in a reader still has the time at Play.
  driver->AdvanceTime(500);
  EXPECT_EQ(HeardDescription(view), "Playing.");
  EXPECT_EQ(HeardValue(time), "0.0000 seconds");
  EXPECT_EQ(Text(time), " 0.5000") << "the read-out itself follows every tick";
  const struct {
    const char* name;
    USHORT button;
    const char* says;
  } steps[] = {
      // At 0.5 s a default axis stands at cos(0.4 pi) e^-0.2, 0.253 of its
      // amplitude: 18 pixels of 74 right, 14 of 55.5 up.
      {"Stop", IDC_ANIM_STOP,
       "Stopped at 0.5000 seconds. The weight stands 24 % of the way to the right and 25 % "
       "of the way to the top."},
      {"Step", IDC_ANIM_STEP, "Stopped at 0.5500 seconds. The weight stands "},
      {"Rewind", IDC_ANIM_REWIND,
       "Stopped at 0.0000 seconds. The weight stands 100 % of the way to the right"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    driver->Click(Item(dlg, s.button));
    driver->Pump();
    EXPECT_EQ(HeardDescription(view).rfind(s.says, 0), 0u) << HeardDescription(view);
  }
  // Run to the end: the weight stops on its own and says so; at 10 s the
  // swing is down to e^-4 of its amplitude, a pixel or two.
  driver->Click(Item(dlg, IDC_ANIM_PLAY));
  driver->AdvanceTime(11000);
  driver->Pump();
  EXPECT_EQ(
      HeardDescription(view),
      "Stopped at 10.0000 seconds. The weight stands 1 % of the way to the right and 2 % of the way to the "
      "top.");
}

// What a reader is told unasked: nothing as the dialog opens; "Playing." at
// Play; the time at most every two seconds while it plays; and at the Stop
// where the weight came to rest, whose words give the time in place of the
// read-out's.
TEST_F(AnimDlgTest, TheTimeIsToldEveryTwoSecondsAndTheStopWhereItRests) {
  std::vector<std::pair<std::uint64_t, std::string>> told;
  driver->onTextsHandedOver = [&](const std::vector<pm::core::AccessibleText>& texts) {
    for (const auto& t : texts)
      if (!t.announcement.empty()) told.emplace_back(driver->Now(), t.announcement);
  };
  const HWND dlg = OpenAnim();
  pm::core::FlushAccessibleTexts();
  EXPECT_TRUE(told.empty()) << told.front().second;
  const std::uint64_t start = driver->Now();
  driver->onIdle = [&](pm::HeadlessDriver& d) {
    if (d.Now() < start + 5000) return false;
    d.onIdle = nullptr;
    d.Click(Item(dlg, IDC_ANIM_STOP));
    return true;
  };
  driver->Click(Item(dlg, IDC_ANIM_PLAY));
  QMSG m{};
  while (WinGetMsg(appState.hab, &m, NULLHANDLE, 0, 0)) WinDispatchMsg(appState.hab, &m);
  driver->onTextsHandedOver = nullptr;
  ASSERT_GE(told.size(), 3u);
  EXPECT_EQ(told.front().second, "Playing.");
  for (std::size_t i = 1; i + 1 < told.size(); ++i) {
    EXPECT_EQ(told[i].second.find(" seconds"), 6u) << told[i].second;  // "2.0500 seconds"
    if (i > 1) {
      EXPECT_GE(told[i].first - told[i - 1].first, 2000u) << told[i].second;
    }
  }
  EXPECT_LE(told.size(), 5u);
  EXPECT_EQ(told.back().second.rfind("Stopped at 5.0000 seconds. The weight stands ", 0), 0u)
      << told.back().second;
  EXPECT_LE(told.back().first - start, 5400u);
}

TEST_F(AnimDlgTest, ReadoutShowsZeroWhenTheDialogAppears) {
  const HWND dlg = OpenAnim();
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(dlg, &v));
  EXPECT_TRUE(v.visible);
  EXPECT_EQ(v.text, "Oscillation Animation");
  EXPECT_EQ(Text(Item(dlg, IDC_ANIM_TIME)), " 0.0000");
  EXPECT_FALSE(pm::core::HasActiveTimer(Item(dlg, IDC_ANIM_VIEW), ANIM_TIMER_ID));
}

// Each button and the message it gives the control.
TEST_F(AnimDlgTest, ButtonsDriveTheControl) {
  const HWND dlg = OpenAnim();
  const HWND view = Item(dlg, IDC_ANIM_VIEW);
  const HWND readout = Item(dlg, IDC_ANIM_TIME);

  driver->Click(Item(dlg, IDC_ANIM_PLAY));
  EXPECT_TRUE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  driver->AdvanceTime(4 * 50);
  EXPECT_EQ(Text(readout), " 0.2000");

  driver->Click(Item(dlg, IDC_ANIM_STOP));
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  EXPECT_EQ(Text(readout), " 0.2000");

  driver->Click(Item(dlg, IDC_ANIM_STEP));
  EXPECT_EQ(Text(readout), " 0.2500");
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));

  driver->Click(Item(dlg, IDC_ANIM_PLAY));  // play does not rewind
  driver->AdvanceTime(50);
  EXPECT_EQ(Text(readout), " 0.3000");

  driver->Click(Item(dlg, IDC_ANIM_REWIND));
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  EXPECT_EQ(Text(readout), " 0.0000");
}

// Cancel stops the timer before the dialog goes; the next Animate starts a
// new dialog at time 0 with the weight at its starting place.
TEST_F(AnimDlgTest, CancelStopsThenDismisses) {
  const auto [dlg, view, readout] = OpenAndPlay(6);
  driver->Click(Item(dlg, IDC_ANIM_CANCEL));
  EXPECT_EQ(pm::core::ActiveTimerCount(), 0u);
  EXPECT_FALSE(WinIsWindow(appState.hab, dlg));
  EXPECT_FALSE(WinIsWindow(appState.hab, view));

  RecordDrawing();
  const HWND again = OpenAnim();
  ASSERT_NE(again, NULLHANDLE);
  EXPECT_EQ(dorvanAnimState.animTime, 0.0);
  EXPECT_EQ(Text(Item(again, IDC_ANIM_TIME)), " 0.0000");
  EXPECT_EQ(Describe(trace), WeightPaint(kRest184, kStart184));
}

// Enter presses the push button that has the focus, and play, the default
// button, whenever no other push button has it.
TEST_F(AnimDlgTest, EnterPressesPlayUnlessAnotherButtonHasTheFocus) {
  const HWND dlg = OpenAnim();
  const HWND view = Item(dlg, IDC_ANIM_VIEW);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, IDC_ANIM_PLAY));  // the default button

  driver->PressKey(dlg, VK_NEWLINE);
  EXPECT_TRUE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  driver->Click(Item(dlg, IDC_ANIM_STOP));
  ASSERT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));

  WinSetFocus(HWND_DESKTOP, Item(dlg, IDC_ANIM_TIME));
  driver->PressKey(dlg, VK_NEWLINE);
  EXPECT_TRUE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));

  WinSetFocus(HWND_DESKTOP, Item(dlg, IDC_ANIM_STOP));
  driver->PressKey(dlg, VK_NEWLINE);
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));

  const double before = dorvanAnimState.animTime;
  WinSetFocus(HWND_DESKTOP, Item(dlg, IDC_ANIM_STEP));
  driver->PressKey(dlg, VK_NEWLINE);
  EXPECT_EQ(dorvanAnimState.animTime, ANIM_TIME_STEP + before);
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
}

// Tab walks the dialog as it reads, from the top: the weight (whose words
// give the time and where it stands), then the buttons from left to right,
// and wraps; Shift+Tab walks back. Play has the focus at the start.
TEST_F(AnimDlgTest, TabFollowsTheScreenFromTheWeightAcrossTheButtons) {
  const HWND dlg = OpenAnim();
  const USHORT order[] = {IDC_ANIM_STEP,   IDC_ANIM_CANCEL, IDC_ANIM_VIEW,
                          IDC_ANIM_REWIND, IDC_ANIM_STOP,   IDC_ANIM_PLAY};
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, IDC_ANIM_PLAY));
  for (const USHORT id : order) {
    driver->PressKey(dlg, VK_TAB);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, id)) << "Tab to " << id;
  }
  for (int i = static_cast<int>(std::size(order)) - 2; i >= -1; --i) {
    driver->PressKey(dlg, VK_BACKTAB);
    const USHORT id = i >= 0 ? order[i] : IDC_ANIM_PLAY;
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Item(dlg, id)) << "Shift+Tab to " << id;
  }
  // The weight is read, not pressed: Enter on it presses play, the default.
  WinSetFocus(HWND_DESKTOP, Item(dlg, IDC_ANIM_VIEW));
  driver->PressKey(dlg, VK_NEWLINE);
  EXPECT_TRUE(pm::core::HasActiveTimer(Item(dlg, IDC_ANIM_VIEW), ANIM_TIMER_ID));
}

TEST_F(AnimDlgTest, CloseStopsAndStaysOpen) {
  const auto [dlg, view, readout] = OpenAndPlay(3);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(dlg, WM_CLOSE, nullptr, nullptr)), 0u);
  driver->Pump();
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(dlg, &v));
  EXPECT_TRUE(v.visible);
  EXPECT_FALSE(v.dismissed);
  EXPECT_EQ(Text(Item(dlg, IDC_ANIM_TIME)), " 0.1500");
}

// Commands the dialog does not handle go to the default processing: the
// dialog leaves the screen, the control's timer runs on unseen until the
// time passes 10, and the dismissed dialog no longer answers messages.
TEST_F(AnimDlgTest, UnhandledCommandDismissesWithoutStopping) {
  for (USHORT id : {USHORT{DID_CANCEL}, USHORT{286}, USHORT{IDC_ANIM_TIME}}) {
    SCOPED_TRACE(id);
    const auto [dlg, view, readout] = OpenAndPlay(2);

    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    driver->Pump();
    pm::WindowView v;
    ASSERT_TRUE(pm::core::QueryWindow(dlg, &v));
    EXPECT_TRUE(v.dismissed);
    EXPECT_FALSE(WinIsWindowVisible(dlg));
    EXPECT_TRUE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));

    WinSendMsg(dlg, SAM_STOP, nullptr, nullptr);  // a dismissed dialog hears nothing
    EXPECT_TRUE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));

    driver->AdvanceTime(50);
    EXPECT_EQ(Text(readout), " 0.1500");
    driver->AdvanceTime(197 * 50);
    EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
    EXPECT_GT(dorvanAnimState.animTime, 10.0);
    EXPECT_FALSE(WinIsWindow(appState.hab, dlg));  // reclaimed once nothing runs in it
  }
}

// What both dialogs show after a run: every window's place, the weight's
// pixels, where the last paint put it, and the time.
struct Seen {
  std::vector<std::string> layout;
  std::vector<std::uint32_t> weightPixels;
  LONG cx = 0, cy = 0;
  RECTL weight{};
  std::string time;
};

std::string RectText(const RECTL& r) {
  return std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + "," + std::to_string(r.xRight) + "," +
         std::to_string(r.yTop);
}

Seen Look(HWND parms, HWND anim) {
  Seen seen;
  pm::WindowView v;
  for (const HWND dlg : {parms, anim}) {
    if (pm::core::QueryWindow(dlg, &v)) seen.layout.push_back(RectText(v.rect));
    for (const HWND item : pm::core::Children(dlg))
      if (pm::core::QueryWindow(item, &v))
        seen.layout.push_back(std::to_string(v.id) + " " + RectText(v.rect));
  }
  if (pm::core::QueryWindow(Item(anim, IDC_ANIM_VIEW), &v) && v.surface) {
    seen.weightPixels = v.surface->pixels;
    seen.cx = v.surface->cx;
    seen.cy = v.surface->cy;
  }
  seen.weight = dorvanAnimState.rclWeight;
  seen.time = Text(Item(anim, IDC_ANIM_TIME));
  return seen;
}

// A new scale factor with both dialogs open, in the middle of a run: the
// dialogs are laid out and the weight is drawn as in dialogs opened at that
// scale, at the same time, and the run goes on in the new pixels.
TEST_F(AnimDlgTest, ANewScaleDrawsTheWeightAsADialogOpenedAtIt) {
  const struct {
    pm::FontMetrics from, to;
    int before, after;  // ticks played before and after the change
  } cases[] = {
      {{8, 16}, {16, 32}, 7, 5},   // from scale 1 to 2
      {{24, 48}, {8, 16}, 30, 9},  // from scale 3 to 1
      {{8, 16}, {13, 27}, 55, 0},  // to a scale between whole ones, stopped at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.to.avgCharWidth) + "x" + std::to_string(c.to.charHeight));
    const auto restart = [&](pm::FontMetrics font) {
      TearDown();
      SetUp();
      driver->font = font;
      const HWND parms = OpenParms();
      return std::pair{parms, OpenAnim()};
    };
    auto [parms, anim] = restart(c.to);
    for (int i = 0; i < c.before + c.after; ++i) driver->Click(Item(anim, IDC_ANIM_STEP));
    driver->Pump();
    const Seen fresh = Look(parms, anim);

    std::tie(parms, anim) = restart(c.from);
    driver->Click(Item(anim, IDC_ANIM_PLAY));
    driver->AdvanceTime(static_cast<std::uint64_t>(c.before) * 50);
    driver->ChangeScale(c.to, driver->screenCx, driver->screenCy);
    driver->AdvanceTime(static_cast<std::uint64_t>(c.after) * 50);
    driver->Click(Item(anim, IDC_ANIM_STOP));
    driver->Pump();
    const Seen rescaled = Look(parms, anim);

    EXPECT_EQ(rescaled.layout, fresh.layout);
    EXPECT_EQ(RectText(rescaled.weight), RectText(fresh.weight));
    EXPECT_EQ(rescaled.time, fresh.time);
    EXPECT_EQ(rescaled.cx, fresh.cx);
    EXPECT_EQ(rescaled.cy, fresh.cy);
    EXPECT_TRUE(rescaled.weightPixels == fresh.weightPixels) << "the weight's pixels differ";
    // Away from its resting place, so that its travel and scale count.
    EXPECT_NE(rescaled.weight.xLeft, dorvanAnimState.xRest);
  }
}

TEST_F(AnimDlgTest, StopSentToTheDialogReachesItsControl) {
  const HWND dlg = OpenAnim();
  const HWND view = Item(dlg, IDC_ANIM_VIEW);
  driver->Click(Item(dlg, IDC_ANIM_PLAY));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(dlg, SAM_STOP, nullptr, nullptr)), 0u);
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  EXPECT_TRUE(WinIsWindowVisible(dlg));
}

// Exit closes the newest animation dialog first, which stops its control
// without taking the dialog away, and then ends the run.
TEST_F(AnimDlgTest, ExitStopsTheNewestAnimation) {
  const auto [dlg, view, readout] = OpenAndPlay(3);
  driver->ChooseMenu(frame, IDM_EXIT);
  EXPECT_FALSE(pm::core::HasActiveTimer(view, ANIM_TIMER_ID));
  EXPECT_TRUE(WinIsWindowVisible(dlg));
  EXPECT_EQ(Text(Item(dlg, IDC_ANIM_TIME)), " 0.1500");
  EXPECT_FALSE(pm::core::PumpReady());  // the quit waits for the program's loop
}

// Dismissed dialogs do not pile up: a thousand open, play and Cancel
// cycles leave as many windows as one.
TEST_F(AnimDlgTest, OpenAndCancelCyclesKeepTheWindowCountBounded) {
  const std::size_t before = pm::core::LiveWindowCount();
  for (int cycle = 0; cycle < 1000; ++cycle) {
    const HWND dlg = OpenAnim();
    ASSERT_NE(dlg, NULLHANDLE);
    driver->Click(Item(dlg, IDC_ANIM_PLAY));
    driver->AdvanceTime(50);
    driver->Click(Item(dlg, IDC_ANIM_CANCEL));
    ASSERT_EQ(pm::core::LiveWindowCount(), before) << "cycle " << cycle;
  }
  EXPECT_EQ(pm::core::ActiveTimerCount(), 0u);
  EXPECT_EQ(pm::core::TopLevelWindows().size(), 1u);
}

// Nothing plays, however many dialogs are open: no timer runs, nothing
// waits to be painted, and the program's loop goes straight to waiting (on
// the headless driver a wait with no timer ends the run).
TEST_F(AnimDlgTest, ManyStoppedDialogsLeaveTheLoopNothingToDo) {
  constexpr int kDialogs = 1000;
  HWND played = NULLHANDLE, stopped = NULLHANDLE;
  for (int i = 0; i < kDialogs; ++i) {
    const HWND dlg = OpenAnim();
    ASSERT_NE(dlg, NULLHANDLE) << "dialog " << i;
    if (i == 10) played = dlg;
    if (i == 20) stopped = dlg;
  }
  // One runs to its end, one is started and stopped.
  driver->Click(Item(played, IDC_ANIM_PLAY));
  driver->AdvanceTime(10500);
  driver->Click(Item(stopped, IDC_ANIM_PLAY));
  driver->AdvanceTime(100);
  driver->Click(Item(stopped, IDC_ANIM_STOP));
  driver->Pump();
  // A screen reader hears of the stop, and the quiet gap after it passes.
  pm::core::FlushAccessibleTexts();
  driver->AdvanceTime(1000);

  EXPECT_EQ(pm::core::ActiveTimerCount(), 0u);
  EXPECT_EQ(pm::core::QueuedMessageCount(), 0u);
  int waits = 0;
  const int paints = driver->paintsEnded;
  driver->starved = false;
  driver->onIdle = [&](pm::HeadlessDriver&) {
    ++waits;
    return false;
  };
  QMSG m{};
  EXPECT_FALSE(WinGetMsg(appState.hab, &m, NULLHANDLE, 0, 0));
  driver->onIdle = nullptr;
  EXPECT_EQ(waits, 1);
  EXPECT_TRUE(driver->starved);
  EXPECT_EQ(driver->paintsEnded, paints);
}

}  // namespace
