// SPDX-License-Identifier: MIT
// The application on the headless driver for benchmarks: the main window as
// the program creates it, at a chosen client size, with the default
// parameters; and the timing helpers the benchmarks share.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

#include "anim/dorvananim.h"
#include "mainwnd/startup.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "tests/support/headless_start.h"
#include "tests/support/program_state.h"

namespace bench {

struct App {
  pm::HeadlessDriver* driver = nullptr;
  AppHandles handles{};
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
};

// A fresh process state each time: a benchmark function runs more than once.
inline App StartApp(LONG cx, LONG cy) {
  const HeadlessProgram started = StartHeadlessProgram();
  App app;
  app.driver = started.driver;
  app.handles = started.app;
  app.frame = app.handles.frame;
  app.client = app.handles.client;
  pm::core::InputResized(app.frame, cx, cy);
  pm::core::PumpReady();  // the first paint
  return app;
}

inline void StopApp(const App& app) {
  AppEnd(app.handles);
  ResetProgramState();
}

// A surface of its own with a memory presentation space on it.
class MemorySurface {
 public:
  MemorySurface(LONG cx, LONG cy) {
    surface_.cx = cx;
    surface_.cy = cy;
    surface_.pixels.assign(static_cast<std::size_t>(cx) * static_cast<std::size_t>(cy), 0);
    hps_ = pm::core::CreateMemoryPS(&surface_, 0xFFFFFF);
  }
  ~MemorySurface() { pm::core::DestroyMemoryPS(hps_); }
  MemorySurface(const MemorySurface&) = delete;
  MemorySurface& operator=(const MemorySurface&) = delete;

  void Erase() { GpiErase(hps_); }
  HPS Hps() const { return hps_; }
  const std::uint32_t* Pixels() const { return surface_.pixels.data(); }

 private:
  pm::Surface surface_;
  HPS hps_;
};

// The baseline every paint is measured against: a plain clear of the
// window's own pixels, the least any paint of it costs. The very memory the
// paint draws into, so that both meet the same caches and pages (a surface
// elsewhere can land on other page sizes and measure up to twice as fast or
// slow). The core keeps the pixels, in a record of its own that is not
// const; it only shows them read-only.
class WindowClear {
 public:
  explicit WindowClear(HWND hwnd) {
    pm::WindowView view;
    pm::core::QueryWindow(hwnd, &view);
    pixels_ = const_cast<std::vector<std::uint32_t>*>(&view.surface->pixels);
  }
  void Run() {
    std::fill(pixels_->begin(), pixels_->end(), 0xFFFFFFFFu);
    benchmark::DoNotOptimize(pixels_->data());
    benchmark::ClobberMemory();
  }

 private:
  std::vector<std::uint32_t>* pixels_;
};

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// The fastest per-call times of `a` and of `b` over `rounds` rounds, each
// round a block of `calls` calls of `a` and then one of `b`, each block
// after one untimed call that brings its data back into the caches. Other
// work on the machine (memory traffic above all) only ever slows a block
// down, so the fastest block is the steadiest figure, and taking the blocks
// in turn exposes both operations to the same conditions.
template <typename A, typename B>
std::pair<double, double> FastestBlocks(A&& a, B&& b, int rounds = 60, int calls = 3) {
  auto block = [calls](auto& op) {
    op();
    const auto t0 = Clock::now();
    for (int i = 0; i < calls; ++i) op();
    return Seconds(t0, Clock::now()) / calls;
  };
  double bestA = 1e30, bestB = 1e30;
  for (int r = 0; r < rounds; ++r) {
    bestA = std::min(bestA, block(a));
    bestB = std::min(bestB, block(b));
  }
  return {bestA, bestB};
}

}  // namespace bench
