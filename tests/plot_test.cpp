// SPDX-License-Identifier: MIT
// The plot on the headless driver: its drawing calls for every size and
// parameter, and the pixels they leave in the client.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <vector>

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
#include "tests/support/plot_read.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_state.h"

namespace {

using namespace plot_read;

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

class PlotTest : public ProgramFixture {};

// The plot says what it shows in one short sentence: how often each axis
// swings and how far it decays by the end of the plot, for every change.
TEST_F(PlotTest, TheDescriptionGivesEachAxisAndItsDecay) {
  driver->Pump();
  EXPECT_EQ(HeardDescription(client),
            "Over 10 seconds, the X axis (dark red) swings every 2.5000 seconds and decays to 2 % of its "
            "amplitude; the Y axis (dark blue) is the same curve, drawn over it.");
  const struct {
    const char* name;
    double period, mass, damping, phase;
    const char* says;
  } cases[] = {
      {"lightly damped", 1.5, 1.0, 0.16, 3.1416,
       "swings every 1.5000 seconds from a phase of 3.1416 radians and decays to 45 % of its amplitude."},
      {"below one percent", 2.5, 1.0, 1.04, 0.0, "decays to 0.6 % of its amplitude."},
      {"heavily damped", 2.5, 1.0, 2.0, 0.0, "decays to less than 0.1 % of its amplitude."},
      {"beyond what a double holds", 2.5, 0.03, 8.0, 0.0, "swings every 2.5000 seconds and dies away."},
      {"undamped", 2.5, 1.0, 0.0, 0.0, "swings every 2.5000 seconds and keeps its whole amplitude."},
      {"no mass", 2.5, 0.0, 0.8, 0.0, "and dies away."},
      {"no mass, no damping", 2.5, 0.0, 0.0, 0.0, "is not defined, as its mass and damping are 0."},
      {"no period", 0.0, 1.0, 0.8, 0.0, "is not defined, as its period is 0."},
      {"whole seconds", 3.0, 1.0, 0.8, 0.0, "swings every 3 seconds and decays to 2 % of its amplitude."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeY([&](AxisParams& a) { a.period = c.period; });
    ChangeY([&](AxisParams& a) { a.mass = c.mass; });
    ChangeY([&](AxisParams& a) { a.damping = c.damping; });
    ChangeY([&](AxisParams& a) { a.phase = c.phase; });
    WinInvalidateRect(client, nullptr, FALSE);
    driver->Pump();
    const std::string heard = HeardDescription(client);
    const std::size_t y = heard.find("; the Y axis (dark blue) ");
    ASSERT_NE(y, std::string::npos) << heard;
    EXPECT_NE(heard.find(c.says, y), std::string::npos) << heard;
    // The X axis is described as it stands.
    EXPECT_EQ(heard.rfind("Over 10 seconds, the X axis (dark red) swings every 2.5000 seconds and decays", 0),
              0u)
        << heard;
  }
}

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
  PaintPlot(hps, client, Axes());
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
    SetX(px);
    SetY(py);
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
  ChangeX([&](AxisParams& a) { a.mass = 0.0; });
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
  ChangeX([&](AxisParams& a) { a.amplitude = std::ldexp(1.0, -25); });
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
  ChangeX([&](AxisParams& a) { a.amplitude = 1.0; });
  EXPECT_EQ(xs, CurveYs(PaintAt(640, 480), CLR_DARKBLUE));
}

TEST_F(PlotTest, PhaseAndDampingShapeOneCurve) {
  // Phase π starts the X curve at the bottom; Y keeps its start at the top.
  ChangeX([&](AxisParams& a) { a.phase = std::numbers::pi; });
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
  SetX(DefaultsWith(&AxisParams::damping, 0.0));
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
  ChangeX([&](AxisParams& a) { a.amplitude = 2.0; });
  ChangeY([&](AxisParams& a) { a.amplitude = 0.5; });
  ChangeY([&](AxisParams& a) { a.timeSpan = 1.0; });
  Trace trace = PaintAt(640, 480);
  EXPECT_EQ(CurveYs(trace, CLR_DARKRED).at(0), 480);
  EXPECT_EQ(CurveYs(trace, CLR_DARKBLUE).at(0), 300);
  EXPECT_EQ(GridXs(trace).size(), 10u);

  // The X time span sets the grid and the time per column for both.
  SetX(DefaultsWith(&AxisParams::timeSpan, 5.0));
  SetY(kDefaults);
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

// The terms follow the parameters from the moment they are set, not from a
// paint: the client's model derives them at creation and at every change,
// and a paint only reads them.
TEST_F(PlotTest, SettingTheParametersDerivesTheTermsAtOnce) {
  EXPECT_EQ(Axes().termsX.period, 2.5) << "derived at the client's creation, before any paint";
  EXPECT_EQ(Axes().termsX.omega, kTwoPi / 2.5);
  EXPECT_EQ(Axes().termsY.damping, 0.8);

  ChangeX([&](AxisParams& a) { a.period = 5.0; });
  ChangeY([&](AxisParams& a) { a.mass = 2.0; });
  EXPECT_EQ(Axes().termsX.period, 5.0) << "with no paint between";
  EXPECT_EQ(Axes().termsX.omega, kTwoPi / 5.0);
  EXPECT_EQ(Axes().termsY.mass, 2.0);
  EXPECT_EQ(Axes().termsY.period, 2.5);

  // A paint changes nothing of the model.
  const AxesModel before = Axes();
  PaintAt(640, 480);
  EXPECT_EQ(std::memcmp(&Axes(), &before, sizeof before), 0);

  // Each term from its own parameter.
  AxesModel m{};
  const AxisParams x{.period = 2.0,
                     .amplitude = 3.0,
                     .mass = 4.0,
                     .spare = 5.0,
                     .damping = 6.0,
                     .phase = 7.0,
                     .timeSpan = 8.0};
  SetAxes(m, x, kDefaults);
  const OscillatorTerms want{.mass = 4.0,
                             .period = 2.0,
                             .omega = kTwoPi / 2.0,
                             .phase = 7.0,
                             .spare = 5.0,
                             .damping = 6.0,
                             .amplitude = 3.0};
  EXPECT_EQ(std::memcmp(&m.termsX, &want, sizeof want), 0);
  EXPECT_EQ(std::memcmp(&m.x, &x, sizeof x), 0);
  EXPECT_EQ(std::memcmp(&m.y, &kDefaults, sizeof kDefaults), 0);
  EXPECT_EQ(m.termsY.omega, kTwoPi / 2.5);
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
  ChangeX([&](AxisParams& a) { a.phase = std::numbers::pi; });
  PaintAt(640, 480);
  EXPECT_EQ(ClientSurface().At(0, 100), red);
  EXPECT_EQ(ClientSurface().At(0, 300), blue);
}

}  // namespace
