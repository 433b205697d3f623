// SPDX-License-Identifier: MIT
// The main window on the headless driver: the plot's drawing calls and
// pixels, the client's commands, and the program's start-up and run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "anim/dorvananim.h"
#include "mainwnd/mainwnd.h"
#include "mainwnd/plot.h"
#include "model/oscillator.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "platform/pmwin.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "shared/coordinate.h"
#include "tests/support/defaults.h"
#include "tests/support/golden.h"
#include "tests/support/gpi_calls.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_state.h"

namespace {

using pm::HeadlessDriver;
using namespace gpi_calls;

// ------------------------------------------------------------ drawing calls

// The plot's calls read against the order of its drawing: the erase (when
// the window painted itself), the zero line at M from x = 0 to W, a grid
// line from y = 0 to H at each grid position in increasing order below W,
// then for each column the X segment and then the Y segment, each a move to
// the curve's previous point (at first (0, M)), its colour and a line to
// its point in this column; nothing after the last column. For plots whose
// every point can be drawn.
struct PlotRead {
  std::string fault;  // empty when the calls follow that order
  std::vector<LONG> grid, xs, ys;
};

PlotRead ReadPlot(const Trace& trace, LONG W, LONG H, bool erased = true) {
  PlotRead r;
  const LONG M = H / 2;
  std::size_t i = 0;
  const auto is = [&](GpiCall::Op op, LONG a, LONG b) {
    return i < trace.size() && trace[i].op == op && trace[i].a == a && trace[i].b == b;
  };
  const auto fail = [&](const std::string& what) {
    r.fault = what + " at call " + std::to_string(i) + (i < trace.size() ? ": " + Str(trace[i]) : ": none");
    return r;
  };
  if (erased && !is(GpiCall::Erase, 0, 0)) return fail("no erase");
  i += erased ? 1 : 0;
  if (!is(GpiCall::SetColor, CLR_BLACK, 0)) return fail("no black");
  ++i;
  if (!is(GpiCall::Move, 0, M)) return fail("zero line start");
  ++i;
  if (!is(GpiCall::Line, W, M)) return fail("zero line end");
  ++i;
  if (!is(GpiCall::SetColor, CLR_PALEGRAY, 0)) return fail("no grey");
  ++i;
  while (i + 1 < trace.size() && trace[i].op == GpiCall::Move && trace[i + 1].op == GpiCall::Line) {
    const LONG x = trace[i].a;
    if (trace[i].b != 0 || trace[i + 1].a != x || trace[i + 1].b != H) return fail("grid line");
    if (x >= W || (!r.grid.empty() && x <= r.grid.back())) return fail("grid position");
    r.grid.push_back(x);
    i += 2;
  }
  POINTL px{0, M}, py{0, M};
  for (LONG x = 0; x < W; ++x) {
    for (auto [color, prev, ys] :
         {std::tuple{CLR_DARKRED, &px, &r.xs}, std::tuple{CLR_DARKBLUE, &py, &r.ys}}) {
      if (!is(GpiCall::Move, prev->x, prev->y)) return fail("column " + std::to_string(x) + " move");
      ++i;
      if (!is(GpiCall::SetColor, color, 0)) return fail("column " + std::to_string(x) + " colour");
      ++i;
      if (i >= trace.size() || trace[i].op != GpiCall::Line || trace[i].a != x)
        return fail("column " + std::to_string(x) + " line");
      *prev = POINTL{x, trace[i].b};
      ys->push_back(trace[i].b);
      ++i;
    }
  }
  if (i != trace.size()) return fail("calls after the last column");
  return r;
}

// The grid positions 0, step, 2 step, ... below `end`.
std::vector<LONG> Every(LONG step, LONG end) {
  std::vector<LONG> xs;
  for (LONG x = 0; x < end; x += step) xs.push_back(x);
  return xs;
}

// The one whole sequence spelled out: the defaults in a 640 x 480 client,
// the curves from the fixed picture of them.
std::vector<std::string> GoldenPaint640x480() {
  std::vector<std::string> e{"Erase", Color(CLR_BLACK), Move(0, 240), Line(640, 240), Color(CLR_PALEGRAY)};
  for (LONG x = 0; x < 640; x += 64) {
    e.push_back(Move(x, 0));
    e.push_back(Line(x, 480));
  }
  LONG prev = 240;
  for (LONG x = 0; x < 640; ++x) {
    const LONG y = kDefaultCurve640x480[x];
    for (LONG color : {CLR_DARKRED, CLR_DARKBLUE}) {
      e.push_back(Move(x == 0 ? 0 : x - 1, prev));
      e.push_back(Color(color));
      e.push_back(Line(x, y));
    }
    prev = y;
  }
  return e;
}

std::vector<LONG> GoldenCurve() {
  return std::vector<LONG>(std::begin(kDefaultCurve640x480), std::end(kDefaultCurve640x480));
}

struct Segment {
  LONG color;
  POINTL from, to;
};

// Replays the calls: every line with the colour and position it was drawn
// with.
std::vector<Segment> Segments(const Trace& trace) {
  std::vector<Segment> out;
  LONG color = CLR_BLACK;
  POINTL pos{0, 0};
  for (const GpiCall& c : trace) {
    if (c.op == GpiCall::SetColor) color = c.a;
    if (c.op == GpiCall::Move) pos = POINTL{c.a, c.b};
    if (c.op == GpiCall::Line) {
      out.push_back(Segment{color, pos, POINTL{c.a, c.b}});
      pos = POINTL{c.a, c.b};
    }
  }
  return out;
}

// The end point of each column's segment of one curve, by column.
std::map<LONG, LONG> CurveYs(const Trace& trace, LONG color) {
  std::map<LONG, LONG> ys;
  for (const Segment& s : Segments(trace))
    if (s.color == color) ys[s.to.x] = s.to.y;
  return ys;
}

std::vector<LONG> GridXs(const Trace& trace) {
  std::vector<LONG> xs;
  for (const Segment& s : Segments(trace))
    if (s.color == CLR_PALEGRAY) xs.push_back(s.to.x);
  return xs;
}

// Each segment of a curve either goes on from the curve's previous point in
// the column before, or, after a gap, starts on its own point; none spans
// a gap. Empty when that holds.
std::string ChainFault(const Trace& trace, LONG color, LONG M) {
  std::optional<POINTL> prev;
  for (const Segment& s : Segments(trace)) {
    if (s.color != color) continue;
    const bool first = !prev;
    const bool goesOn = first ? (s.to.x == 0 && s.from.x == 0 && s.from.y == M)
                              : (s.to.x == prev->x + 1 && s.from.x == prev->x && s.from.y == prev->y);
    const bool restarts =
        (first ? s.to.x > 0 : s.to.x > prev->x + 1) && s.from.x == s.to.x && s.from.y == s.to.y;
    if (!goesOn && !restarts)
      return "segment (" + std::to_string(s.from.x) + "," + std::to_string(s.from.y) + ")-(" +
             std::to_string(s.to.x) + "," + std::to_string(s.to.y) + ")";
    prev = s.to;
  }
  return "";
}

// The fixed pictures themselves: each point within one truncation of the
// damped cosine, worked out apart from the program in long double.
TEST(FixedPictureTest, PointsLieOnTheDampedCosine) {
  const long double pi = 3.141592653589793238462643383279502884L;
  const auto d = [&](long double t) { return std::exp(-0.4L * t) * std::cos(2.0L * pi * t / 2.5L); };
  // A truncated coordinate lies in (v - 1, v] of the ideal v (all are positive).
  const auto truncates = [](LONG y, long double v) { return y <= v + 1e-9L && y > v - 1.0L - 1e-9L; };
  for (LONG x = 0; x < 640; ++x)
    EXPECT_TRUE(truncates(kDefaultCurve640x480[x], 240.0L + 240.0L * d(x / 64.0L))) << "column " << x;
  for (int tick = 0; tick <= 200; ++tick) {
    const long double v = d(tick * 0.05L);
    EXPECT_TRUE(truncates(kDefaultWeight184[tick].x, 74.0L + 74.0L * v)) << "tick " << tick;
    EXPECT_TRUE(truncates(kDefaultWeight184[tick].y, 56.0L + 55.5L * v)) << "tick " << tick;
  }
}

// ------------------------------------------------------------ fixtures

class PlotTest : public ProgramFixture {};
class MainWndTest : public ProgramFixture {};

// ------------------------------------------------------------ the plot

TEST_F(PlotTest, DefaultsIn640x480DrawTheWholeSequence) {
  const Trace trace = PaintAt(640, 480);
  const PlotRead plot = ReadPlot(trace, 640, 480);
  ASSERT_EQ(plot.fault, "");
  EXPECT_EQ(plot.grid, Every(64, 640));

  // The curve's values at known times.
  const std::map<LONG, LONG> known{{0, 480},   {1, 478},   {2, 476},  {80, 94},
                                   {160, 328}, {320, 272}, {639, 244}};
  for (const auto& [x, y] : known) EXPECT_EQ(plot.ys.at(static_cast<std::size_t>(x)), y) << "column " << x;
  EXPECT_EQ(plot.xs, plot.ys) << "equal parameters draw equal curves";

  // And every call, with every value of the fixed picture.
  EXPECT_EQ(Diff(Strs(trace), GoldenPaint640x480()), "");
}

TEST_F(PlotTest, PaintPlotDrawsOnAnErasedSpaceWithoutErasingItself) {
  pm::Surface surface;
  surface.cx = 640;
  surface.cy = 480;
  surface.pixels.assign(640u * 480u, 0xFFFFFF);
  const HPS hps = pm::core::CreateMemoryPS(&surface, 0xFFFFFF);
  Trace trace;
  pm::core::SetGpiTrace(&trace);
  PaintPlot(hps, client);
  pm::core::SetGpiTrace(nullptr);
  pm::core::DestroyMemoryPS(hps);

  std::vector<std::string> expected = GoldenPaint640x480();
  expected.erase(expected.begin());  // the caller's erase
  EXPECT_EQ(Diff(Strs(trace), expected), "");
}

struct SizeCase {
  const char* name;
  LONG cx, cy;
  LONG zeroY;
  std::vector<LONG> grid;      // x of every grid line, in drawing order
  std::map<LONG, LONG> curve;  // column -> y of both curves
};

TEST_F(PlotTest, ClientSizesSetScaleGridAndCurve) {
  std::map<LONG, LONG> as640x480;
  for (LONG x = 0; x < 640; ++x) as640x480[x] = kDefaultCurve640x480[x];
  const std::vector<SizeCase> cases{
      // t = 0.02 s a column.
      {"500x300", 500, 300, 150, Every(50, 500), {{0, 300}, {499, 152}}},
      // 64.5 pixels a second, truncated at every step: 11 lines, to 640.
      {"645x480", 645, 480, 240, Every(64, 645), {{0, 480}, {644, 244}}},
      // An odd height loses its half pixel: the scale and the curve of 480.
      {"640x481", 640, 481, 240, Every(64, 640), as640x480},
      // A step below one pixel still moves on one pixel: a line at every
      // x. 10/7 s a column: 240 + 240 e^-0.571 cos(2 pi 0.571) = 117.9 at 1.
      {"7x480",
       7,
       480,
       240,
       Every(1, 7),
       {{0, 480}, {1, 117}, {2, 287}, {3, 230}, {4, 234}, {5, 248}, {6, 232}}},
      {"1x480", 1, 480, 240, {0}, {{0, 480}}},
      // 1.5 pixels a second lose their half at every step.
      {"15x480", 15, 480, 240, Every(1, 15), {{0, 480}, {14, 239}}},
      {"25x480", 25, 480, 240, Every(2, 25), {{0, 480}, {24, 242}}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Trace trace = PaintAt(c.cx, c.cy);
    const PlotRead plot = ReadPlot(trace, c.cx, c.cy);
    ASSERT_EQ(plot.fault, "");
    EXPECT_EQ(Strs(trace)[2], Move(0, c.zeroY));
    EXPECT_EQ(plot.grid, c.grid);
    ASSERT_EQ(plot.ys.size(), static_cast<std::size_t>(c.cx));
    for (const auto& [x, y] : c.curve) EXPECT_EQ(plot.ys[static_cast<std::size_t>(x)], y) << "column " << x;
    EXPECT_EQ(plot.xs, plot.ys);
    // The picture matches the new size.
    EXPECT_EQ(ClientSurface().cx, c.cx);
    EXPECT_EQ(ClientSurface().cy, c.cy);
  }
}

TEST_F(PlotTest, WidthZeroDrawsOnlyTheZeroLinePoint) {
  const Trace trace = PaintAt(0, 480);
  const std::vector<std::string> want{"Erase", Color(CLR_BLACK), Move(0, 240), Line(0, 240),
                                      Color(CLR_PALEGRAY)};
  EXPECT_EQ(Strs(trace), want);
}

TEST_F(PlotTest, HeightZeroPutsEveryPointOnTheBottomRow) {
  const Trace trace = PaintAt(640, 0);
  const std::vector<Segment> segs = Segments(trace);
  ASSERT_EQ(segs.size(), 1u + 10u + 2u * 640u);
  for (const Segment& s : segs) {
    EXPECT_EQ(s.to.y, 0);
    if (s.color != CLR_PALEGRAY) {
      EXPECT_EQ(s.from.y, 0);
    }
  }
  const PlotRead plot = ReadPlot(trace, 640, 0);
  EXPECT_EQ(plot.fault, "");
  EXPECT_EQ(plot.grid, Every(64, 640));
}

// Degenerate parameters on one axis; the other curve must not notice.
struct ParamCase {
  const char* name;
  std::function<void(AxisParams& x, AxisParams& y)> set;
  std::function<bool(LONG x)> xDrawn;  // columns where the X curve has a segment
  std::function<bool(LONG x)> yDrawn;
  std::function<LONG(LONG x)> xAt, yAt;  // y of a drawn point of each curve
};

TEST_F(PlotTest, UndrawablePointsBreakTheCurveAndNeverJoinAcrossAGap) {
  const auto all = [](LONG) { return true; };
  const auto none = [](LONG) { return false; };
  // The default curve, and the zero line that a mass of 0 gives after t = 0.
  const auto golden = [](LONG x) { return kDefaultCurve640x480[x]; };
  const auto zeroLine = [](LONG) { return LONG{240}; };
  const std::vector<ParamCase> cases{
      {"X mass 0, damping 0.8", [](AxisParams& x, AxisParams&) { x.mass = 0.0; },
       [](LONG c) { return c > 0; }, all, zeroLine, golden},
      {"X mass 0, damping 0", [](AxisParams& x, AxisParams&) { x.mass = x.damping = 0.0; }, none, all,
       nullptr, golden},
      {"X period 0", [](AxisParams& x, AxisParams&) { x.period = 0.0; }, none, all, nullptr, golden},
      {"Y period 0", [](AxisParams&, AxisParams& y) { y.period = 0.0; }, all, none, golden, nullptr},
      // A scale of about 1.6e302 pixels a unit: the X curve, which carries
      // the same tiny amplitude (a power of two, so exactly the default
      // curve), stays in range; no Y value fits 32 bits.
      {"X amplitude 2^-996", [](AxisParams& x, AxisParams&) { x.amplitude = std::ldexp(1.0, -996); }, all,
       none, golden, nullptr},
      // An infinite scale: 0 x inf and +-inf, nothing drawable.
      {"X amplitude 0", [](AxisParams& x, AxisParams&) { x.amplitude = 0.0; }, none, none, nullptr, nullptr},
  };
  for (const ParamCase& c : cases) {
    SCOPED_TRACE(c.name);
    AxisParams px = kDefaults, py = kDefaults;
    c.set(px, py);
    appState.paramsX = px;
    appState.paramsY = py;
    const Trace trace = PaintAt(640, 480);
    for (const auto& [color, drawn, at] :
         {std::tuple{CLR_DARKRED, c.xDrawn, c.xAt}, std::tuple{CLR_DARKBLUE, c.yDrawn, c.yAt}}) {
      const auto ys = CurveYs(trace, color);
      for (LONG x = 0; x < 640; ++x) {
        EXPECT_EQ(ys.count(x) == 1, drawn(x)) << "colour " << color << " column " << x;
        if (ys.count(x) == 1 && at) {
          EXPECT_EQ(ys.at(x), at(x)) << "colour " << color << " column " << x;
        }
      }
      EXPECT_EQ(ChainFault(trace, color, 240), "") << "colour " << color;
    }
    // The zero line and the grid do not depend on the curves.
    const std::vector<std::string> calls = Strs(trace);
    const std::vector<std::string> frame = GoldenPaint640x480();
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 25),
              std::vector<std::string>(frame.begin(), frame.begin() + 25));
  }
}

