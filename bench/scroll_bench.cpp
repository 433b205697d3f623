// SPDX-License-Identifier: MIT
// From one scroll action to the finished repaint: WM_HSCROLL line-right (and
// line-left, in turn, so the value stays in range) on the X period bar of an
// open parameters dialog, through the dialog's work (stopping the
// animation, moving the bar, reading all bars, rewriting the read-outs,
// invalidating the client), to the end of the client's repaint at
// 1920 x 1080.
//
// Counters, as in plot_bench: scroll_us and clear_us, the fastest per-call
// time of the scroll and of a clear of the client's own pixels over blocks
// taken in turn; ratio, scroll ÷ clear.
#include <benchmark/benchmark.h>

#include "bench/bench_app.h"

namespace {

void BM_ScrollToPixels(benchmark::State& state) {
  const auto cx = static_cast<LONG>(state.range(0)), cy = static_cast<LONG>(state.range(1));
  bench::App app = bench::StartApp(cx, cy);
  WinSendMsg(app.client, WM_COMMAND, MPFROMSHORT(IDM_PARMS), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  pm::core::PumpReady();
  const HWND dialog = appState.hwndParmsDlg;
  const HWND bar = WinWindowFromID(dialog, IDC_PARM_XPERIOD);
  bool right = true;
  auto scroll = [&] {
    WinSendMsg(dialog, WM_HSCROLL, MPFROMSHORT(IDC_PARM_XPERIOD),
               MPFROM2SHORT(0, right ? SB_LINERIGHT : SB_LINELEFT));
    pm::core::PumpReady();
    benchmark::ClobberMemory();
    right = !right;
  };
  bench::WindowClear clear(app.client);
  auto erase = [&] { clear.Run(); };

  pm::WindowView view;
  pm::core::QueryWindow(bar, &view);
  const SHORT startPos = view.scrollPos;
  const int paintsBefore = app.driver->paintsEnded;
  for (auto _ : state) scroll();
  const int paints = app.driver->paintsEnded - paintsBefore;

  const auto [scrolled, cleared] = bench::FastestBlocks(scroll, erase);
  state.counters["scroll_us"] = scrolled * 1e6;
  state.counters["clear_us"] = cleared * 1e6;
  state.counters["ratio"] = scrolled / cleared;
  // Each scroll must end in exactly one paint of the client, and the bar
  // must have moved back and forth around where it started.
  state.counters["paints_per_scroll"] = paints / static_cast<double>(state.iterations());
  pm::core::QueryWindow(bar, &view);
  state.counters["bar_moved"] = view.scrollPos - startPos;
  bench::StopApp(app);
}

BENCHMARK(BM_ScrollToPixels)->ArgNames({"w", "h"})->Args({1920, 1080})->Unit(benchmark::kMicrosecond);

}  // namespace
