// SPDX-License-Identifier: MIT
// Lines painted for a dense screen: each is the one-pixel line's pixels,
// each widened to a square as wide as the screen's scale asks, whichever
// way it runs and wherever the surface cuts it; a memory space keeps the
// one-pixel line.
#include <set>
#include <utility>

#include "tests/core_fixture.h"

namespace {

using namespace core_test;

using Pixels = std::set<std::pair<LONG, LONG>>;

class CorePen : public CoreFixture {};

constexpr LONG kCx = 50, kCy = 40;  // the probe window's size

struct Shape {
  const char* what;
  POINTL from, to;
  bool box;  // an outlined box from `from` to `to`, else a line
};

void Draw(HPS hps, const Shape& s, LONG shift) {
  const POINTL a{s.from.x + shift, s.from.y + shift}, b{s.to.x + shift, s.to.y + shift};
  GpiSetColor(hps, CLR_RED);
  GpiMove(hps, &a);
  if (s.box)
    GpiBox(hps, DRO_OUTLINE, &b, 0, 0);
  else
    GpiLine(hps, &b);
}

Pixels Red(const pm::Surface& surface, LONG shift) {
  const std::uint32_t red = pm::core::ColorToRgb(CLR_RED, 0);
  Pixels out;
  for (LONG y = 0; y < surface.cy; ++y)
    for (LONG x = 0; x < surface.cx; ++x)
      if (surface.At(x, y) == red) out.insert({x - shift, y - shift});
  return out;
}

// The one-pixel shape, drawn on a surface with room around the window's
// so that nothing of it is cut, each pixel widened to the pen's square and
// cut to the window.
Pixels Widened(const Shape& s, LONG pen) {
  constexpr LONG margin = 64;
  pm::Surface big;
  big.cx = kCx + 2 * margin;
  big.cy = kCy + 2 * margin;
  big.pixels.assign(static_cast<std::size_t>(big.cx * big.cy), pm::PixelWord(0xFFFFFF));
  const HPS hps = pm::core::CreateMemoryPS(&big, 0xFFFFFF);
  Draw(hps, s, margin);
  pm::core::DestroyMemoryPS(hps);
  const LONG back = (pen - 1) / 2, on = pen - 1 - back;
  Pixels out;
  for (const auto& [x, y] : Red(big, margin))
    for (LONG dy = -back; dy <= on; ++dy)
      for (LONG dx = -back; dx <= on; ++dx)
        if (x + dx >= 0 && x + dx < kCx && y + dy >= 0 && y + dy < kCy) out.insert({x + dx, y + dy});
  return out;
}

TEST_F(CorePen, AWindowsLinesAreTheOnePixelLinesWidenedToThePen) {
  const Shape shapes[] = {
      {"across", {3, 20}, {45, 20}, false},
      {"up", {25, 2}, {25, 37}, false},
      {"shallow, up and right", {2, 5}, {47, 19}, false},
      {"steep, down and left", {30, 38}, {21, 1}, false},
      {"a diagonal", {5, 5}, {34, 34}, false},
      {"a column step, as a curve's segment", {20, 10}, {21, 17}, false},
      {"from outside, cut at the lower left", {-9, -4}, {30, 22}, false},
      {"through, both ends outside", {-20, 45}, {70, -8}, false},
      {"a box's outline", {8, 6}, {40, 30}, true},
      {"a box cut by the right edge", {30, 6}, {60, 30}, true},
  };
  const struct {
    double scale;
    LONG pen;
  } screens[] = {{1.0, 1}, {1.99, 1}, {2.0, 2}, {3.0, 3}, {4.4, 4}};
  for (const auto& screen : screens) {
    driver_->screenScale = screen.scale;
    pm::core::InputScaleChanged();
    for (const Shape& shape : shapes) {
      SCOPED_TRACE(std::string(shape.what) + " at scale " + std::to_string(screen.scale));
      const HWND w = Probe(HWND_DESKTOP, WS_VISIBLE);
      Rec().hook = [&](HWND h, ULONG m, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (h != w || m != WM_PAINT) return std::nullopt;
        const HPS hps = WinBeginPaint(h, 0, nullptr);
        GpiErase(hps);
        Draw(hps, shape, 0);
        WinEndPaint(hps);
        return MRFROMLONG(0);
      };
      pm::core::PumpReady();
      Rec().hook = nullptr;
      pm::WindowView v;
      ASSERT_TRUE(pm::core::QueryWindow(w, &v) && v.surface);
      ASSERT_EQ(v.surface->cx, kCx);
      EXPECT_EQ(Red(*v.surface, 0), Widened(shape, screen.pen));
      WinDestroyWindow(w);
    }
  }
}

// A memory space draws for no screen: its lines stay one pixel wide.
TEST_F(CorePen, AMemorySpaceDrawsOnePixelLinesOnAnyScreen) {
  driver_->screenScale = 3.0;
  pm::core::InputScaleChanged();
  const Shape line{"shallow", {2, 5}, {47, 19}, false};
  pm::Surface s;
  s.cx = kCx;
  s.cy = kCy;
  s.pixels.assign(static_cast<std::size_t>(kCx * kCy), pm::PixelWord(0xFFFFFF));
  const HPS hps = pm::core::CreateMemoryPS(&s, 0xFFFFFF);
  Draw(hps, line, 0);
  pm::core::DestroyMemoryPS(hps);
  EXPECT_EQ(Red(s, 0), Widened(line, 1));
}

}  // namespace