TEST_F(PlotTest, MassZeroRestartsTheCurveOnTheZeroLineWithAMove) {
  appState.paramsX.mass = 0.0;
  const std::vector<std::string> calls = Strs(PaintAt(640, 480));
  const std::size_t curves = 5 + 2 * 10;
  ASSERT_GE(calls.size(), curves + 9);
  const std::vector<std::string> start(calls.begin() + curves, calls.begin() + curves + 12);
  const std::vector<std::string> want{// Column 0: the X point is not a number; only the Y segment.
                                      Move(0, 240), Color(CLR_DARKBLUE), Line(0, 480),
                                      // Column 1: X starts again on its own point, on the zero line.
                                      Move(1, 240), Color(CLR_DARKRED), Line(1, 240), Move(0, 480),
                                      Color(CLR_DARKBLUE), Line(1, 478),
                                      // Column 2: and goes on from there.
                                      Move(1, 240), Color(CLR_DARKRED), Line(2, 240)};
  EXPECT_EQ(start, want);
  const auto xs = CurveYs(PaintAt(640, 480), CLR_DARKRED);
  ASSERT_EQ(xs.size(), 639u);
  for (const auto& [x, y] : xs) EXPECT_EQ(y, 240) << "column " << x;
}

TEST_F(PlotTest, ScaledValuesBeyond32BitsLeaveGapsInTheCurve) {
  // 240 x 2^25 pixels a unit: the Y curve fits 32 bits only near its zero
  // crossings and, late on, under its decayed envelope, so it breaks and
  // starts again several times; the X curve, scaled by its own amplitude,
  // is the default one exactly.
  appState.paramsX.amplitude = std::ldexp(1.0, -25);
  const Trace trace = PaintAt(640, 480);
  const auto ys = CurveYs(trace, CLR_DARKBLUE);
  EXPECT_FALSE(ys.count(0));
  EXPECT_TRUE(ys.count(40));  // a quarter period: the first crossing
  EXPECT_FALSE(ys.count(80));
  EXPECT_TRUE(ys.count(639));
  int restarts = 0;
  for (const Segment& s : Segments(trace))
    if (s.color == CLR_DARKBLUE && s.from.x == s.to.x && s.to.x > 0) ++restarts;
  EXPECT_GE(restarts, 3);
  EXPECT_EQ(ChainFault(trace, CLR_DARKBLUE, 240), "");

  const auto xs = CurveYs(trace, CLR_DARKRED);
  appState.paramsX.amplitude = 1.0;
  EXPECT_EQ(xs, CurveYs(PaintAt(640, 480), CLR_DARKBLUE));
}

