// SPDX-License-Identifier: MIT
// One whole paint of the main window's client with the default parameters
// (WM_PAINT: erase, then the plot), beside a plain clear of a surface of the
// same size, which is the least any paint of the window costs.
//
// BM_PlotPaint repeats the paint on the client. Its counters compare it with
// a clear of the client's own pixels (std::fill), under the same conditions:
// the same memory, touched again and again. paint_us and clear_us, the
// fastest per-call time of each over blocks taken in turn; ratio, paint ÷
// clear; plot_ns_per_column, what the paint costs beyond the clear per pixel
// column.
//
// BM_PlotPaintInterleaved alternates a paint and a clear (GpiErase) of a
// second surface of the same size, each evicting the other from the caches,
// and times both: the comparison with a cold surface.
#include <benchmark/benchmark.h>

#include "bench/bench_app.h"
#include "mainwnd/plot.h"
#include "model/oscillator.h"

namespace {

// The paint on a screen of `scale`, whose lines are as many device pixels
// wide from a scale of 2.
void PlotPaint(benchmark::State& state, double scale) {
  const auto cx = static_cast<LONG>(state.range(0)), cy = static_cast<LONG>(state.range(1));
  bench::App app = bench::StartApp(cx, cy);
  if (scale != 1.0) {
    app.driver->screenScale = scale;
    pm::core::InputScaleChanged();
  }
  pm::WindowView view;
  pm::core::QueryWindow(app.client, &view);
  const std::uint32_t* pixels = view.surface->pixels.data();
  auto paint = [&] {
    WinInvalidateRect(app.client, nullptr, FALSE);
    pm::core::PumpReady();
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
  };
  bench::WindowClear clear(app.client);
  auto erase = [&] { clear.Run(); };

  const int paintsBefore = app.driver->paintsEnded;
  for (auto _ : state) paint();
  const int paints = app.driver->paintsEnded - paintsBefore;

  const auto [painted, cleared] = bench::FastestBlocks(paint, erase);
  state.counters["paint_us"] = painted * 1e6;
  state.counters["clear_us"] = cleared * 1e6;
  state.counters["ratio"] = painted / cleared;
  state.counters["plot_ns_per_column"] = (painted - cleared) * 1e9 / static_cast<double>(cx);
  state.counters["paints_per_iteration"] = paints / static_cast<double>(state.iterations());
  bench::StopApp(app);
}

void BM_PlotPaint(benchmark::State& state) {
  PlotPaint(state, 1.0);
}

// The scale in tenths.
void BM_PlotPaintDense(benchmark::State& state) {
  PlotPaint(state, static_cast<double>(state.range(2)) / 10.0);
}

void BM_PlotPaintInterleaved(benchmark::State& state) {
  const auto cx = static_cast<LONG>(state.range(0)), cy = static_cast<LONG>(state.range(1));
  bench::App app = bench::StartApp(cx, cy);
  bench::MemorySurface clear(cx, cy);
  pm::WindowView view;
  pm::core::QueryWindow(app.client, &view);
  const std::uint32_t* pixels = view.surface->pixels.data();

  double paintSeconds = 0.0, clearSeconds = 0.0;
  for (auto _ : state) {
    WinInvalidateRect(app.client, nullptr, FALSE);
    const auto t0 = bench::Clock::now();
    pm::core::PumpReady();
    benchmark::DoNotOptimize(pixels);
    benchmark::ClobberMemory();
    const auto t1 = bench::Clock::now();
    clear.Erase();
    benchmark::DoNotOptimize(clear.Pixels());
    benchmark::ClobberMemory();
    const auto t2 = bench::Clock::now();
    paintSeconds += bench::Seconds(t0, t1);
    clearSeconds += bench::Seconds(t1, t2);
    state.SetIterationTime(bench::Seconds(t0, t1));
  }
  state.counters["clear_us"] = clearSeconds / static_cast<double>(state.iterations()) * 1e6;
  state.counters["ratio"] = paintSeconds / clearSeconds;
  bench::StopApp(app);
}

// The plot alone, without the erase and the paint's frame: PaintPlot into a
// memory presentation space of the client's size. Where the cost beyond the
// clear goes.
void BM_PlotOnly(benchmark::State& state) {
  const auto cx = static_cast<LONG>(state.range(0)), cy = static_cast<LONG>(state.range(1));
  bench::App app = bench::StartApp(cx, cy);
  bench::MemorySurface target(cx, cy);
  for (auto _ : state) {
    PaintPlot(target.Hps(), app.client, *ClientAxes());
    benchmark::DoNotOptimize(target.Pixels());
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_column"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * cx,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench::StopApp(app);
}

// The model's share: the two displacements of every column, nothing drawn.
void BM_Displacements(benchmark::State& state) {
  const auto cx = static_cast<LONG>(state.range(0));
  OscillatorTerms terms;
  DeriveTerms(kDefaultParams.period, kDefaultParams.amplitude, kDefaultParams.mass, kDefaultParams.spare,
              kDefaultParams.damping, kDefaultParams.phase, terms);
  const double dt = kDefaultParams.timeSpan / static_cast<double>(cx);
  for (auto _ : state) {
    double t = 0.0, sum = 0.0;
    for (LONG x = 0; x < cx; ++x) {
      sum += Displacement(terms, t);
      sum += Displacement(terms, t);
      benchmark::DoNotOptimize(terms);
      t += dt;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["ns_per_column"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * cx,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The clear on its own, as a plain std::fill of a pixel vector.
void BM_Clear(benchmark::State& state) {
  const auto cx = static_cast<std::size_t>(state.range(0)), cy = static_cast<std::size_t>(state.range(1));
  std::vector<std::uint32_t> pixels(cx * cy, 0);
  for (auto _ : state) {
    std::fill(pixels.begin(), pixels.end(), 0xFFFFFFFFu);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}

void GoalSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h"});
  b->Args({640, 480})->Args({1920, 1080})->Args({3840, 2160});
}

// The sizes of the goal, then three that show how the cost grows with the
// width (960, 1920, 3840 at a height of 1080) and with the height.
void AllSizes(benchmark::internal::Benchmark* b) {
  GoalSizes(b);
  b->Args({960, 1080})->Args({3840, 1080})->Args({1920, 2160});
}

BENCHMARK(BM_PlotPaint)->Apply(AllSizes)->Unit(benchmark::kMicrosecond);
// A 4K monitor at scale 2 and a phone at 2.625 and 3: two and three pixel
// lines, against the same clear.
BENCHMARK(BM_PlotPaintDense)
    ->ArgNames({"w", "h", "scale10"})
    ->Args({3840, 2160, 20})
    ->Args({1081, 1260, 26})
    ->Args({1080, 1500, 30})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Clear)->Apply(AllSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotOnly)->Apply(AllSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Displacements)->Apply(GoalSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlotPaintInterleaved)->Apply(GoalSizes)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
