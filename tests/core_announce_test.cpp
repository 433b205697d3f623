// SPDX-License-Identifier: MIT
// When a screen reader hears of the value texts and descriptions the
// program gives its windows: at once, then at most once per quiet gap, the
// last text of a burst, and no timer left once the changes stop.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/accessible.h"
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

std::string Described(HWND hwnd) {
  pm::WindowView v;
  return pm::core::QueryWindow(hwnd, &v) ? std::string(v.accessibleDescription) : "?";
}

class CoreAnnounce : public CoreFixture {
 protected:
  // Runs the loop with one of `steps` done before each wait, until all are
  // done and the loop has nothing left to wait for.
  void RunOneStepPerWait(const std::vector<std::function<void()>>& steps) {
    std::size_t next = 0;
    driver_->onIdle = [&](pm::HeadlessDriver&) {
      if (next == steps.size()) return false;
      steps[next++]();
      return true;
    };
    RunLoop();
    driver_->onIdle = nullptr;
  }
};

TEST_F(CoreAnnounce, ABurstOfChangesIsHeardFirstAndLastAndThenTheLoopSleeps) {
  const struct {
    const char* name;
    std::vector<const char*> texts;  // one change per wait of the loop
    std::vector<std::uint64_t> heardAt;
    const char* heardLast;
  } cases[] = {
      {"one change", {"a"}, {0}, "a"},
      {"a burst: its first at once, its last after the gap", {"a", "b", "c", "d"}, {0, 400}, "d"},
      {"back to what was heard: nothing more to tell", {"a", "b", "a"}, {0}, "a"},
      {"the same text again is no change", {"a", "a", "a"}, {0}, "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
    const HWND child = Probe(top, WS_VISIBLE);
    driver_->announcements.clear();
    const std::uint64_t start = driver_->Now();
    std::vector<std::function<void()>> steps;
    for (const char* text : c.texts)
      steps.emplace_back([&, text] { WinSetAccessibleDescription(child, text); });
    RunOneStepPerWait(steps);
    std::vector<std::uint64_t> heardAt;
    for (const auto& a : driver_->announcements) {
      EXPECT_EQ(a.topLevel, top);
      heardAt.push_back(a.at - start);
    }
    EXPECT_EQ(heardAt, c.heardAt);
    EXPECT_EQ(Described(child), c.heardLast);
    EXPECT_TRUE(driver_->starved) << "the loop still waits for the quiet gap after the changes stopped";
    WinDestroyWindow(top);
  }
}

// What a timer's ticks alone change (a running animation's time), a reader
// hears at most once every two seconds, however busy the loop is, and the
// last value as soon as the ticks stop; the loop then sleeps.
TEST_F(CoreAnnounce, ChangesMadeByTicksAloneAreHeardEveryTwoSeconds) {
  const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
  WinStartTimer(hab_, top, 1, 50);
  WinSetAccessibleValue(top, "1");
  int ticks = 0;
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (hwnd != top || msg != WM_TIMER) return std::nullopt;
    ++ticks;
    WinSetAccessibleValue(top, std::to_string(ticks + 1).c_str());
    if (ticks == 100) WinStopTimer(hab_, top, 1);
    return nullptr;
  };
  RunLoop(1000);
  std::vector<std::uint64_t> heardAt;
  for (const auto& a : driver_->announcements) heardAt.push_back(a.at);
  // The first, set outside a tick, at once; the last when the ticks stopped
  // at 5000 ms.
  EXPECT_EQ(heardAt, (std::vector<std::uint64_t>{0, 2000, 4000, 5000}));
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(top, &v));
  EXPECT_EQ(v.accessibleValue, "101");
  EXPECT_TRUE(driver_->starved) << "the loop still waits to tell of a tick's change";
}

