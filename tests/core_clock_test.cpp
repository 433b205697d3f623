// SPDX-License-Identifier: MIT
// Timers on the driver's clock: due times that do not drift, and no burst
// after a loop that was held up.
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

class CoreClock : public CoreFixture {};

// A loop that wakes a little after the time it asked for, as on a busy
// machine.
class LateDriver : public pm::HeadlessDriver {
 public:
  void WaitForEvents(std::uint64_t until) override {
    HeadlessDriver::WaitForEvents(until);
    if (until != pm::kNoDeadline) PassTimeWhileBusy(kLateMs);
  }
  static constexpr std::uint64_t kLateMs = 7;
};

TEST_F(CoreClock, TicksKeepToThePeriodWhenTheLoopWakesLate) {
  auto owned = std::make_unique<LateDriver>();
  LateDriver& late = *owned;
  pm::core::SetDriver(std::move(owned));
  driver_ = &late;
  constexpr int kTicks = 20;
  constexpr ULONG kPeriod = 50;
  int ticks = 0;
  const HWND w = Probe();
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (hwnd != w || msg != WM_TIMER) return std::nullopt;
    if (++ticks == kTicks) WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
    return nullptr;
  };
  WinStartTimer(hab_, w, 1, kPeriod);
  RunLoop(10 * kTicks);
  EXPECT_EQ(ticks, kTicks);
  // Each due time follows from the last, not from the late wake.
  EXPECT_EQ(late.Now(), kTicks * kPeriod + LateDriver::kLateMs);
}

TEST_F(CoreClock, ALoopHeldUpForPeriodsGetsOneTickAndGoesOnFromNow) {
  const HWND w = Probe();
  WinStartTimer(hab_, w, 1, 50);
  driver_->PassTimeWhileBusy(130);  // two and a half periods unseen
  pm::core::PumpReady();
  EXPECT_EQ(Count(w, WM_TIMER), 1);
  EXPECT_EQ(pm::core::NextTimerDue(), 180u);
  driver_->AdvanceTime(49);
  EXPECT_EQ(Count(w, WM_TIMER), 1) << "a burst to catch up";
  driver_->AdvanceTime(1);
  EXPECT_EQ(Count(w, WM_TIMER), 2);
}

TEST_F(CoreClock, TheLoopWaitsForTheNearestDueTimeOrForNothing) {
  const HWND w = Probe();
  std::vector<std::uint64_t> untils;
  driver_->onIdle = [&](pm::HeadlessDriver&) {
    untils.push_back(pm::core::NextTimerDue());
    return false;
  };
  WinStartTimer(hab_, w, 1, 300);
  WinStartTimer(hab_, w, 2, 120);
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (hwnd == w && msg == WM_TIMER) WinStopTimer(hab_, w, SHORT1FROMMP(mp1));
    return std::nullopt;
  };
  RunLoop();
  driver_->onIdle = nullptr;
  EXPECT_EQ(untils, (std::vector<std::uint64_t>{120, 300, pm::kNoDeadline}));
  EXPECT_TRUE(driver_->starved);
}

}  // namespace