TEST_F(PlotTest, PhaseAndDampingShapeOneCurve) {
  // Phase π starts the X curve at the bottom; Y keeps its start at the top.
  appState.paramsX.phase = std::numbers::pi;
  Trace trace = PaintAt(640, 480);
  auto xs = CurveYs(trace, CLR_DARKRED);
  EXPECT_EQ(xs.at(0), 0);
  EXPECT_EQ(CurveYs(trace, CLR_DARKBLUE).at(0), 480);
  const std::vector<Segment> segs = Segments(trace);
  const auto first =
      std::find_if(segs.begin(), segs.end(), [](const Segment& s) { return s.color == CLR_DARKRED; });
  ASSERT_NE(first, segs.end());
  EXPECT_EQ(first->from.x, 0);
  EXPECT_EQ(first->from.y, 240);
  EXPECT_EQ(first->to.x, 0);
  EXPECT_EQ(first->to.y, 0);

  // No damping: still the full swing three and a half periods on, where the
  // damped curve has all but settled.
  appState.paramsX = DefaultsWith(&AxisParams::damping, 0.0);
  trace = PaintAt(640, 480);
  const PlotRead plot = ReadPlot(trace, 640, 480);
  ASSERT_EQ(plot.fault, "");
  xs = CurveYs(trace, CLR_DARKRED);
  const auto damped = CurveYs(trace, CLR_DARKBLUE);
  EXPECT_EQ(xs.at(560), 0);        // t = 8.75 s, cosine -1
  EXPECT_GE(xs.at(480), 479);      // t = 7.5 s, cosine 1
  EXPECT_EQ(damped.at(560), 232);  // 240 - 240 e^-3.5
  EXPECT_EQ(damped.at(480), 251);  // 240 + 240 e^-3
  // The same swing every period (160 columns), to within a pixel; the Y
  // curve is the default one.
  for (LONG x = 0; x + 160 < 640; ++x) EXPECT_LE(std::abs(xs.at(x) - xs.at(x + 160)), 1) << "column " << x;
  EXPECT_EQ(plot.ys, GoldenCurve());
}

