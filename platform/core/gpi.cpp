// Drawing into a window's pixel surface: erase, colour, move, line and box,
// in window coordinates (origin lower left, y up), clipped to the surface.
#include <algorithm>
#include <cstdint>

#include "platform/core/core_internal.h"

namespace pm::core {

namespace {

__extension__ typedef __int128 Wide;

inline void Trace(GpiCall::Op op, LONG a, LONG b) {
  if (auto* t = S().trace) t->push_back(GpiCall{op, a, b});
}

inline PresentationSpace* Ps(HPS hps) {
  return reinterpret_cast<PresentationSpace*>(hps);
}

inline void MarkDirty(PresentationSpace& ps, LONG x0, LONG y0, LONG x1, LONG y1) {  // inclusive, clipped
  if (!ps.dirty) {
    ps.dirty = true;
    ps.dirtyX0 = x0;
    ps.dirtyY0 = y0;
    ps.dirtyX1 = x1 + 1;
    ps.dirtyY1 = y1 + 1;
    return;
  }
  ps.dirtyX0 = std::min(ps.dirtyX0, x0);
  ps.dirtyY0 = std::min(ps.dirtyY0, y0);
  ps.dirtyX1 = std::max(ps.dirtyX1, x1 + 1);
  ps.dirtyY1 = std::max(ps.dirtyY1, y1 + 1);
}

inline std::uint32_t* Row(Surface& s, LONG y) {
  return s.pixels.data() + static_cast<std::size_t>(s.cy - 1 - y) * static_cast<std::size_t>(s.cx);
}

// Fills the inclusive rectangle, clipped.
void FillRect(PresentationSpace& ps, std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  Surface* s = ps.surface;
  if (!s || s->cx <= 0 || s->cy <= 0) return;
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  x0 = std::max<std::int64_t>(x0, 0);
  y0 = std::max<std::int64_t>(y0, 0);
  x1 = std::min<std::int64_t>(x1, s->cx - 1);
  y1 = std::min<std::int64_t>(y1, s->cy - 1);
  if (x0 > x1 || y0 > y1) return;
  for (std::int64_t y = y0; y <= y1; ++y) {
    std::uint32_t* row = Row(*s, static_cast<LONG>(y));
    std::fill(row + x0, row + x1 + 1, ps.rgb);
  }
  MarkDirty(ps, static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x1), static_cast<LONG>(y1));
}

// Both end points are drawn. Along the major axis every step sets one
// pixel; the minor coordinate is the exact rounding (half away from the
// start) of the ideal line, so the result does not depend on clipping.
void DrawLine(PresentationSpace& ps, POINTL a, POINTL b) {
  Surface* s = ps.surface;
  if (!s || s->cx <= 0 || s->cy <= 0) return;
  const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
  const std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
  if (dx == 0 || dy == 0) {
    FillRect(ps, a.x, a.y, b.x, b.y);
    return;
  }
  const bool steep = (dy < 0 ? -dy : dy) >= (dx < 0 ? -dx : dx);
  // Major axis: m, minor: n. Walk the major range clipped to the surface.
  const std::int64_t m0 = steep ? a.y : a.x, m1 = steep ? b.y : b.x;
  const std::int64_t n0 = steep ? a.x : a.y;
  const std::int64_t dm = m1 - m0, dn = steep ? dx : dy;
  const std::int64_t limM = steep ? s->cy - 1 : s->cx - 1;
  const std::int64_t limN = steep ? s->cx - 1 : s->cy - 1;
  std::int64_t lo = std::min(m0, m1), hi = std::max(m0, m1);
  lo = std::max<std::int64_t>(lo, 0);
  hi = std::min(hi, limM);
  if (lo > hi) return;
  const Wide adm = dm < 0 ? -dm : dm;
  LONG dirtyLo = 0, dirtyHi = -1, nLo = 0, nHi = -1;
  for (std::int64_t m = lo; m <= hi; ++m) {
    // n = n0 + round((m - m0) * dn / dm), rounding half away from zero.
    const Wide num = static_cast<Wide>(m - m0) * (dm < 0 ? -dn : dn);
    const Wide q = (num >= 0 ? (2 * num + adm) : (2 * num - adm)) / (2 * adm);
    const Wide n = static_cast<Wide>(n0) + q;
    if (n < 0 || n > limN) continue;
    const LONG ni = static_cast<LONG>(n), mi = static_cast<LONG>(m);
    if (steep)
      Row(*s, mi)[ni] = ps.rgb;
    else
      Row(*s, ni)[mi] = ps.rgb;
    if (dirtyHi < dirtyLo) {
      dirtyLo = dirtyHi = mi;
      nLo = nHi = ni;
    } else {
      dirtyHi = mi;
      nLo = std::min(nLo, ni);
      nHi = std::max(nHi, ni);
    }
  }
  if (dirtyHi < dirtyLo) return;
  if (steep)
    MarkDirty(ps, nLo, dirtyLo, nHi, dirtyHi);
  else
    MarkDirty(ps, dirtyLo, nLo, dirtyHi, nHi);
}

}  // namespace

