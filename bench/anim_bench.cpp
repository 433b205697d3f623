// SPDX-License-Identifier: MIT
// One animation tick and the control's repaint: the 50 ms timer falls due on
// the headless driver's clock, the control advances its time, rewrites the
// read-out and invalidates itself, and the ready messages run, which paints
// it. Counter core_percent: what 20 such ticks a second cost in percent of
// one core, the animation's own share of the 1 % goal (the host's blit and
// label repaint come on top in the real program, see bench/realprog).
#include <benchmark/benchmark.h>

#include "bench/bench_app.h"

namespace {

void Play(HWND dialog) {
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_ANIM_REWIND), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(IDC_ANIM_PLAY), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  pm::core::PumpReady();
}

void BM_AnimTick(benchmark::State& state) {
  bench::App app = bench::StartApp(640, 480);
  WinSendMsg(app.client, WM_COMMAND, MPFROMSHORT(IDM_ANIMATE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  pm::core::PumpReady();
  const HWND dialog = appState.hwndAnimDlg;
  const HWND control = WinWindowFromID(dialog, IDC_ANIM_VIEW);
  Play(dialog);

  int ticks = 0, paints = 0, stopped = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const int before = app.driver->paintsEnded;
    const auto t0 = bench::Clock::now();
    app.driver->AdvanceTime(ANIM_TIMER_MS);
    const auto t1 = bench::Clock::now();
    paints += app.driver->paintsEnded - before;
    seconds += bench::Seconds(t0, t1);
    state.SetIterationTime(bench::Seconds(t0, t1));
    // A run ends after 200 ticks; start again before it does, untimed.
    if (++ticks == 190) {
      if (!pm::core::HasActiveTimer(control, ANIM_TIMER_ID)) ++stopped;
      Play(dialog);
      ticks = 0;
    }
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["core_percent"] = seconds / n * 20.0 * 100.0;
  state.counters["paints_per_tick"] = paints / n;
  state.counters["early_stops"] = stopped;
  bench::StopApp(app);
}

BENCHMARK(BM_AnimTick)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
