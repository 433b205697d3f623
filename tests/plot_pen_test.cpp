// SPDX-License-Identifier: MIT
// The plot on a dense screen: its lines are as many device pixels wide as
// the screen's scale (rounded, from a scale of 2), so that a curve stays
// about a CSS pixel wide; below a scale of 2 it is the model's one-pixel
// picture, pixel for pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "mainwnd/plot.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "platform/pmwin.h"
#include "shared/appstate.h"
#include "tests/support/headless_start.h"

namespace {

using Pixels = std::set<std::pair<LONG, LONG>>;

Pixels PixelsOf(const pm::Surface& s, std::uint32_t word) {
  Pixels out;
  for (LONG y = 0; y < s.cy; ++y)
    for (LONG x = 0; x < s.cx; ++x)
      if (s.At(x, y) == word) out.insert({x, y});
  return out;
}

// Whether every pixel of `p` lies in some pen x pen square all of `p`; at
// the surface's edges (`s`) a square may be cut, and is not looked at.
bool AllInSquares(const Pixels& p, LONG pen, const pm::Surface& s) {
  const auto square = [&](LONG x0, LONG y0) {
    for (LONG y = y0; y < y0 + pen; ++y)
      for (LONG x = x0; x < x0 + pen; ++x)
        if (!p.count({x, y})) return false;
    return true;
  };
  for (const auto& [x, y] : p) {
    if (x < pen || y < pen || x >= s.cx - pen || y >= s.cy - pen) continue;
    bool in = false;
    for (LONG dy = 0; dy < pen && !in; ++dy)
      for (LONG dx = 0; dx < pen && !in; ++dx) in = square(x - dx, y - dy);
    if (!in) return false;
  }
  return true;
}

struct Shown {
  pm::Surface window;  // what the client shows
  pm::Surface model;   // the model's one-pixel plot of the same size
};

// The program's plot at `scale`, the client 640 x 480 CSS pixels large.
Shown PlotAt(double scale) {
  const HeadlessProgram program = StartHeadlessProgram();
  const EndsHeadlessProgram ends{program.app};
  program.driver->screenScale = scale;
  pm::core::InputScaleChanged();
  const LONG cx = std::lround(640 * scale), cy = std::lround(480 * scale);
  pm::core::InputResized(program.app.frame, cx, cy);
  pm::core::PumpReady();
  Shown shown;
  pm::WindowView v;
  if (pm::core::QueryWindow(program.app.client, &v) && v.surface) shown.window = *v.surface;
  shown.model.cx = cx;
  shown.model.cy = cy;
  shown.model.pixels.assign(static_cast<std::size_t>(cx * cy), pm::PixelWord(0xFFFFFF));
  const HPS hps = pm::core::CreateMemoryPS(&shown.model, 0xFFFFFF);
  GpiErase(hps);
  PaintPlot(hps, program.app.client, *ClientAxes());
  pm::core::DestroyMemoryPS(hps);
  return shown;
}

TEST(PlotPen, LinesAreAsWideAsTheScreensScaleAndOnePixelBelowTwo) {
  const std::uint32_t lastCurve = pm::core::ColorToRgb(CLR_DARKBLUE, 0);  // drawn over everything
  const std::uint32_t zeroLine = pm::core::ColorToRgb(CLR_BLACK, 0);
  const struct {
    double scale;
    LONG pen;
  } cases[] = {{1.0, 1}, {1.5, 1}, {2.0, 2}, {2.625, 3}, {3.0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    const Shown shown = PlotAt(c.scale);
    ASSERT_EQ(shown.window.cx, shown.model.cx);
    ASSERT_EQ(shown.window.cy, shown.model.cy);
    if (c.pen == 1) {
      EXPECT_TRUE(shown.window.pixels == shown.model.pixels) << "the model's picture, pixel for pixel";
      continue;
    }
    const Pixels wide = PixelsOf(shown.window, lastCurve), thin = PixelsOf(shown.model, lastCurve);
    ASSERT_FALSE(thin.empty());
    // The wide curve covers the thin one and is a pen's width everywhere.
    for (const auto& p : thin) ASSERT_TRUE(wide.count(p)) << p.first << "," << p.second;
    EXPECT_TRUE(AllInSquares(wide, c.pen, shown.window)) << "a curve " << c.pen << " pixels wide";
    EXPECT_FALSE(AllInSquares(wide, c.pen + 1, shown.window)) << "and no wider";
    // The zero line, black where no curve crosses it, is pen rows tall.
    std::set<LONG> rows;
    for (const auto& [x, y] : PixelsOf(shown.window, zeroLine))
      if (x == shown.window.cx - 1) rows.insert(y);
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.pen)) << "the zero line's rows at the right edge";
  }
}

}  // namespace
