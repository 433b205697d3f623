// SPDX-License-Identifier: MIT
// The plot's drawing calls read back: against the order in which the plot
// draws, as the lines they leave, and the one whole sequence of the
// defaults at 640 x 480 spelled out from the fixed picture.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/pmwin.h"
#include "tests/support/golden.h"
#include "tests/support/gpi_calls.h"

namespace plot_read {

using namespace gpi_calls;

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

inline PlotRead ReadPlot(const Trace& trace, LONG W, LONG H, bool erased = true) {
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
inline std::vector<LONG> Every(LONG step, LONG end) {
  std::vector<LONG> xs;
  for (LONG x = 0; x < end; x += step) xs.push_back(x);
  return xs;
}

// The one whole sequence spelled out: the defaults in a 640 x 480 client,
// the curves from the fixed picture of them.
inline std::vector<std::string> GoldenPaint640x480() {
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

inline std::vector<LONG> GoldenCurve() {
  return std::vector<LONG>(std::begin(kDefaultCurve640x480), std::end(kDefaultCurve640x480));
}

struct Segment {
  LONG color;
  POINTL from, to;
};

// Replays the calls: every line with the colour and position it was drawn
// with.
inline std::vector<Segment> Segments(const Trace& trace) {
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
inline std::map<LONG, LONG> CurveYs(const Trace& trace, LONG color) {
  std::map<LONG, LONG> ys;
  for (const Segment& s : Segments(trace))
    if (s.color == color) ys[s.to.x] = s.to.y;
  return ys;
}

inline std::vector<LONG> GridXs(const Trace& trace) {
  std::vector<LONG> xs;
  for (const Segment& s : Segments(trace))
    if (s.color == CLR_PALEGRAY) xs.push_back(s.to.x);
  return xs;
}

// Each segment of a curve either goes on from the curve's previous point in
// the column before, or, after a gap, starts on its own point; none spans
// a gap. Empty when that holds.
inline std::string ChainFault(const Trace& trace, LONG color, LONG M) {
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

}  // namespace plot_read
