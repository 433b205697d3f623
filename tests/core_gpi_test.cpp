// SPDX-License-Identifier: MIT
// Drawing: lines, boxes, the erase, the colour table and the trace.
#include "tests/core_fixture.h"

namespace {

using namespace core_test;
using core_test::Str;

using Pixels = std::set<std::pair<LONG, LONG>>;

// A memory presentation space on a surface of its own. `guardRows` spare
// rows lie after the surface's last row (below y = 0), where a drawing that
// escaped the clipping would land.
class Canvas {
 public:
  // `background` is the colour the presentation space erases to, while `fill` is what the pixels
  // hold before anything is drawn. Keeping the two apart lets a test tell an erased pixel from one
  // that was never touched.
  Canvas(LONG cx, LONG cy, std::uint32_t background = 0xFFFFFF, std::uint32_t fill = 0xFFFFFF,
         LONG guardRows = 0)
      : guard_(static_cast<std::size_t>(guardRows * cx)) {
    surface_.cx = cx;
    surface_.cy = cy;
    // The guard rows share one allocation with the surface, but `cy` does not count them. With cx
    // 8, cy 8 and two guard rows there are 80 words, of which the last 16 are the guard. The
    // pixels must be in place before drawing, since the presentation space works on this surface
    // through a pointer.
    surface_.pixels.assign(static_cast<std::size_t>(cx * cy) + guard_, fill);
    hps_ = pm::core::CreateMemoryPS(&surface_, background);
  }
  ~Canvas() { pm::core::DestroyMemoryPS(hps_); }
  // A copy would hold the same `hps_`, which draws on the first canvas's surface, and both
  // destructors would destroy it.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HPS hps() const { return hps_; }
  const pm::Surface& surface() const { return surface_; }

  void Move(LONG x, LONG y) {
    const POINTL p{x, y};
    GpiMove(hps_, &p);
  }
  // Draws from the current position, which the last Move or Line left behind, so a test sets the
  // start with Move first.
  void Line(LONG x, LONG y) {
    const POINTL p{x, y};
    GpiLine(hps_, &p);
  }
  // The box spans the current position and (x, y) as opposite corners; the two zeros ask for
  // square corners.
  void Fill(LONG x, LONG y) {
    const POINTL p{x, y};
    GpiBox(hps_, DRO_FILL, &p, 0, 0);
  }

  // Compares the whole 32-bit word, top byte included, so a pixel of the right colour that lacks
  // the opaque byte is not found.
  Pixels PixelsOf(std::uint32_t rgb) const {
    Pixels out;
    for (LONG y = 0; y < surface_.cy; ++y)
      for (LONG x = 0; x < surface_.cx; ++x)
        if (surface_.At(x, y) == rgb) out.insert({x, y});
    return out;
  }
  // Checks the last `guard_` words of the allocation. Without guard rows the loop does not run and
  // the answer is true.
  bool GuardUntouched(std::uint32_t fill) const {
    for (std::size_t i = surface_.pixels.size() - guard_; i < surface_.pixels.size(); ++i)
      if (surface_.pixels[i] != fill) return false;
    return true;
  }