TEST_F(PlotTest, BothCurvesUseTheXAxisScaleAndSpan) {
  // The X amplitude sets the pixels per unit for both curves; the Y
  // amplitude only its own displacement; the Y time span nothing.
  appState.paramsX.amplitude = 2.0;
  appState.paramsY.amplitude = 0.5;
  appState.paramsY.timeSpan = 1.0;
  Trace trace = PaintAt(640, 480);
  EXPECT_EQ(CurveYs(trace, CLR_DARKRED).at(0), 480);
  EXPECT_EQ(CurveYs(trace, CLR_DARKBLUE).at(0), 300);
  EXPECT_EQ(GridXs(trace).size(), 10u);

  // The X time span sets the grid and the time per column for both.
  appState.paramsX = DefaultsWith(&AxisParams::timeSpan, 5.0);
  appState.paramsY = kDefaults;
  trace = PaintAt(640, 480);
  EXPECT_EQ(GridXs(trace), (std::vector<LONG>{0, 128, 256, 384, 512}));
  EXPECT_EQ(CurveYs(trace, CLR_DARKBLUE).at(160), 94);  // t = 1.25 s
  // 1/128 s a column, summed without rounding: column 2x is the default
  // curve's column x.
  const PlotRead plot = ReadPlot(trace, 640, 480);
  ASSERT_EQ(plot.fault, "");
  for (std::size_t x = 0; x < 320; ++x)
    EXPECT_EQ(plot.ys[2 * x], kDefaultCurve640x480[x]) << "column " << 2 * x;
  EXPECT_EQ(plot.xs, plot.ys);
}

TEST_F(PlotTest, EveryPaintDerivesTheTermsAnew) {
  const OscillatorTerms zero{};
  EXPECT_EQ(std::memcmp(&appState.termsX, &zero, sizeof zero), 0) << "no terms before the first paint";
  driver->Pump();
  EXPECT_EQ(appState.termsX.period, 2.5);
  EXPECT_EQ(appState.termsX.omega, kTwoPi / 2.5);
  EXPECT_EQ(appState.termsY.damping, 0.8);

  // A change reaches the terms only with the next paint.
  appState.paramsX.period = 5.0;
  appState.paramsY.mass = 2.0;
  EXPECT_EQ(appState.termsX.period, 2.5);
  PaintAt(640, 480);
  EXPECT_EQ(appState.termsX.period, 5.0);
  EXPECT_EQ(appState.termsX.omega, kTwoPi / 5.0);
  EXPECT_EQ(appState.termsY.mass, 2.0);
  EXPECT_EQ(appState.termsY.period, 2.5);

  // Unchanged parameters are derived again all the same.
  appState.termsX = OscillatorTerms{};
  appState.termsY.omega = 99.0;
  PaintAt(640, 480);
  EXPECT_EQ(appState.termsX.omega, kTwoPi / 5.0);
  EXPECT_EQ(appState.termsX.amplitude, 1.0);
  EXPECT_EQ(appState.termsY.omega, kTwoPi / 2.5);
}

TEST_F(PlotTest, CoordinatesTruncateAndRefuseWhatDoesNotFit) {
  struct Case {
    double v;
    std::optional<LONG> want;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {479.999, 479},
      {-0.75, 0},
      {-1.5, -1},
      {2147483647.9, 2147483647},
      {2147483648.0, std::nullopt},
      {-2147483648.9, -2147483647 - 1},
      {-2147483649.0, std::nullopt},
      {1e302, std::nullopt},
      {inf, std::nullopt},
      {-inf, std::nullopt},
      {std::nan(""), std::nullopt},
  };
  for (const Case& c : cases) {
    LONG out = 12345;
    const bool ok = ToCoordinate(c.v, &out);
    EXPECT_EQ(ok, c.want.has_value()) << c.v;
    if (c.want) {
      EXPECT_EQ(out, *c.want) << c.v;
    }
  }
}

TEST_F(PlotTest, PixelsShowBackgroundZeroLineGridAndTheBlueCurveOnTop) {
  driver->Pump();
  const pm::Surface& s = ClientSurface();
  ASSERT_EQ(s.cx, 640);
  ASSERT_EQ(s.cy, 480);
  const std::uint32_t white = 0xFFFFFFFF;
  const std::uint32_t black = pm::core::ColorToRgb(CLR_BLACK, white);
  const std::uint32_t grey = pm::core::ColorToRgb(CLR_PALEGRAY, white);
  const std::uint32_t blue = pm::core::ColorToRgb(CLR_DARKBLUE, white);
  const std::uint32_t red = pm::core::ColorToRgb(CLR_DARKRED, white);
  // Every word is opaque: a compositor that reads the top byte as alpha
  // shows the plot, not a hole.
  std::size_t clear = 0;
  for (std::uint32_t p : s.pixels) clear += (p >> 24) != 0xFF;
  EXPECT_EQ(clear, 0u);

  EXPECT_EQ(s.At(300, 460), white);  // above the decayed curve
  EXPECT_EQ(s.At(10, 100), white);
  EXPECT_EQ(s.At(10, 240), black);   // zero line, the curve high above
  EXPECT_EQ(s.At(639, 240), black);  // it runs to the right edge
  EXPECT_EQ(s.At(64, 400), grey);    // grid line at one second
  EXPECT_EQ(s.At(64, 240), grey);    // drawn over the zero line
  EXPECT_EQ(s.At(0, 100), grey);     // the grid line at 0 below the curve
  // The first, vertical segment of the curve covers column 0 from the zero
  // line to the top.
  EXPECT_EQ(s.At(0, 240), blue);
  EXPECT_EQ(s.At(0, 479), blue);
  EXPECT_EQ(s.At(80, 94), blue);    // t = 1.25 s
  EXPECT_EQ(s.At(160, 328), blue);  // t = 2.5 s

  // Equal parameters: the Y curve covers the X curve everywhere.
  std::size_t reds = 0;
  for (std::uint32_t p : s.pixels) reds += p == red;
  EXPECT_EQ(reds, 0u);

  // With X turned over, its first segment shows in red below the zero line.
  appState.paramsX.phase = std::numbers::pi;
  PaintAt(640, 480);
  EXPECT_EQ(ClientSurface().At(0, 100), red);
  EXPECT_EQ(ClientSurface().At(0, 300), blue);
}

// ------------------------------------------------------------ the client

TEST_F(MainWndTest, CreationStoresTheClientAndTitlesTheFrame) {
  ASSERT_NE(client, NULLHANDLE);
  EXPECT_EQ(appState.hwndClient, client);
  EXPECT_EQ(pm::core::FrameClient(frame), client);
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(frame, &v));
  EXPECT_EQ(v.text, "vibrelo - Vibrelo");
  EXPECT_EQ(v.frameFlags, 0x8C3Fu);
  EXPECT_TRUE(WinIsWindowVisible(frame));
  ASSERT_TRUE(pm::core::QueryWindow(client, &v));
  EXPECT_EQ(v.className, "Dorvan");
}