// A run that ends brings what its ticks changed at once: the time it
// stopped at is heard when it stops, not up to two seconds later.
TEST_F(CoreAnnounce, ARunThatEndsBringsWhatItsTicksChanged) {
  const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
  WinSetAccessibleValue(top, "0");
  pm::core::FlushAccessibleTexts();
  int ticks = 0;
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (hwnd != top || msg != WM_TIMER) return std::nullopt;
    WinSetAccessibleValue(top, std::to_string(++ticks).c_str());
    return nullptr;
  };
  WinStartTimer(hab_, top, 1, 50);
  driver_->AdvanceTime(1000);
  pm::core::FlushAccessibleTexts();
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(top, &v));
  EXPECT_EQ(v.accessibleValue, "0") << "a tick's change within two seconds of the last";
  WinStopTimer(hab_, top, 1);
  pm::core::FlushAccessibleTexts();
  ASSERT_TRUE(pm::core::QueryWindow(top, &v));
  EXPECT_EQ(v.accessibleValue, "20");
}

// The tick that ends a run stops its timer first and shows its last value
// after: that value too is heard at once, though the tick before was heard
// just now.
TEST_F(CoreAnnounce, TheLastTickOfARunIsHeardAtOnce) {
  const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
  WinSetAccessibleValue(top, "0");
  pm::core::FlushAccessibleTexts();
  driver_->AdvanceTime(5000);
  int ticks = 0;
  std::uint64_t lastTick = 0;
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (hwnd != top || msg != WM_TIMER) return std::nullopt;
    if (++ticks == 2) {
      WinStopTimer(hab_, top, 1);
      lastTick = driver_->Now();
    }
    WinSetAccessibleValue(top, std::to_string(ticks).c_str());
    return nullptr;
  };
  std::vector<std::pair<std::uint64_t, std::string>> heard;
  driver_->onTextsHandedOver = [&](const std::vector<pm::core::AccessibleText>& texts) {
    for (const auto& t : texts)
      if (t.hwnd == top) heard.emplace_back(driver_->Now(), t.value);
  };
  WinStartTimer(hab_, top, 1, 50);
  RunLoop();
  driver_->onTextsHandedOver = nullptr;
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back().second, "2");
  EXPECT_LE(heard.back().first - lastTick, 400u) << "the last value waited for the ticks' pace";
}

// Whatever a window last told unasked starts the two seconds of its ticks'
// changes too: "Playing." is not followed at once by the time.
TEST_F(CoreAnnounce, TicksWaitTwoSecondsAfterAnythingTheirWindowTold) {
  const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
  const HWND time = Probe(top, WS_VISIBLE);
  const HWND bar = WinCreateWindow(top, WC_SCROLLBAR, "", WS_VISIBLE | SBS_HORZ, 0, 0, 50, 10, NULLHANDLE,
                                   NULLHANDLE, 7, nullptr, nullptr);
  ASSERT_NE(bar, NULLHANDLE);
  WinSetAccessibleValue(time, "0");
  WinSetAccessibleValue(bar, "a");
  pm::core::FlushAccessibleTexts();
  driver_->AdvanceTime(5000);  // both were heard long ago
  std::vector<std::string> told;
  std::uint64_t timeFirstHeard = 0;
  driver_->onTextsHandedOver = [&](const std::vector<pm::core::AccessibleText>& texts) {
    for (const auto& t : texts) {
      if (!t.announcement.empty()) told.push_back(t.announcement);
      if (t.hwnd == time && t.value != "0" && timeFirstHeard == 0) timeFirstHeard = driver_->Now();
    }
  };
  WinSetAccessibleValue(bar, "b");  // a bar without the focus: told
  pm::core::FlushAccessibleTexts();
  const std::uint64_t toldAt = driver_->Now();
  ASSERT_EQ(told, std::vector<std::string>{"b"});
  int ticks = 0;
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (hwnd != top || msg != WM_TIMER) return std::nullopt;
    WinSetAccessibleValue(time, std::to_string(++ticks).c_str());
    if (ticks == 60) WinStopTimer(hab_, top, 1);
    return nullptr;
  };
  WinStartTimer(hab_, top, 1, 50);
  RunLoop(1000);
  driver_->onTextsHandedOver = nullptr;
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(time, &v));
  EXPECT_EQ(v.accessibleValue, "60");
  EXPECT_GE(timeFirstHeard - toldAt, 2000u) << "the time came right after the bar";
}

