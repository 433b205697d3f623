// SPDX-License-Identifier: MIT
// One whole paint of the main window's client (erase and plot) at a given
// size, timed with the standard clock alone so that the very same source
// runs natively and as WebAssembly under node: bench/web/run.sh runs both
// side by side. Prints the fastest and the median paint of the rounds.
//   web_paint_bench [WIDTH HEIGHT [ROUNDS]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "mainwnd/startup.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "tests/support/headless_start.h"

int main(int argc, char** argv) {
  const long cx = argc > 2 ? std::strtol(argv[1], nullptr, 10) : 1920;
  const long cy = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1080;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 300;
  if (cx <= 0 || cy <= 0 || cx > 16384 || cy > 16384 || rounds <= 0) {
    std::fprintf(stderr, "usage: %s [WIDTH HEIGHT [ROUNDS]]\n", argv[0]);
    return 2;
  }
  const AppHandles app = StartHeadlessProgram().app;
  const EndsHeadlessProgram ends{app};
  const HWND client = app.client;
  pm::core::InputResized(app.frame, cx, cy);
  pm::core::PumpReady();

  using Clock = std::chrono::steady_clock;
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(rounds));
  for (int i = 0; i < rounds + 20; ++i) {
    WinInvalidateRect(client, nullptr, FALSE);
    const auto t0 = Clock::now();
    pm::core::PumpReady();
    const auto t1 = Clock::now();
    if (i >= 20) us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());  // after a warm-up
  }
  std::sort(us.begin(), us.end());
  pm::WindowView view;
  unsigned long sum = 0;
  if (pm::core::QueryWindow(client, &view) && view.surface)
    for (std::uint32_t px : view.surface->pixels) sum = sum * 31 + (px & 0xFFFFFFu);
  std::printf("paint %ldx%ld: fastest %.1f us, median %.1f us over %d (pixels %08lx)\n", cx, cy, us.front(),
              us[us.size() / 2], rounds, sum & 0xFFFFFFFFul);
  return 0;
}
