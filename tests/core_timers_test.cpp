// SPDX-License-Identifier: MIT
// Timers: periods, coalesced ticks, restarts, stops and destroyed windows.
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

TEST_F(CoreTimers, TimerTicksOncePerPeriod) {
  const struct {
    ULONG ms;
    int ticksPerSecond;
  } cases[] = {{50, 20}, {100, 10}, {30, 33}, {1000, 1}, {1500, 0}};
  std::vector<HWND> windows;
  for (const auto& c : cases) {
    windows.push_back(Probe());
    EXPECT_NE(WinStartTimer(hab_, windows.back(), 1, c.ms), 0u);
  }
  driver_->AdvanceTime(1000);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].ms) + " ms");
    const auto ticks = Messages(windows[i], WM_TIMER);
    EXPECT_EQ(static_cast<int>(ticks.size()), cases[i].ticksPerSecond);
    for (const Msg& t : ticks) EXPECT_EQ(Lo(t.mp1), 1u);
  }
}

TEST_F(CoreTimers, TicksCoalescePerWindowAndIdWhileTheLoopIsBusy) {
  const HWND a = Probe();
  const HWND b = Probe();
  WinStartTimer(hab_, a, 1, 50);
  WinStartTimer(hab_, a, 2, 50);
  WinStartTimer(hab_, b, 1, 50);

  driver_->PassTimeWhileBusy(5 * 50);
  pm::core::PumpReady();
  std::multiset<ULONG> idsOfA;
  for (const Msg& m : Messages(a, WM_TIMER)) idsOfA.insert(Lo(m.mp1));
  EXPECT_EQ(idsOfA, (std::multiset<ULONG>{1, 2}));
  EXPECT_EQ(Count(b, WM_TIMER), 1);

  // A stopped timer's waiting tick is not delivered.
  Rec().log.clear();
  driver_->PassTimeWhileBusy(50);
  ASSERT_TRUE(WinStopTimer(hab_, a, 2));
  pm::core::PumpReady();
  const auto ticks = Messages(a, WM_TIMER);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(Lo(ticks[0].mp1), 1u);

  // A restart counts the new period from now: a tick that was waiting goes.
  Rec().log.clear();
  driver_->PassTimeWhileBusy(50);
  WinStartTimer(hab_, b, 1, 50);
  pm::core::PumpReady();
  EXPECT_EQ(Count(b, WM_TIMER), 0);
}

// Ticks that wait together are taken in turn: the window served last waits
// behind the others, so that no playing window is always served first and
// every one of them keeps its pace when the loop falls behind.
TEST_F(CoreTimers, WaitingTicksAreTakenInTurn) {
  const HWND fast = Probe();  // ticks twice as often as the other two
  const HWND second = Probe();
  const HWND third = Probe();
  WinStartTimer(hab_, fast, 1, 25);
  WinStartTimer(hab_, second, 1, 50);
  WinStartTimer(hab_, third, 1, 50);
  RunLoop(12);  // the program's own loop, which lets the clock run to each tick

  std::vector<HWND> order;
  for (const Msg& m : Rec().log)
    if (m.msg == WM_TIMER) order.push_back(m.hwnd);
  // At 25 ms the fast one alone; at 50 ms all three, the fast one last
  // since it was served last; and so on.
  const std::vector<HWND> want{fast,  second, third, fast,   fast,  second,
                               third, fast,   fast,  second, third, fast};
  EXPECT_EQ(order, want);
}

TEST_F(CoreTimers, RestartReplacesTheTimerWithANewPeriod) {
  const HWND w = Probe();
  WinStartTimer(hab_, w, 1, 50);
  driver_->AdvanceTime(30);
  WinStartTimer(hab_, w, 1, 100);  // from t = 30: ticks at 130, 230, ...
  EXPECT_EQ(pm::core::ActiveTimerCount(), 1u);

  driver_->AdvanceTime(70);  // t = 100: the old period would have ticked twice
  EXPECT_EQ(Count(w, WM_TIMER), 0);
  driver_->AdvanceTime(30);  // t = 130
  EXPECT_EQ(Count(w, WM_TIMER), 1);
  driver_->AdvanceTime(100);  // t = 230
  EXPECT_EQ(Count(w, WM_TIMER), 2);
}

TEST_F(CoreTimers, StoppingTwiceIsHarmless) {
  const HWND w = Probe();
  WinStartTimer(hab_, w, 1, 50);
  WinStartTimer(hab_, w, 2, 50);
  EXPECT_TRUE(WinStopTimer(hab_, w, 1));
  EXPECT_FALSE(WinStopTimer(hab_, w, 1));
  EXPECT_FALSE(WinStopTimer(hab_, w, 3));
  EXPECT_FALSE(WinStopTimer(hab_, NULLHANDLE, 2));
  EXPECT_FALSE(pm::core::HasActiveTimer(w, 1));
  EXPECT_TRUE(pm::core::HasActiveTimer(w, 2));
  EXPECT_EQ(pm::core::ActiveTimerCount(), 1u);

  driver_->AdvanceTime(100);
  std::vector<ULONG> ids;
  for (const Msg& m : Messages(w, WM_TIMER)) ids.push_back(Lo(m.mp1));
  EXPECT_EQ(ids, (std::vector<ULONG>{2, 2}));
}

TEST_F(CoreTimers, DestroyingAWindowStopsItsTimersAndItsChildrens) {
  const HWND parent = Probe();
  const HWND child = Probe(parent, 0, 1, parent);
  const HWND other = Probe();
  WinStartTimer(hab_, parent, 1, 50);
  WinStartTimer(hab_, child, 1, 50);
  WinStartTimer(hab_, other, 1, 50);
  ASSERT_TRUE(WinDestroyWindow(parent));

  EXPECT_EQ(pm::core::ActiveTimerCount(), 1u);
  EXPECT_EQ(WinStartTimer(hab_, parent, 1, 50), 0u) << "a timer for a destroyed window";
  EXPECT_EQ(pm::core::ActiveTimerCount(), 1u);
  driver_->AdvanceTime(200);
  EXPECT_EQ(Count(parent, WM_TIMER), 0);
  EXPECT_EQ(Count(child, WM_TIMER), 0);
  EXPECT_EQ(Count(other, WM_TIMER), 4);
}

// ================================================================ dialogs

}  // namespace