// A change the user makes keeps the short gap while ticks change another
// window: the slow pace is the ticking window's alone.
TEST_F(CoreAnnounce, AUsersChangeKeepsTheShortGapWhileTicksChangeAnother) {
  const HWND ticking = Probe(HWND_DESKTOP, WS_VISIBLE);
  const HWND bar = Probe(HWND_DESKTOP, WS_VISIBLE);
  WinSetAccessibleValue(ticking, "0");
  WinSetAccessibleValue(bar, "0");
  pm::core::FlushAccessibleTexts();
  WinStartTimer(hab_, ticking, 1, 50);
  int ticks = 0;
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (hwnd != ticking || msg != WM_TIMER) return std::nullopt;
    ++ticks;
    WinSetAccessibleValue(ticking, std::to_string(ticks).c_str());
    if (ticks == 40) WinStopTimer(hab_, ticking, 1);
    return nullptr;
  };
  std::vector<std::pair<std::uint64_t, std::string>> barHeard;
  driver_->onTextsHandedOver = [&](const std::vector<pm::core::AccessibleText>& texts) {
    for (const auto& t : texts)
      if (t.hwnd == bar && (barHeard.empty() || barHeard.back().second != t.value))
        barHeard.emplace_back(driver_->Now(), t.value);
  };
  const std::uint64_t start = driver_->Now();
  bool moved = false;
  driver_->onIdle = [&](pm::HeadlessDriver& d) {
    if (moved || d.Now() < start + 1000) return false;
    moved = true;
    WinSetAccessibleValue(bar, "1");  // as a key on the bar would, between ticks
    return true;
  };
  RunLoop(1000);
  driver_->onTextsHandedOver = nullptr;
  driver_->onIdle = nullptr;
  ASSERT_FALSE(barHeard.empty());
  EXPECT_EQ(barHeard.back().second, "1");
  EXPECT_LE(barHeard.back().first - start, 1400u) << "the bar waited for the ticking window's pace";
}

// A tick's change held by the gap a user's change began waits for the gap's
// end, though its own two seconds ran out long ago: the loop sleeps until
// then instead of waking again and again.
TEST_F(CoreAnnounce, AChangeHeldByTheGapWakesTheLoopOnlyAtItsEnd) {
  const HWND ticking = Probe(HWND_DESKTOP, WS_VISIBLE);
  const HWND bar = Probe(HWND_DESKTOP, WS_VISIBLE);
  WinSetAccessibleValue(ticking, "0");
  WinSetAccessibleValue(bar, "0");
  pm::core::FlushAccessibleTexts();
  driver_->AdvanceTime(3000);
  WinSetAccessibleValue(bar, "1");  // heard at once: a gap begins
  pm::core::FlushAccessibleTexts();
  const std::uint64_t gapBegan = driver_->Now();
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (hwnd != ticking || msg != WM_TIMER) return std::nullopt;
    WinStopTimer(hab_, ticking, 1);
    WinSetAccessibleValue(ticking, "1");
    return nullptr;
  };
  WinStartTimer(hab_, ticking, 1, 100);
  int waits = 0;
  driver_->onIdle = [&](pm::HeadlessDriver&) {
    if (++waits < 50) return false;
    WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);  // a loop that spins
    return true;
  };
  RunLoop();
  driver_->onIdle = nullptr;
  EXPECT_LE(waits, 4) << "the loop woke again and again within the gap";
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(ticking, &v));
  EXPECT_EQ(v.accessibleValue, "1");
  EXPECT_GE(driver_->Now(), gapBegan + 400);
}