TEST_F(MainWndTest, UnknownCommandsDoNothing) {
  driver->Pump();
  const std::size_t windows = pm::core::LiveWindowCount();
  const int paints = driver->paintsEnded;
  for (USHORT id : {USHORT{0}, USHORT{1}, USHORT{2}, USHORT{7}, USHORT{8}, USHORT{256}, USHORT{0xFFFF}}) {
    SCOPED_TRACE(id);
    const MRESULT r = WinSendMsg(client, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_EQ(LONGFROMMR(r), 0u);
    EXPECT_EQ(pm::core::QueuedMessageCount(), 0u) << "no quit, nothing posted";
    EXPECT_EQ(pm::core::LiveWindowCount(), windows);
    EXPECT_EQ(appState.hwndParmsDlg, NULLHANDLE);
    EXPECT_EQ(appState.hwndAnimDlg, NULLHANDLE);
    driver->Pump();
    EXPECT_EQ(driver->paintsEnded, paints);
  }
}

TEST_F(MainWndTest, CommandIdIsTheLowHalfOnly) {
  // The high half of the first parameter and the source are not looked at.
  WinSendMsg(client, WM_COMMAND, MPFROM2SHORT(IDM_PARMS, 0xFFFF), MPFROM2SHORT(CMDSRC_ACCELERATOR, TRUE));
  EXPECT_NE(appState.hwndParmsDlg, NULLHANDLE);
  // A set high half does not hide the id either.
  const HWND first = appState.hwndParmsDlg;
  WinSendMsg(client, WM_COMMAND, MPFROMLONG(0x00010003u), nullptr);
  EXPECT_NE(appState.hwndParmsDlg, first);
}

TEST_F(MainWndTest, ExitWithNoDialogEverOpenedEndsTheLoop) {
  driver->Pump();
  ASSERT_EQ(appState.hwndAnimDlg, NULLHANDLE);
  ASSERT_EQ(appState.hwndParmsDlg, NULLHANDLE);
  const MRESULT r = WinSendMsg(client, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  EXPECT_EQ(LONGFROMMR(r), 0u);
  EXPECT_EQ(pm::core::QueuedMessageCount(), 1u);
  QMSG m{};
  EXPECT_FALSE(WinGetMsg(appState.hab, &m, NULLHANDLE, 0, 0));
  EXPECT_EQ(m.msg, WM_QUIT);
  // The client asks for the end; the windows stay until the teardown.
  EXPECT_TRUE(WinIsWindow(appState.hab, frame));
  EXPECT_TRUE(WinIsWindow(appState.hab, client));
}

TEST_F(MainWndTest, ClientCloseGoesToTheDefaultAndPostsQuit) {
  driver->Pump();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, WM_CLOSE, nullptr, nullptr)), 0u);
  EXPECT_EQ(pm::core::QueuedMessageCount(), 1u);
  EXPECT_FALSE(pm::core::PumpReady());
}

// What the About command showed, and how it ended.
struct AboutRun {
  bool found = false;
  std::string title, line1, line2, line3, button;
  HWND dialog = NULLHANDLE, owner = NULLHANDLE, parent = NULLHANDLE;
  ULONG frameFlags = 1;
  bool parmsOpenedMeanwhile = false;
  MRESULT result = MRFROMLONG(1);
  bool starved = false;
};