 private:
  pm::Surface surface_;
  std::size_t guard_;
  HPS hps_ = 0;
};

// Comparing text rather than sets makes a failure print the pixels themselves. The set is ordered
// by x, then y, so equal sets give equal strings whatever order they were filled in.
std::string Str(const Pixels& p) {
  std::string s;
  for (const auto& [x, y] : p) s += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  return s;
}

// Both corners are included, so Rect(1, 3, 5, 3) is five pixels. The corners must come lower-left
// first; swapped ones give an empty set.
Pixels Rect(LONG x0, LONG y0, LONG x1, LONG y1) {
  Pixels p;
  for (LONG y = y0; y <= y1; ++y)
    for (LONG x = x0; x <= x1; ++x) p.insert({x, y});
  return p;
}

constexpr std::uint32_t kRed = 0xFFFF0000;  // opaque, as every drawn word

// Each line is drawn in both directions and must set the same pixels. That is a fair demand here
// because none of these lines passes exactly halfway between two pixels: "shallow" has y = x / 3,
// so x = 1 gives 0.33 and row 0, x = 2 gives 0.67 and row 1.
TEST_F(CoreGpi, LinesIncludeBothEndsAndHitTheExpectedPixels) {
  const struct {
    const char* name;
    POINTL a, b;
    Pixels want;
  } cases[] = {
      {"a point", {2, 2}, {2, 2}, {{2, 2}}},
      {"horizontal", {1, 3}, {5, 3}, Rect(1, 3, 5, 3)},
      {"vertical", {4, 5}, {4, 1}, Rect(4, 1, 4, 5)},
      {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"anti-diagonal", {0, 3}, {3, 0}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {"shallow", {0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"shallow, falling", {0, 6}, {6, 4}, {{0, 6}, {1, 6}, {2, 5}, {3, 5}, {4, 5}, {5, 4}, {6, 4}}},
      {"steep", {1, 0}, {2, 3}, {{1, 0}, {1, 1}, {2, 2}, {2, 3}}},
  };
  for (const auto& c : cases) {
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? ", drawn backwards" : ""));
      Canvas canvas(8, 8);
      GpiSetColor(canvas.hps(), CLR_RED);
      const POINTL from = reversed ? c.b : c.a, to = reversed ? c.a : c.b;
      canvas.Move(from.x, from.y);
      canvas.Line(to.x, to.y);
      EXPECT_EQ(Str(canvas.PixelsOf(kRed)), Str(c.want));
    }
  }

  // A line starts where the last one ended.
  Canvas canvas(8, 8);
  GpiSetColor(canvas.hps(), CLR_RED);
  canvas.Move(0, 0);
  canvas.Line(3, 0);
  // No Move comes between the two lines, so this one starts at (3, 0). The corner belongs to both
  // lines and the set holds it once, which leaves seven pixels.
  canvas.Line(3, 3);
  Pixels want = Rect(0, 0, 3, 0);
  for (const auto& p : Rect(3, 0, 3, 3)) want.insert(p);
  EXPECT_EQ(Str(canvas.PixelsOf(kRed)), Str(want));
}

// The curves draw one column to the right at a time, on a path of their own:
// it must set the pixels of the exact rounding, from k = 0 at the start:
// x = x0 + floor((2k + |dy|) / (2|dy|)) for k = 0 .. |dy| rows.
TEST_F(CoreGpi, OneColumnStepsSetThePixelsOfTheExactRounding) {
  constexpr LONG kSize = 12;
  for (LONG dy = -(kSize - 1); dy <= kSize - 1; ++dy) {
    // The first start has the step at the left edge; the second, x0 = 10, ends in the last column,
    // 11.
    for (LONG x0 : {LONG{0}, kSize - 2}) {
      // Falling lines start in the top row and rising ones in the bottom row, so even dy = -11 and
      // dy = 11 stay on the surface and no expected pixel is clipped.
      const LONG y0 = dy < 0 ? kSize - 1 : 0;
      SCOPED_TRACE("dy " + std::to_string(dy) + " from x " + std::to_string(x0));
      Pixels want;
      // A level step has no rows to divide by, so the formula below cannot serve it.
      if (dy == 0) {
        want = {{x0, y0}, {x0 + 1, y0}};
      } else {
        const LONG n = dy < 0 ? -dy : dy;
        // For dy = 3 the offsets (2k + 3) / 6 are 0, 0, 1, 1. For dy = 2 the middle row is an
        // exact tie, (2 + 2) / 4 = 1, and goes to the right-hand column.
        for (LONG k = 0; k <= n; ++k) want.insert({x0 + (2 * k + n) / (2 * n), y0 + (dy < 0 ? -k : k)});
      }
      Canvas canvas(kSize, kSize, 0xFFFFFF, 0xFFFFFF, 1);
      GpiSetColor(canvas.hps(), CLR_RED);
      canvas.Move(x0, y0);
      canvas.Line(x0 + 1, y0 + dy);
      EXPECT_EQ(Str(canvas.PixelsOf(kRed)), Str(want));
      EXPECT_TRUE(canvas.GuardUntouched(0xFFFFFF));
    }
  }
}

