// SPDX-License-Identifier: MIT
// Sending and posting, the one queue, accelerator translation and the loop:
// WinGetMsg takes posted messages and the user's reports, then paints, then
// timer ticks.
#include "platform/core/core_internal.h"

using namespace pm::core;

HMQ WinCreateMsgQueue(HAB, LONG) {
  return 1;
}
BOOL WinDestroyMsgQueue(HMQ) {
  S().queue.clear();
  return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Get(hwnd);
  // A dismissed dialog has left the program's view: its handle answers 0.
  if (!w || w->dismissed || !w->proc) return nullptr;
  return w->proc(hwnd, msg, mp1, mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  State& s = S();
  if (hwnd != NULLHANDLE && !Get(hwnd)) return FALSE;
  s.queue.push_back(Queued{QMSG{hwnd, msg, mp1, mp2, ++s.clock, POINTL{0, 0}}, false});
  return TRUE;
}

namespace pm::core {

namespace {
// A modeless dialog may be owned by a window of another dialog, and so on:
// how far up the owner chain a key looks for a table. Ownership has no
// cycles in practice; the bound keeps a cycle from hanging the loop.
constexpr int kMaxOwnerDepth = 16;
}  // namespace

// Keys of the main window's accelerator table become commands before the
// message reaches any window.
bool TranslateAccel(QMSG& m) {
  if (m.msg != WM_CHAR) return false;
  const USHORT fs = SHORT1FROMMP(m.mp1);
  if (!(fs & KC_VIRTUALKEY) || (fs & KC_KEYUP)) return false;
  const USHORT vk = SHORT2FROMMP(m.mp2);
  // A modeless dialog has no table of its own: the keys of the main window
  // that owns it work there too. A modal dialog keeps its keys to itself.
  HWND top = TopLevelOf(m.hwnd);
  Window* f = Get(top);
  for (int depth = 0; f && !f->accel && !f->modal && depth < kMaxOwnerDepth; ++depth) {
    top = TopLevelOf(f->owner);
    f = Get(top);
  }
  if (!f || !f->accel || f->modal) return false;
  const USHORT mods = fs & (KC_SHIFT | KC_CTRL | KC_ALT);
  for (std::size_t i = 0; i < f->accel->count; ++i) {
    const ACCELDEF& a = f->accel->entries[i];
    if (!(a.fs & AF_VIRTUALKEY) || a.key != vk) continue;
    USHORT want = 0;
    if (a.fs & AF_SHIFT) want |= KC_SHIFT;
    if (a.fs & AF_CONTROL) want |= KC_CTRL;
    if (a.fs & AF_ALT) want |= KC_ALT;
    if (want != mods) continue;
    m.hwnd = top;
    m.msg = WM_COMMAND;
    m.mp1 = MPFROMSHORT(a.cmd);
    m.mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return true;
  }
  return false;
}

}  // namespace pm::core

namespace {

// The next message that is ready, without waiting: posted messages first,
// then paints of showing windows, then timer ticks.
bool TakeReady(QMSG* out) {
  State& s = S();
  while (!s.queue.empty()) {
    const Queued q = s.queue.front();
    s.queue.pop_front();
    *out = q.msg;
    if (q.userInput) {
      if (!RouteInput(*out)) continue;  // meant for a window that no longer takes it
    } else if (out->msg != WM_QUIT) {
      TranslateAccel(*out);
    }
    return true;
  }
  for (std::size_t i = 0; i < s.invalidWindows.size(); ++i) {
    const HWND h = s.invalidWindows[i];
    Window* w = Get(h);
    if (!w || !w->invalid) {
      s.invalidWindows.erase(s.invalidWindows.begin() + static_cast<std::ptrdiff_t>(i));
      --i;
      continue;
    }
    if (!IsShowing(*w)) continue;  // painted when it comes on the screen
    *out = QMSG{h, WM_PAINT, nullptr, nullptr, ++s.clock, POINTL{0, 0}};
    return true;
  }
  const std::size_t n = s.timers.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (s.timerCursor + k) % n;
    Timer& t = s.timers[i];
    if (!t.pending) continue;
    t.pending = false;
    s.timerCursor = i + 1;
    *out = QMSG{t.hwnd, WM_TIMER, MPFROMSHORT(static_cast<USHORT>(t.id)), nullptr, ++s.clock, POINTL{0, 0}};
    return true;
  }
  return false;
}

}  // namespace

BOOL WinGetMsg(HAB, QMSG* qmsg, HWND, ULONG, ULONG) {
  State& s = S();
  QMSG m{};
  while (!TakeReady(&m)) {
    if (!s.driver) {
      m = QMSG{NULLHANDLE, WM_QUIT, nullptr, nullptr, 0, POINTL{0, 0}};
      break;
    }
    if (TickDueTimers(s.driver->Now())) continue;
    HandChanges(TakeAccessibleTexts());
    // What the driver did with the batch (a focus it moved, a size) may
    // have queued input: taken before any wait.
    if (!s.queue.empty()) continue;
    s.driver->WaitForEvents(std::min(NextTimerDue(), AnnounceDue()));
  }
  if (qmsg) *qmsg = m;
  return m.msg == WM_QUIT ? FALSE : TRUE;
}

MRESULT WinDispatchMsg(HAB, const QMSG* qmsg) {
  if (!qmsg) return nullptr;
  if (qmsg->msg == WM_PAINT) {
    Window* w = Get(qmsg->hwnd);
    if (!w || !w->invalid) return nullptr;  // painted meanwhile
    // Valid from here on: a procedure that does not paint is not asked
    // again, and an invalidation during the paint asks for another.
    w->invalid = false;
  }
  // A bar's repeat is the user's hand held down, not a tick.
  const Window* target = qmsg->msg == WM_TIMER ? Get(qmsg->hwnd) : nullptr;
  const bool tick = target && target->kind != pm::WindowKind::ScrollBar;
  if (tick) ++S().inTimerTick;
  MRESULT r = WinSendMsg(qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2);
  if (tick && --S().inTimerTick == 0 && S().timerStoppedInTick) {
    S().timerStoppedInTick = false;
    TicksEnded();
  }
  ReclaimDismissedDialogs();
  return r;
}

bool pm::core::PumpReady() {
  State& s = S();
  QMSG m{};
  // Only what is due by now: with a real clock, handling the ticks takes
  // time, and a short period would otherwise keep the pump going for ever.
  const std::uint64_t now = ClockNow();
  for (;;) {
    if (!s.queue.empty() && s.queue.front().msg.msg == WM_QUIT) return false;
    if (!TakeReady(&m) && !(TickDueTimers(now) && TakeReady(&m))) {
      FlushChanges();
      return true;
    }
    if (m.msg == WM_QUIT) {
      s.queue.push_front(Queued{m, false});
      return false;
    }
    WinDispatchMsg(1, &m);
  }
}