// Runs the About command with the user acting from inside the box's loop:
// look at the box, try F6 on the main window, then press "~Thanks!" by
// `press`.
AboutRun RunAbout(HeadlessDriver& driver, HWND frame, HWND client,
                  const std::function<void(HeadlessDriver&, HWND)>& press) {
  AboutRun seen;
  driver.onIdle = [&](HeadlessDriver& d) {
    if (seen.dialog) return false;  // once only: never loop on a box that stays up
    for (HWND h : pm::core::TopLevelWindows()) {
      pm::WindowView v;
      if (pm::core::QueryWindow(h, &v) && v.kind == pm::WindowKind::Dialog && v.id == IDD_ABOUT)
        seen.dialog = h;
    }
    if (!seen.dialog) return false;
    seen.found = true;
    pm::WindowView v;
    pm::core::QueryWindow(seen.dialog, &v);
    seen.title = std::string(v.text);
    seen.owner = v.owner;
    seen.parent = v.parent;
    seen.frameFlags = v.frameFlags;
    auto text = [&](USHORT id) {
      pm::WindowView item;
      return pm::core::QueryWindow(WinWindowFromID(seen.dialog, id), &item) ? std::string(item.text)
                                                                            : "<none>";
    };
    seen.line1 = text(IDC_ABOUT_TITLE);
    seen.line2 = text(IDC_ABOUT_COPYRIGHT);
    seen.line3 = text(IDC_ABOUT_CREDIT);
    seen.button = text(IDC_ABOUT_THANKS);
    // The main window takes no input while the box is up.
    d.PressKey(frame, VK_F6);
    seen.parmsOpenedMeanwhile = appState.hwndParmsDlg != NULLHANDLE;
    press(d, WinWindowFromID(seen.dialog, IDC_ABOUT_THANKS));
    return true;
  };
  seen.result = WinSendMsg(client, WM_COMMAND, MPFROMSHORT(IDM_ABOUT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  driver.onIdle = nullptr;
  seen.starved = driver.starved;
  return seen;
}

TEST_F(MainWndTest, AboutRunsModallyUntilThanksDismissesIt) {
  driver->Pump();
  // The click as a screen driver reports it: the box's own loop takes it.
  const AboutRun seen = RunAbout(*driver, frame, client,
                                 [](HeadlessDriver&, HWND thanks) { pm::core::InputButtonClicked(thanks); });

  EXPECT_EQ(LONGFROMMR(seen.result), 0u);
  ASSERT_TRUE(seen.found);
  EXPECT_FALSE(seen.starved) << "the box was not dismissed by its button";
  EXPECT_EQ(seen.title, "");
  EXPECT_EQ(seen.frameFlags, 0u);
  EXPECT_EQ(seen.owner, client);
  EXPECT_EQ(seen.parent, HWND_DESKTOP);
  EXPECT_EQ(seen.line1, "Vibrelo");
  EXPECT_NE(seen.line2.find("(C)"), std::string::npos) << seen.line2;
  EXPECT_FALSE(seen.line3.empty());
  EXPECT_NE(seen.line3, "<none>");
  EXPECT_EQ(seen.button, "~Thanks!");
  EXPECT_FALSE(seen.parmsOpenedMeanwhile);
  // Gone once the command returns, and the run goes on.
  EXPECT_FALSE(WinIsWindow(appState.hab, seen.dialog));
  EXPECT_EQ(pm::core::QueuedMessageCount(), 0u);
  EXPECT_TRUE(pm::core::PumpReady());
}

// A click made while the box's own loop waits is delivered by that loop,
// which then returns from the About command.
TEST_F(MainWndTest, AboutThanksClickedThroughTheDriverFromIdleReturns) {
  driver->Pump();
  const AboutRun seen =
      RunAbout(*driver, frame, client, [](HeadlessDriver& d, HWND thanks) { d.Click(thanks); });
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(LONGFROMMR(seen.result), 0u);
  EXPECT_FALSE(seen.starved) << "the box's loop never saw its dismissal";
  EXPECT_FALSE(WinIsWindow(appState.hab, seen.dialog));
  EXPECT_TRUE(pm::core::PumpReady()) << "the run must go on after the About box";
}

TEST_F(MainWndTest, ParmsAndAnimateLoadANewDialogEachTime) {
  driver->Pump();
  struct Kind {
    USHORT command;
    HWND AppState::*field;
    USHORT templateId;
  };
  for (const Kind& k : {Kind{IDM_PARMS, &AppState::hwndParmsDlg, IDD_PARMS},
                        Kind{IDM_ANIMATE, &AppState::hwndAnimDlg, IDD_ANIMATE}}) {
    SCOPED_TRACE(k.templateId);
    std::vector<HWND> loaded;
    for (int i = 0; i < 2; ++i) {
      const MRESULT r =
          WinSendMsg(client, WM_COMMAND, MPFROMSHORT(k.command), MPFROM2SHORT(CMDSRC_MENU, FALSE));
      EXPECT_EQ(LONGFROMMR(r), 0u);
      const HWND h = appState.*(k.field);
      pm::WindowView v;
      ASSERT_TRUE(pm::core::QueryWindow(h, &v));
      EXPECT_EQ(v.kind, pm::WindowKind::Dialog);
      EXPECT_EQ(v.id, k.templateId);
      EXPECT_EQ(v.parent, HWND_DESKTOP);
      EXPECT_EQ(v.owner, client);
      EXPECT_TRUE(WinIsWindowVisible(h));
      for (HWND old : loaded) EXPECT_NE(h, old);
      loaded.push_back(h);
      driver->Pump();
    }
    for (HWND h : loaded) EXPECT_TRUE(WinIsWindowVisible(h)) << "the earlier one stays";
  }
}

TEST_F(MainWndTest, ExitClosesOnlyTheNewestParmsDialog) {
  driver->Pump();
  driver->PressKey(frame, VK_F6);
  const HWND first = appState.hwndParmsDlg;
  driver->PressKey(frame, VK_F6);
  const HWND second = appState.hwndParmsDlg;
  ASSERT_NE(first, NULLHANDLE);
  ASSERT_NE(second, first);
  ASSERT_TRUE(WinIsWindowVisible(first));
  ASSERT_TRUE(WinIsWindowVisible(second));

  const AxisParams before = appState.paramsX;
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
  EXPECT_FALSE(WinIsWindowVisible(second));
  EXPECT_TRUE(WinIsWindowVisible(first));
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(first, &v));
  EXPECT_FALSE(v.dismissed);
  EXPECT_EQ(appState.hwndParmsDlg, second) << "the field keeps naming it";
  EXPECT_EQ(std::memcmp(&appState.paramsX, &before, sizeof before), 0);
  EXPECT_FALSE(pm::core::PumpReady()) << "the run ends";
}

TEST_F(MainWndTest, ExitStopsARunningAnimationAndLeavesItsDialogOpen) {
  driver->Pump();
  driver->PressKey(frame, VK_F5);
  const HWND anim = appState.hwndAnimDlg;
  ASSERT_NE(anim, NULLHANDLE);
  driver->Click(WinWindowFromID(anim, IDC_ANIM_PLAY));
  ASSERT_EQ(pm::core::ActiveTimerCount(), 1u);
  driver->AdvanceTime(200);

  driver->PressKey(frame, VK_F3);
  EXPECT_EQ(pm::core::ActiveTimerCount(), 0u);
  EXPECT_TRUE(WinIsWindowVisible(anim));
  EXPECT_FALSE(pm::core::PumpReady());
}

TEST_F(MainWndTest, MenuAndKeysReachTheClient) {
  driver->Pump();
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(frame, &v));
  ASSERT_NE(v.menu, nullptr);
  const MENUDEF& menu = *v.menu;
  EXPECT_EQ(menu.id, ID_MAINWND);
  ASSERT_EQ(menu.count, 3u);
  EXPECT_STREQ(menu.items[0].text, "~File");
  EXPECT_EQ(menu.items[0].style, MIS_SUBMENU | MIS_TEXT);
  EXPECT_EQ(menu.items[0].id, IDM_FILE);
  ASSERT_EQ(menu.items[0].submenuCount, 3u);
  const MENUITEMDEF* file = menu.items[0].submenu;
  EXPECT_STREQ(file[0].text, "E~xit\tF3");
  EXPECT_EQ(file[0].style, MIS_TEXT);
  EXPECT_EQ(file[0].id, IDM_EXIT);
  EXPECT_EQ(file[1].text, nullptr);
  EXPECT_EQ(file[1].style, MIS_SEPARATOR);
  EXPECT_EQ(file[1].attribute, MIA_DISABLED);
  EXPECT_EQ(file[1].id, 0xFFFF);
  EXPECT_STREQ(file[2].text, "A~bout");
  EXPECT_EQ(file[2].id, IDM_ABOUT);
  EXPECT_STREQ(menu.items[1].text, "F5=~Animate");
  EXPECT_EQ(menu.items[1].style, MIS_TEXT);
  EXPECT_EQ(menu.items[1].id, IDM_ANIMATE);
  EXPECT_STREQ(menu.items[2].text, "F6=~Parms");
  EXPECT_EQ(menu.items[2].style, MIS_TEXT);
  EXPECT_EQ(menu.items[2].id, IDM_PARMS);

  // The action-bar commands and the keys open dialogs; shifted keys do not.
  driver->ChooseMenu(frame, IDM_PARMS);
  EXPECT_NE(appState.hwndParmsDlg, NULLHANDLE);
  driver->ChooseMenu(frame, IDM_ANIMATE);
  EXPECT_NE(appState.hwndAnimDlg, NULLHANDLE);
  const HWND parms = appState.hwndParmsDlg, anim = appState.hwndAnimDlg;
  driver->PressKey(frame, VK_F6, KC_SHIFT);
  driver->PressKey(frame, VK_F5, KC_CTRL);
  EXPECT_EQ(appState.hwndParmsDlg, parms);
  EXPECT_EQ(appState.hwndAnimDlg, anim);
  driver->PressKey(frame, VK_F6);
  driver->PressKey(frame, VK_F5);
  EXPECT_NE(appState.hwndParmsDlg, parms);
  EXPECT_NE(appState.hwndAnimDlg, anim);
  EXPECT_TRUE(pm::core::PumpReady());
  driver->ChooseMenu(frame, IDM_EXIT);
  EXPECT_FALSE(pm::core::PumpReady());
}

TEST_F(MainWndTest, MainWindowKeysWorkInTheModelessDialogsButNotInTheAboutBox) {
  driver->Pump();
  driver->PressKey(frame, VK_F5);
  const HWND anim = appState.hwndAnimDlg;
  driver->PressKey(anim, VK_F6);  // the focus is on the dialog's play button
  const HWND parms = appState.hwndParmsDlg;
  ASSERT_NE(parms, NULLHANDLE);
  driver->PressKey(parms, VK_F5);
  EXPECT_NE(appState.hwndAnimDlg, anim);

  // In the modal About box F3 is its own: the box stays and the run goes on.
  bool pressed = false;
  driver->onIdle = [&](HeadlessDriver& d) {
    for (HWND h : pm::core::TopLevelWindows()) {
      pm::WindowView v;
      if (!pm::core::QueryWindow(h, &v) || v.id != IDD_ABOUT) continue;
      if (!pressed) {
        d.PressKey(h, VK_F3);
        pressed = true;
      } else {
        d.Click(WinWindowFromID(h, IDC_ABOUT_THANKS));
      }
      return true;
    }
    return false;
  };
  driver->ChooseMenu(frame, IDM_ABOUT);
  driver->onIdle = nullptr;
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(pm::core::PumpReady());

  driver->PressKey(parms, VK_F3);
  EXPECT_FALSE(pm::core::PumpReady());
}

