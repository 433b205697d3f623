// SPDX-License-Identifier: MIT
#include "mainwnd/plot.h"

#include <cmath>

#include "model/oscillator.h"
#include "shared/coordinate.h"
#include "shared/readout.h"

namespace {

// One curve's chain of segments: each column adds a line from the previous
// point; a column that cannot be drawn breaks the chain, and the next
// drawable point starts it again with a move.
struct Curve {
  POINTL prev;
  bool joined;

  void Column(HPS hps, LONG color, const OscillatorTerms& terms, double t, LONG x, double scale, LONG mid) {
    LONG y;
    if (!ToCoordinate(Displacement(terms, t) * scale + static_cast<double>(mid), &y)) {
      joined = false;
      return;
    }
    const POINTL pt{x, y};
    GpiMove(hps, joined ? &prev : &pt);
    GpiSetColor(hps, color);
    GpiLine(hps, &pt);
    prev = pt;
    joined = true;
  }
};

}  // namespace

void PaintPlot(HPS hps, HWND hwnd, const AxesModel& axes) {
  RECTL rcl;
  WinQueryWindowRect(hwnd, &rcl);
  const LONG W = rcl.xRight;
  const LONG H = rcl.yTop;

  // The terms were derived when the parameters were set (SetAxes).
  const AxisParams& px = axes.x;

  // Both curves take the X axis's amplitude and time span
  // (PlotTest.BothCurvesUseTheXAxisScaleAndSpan).
  const LONG M = H / 2;
  const double S = static_cast<double>(M) / px.amplitude;
  const double dt = px.timeSpan / static_cast<double>(W);

  // Zero line, one pixel past the last curve column
  // (PlotTest.DefaultsIn640x480DrawTheWholeSequence).
  GpiSetColor(hps, CLR_BLACK);
  POINTL pt{0, M};
  GpiMove(hps, &pt);
  pt = POINTL{W, M};
  GpiLine(hps, &pt);

  // One grid line a second. Each step adds the pixels per second to the
  // last whole position and truncates; a step below one pixel still moves
  // on by one, so the loop always ends.
  GpiSetColor(hps, CLR_PALEGRAY);
  const double step = static_cast<double>(W) / px.timeSpan;
  for (LONG x = 0; x < W;) {
    pt = POINTL{x, 0};
    GpiMove(hps, &pt);
    pt = POINTL{x, H};
    GpiLine(hps, &pt);
    LONG next;
    if (!ToCoordinate(step + static_cast<double>(x), &next)) break;  // beyond any width
    x = next > x ? next : x + 1;
  }

  // Both curves, column by column, the Y segment over the X segment.
  Curve cx{POINTL{0, M}, true};
  Curve cy{POINTL{0, M}, true};
  double t = 0.0;
  for (LONG x = 0; x < W; ++x) {
    cx.Column(hps, CLR_DARKRED, axes.termsX, t, x, S, M);
    cy.Column(hps, CLR_DARKBLUE, axes.termsY, t, x, S, M);
    t += dt;
  }
}

namespace {

// A share of the amplitude in whole percent, or finer below 1 %.
std::string Percent(double share) {
  const double p = share * 100.0;
  if (p >= 0.95) return std::to_string(static_cast<long long>(std::llround(p))) + " %";
  if (p >= 0.095) {
    const long long tenths = std::llround(p * 10.0);
    return "0." + std::to_string(tenths % 10) + " %";
  }
  return "less than 0.1 %";
}

std::string Seconds(double t) {
  if (std::isfinite(t) && t == std::floor(t) && std::fabs(t) < 1e9)
    return std::to_string(static_cast<long long>(t)) + " seconds";
  return SpokenDouble(t, "seconds");
}

// How an axis moves over `span` seconds, in a few words: how often it
// swings (and from which phase, when not from the top) and how far its swing
// decays, by the envelope of the one formula of motion.
std::string Motion(const OscillatorTerms& t, double span) {
  if (!std::isfinite(t.omega)) return "is not defined, as its period is 0";
  const double rate = t.damping / (t.mass * 2.0);
  if (std::isnan(rate)) return "is not defined, as its mass and damping are 0";
  std::string swing = "swings every " + Seconds(t.period);
  if (t.phase != 0.0) swing += " from a phase of " + SpokenDouble(t.phase, "radians");
  const double share = std::exp(-rate * span);
  if (share >= 1.0) return swing + " and keeps its whole amplitude";
  if (share == 0.0) return swing + " and dies away";
  return swing + " and decays to " + Percent(share) + " of its amplitude";
}

bool SameCurve(const OscillatorTerms& a, const OscillatorTerms& b) {
  return a.period == b.period && a.mass == b.mass && a.damping == b.damping && a.phase == b.phase &&
         a.amplitude == b.amplitude;
}

}  // namespace

std::string PlotDescription(const AxesModel& axes) {
  // One sentence, short enough to hear whenever the plot has the focus; each
  // value itself is in the parameters dialog.
  const double span = axes.x.timeSpan;
  const std::string y =
      SameCurve(axes.termsX, axes.termsY) ? "is the same curve, drawn over it" : Motion(axes.termsY, span);
  return "Over " + Seconds(span) + ", the X axis (dark red) " + Motion(axes.termsX, span) +
         "; the Y axis (dark blue) " + y + ".";
}