// One hand-over per wait tells a driver of names and values alike: names
// follow at every wait, also within the quiet gap, where a new value waits
// for the gap's end; a window whose texts the driver holds is left out.
TEST_F(CoreAnnounce, NamesFollowAtEveryWaitWhileValuesKeepTheirGap) {
  const HWND dlg = LoadProbeDialog();
  const HWND bar = WinWindowFromID(dlg, kIdBar);
  pm::core::FlushAccessibleTexts();
  struct HandOver {
    std::uint64_t at;
    std::string barValue;  // "-": the bar was not in it
    bool operator==(const HandOver&) const = default;
  };
  std::vector<HandOver> handedOver;
  driver_->onTextsHandedOver = [&](const std::vector<pm::core::AccessibleText>& texts) {
    HandOver h{driver_->Now(), "-"};
    for (const auto& t : texts)
      if (t.hwnd == bar) h.barValue = t.value;
    handedOver.push_back(h);
  };
  RunOneStepPerWait({
      [&] { WinSetAccessibleValue(bar, "1"); },
      [&] {
        WinSetWindowText(WinWindowFromID(dlg, kIdCustom), "Renamed");
        WinSetAccessibleValue(bar, "2");
      },
  });
  driver_->onTextsHandedOver = nullptr;
  EXPECT_EQ(handedOver, (std::vector<HandOver>{{0, "1"}, {0, "-"}, {400, "2"}}));
}

// A window's first texts are heard at once, also in the gap another's change
// began: a dialog opened just then is not heard as bare positions. Its next
// change keeps the gap.
TEST_F(CoreAnnounce, AWindowsFirstTextsAreHeardAtOnceInAGap) {
  const HWND first = Probe(HWND_DESKTOP, WS_VISIBLE);
  HWND opened = NULLHANDLE;
  std::vector<std::pair<std::uint64_t, std::string>> heard;  // when, the opened window's value
  driver_->onTextsHandedOver = [&](const std::vector<pm::core::AccessibleText>& texts) {
    for (const auto& t : texts)
      if (opened && t.hwnd == opened) heard.emplace_back(driver_->Now(), t.value);
  };
  RunOneStepPerWait({
      [&] { WinSetAccessibleValue(first, "1"); },  // heard at once: the gap begins
      [&] {
        opened = Probe(HWND_DESKTOP, WS_VISIBLE);
        WinSetAccessibleValue(opened, "2.5000 seconds");
      },
      [&] { WinSetAccessibleValue(opened, "2.6000 seconds"); },
  });
  driver_->onTextsHandedOver = nullptr;
  EXPECT_EQ(heard, (std::vector<std::pair<std::uint64_t, std::string>>{{0, "2.5000 seconds"},
                                                                       {400, "2.6000 seconds"}}));
}

// Drivers see the texts last handed over; the layout's description gives
// way to the program's.
TEST_F(CoreAnnounce, DriversReadTheTextsHandedOver) {
  const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
  const HWND bar = WinCreateWindow(top, WC_SCROLLBAR, "", WS_VISIBLE | SBS_HORZ, 10, 10, 60, 10, top,
                                   NULLHANDLE, 7, nullptr, nullptr);
  EXPECT_TRUE(WinSetAccessibleValue(bar, "2.5000 seconds"));
  EXPECT_TRUE(WinSetAccessibleDescription(top, "what it shows"));
  EXPECT_FALSE(WinSetAccessibleValue(NULLHANDLE, "x"));
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(bar, &v));
  EXPECT_EQ(v.accessibleValue, "") << "not handed over yet";
  pm::core::FlushAccessibleTexts();
  ASSERT_EQ(driver_->announcements.size(), 1u);
  EXPECT_EQ(driver_->announcements[0].topLevel, top);
  std::string barValue, topDescription;
  for (const pm::core::AccessibleText& t : pm::core::AccessibleTexts(top)) {
    if (t.hwnd == bar) barValue = t.value;
    if (t.hwnd == top) topDescription = t.description;
  }
  EXPECT_EQ(barValue, "2.5000 seconds");
  EXPECT_EQ(topDescription, "what it shows");
  // Taken away again.
  WinSetAccessibleValue(bar, nullptr);
  pm::core::FlushAccessibleTexts();
  ASSERT_TRUE(pm::core::QueryWindow(bar, &v));
  EXPECT_EQ(v.accessibleValue, "");
}

}  // namespace