// What the user typed while the program was busy is routed when the loop
// takes it: to the window that has the focus then.
TEST_F(MainWndTest, TypeAheadMeetsTheWindowsItOpened) {
  driver->Pump();
  const auto aboutBoxes = [] {
    int n = 0;
    for (HWND h : pm::core::TopLevelWindows()) {
      pm::WindowView v;
      if (pm::core::QueryWindow(h, &v) && v.id == IDD_ABOUT) ++n;
    }
    return n;
  };
  int mostBoxes = 0;
  driver->onIdle = [&](HeadlessDriver&) {
    mostBoxes = std::max(mostBoxes, aboutBoxes());
    return false;
  };

  // Alt+F, B twice (the menu bar reports the command), then Esc and F6, all
  // at the main window: one box opens, takes the second About and the Esc,
  // and F6 then opens the parameters dialog.
  pm::core::InputMenuCommand(frame, IDM_ABOUT);
  pm::core::InputMenuCommand(frame, IDM_ABOUT);
  for (USHORT vk : {VK_ESC, VK_F6}) {
    pm::core::InputKey(frame, vk, 0, 0);
    pm::core::InputKey(frame, vk, 0, KC_KEYUP);
  }
  driver->Pump();
  EXPECT_FALSE(driver->starved) << "a box stayed up";
  EXPECT_LE(mostBoxes, 1);
  EXPECT_EQ(aboutBoxes(), 0);
  const HWND parms = appState.hwndParmsDlg;
  ASSERT_NE(parms, NULLHANDLE);
  EXPECT_TRUE(WinIsWindowVisible(parms));

  // F5 then Tab at the main window: the Tab moves the focus in the dialog
  // that F5 opened, from its first button to the next.
  pm::core::InputKey(frame, VK_F5, 0, 0);
  pm::core::InputKey(frame, VK_TAB, 0, 0);
  driver->Pump();
  const HWND anim = appState.hwndAnimDlg;
  ASSERT_NE(anim, NULLHANDLE);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(focus, &v));
  EXPECT_EQ(v.parent, anim);
  EXPECT_NE(focus, WinWindowFromID(anim, IDC_ANIM_PLAY));
  driver->onIdle = nullptr;
  EXPECT_TRUE(pm::core::PumpReady());
}

TEST_F(MainWndTest, EveryResizeRepaintsTheWholeClientForItsSize) {
  driver->Pump();
  struct Size {
    LONG cx, cy;
    std::map<LONG, LONG> curve;  // column -> y of both curves
  };
  // 800 x 600: t = 1.25 s at column 100, 300 - 300 e^-0.5 = 118.04. At the
  // zero crossings of columns 150, 250 and 550 (t = 1.875, 3.125, 6.875 s)
  // the time summed column by column lies just off the crossing (1.8749999
  // 999999953, 3.1250000000000107, 6.875000000000064), which puts the curve
  // a hair below, below and above the zero line: 299, 299 and 300, where a
  // time counted as x times 0.0125 would give 300, 300 and 299.
  const Size sizes[] = {{500, 300, {{0, 300}, {499, 152}}},
                        {800, 600, {{0, 600}, {100, 118}, {150, 299}, {250, 299}, {550, 300}, {799, 305}}},
                        {640, 480, {{0, 480}, {80, 94}, {639, 244}}},
                        {3, 2, {{0, 2}}},
                        {640, 480, {{0, 480}, {80, 94}, {639, 244}}}};
  for (const Size& size : sizes) {
    const LONG cx = size.cx, cy = size.cy;
    SCOPED_TRACE(std::to_string(cx) + "x" + std::to_string(cy));
    const int paints = driver->paintsEnded;
    const Trace trace = PaintAt(cx, cy);
    EXPECT_EQ(driver->paintsEnded, paints + 1);
    const PlotRead plot = ReadPlot(trace, cx, cy);
    ASSERT_EQ(plot.fault, "");
    for (const auto& [x, y] : size.curve)
      EXPECT_EQ(plot.ys.at(static_cast<std::size_t>(x)), y) << "column " << x;
    if (cx == 640) {
      EXPECT_EQ(Diff(Strs(trace), GoldenPaint640x480()), "");
    }
    const pm::Surface& s = ClientSurface();
    EXPECT_EQ(s.cx, cx);
    EXPECT_EQ(s.cy, cy);
    // The erase left no trace of an earlier, larger picture: the top right
    // corner is background or grid, never curve.
    EXPECT_NE(s.At(cx - 1, cy - 1), pm::core::ColorToRgb(CLR_DARKBLUE, 0xFFFFFF));
  }
}

// A client too large for memory is left blank and the program runs on: the
// plot is drawn for the window's size onto an empty surface, nothing is
// shown of it, and the next size that fits shows the plot again.
TEST_F(MainWndTest, ClientTooLargeForMemoryStaysBlankAndTheProgramRunsOn) {
  driver->Pump();
  const std::vector<std::uint32_t> first = ClientSurface().pixels;
  pm::core::SetSurfaceLimitForTests(1000 * 1000);
  const int paints = driver->paintsEnded;
  const Trace trace = PaintAt(20000, 20000);
  // Drawn all the same, for its size: 2,000 pixels a second.
  const PlotRead plot = ReadPlot(trace, 20000, 20000);
  ASSERT_EQ(plot.fault, "");
  EXPECT_EQ(plot.grid, Every(2000, 20000));
  EXPECT_EQ(plot.ys.at(0), 20000);
  EXPECT_EQ(plot.ys.at(2000), 4576);   // t = 1 s: 10000 (1 + e^-0.4 cos(0.8 pi)) = 4576.96
  EXPECT_EQ(plot.ys.at(4000), 11388);  // t = 2 s: 10000 (1 + e^-0.8 cos(1.6 pi)) = 11388.5
  EXPECT_EQ(ClientSurface().cx, 0);
  EXPECT_EQ(ClientSurface().cy, 0);
  EXPECT_EQ(driver->paintsEnded, paints);

  driver->PressKey(frame, VK_F6);
  EXPECT_NE(appState.hwndParmsDlg, NULLHANDLE) << "the program no longer answers";

  PaintAt(640, 480);
  EXPECT_EQ(driver->paintsEnded, paints + 1);
  EXPECT_EQ(ClientSurface().pixels, first);
}

// ------------------------------------------------------------ start-up

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    driver = &HeadlessDriver::Install();
  }
  void TearDown() override {
    pm::core::SetGpiTrace(nullptr);
    ResetProgramState();
    pm::core::SetDriverFactory(nullptr);
  }

  static HWND MainFrame() {
    for (HWND h : pm::core::TopLevelWindows()) {
      pm::WindowView v;
      if (pm::core::QueryWindow(h, &v) && v.kind == pm::WindowKind::Frame) return h;
    }
    return NULLHANDLE;
  }

  HeadlessDriver* driver = nullptr;
};