// The extents matter as much as the positions: from INT_MIN to INT_MAX the difference is 2^32 - 1,
// more than a signed 32-bit value holds. Clipping must also leave the visible pixels where the
// unclipped line has them, as in "cutting a corner", where x + y stays 10.
TEST_F(CoreGpi, LinesFarOutsideAreClippedToTheSurface) {
  constexpr std::uint32_t kFill = 0xFFFFFF;
  const struct {
    const char* name;
    POINTL a, b;
    Pixels want;
  } cases[] = {
      {"whole 32-bit diagonal",
       {INT_MIN, INT_MIN},
       {INT_MAX, INT_MAX},
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
      {"horizontal, far both ways", {-2000000000, 3}, {2000000000, 3}, Rect(0, 3, 7, 3)},
      {"vertical, far both ways", {6, 2000000000}, {6, -2000000000}, Rect(6, 0, 6, 7)},
      {"cutting a corner", {-10, 20}, {20, -10}, {{3, 7}, {4, 6}, {5, 5}, {6, 4}, {7, 3}}},
      {"through both corners",
       {-20, 27},
       {27, -20},
       {{0, 7}, {1, 6}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {6, 1}, {7, 0}}},
      {"left of the surface", {-100, 50}, {-1, 60}, {}},
      {"below the surface", {0, -50}, {7, -1}, {}},
      {"right of the surface", {8, -3}, {2000000000, 5}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(8, 8, kFill, kFill, 2);
    GpiSetColor(canvas.hps(), CLR_RED);
    canvas.Move(c.a.x, c.a.y);
    canvas.Line(c.b.x, c.b.y);
    EXPECT_EQ(Str(canvas.PixelsOf(kRed)), Str(c.want));
    EXPECT_TRUE(canvas.GuardUntouched(kFill)) << "drew below the surface";
  }

  // Nearly vertical across four billion rows: one pixel in each of the
  // eight rows, at x = 2.5 + a hair, so column 3 (row 0 may round to 2).
  Canvas canvas(8, 8, kFill, kFill, 2);
  GpiSetColor(canvas.hps(), CLR_RED);
  canvas.Move(0, -2000000000);
  canvas.Line(5, 2000000000);
  const Pixels got = canvas.PixelsOf(kRed);
  EXPECT_EQ(got.size(), 8u) << Str(got);
  for (LONG y = 1; y < 8; ++y) EXPECT_EQ(got.count({3, y}), 1u) << "row " << y;
  // At y = 0 the line is at exactly x = 2.5, so either neighbour is accepted, but not both and not
  // neither.
  EXPECT_TRUE(got.count({3, 0}) + got.count({2, 0}) == 1) << Str(got);
  EXPECT_TRUE(canvas.GuardUntouched(kFill));
}

// The start may be any corner of the box, and clipping must keep the part that is on the surface:
// from (3, 3) to (-50, -2000000000) leaves columns and rows 0 to 3.
TEST_F(CoreGpi, FilledBoxCoversTheInclusiveRectangleClipped) {
  const struct {
    const char* name;
    POINTL from, corner;
    Pixels want;
  } cases[] = {
      {"inside", {2, 3}, {5, 6}, Rect(2, 3, 5, 6)},
      {"corner below-left of the start", {5, 6}, {2, 3}, Rect(2, 3, 5, 6)},
      {"a single pixel", {1, 1}, {1, 1}, {{1, 1}}},
      {"corner beyond the upper right", {4, 4}, {100, 100}, Rect(4, 4, 7, 7)},
      {"corner far below-left", {3, 3}, {-50, -2000000000}, Rect(0, 0, 3, 3)},
      {"a row from far to far", {-2000000000, 2}, {2000000000, 2}, Rect(0, 2, 7, 2)},
      {"wholly outside", {10, 10}, {20, 20}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(8, 8, 0xFFFFFF, 0xFFFFFF, 2);
    GpiSetColor(canvas.hps(), CLR_RED);
    canvas.Move(c.from.x, c.from.y);
    canvas.Fill(c.corner.x, c.corner.y);
    EXPECT_EQ(Str(canvas.PixelsOf(kRed)), Str(c.want));
    EXPECT_TRUE(canvas.GuardUntouched(0xFFFFFF));
  }
}

TEST_F(CoreGpi, EraseFillsWithTheBackground) {
  constexpr std::uint32_t kBackground = 0x336699;
  Canvas canvas(5, 3, kBackground, 0xABCDEF);
  GpiSetColor(canvas.hps(), CLR_RED);
  canvas.Move(0, 0);
  canvas.Fill(2, 2);
  // Before this the canvas holds nine red pixels and six of the initial fill. The erase must
  // replace both kinds, and with the background rather than the current colour, red; hence 15
  // pixels, 5 by 3.
  ASSERT_TRUE(GpiErase(canvas.hps()));
  EXPECT_EQ(canvas.PixelsOf(0xFF336699u).size(), 15u) << "erased to the background, opaque";
}

TEST_F(CoreGpi, DefaultColourTable) {
  constexpr std::uint32_t kBackground = 0x123456;
  constexpr std::uint32_t kFill = 0xABCDEF;  // not the background, so that drawing in it shows
  {
    // No colour is set here, so the one-pixel line shows what a new presentation space starts
    // with.
    Canvas canvas(4, 4, kBackground, kFill);
    canvas.Move(1, 1);
    canvas.Line(1, 1);
    EXPECT_EQ(canvas.surface().At(1, 1), 0xFF000000u) << "drawing starts in opaque black";
  }
  const struct {
    const char* name;
    LONG color;
    std::uint32_t rgb;
  } cases[] = {
      // The words a host shows as they are: 0xFFRRGGBB, the top byte opaque.
      {"CLR_BLACK", CLR_BLACK, 0xFF000000},
      {"CLR_PALEGRAY", CLR_PALEGRAY, 0xFFCCCCCC},
      {"CLR_DARKRED", CLR_DARKRED, 0xFF800000},
      {"CLR_DARKBLUE", CLR_DARKBLUE, 0xFF000080},
      {"CLR_RED", CLR_RED, 0xFFFF0000},
      {"CLR_BACKGROUND", CLR_BACKGROUND, 0xFF123456},
      {"an index past the table", 99, 0xFF000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(4, 4, kBackground, kFill);
    ASSERT_TRUE(GpiSetColor(canvas.hps(), c.color));
    canvas.Move(1, 1);
    canvas.Line(1, 1);
    canvas.Move(2, 2);
    canvas.Fill(3, 3);
    EXPECT_EQ(canvas.surface().At(1, 1), c.rgb);
    EXPECT_EQ(canvas.surface().At(3, 3), c.rgb);
    // This pixel lies outside both the line and the box and must keep its initial word.
    EXPECT_EQ(canvas.surface().At(0, 3), kFill);
    // The lookup function must give the same word that drawing put on the surface, also for
    // CLR_BACKGROUND, which depends on the background passed in.
    EXPECT_EQ(pm::core::ColorToRgb(c.color, kBackground), c.rgb);
  }
}

std::string Str(const std::vector<pm::core::GpiCall>& calls) {
  // Indexed by `op`, so the names must stay in the numeric order of the operation values.
  static const char* const kNames[] = {"Erase", "SetColor", "Move", "Line", "Box"};
  std::string s;
  for (const auto& c : calls)
    s += std::string(kNames[c.op]) + " " + std::to_string(c.a) + "," + std::to_string(c.b) + "; ";
  return s;
}

TEST_F(CoreGpi, TraceRecordsEveryCallInOrder) {
  using Call = pm::core::GpiCall;
  Canvas canvas(8, 8);
  std::vector<Call> trace;
  pm::core::SetGpiTrace(&trace);
  GpiErase(canvas.hps());
  GpiSetColor(canvas.hps(), CLR_DARKRED);
  canvas.Move(1, 2);
  canvas.Line(-30, 4000);  // clipped away, traced all the same
  canvas.Fill(5, 6);
  GpiSetColor(canvas.hps(), CLR_BLACK);
  canvas.Line(0, 0);
  // The trace points at a local vector, so it is switched off before that goes away. The line
  // drawn next must not show up in the record.
  pm::core::SetGpiTrace(nullptr);
  canvas.Line(7, 7);

  const std::vector<Call> want = {
      {Call::Erase, 0, 0}, {Call::SetColor, CLR_DARKRED, 0}, {Call::Move, 1, 2}, {Call::Line, -30, 4000},
      {Call::Box, 5, 6},   {Call::SetColor, CLR_BLACK, 0},   {Call::Line, 0, 0}};
  EXPECT_EQ(Str(trace), Str(want));
}

// ================================================================ text

}  // namespace