std::uint32_t ColorToRgb(LONG color, std::uint32_t background) {
  switch (color) {
    case CLR_BACKGROUND:
      return background;
    case -2:
      return 0xFFFFFF;  // white
    case CLR_BLACK:
      return 0x000000;
    case CLR_BLUE:
      return 0x0000FF;
    case CLR_RED:
      return 0xFF0000;
    case 3:
      return 0xFF00FF;  // pink
    case 4:
      return 0x00FF00;  // green
    case 5:
      return 0x00FFFF;  // cyan
    case 6:
      return 0xFFFF00;  // yellow
    case 7:
      return 0x000000;  // neutral
    case 8:
      return 0x808080;  // dark grey
    case CLR_DARKBLUE:
      return 0x000080;
    case CLR_DARKRED:
      return 0x800000;
    case 11:
      return 0x800080;  // dark pink
    case 12:
      return 0x008000;  // dark green
    case 13:
      return 0x008080;  // dark cyan
    case 14:
      return 0x808000;  // brown
    case CLR_PALEGRAY:
      return 0xCCCCCC;
    default:
      return 0x000000;
  }
}

void PsInit(PresentationSpace& ps, Surface* surface, std::uint32_t background, HWND hwnd) {
  ps.surface = surface;
  ps.background = background;
  ps.hwnd = hwnd;
  PsBegin(ps);
}

// Each paint starts from the default attributes.
void PsBegin(PresentationSpace& ps) {
  ps.color = CLR_BLACK;
  ps.rgb = ColorToRgb(CLR_BLACK, ps.background);
  ps.pos = POINTL{0, 0};
  ps.dirty = false;
}

void SetGpiTrace(std::vector<GpiCall>* trace) {
  S().trace = trace;
}

HPS CreateMemoryPS(Surface* surface, std::uint32_t background) {
  auto* ps = new PresentationSpace;
  PsInit(*ps, surface, background, NULLHANDLE);
  return reinterpret_cast<HPS>(ps);
}

void DestroyMemoryPS(HPS hps) {
  delete Ps(hps);
}

}  // namespace pm::core

using namespace pm::core;

BOOL GpiErase(HPS hps) {
  if (!hps) return FALSE;
  PresentationSpace& ps = *Ps(hps);
  Trace(GpiCall::Erase, 0, 0);
  if (ps.surface && !ps.surface->pixels.empty()) {
    std::fill(ps.surface->pixels.begin(), ps.surface->pixels.end(), ps.background);
    MarkDirty(ps, 0, 0, ps.surface->cx - 1, ps.surface->cy - 1);
  }
  return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG color) {
  if (!hps) return FALSE;
  PresentationSpace& ps = *Ps(hps);
  Trace(GpiCall::SetColor, color, 0);
  ps.color = color;
  ps.rgb = ColorToRgb(color, ps.background);
  return TRUE;
}

BOOL GpiMove(HPS hps, const POINTL* point) {
  if (!hps || !point) return FALSE;
  Trace(GpiCall::Move, point->x, point->y);
  Ps(hps)->pos = *point;
  return TRUE;
}

LONG GpiLine(HPS hps, const POINTL* point) {
  if (!hps || !point) return 0;
  PresentationSpace& ps = *Ps(hps);
  Trace(GpiCall::Line, point->x, point->y);
  DrawLine(ps, ps.pos, *point);
  ps.pos = *point;
  return 1;
}

LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG, LONG) {
  if (!hps || !corner) return 0;
  PresentationSpace& ps = *Ps(hps);
  Trace(GpiCall::Box, corner->x, corner->y);
  if (control == DRO_FILL || control == 3) {
    FillRect(ps, ps.pos.x, ps.pos.y, corner->x, corner->y);
  } else {
    const POINTL p = ps.pos;
    DrawLine(ps, p, POINTL{corner->x, p.y});
    DrawLine(ps, POINTL{corner->x, p.y}, *corner);
    DrawLine(ps, *corner, POINTL{p.x, corner->y});
    DrawLine(ps, POINTL{p.x, corner->y}, p);
  }
  return 1;
}