TEST_F(StartupTest, RunsUntilF3AndReturnsZero) {
  struct Seen {
    std::string title;
    RECTL rect{};
    int paints = 0;
    std::uint32_t topLeft = 0;
    const MENUDEF* menu = nullptr;
    ULONG frameFlags = 0;
    bool visible = false;
    OscillatorTerms termsX{};
  } seen;
  int idles = 0;
  driver->onIdle = [&](HeadlessDriver& d) {
    if (idles++ > 0) return false;  // F3 must have ended the run by now
    const HWND frame = MainFrame();
    const HWND client = pm::core::FrameClient(frame);
    pm::WindowView v;
    if (!pm::core::QueryWindow(frame, &v)) return false;
    seen.title = std::string(v.text);
    seen.menu = v.menu;
    seen.frameFlags = v.frameFlags;
    seen.visible = v.visible;
    WinQueryWindowRect(client, &seen.rect);
    seen.paints = d.paintsEnded;
    if (pm::core::QueryWindow(client, &v) && v.surface && v.surface->cx > 0)
      seen.topLeft = v.surface->At(0, v.surface->cy - 1);
    seen.termsX = appState.termsX;
    d.PressKey(frame, VK_F3);
    return true;
  };
  EXPECT_EQ(AppMain(), 0);
  EXPECT_FALSE(driver->starved) << "F3 did not end the run";
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(driver->shutdowns, 1);
  EXPECT_EQ(pm::core::LiveWindowCount(), 0u);

  EXPECT_EQ(seen.title, "vibrelo - Vibrelo");
  EXPECT_TRUE(seen.visible);
  EXPECT_EQ(seen.frameFlags, kMainFrameFlags);
  EXPECT_EQ(seen.rect.xRight, 640);
  EXPECT_EQ(seen.rect.yTop, 480);
  EXPECT_GE(seen.paints, 1) << "the client was painted before the loop waited";
  EXPECT_EQ(seen.topLeft, pm::core::ColorToRgb(CLR_DARKBLUE, 0xFFFFFF));
  EXPECT_EQ(seen.termsX.omega, kTwoPi / 2.5);
  ASSERT_NE(seen.menu, nullptr);
  EXPECT_EQ(seen.menu->id, ID_MAINWND);
  ASSERT_EQ(seen.menu->count, 3u);
  EXPECT_STREQ(seen.menu->items[0].text, "~File");
  ASSERT_EQ(seen.menu->items[0].submenuCount, 3u);
  EXPECT_STREQ(seen.menu->items[0].submenu[0].text, "E~xit\tF3");
  EXPECT_EQ(seen.menu->items[0].submenu[1].style, MIS_SEPARATOR);
  EXPECT_STREQ(seen.menu->items[0].submenu[2].text, "A~bout");
  EXPECT_STREQ(seen.menu->items[1].text, "F5=~Animate");
  EXPECT_STREQ(seen.menu->items[2].text, "F6=~Parms");
}

TEST_F(StartupTest, DefaultsAreSetBeforeTheWindowSystemStarts) {
  AxisParams atInitX{}, atInitY{};
  HAB habAtInit = 99;
  bool made = false;
  pm::core::SetDriver(nullptr);
  pm::core::SetDriverFactory([&]() -> std::unique_ptr<pm::Driver> {
    made = true;
    atInitX = appState.paramsX;
    atInitY = appState.paramsY;
    habAtInit = appState.hab;
    auto d = std::make_unique<HeadlessDriver>();
    d->onIdle = [](HeadlessDriver& hd) {
      const HWND frame = MainFrame();
      if (!frame) return false;
      hd.PressKey(frame, VK_F3);
      return true;
    };
    driver = d.get();
    return d;
  });
  EXPECT_EQ(AppMain(), 0);
  ASSERT_TRUE(made);
  EXPECT_FALSE(driver->starved);
  const AxisParams def = kDefaults;
  EXPECT_EQ(std::memcmp(&atInitX, &def, sizeof def), 0);
  EXPECT_EQ(std::memcmp(&atInitY, &def, sizeof def), 0);
  EXPECT_EQ(habAtInit, 0u) << "the window system came first";
}

TEST_F(StartupTest, ClosingTheMainWindowEndsTheRunToo) {
  int idles = 0;
  driver->onIdle = [&](HeadlessDriver& d) {
    if (idles++ > 0) return false;
    d.Close(MainFrame());
    return true;
  };
  EXPECT_EQ(AppMain(), 0);
  EXPECT_FALSE(driver->starved) << "the close request did not end the run";
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(driver->shutdowns, 1);
}

TEST_F(StartupTest, TheRunRegistersBothClassesResizesAndShowsAbout) {
  // One scripted session: resize, open the animation dialog, look at the
  // About box and leave through the menu.
  int step = 0;
  Trace trace;
  struct Seen {
    LONG surfaceCx = 0, surfaceCy = 0;
    std::map<LONG, LONG> curve;
    std::string animClass;
    LONG animWidth = 0;
    std::string aboutLine;
    bool aboutGone = false;
  } seen;
  // Actions taken while the loop waits are delivered by that loop, so each
  // step looks at what the previous one caused.
  driver->onIdle = [&](HeadlessDriver& d) {
    const HWND frame = MainFrame();
    switch (step++) {
      case 0:
        pm::core::SetGpiTrace(&trace);
        d.Resize(frame, 500, 300);
        return true;
      case 1: {
        pm::core::SetGpiTrace(nullptr);
        pm::WindowView v;
        pm::core::QueryWindow(pm::core::FrameClient(frame), &v);
        seen.surfaceCx = v.surface->cx;
        seen.surfaceCy = v.surface->cy;
        seen.curve = CurveYs(trace, CLR_DARKBLUE);
        d.PressKey(frame, VK_F5);
        return true;
      }
      case 2: {
        pm::WindowView v;
        if (pm::core::QueryWindow(WinWindowFromID(appState.hwndAnimDlg, IDC_ANIM_VIEW), &v))
          seen.animClass = std::string(v.className);
        seen.animWidth = dorvanAnimState.rclBounds.xRight;  // its WM_CREATE ran
        d.ChooseMenu(frame, IDM_ABOUT);
        return true;
      }
      case 3:  // inside the About box's own loop
        for (HWND h : pm::core::TopLevelWindows()) {
          pm::WindowView v;
          if (pm::core::QueryWindow(h, &v) && v.kind == pm::WindowKind::Dialog && v.id == IDD_ABOUT) {
            pm::WindowView item;
            pm::core::QueryWindow(WinWindowFromID(h, IDC_ABOUT_TITLE), &item);
            seen.aboutLine = std::string(item.text);
            d.Click(WinWindowFromID(h, IDC_ABOUT_THANKS));
            return true;
          }
        }
        return false;
      case 4:
        seen.aboutGone = true;
        for (HWND h : pm::core::TopLevelWindows()) {
          pm::WindowView v;
          if (pm::core::QueryWindow(h, &v) && v.id == IDD_ABOUT) seen.aboutGone = false;
        }
        d.ChooseMenu(frame, IDM_EXIT);
        return true;
      default:
        return false;
    }
  };
  EXPECT_EQ(AppMain(), 0);
  EXPECT_FALSE(driver->starved);
  EXPECT_EQ(step, 5);

  EXPECT_EQ(seen.surfaceCx, 500);
  EXPECT_EQ(seen.surfaceCy, 300);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front().op, GpiCall::Erase);
  const PlotRead plot = ReadPlot(trace, 500, 300);
  EXPECT_EQ(plot.fault, "");
  EXPECT_EQ(plot.grid, Every(50, 500));
  EXPECT_EQ(seen.curve.at(0), 300);
  EXPECT_EQ(seen.curve.at(499), 152);
  EXPECT_EQ(seen.animClass, "DorvanAnim");
  EXPECT_GT(seen.animWidth, 0);
  EXPECT_EQ(seen.aboutLine, "Vibrelo");
  EXPECT_TRUE(seen.aboutGone);
}

}  // namespace
