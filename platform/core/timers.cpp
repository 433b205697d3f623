// SPDX-License-Identifier: MIT
// Timers: one per (window, id), with its due time on the driver's clock; a
// timer that fell due waits as one pending flag until the loop takes its
// WM_TIMER.
#include <algorithm>

#include "platform/core/core_internal.h"

namespace pm::core {

std::uint64_t ClockNow() {
  Driver* d = S().driver.get();
  return d ? d->Now() : 0;
}

void ForgetTimersOf(Window& w) {
  if (w.timerCount == 0) return;  // most windows never run one
  State& s = S();
  std::erase_if(s.timers, [&w](const Timer& t) { return t.hwnd == w.hwnd; });
  w.timerCount = 0;
  s.reclaimDue = true;
}

bool RunsATimer(HWND hwnd) {
  std::vector<HWND> stack{hwnd};
  while (!stack.empty()) {
    const Window* w = Get(stack.back());
    stack.pop_back();
    if (!w) continue;
    if (w->timerCount) return true;
    stack.insert(stack.end(), w->children.begin(), w->children.end());
  }
  return false;
}

std::uint64_t NextTimerDue() {
  std::uint64_t next = kNoDeadline;
  for (const Timer& t : S().timers) next = std::min(next, t.due);
  return next;
}

bool TickDueTimers(std::uint64_t now) {
  bool ticked = false;
  for (Timer& t : S().timers) {
    if (t.due > now) continue;
    t.pending = true;  // at most one tick waits per timer
    ticked = true;
    // The next due time follows from this one, so that 200 ticks of 50 ms
    // take 10 s. A loop held up for longer than a period (a busy machine, a
    // page in a background tab) does not catch up with a burst: each tick
    // stands for one step of its own time anyway.
    const ULONG step = std::max<ULONG>(t.interval, 1);
    t.due += step;
    if (t.due <= now) t.due = now + step;
  }
  return ticked;
}

bool HasActiveTimer(HWND hwnd, ULONG id) {
  for (const Timer& t : S().timers)
    if (t.hwnd == hwnd && t.id == id) return true;
  return false;
}

std::size_t ActiveTimerCount() {
  return S().timers.size();
}

}  // namespace pm::core

using namespace pm::core;

ULONG WinStartTimer(HAB, HWND hwnd, ULONG id, ULONG timeoutMs) {
  State& s = S();
  if (!Get(hwnd)) return 0;
  const std::uint64_t due = ClockNow() + timeoutMs;
  for (Timer& t : s.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      // A restart replaces the timer: a new period from now.
      t.interval = timeoutMs;
      t.due = due;
      t.pending = false;
      return id ? id : 1;
    }
  }
  s.timers.push_back(Timer{hwnd, id, timeoutMs, due, false});
  ++Get(hwnd)->timerCount;
  return id ? id : 1;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG id) {
  State& s = S();
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
    if (it->hwnd == hwnd && it->id == id) {
      s.timers.erase(it);
      if (Window* w = Get(hwnd); w && w->timerCount) --w->timerCount;
      s.reclaimDue = true;
      // Inside a tick, what the rest of the tick changes counts too (the
      // time the last tick shows): the promotion waits for its end.
      if (s.inTimerTick)
        s.timerStoppedInTick = true;
      else
        TicksEnded();
      return TRUE;
    }
  }
  return FALSE;
}
