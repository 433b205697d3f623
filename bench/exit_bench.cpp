// SPDX-License-Identifier: MIT
// Exit with many dialogs open: F3 (the Exit command) with N animation
// dialogs and N / 10 parameters dialogs open, then the run's end as start-up
// does it: the main window destroyed, the queue and the window system
// released. Timed from the command to the end; the dialogs are opened
// untimed before each pass. The complexity fit says whether the tear-down
// grows in line with N (the goal: linear, and 1,000 dialogs within 1 s in
// the real program, where Qt's share comes on top; see bench/README.md).
#include <benchmark/benchmark.h>

#include "bench/bench_app.h"

namespace {

void BM_ExitWithDialogs(benchmark::State& state) {
  const auto n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    bench::App app = bench::StartApp(640, 480);
    for (int i = 0; i < n; ++i) {
      WinSendMsg(app.client, WM_COMMAND, MPFROMSHORT(IDM_ANIMATE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
      if (i % 10 == 0)
        WinSendMsg(app.client, WM_COMMAND, MPFROMSHORT(IDM_PARMS), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    }
    pm::core::PumpReady();  // their first paints

    const auto t0 = bench::Clock::now();
    pm::core::InputVirtualKey(app.frame, VK_F3, 0, 0);
    const bool quit = !pm::core::PumpReady();
    AppEnd(app.handles);
    const auto t1 = bench::Clock::now();
    if (!quit) state.SkipWithError("F3 did not end the run");
    state.SetIterationTime(bench::Seconds(t0, t1));
    ResetProgramState();
  }
  state.SetComplexityN(n);
}

BENCHMARK(BM_ExitWithDialogs)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace
