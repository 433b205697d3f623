// SPDX-License-Identifier: MIT
#include "mainwnd/plot.h"

#include <cmath>

#include "model/oscillator.h"
#include "shared/coordinate.h"
#include "shared/readout.h"
#include "shared/texts.h"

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
  // TRANSLATORS: a share of an amplitude: %1 is a number of percent.
  if (p >= 0.95) return Fill(PmText("%1 %"), {std::to_string(static_cast<long long>(std::llround(p)))});
  // Tenths, in the read-out form (the language's decimal sign) cut to its
  // first decimal: " 0.6000" is "0.6".
  const auto tenths = [](double value) {
    std::string text = ReadoutText(value);
    text.erase(0, text.find_first_not_of(' '));
    text.resize(text.size() - 3);
    return text;
  };
  if (p >= 0.095) return Fill(PmText("%1 %"), {tenths(static_cast<double>(std::llround(p * 10.0)) / 10.0)});
  return Fill(PmText("less than %1 %"), {tenths(0.1)});
}

std::string Seconds(double t) {
  if (std::isfinite(t) && t == std::floor(t) && std::fabs(t) < 1e9) {
    const auto whole = static_cast<long long>(t);
    // TRANSLATORS: a whole number of seconds, %1.
    return Fill(PmTextN("%1 second", "%1 seconds", static_cast<ULONG>(std::llabs(whole) % 1000000)),
                {std::to_string(whole)});
  }
  return SpokenDouble(t, "seconds");
}

// How an axis moves over `span` seconds, in a few words: how often it
// swings (and from which phase, when not from the top) and how far its swing
// decays, by the envelope of the one formula of motion.
std::string Motion(const OscillatorTerms& t, double span) {
  // TRANSLATORS: the plot's description is one sentence, "Over 10 seconds,
  // the X axis (dark red) <how it moves>; the Y axis (dark blue) <how it
  // moves>." These are the ways an axis moves.
  if (!std::isfinite(t.omega)) return PmText("is not defined, as its period is 0");
  const double rate = t.damping / (t.mass * 2.0);
  if (std::isnan(rate)) return PmText("is not defined, as its mass and damping are 0");
  // TRANSLATORS: %1 is a time ("2 seconds").
  std::string swing = Fill(PmText("swings every %1"), {Seconds(t.period)});
  // TRANSLATORS: %1 is how it swings ("swings every 2 seconds"), %2 an angle ("0.5000 radians").
  if (t.phase != 0.0)
    swing = Fill(PmText("%1 from a phase of %2"), {swing, SpokenDouble(t.phase, "radians")});
  const double share = std::exp(-rate * span);
  // TRANSLATORS: %1 is how it swings ("swings every 2 seconds").
  if (share >= 1.0) return Fill(PmText("%1 and keeps its whole amplitude"), {swing});
  if (share == 0.0) return Fill(PmText("%1 and dies away"), {swing});
  // TRANSLATORS: %1 is how it swings, %2 a share ("37 %").
  return Fill(PmText("%1 and decays to %2 of its amplitude"), {swing, Percent(share)});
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
  const std::string y = SameCurve(axes.termsX, axes.termsY) ? PmText("is the same curve, drawn over it")
                                                            : Motion(axes.termsY, span);
  // TRANSLATORS: %1 is the plot's time span ("10 seconds"), %2 and %3 how
  // each axis moves ("swings every 2 seconds and dies away").
  return Fill(PmText("Over %1, the X axis (dark red) %2; the Y axis (dark blue) %3."),
              {Seconds(span), Motion(axes.termsX, span), y});
}
