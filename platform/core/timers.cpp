// SPDX-License-Identifier: MIT
// Timers: one per (window, id), ticking through the driver; a fired timer
// waits as one pending flag until the loop takes its WM_TIMER.
#include "platform/core/core_internal.h"

namespace pm::core {

void ForgetTimersOf(Window& w) {
  if (w.timerCount == 0) return;  // most windows never run one
  State& s = S();
  for (auto it = s.timers.begin(); it != s.timers.end();) {
    if (it->hwnd == w.hwnd) {
      if (s.driver) s.driver->StopTimer(it->token);
      it = s.timers.erase(it);
    } else {
      ++it;
    }
  }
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

void InputTimerFired(std::uint64_t token) {
  if (AnnounceGapEnded(token)) return;
  for (Timer& t : S().timers) {
    if (t.token == token) {
      t.pending = true;  // at most one tick waits per timer
      return;
    }
  }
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
  const std::uint64_t token = s.nextTimerToken++;
  for (Timer& t : s.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      // A restart replaces the timer: a new period from now.
      if (s.driver) s.driver->StopTimer(t.token);
      t.token = token;
      t.pending = false;
      if (s.driver) s.driver->StartTimer(token, timeoutMs);
      return id ? id : 1;
    }
  }
  s.timers.push_back(Timer{hwnd, id, token, false});
  ++Get(hwnd)->timerCount;
  if (s.driver) s.driver->StartTimer(token, timeoutMs);
  return id ? id : 1;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG id) {
  State& s = S();
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
    if (it->hwnd == hwnd && it->id == id) {
      if (s.driver) s.driver->StopTimer(it->token);
      s.timers.erase(it);
      if (Window* w = Get(hwnd); w && w->timerCount) --w->timerCount;
      s.reclaimDue = true;
      return TRUE;
    }
  }
  return FALSE;
}
