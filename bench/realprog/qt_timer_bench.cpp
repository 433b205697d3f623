// SPDX-License-Identifier: MIT
// The Qt driver's timer under the message API, as the animation uses it: a
// window starts a 50 ms timer and counts WM_TIMER; after 200 ticks the wall
// time from the start should be 10.0 s. Prints, per run, the time of the
// 200th tick, its error, and how late the ticks came against the ideal
// n × 50 ms (a lateness that grows with n accumulates from tick to tick).
// Runs on the Qt platform the environment selects (xcb under Xvfb, or
// offscreen). Usage: qt_timer_bench [RUNS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr ULONG kPeriodMs = 50;
constexpr int kTicks = 200;
constexpr ULONG kTimerId = 1;

int g_argc = 1;
char g_name[] = "qt_timer_bench";
char* g_argv[] = {g_name, nullptr};

Clock::time_point g_start;
std::vector<double> g_ticks;  // seconds since the start, per tick

MRESULT TickerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TIMER) {
    g_ticks.push_back(std::chrono::duration<double>(Clock::now() - g_start).count());
    if (g_ticks.size() == kTicks) {
      WinStopTimer(1, hwnd, kTimerId);
      WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
    }
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
  pm::core::SetDriverFactory([] { return std::make_unique<pm::qt::QtDriver>(g_argc, g_argv); });
  const HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Ticker", TickerProc, 0, 0);
  const HWND hwnd = WinCreateWindow(HWND_DESKTOP, "Ticker", "", 0, 0, 0, 16, 16, NULLHANDLE, NULLHANDLE, 1,
                                    nullptr, nullptr);
  int status = 0;
  for (int run = 0; run < runs; ++run) {
    g_ticks.clear();
    g_ticks.reserve(kTicks);
    g_start = Clock::now();
    WinStartTimer(hab, hwnd, kTimerId, kPeriodMs);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    if (g_ticks.size() != kTicks) {
      status = 1;
      break;
    }
    double maxLate = 0.0, minGap = 1.0, maxGap = 0.0;
    for (int i = 0; i < kTicks; ++i) {
      maxLate = std::max(maxLate, g_ticks[i] - (i + 1) * kPeriodMs / 1000.0);
      if (i > 0) {
        minGap = std::min(minGap, g_ticks[i] - g_ticks[i - 1]);
        maxGap = std::max(maxGap, g_ticks[i] - g_ticks[i - 1]);
      }
    }
    const double last = g_ticks.back();
    const double late100 = g_ticks[99] - 100 * kPeriodMs / 1000.0;
    const double late200 = last - kTicks * kPeriodMs / 1000.0;
    std::printf(
        "qt_timer run=%d tick200_s=%.4f error_percent=%+.3f late_at_100_ms=%.2f late_at_200_ms=%.2f "
        "max_late_ms=%.2f gap_min_ms=%.2f gap_max_ms=%.2f\n",
        run + 1, last, (last - 10.0) / 10.0 * 100.0, late100 * 1e3, late200 * 1e3, maxLate * 1e3,
        minGap * 1e3, maxGap * 1e3);
    std::fflush(stdout);
  }
  WinDestroyWindow(hwnd);
  WinTerminate(hab);
  return status;
}
