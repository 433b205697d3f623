// SPDX-License-Identifier: MIT
// Drawing into a window's pixel surface: erase, colour, move, line and box,
// in window coordinates (origin lower left, y up), clipped to the surface.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "platform/core/core_internal.h"

namespace pm::core {

namespace {

__extension__ typedef __int128 Wide;

// Out of line, so that the drawing calls stay lean while no test traces.
[[gnu::noinline, gnu::cold]] void TraceTo(std::vector<GpiCall>* t, GpiCall::Op op, LONG a, LONG b) {
  t->push_back(GpiCall{op, a, b});
}

inline void Trace(GpiCall::Op op, LONG a, LONG b) {
  if (auto* t = gpiTrace) [[unlikely]]
    TraceTo(t, op, a, b);
}

inline PresentationSpace* Ps(HPS hps) {
  return reinterpret_cast<PresentationSpace*>(hps);
}

inline void MarkDirty(PresentationSpace& ps, LONG x0, LONG y0, LONG x1, LONG y1) {  // inclusive, clipped
  if (ps.dirtyWhole) return;  // erased: all of it is drawn already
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

// A run of pixels in one colour. Where a wide character is a 32-bit word
// (Linux), the C library's wmemset does it: tuned to each processor, it
// fills a full-screen surface faster than any plain loop, and its speed does
// not depend on where the compiler puts a loop. WebAssembly's C library
// fills one word at a time; there the plain loop, which the compiler turns
// into vector stores, is several times faster, and a colour of four equal
// bytes (white, black) is one bulk fill of the engine's, faster still.
void FillPixels(std::uint32_t* p, std::size_t n, std::uint32_t v) {
#if defined(__EMSCRIPTEN__)
  const auto byte = static_cast<unsigned char>(v & 0xFFu);
  if (v == 0x01010101u * byte) {
    std::memset(p, byte, n * sizeof(std::uint32_t));
    return;
  }
  std::fill(p, p + n, v);
#else
  if constexpr (sizeof(wchar_t) == sizeof(std::uint32_t)) {
    std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(v), n);
  } else {
    std::fill(p, p + n, v);
  }
#endif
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
  const std::uint32_t rgb = ps.rgb;
  const std::ptrdiff_t stride = s->cx;
  // Rows are stored top first: the rectangle's top row comes first.
  std::uint32_t* row = Row(*s, static_cast<LONG>(y1)) + x0;
  const std::int64_t w = x1 - x0 + 1;
  if (w == 1) {  // a vertical line: one pixel a row
    for (std::int64_t y = y0; y <= y1; ++y, row += stride) *row = rgb;
  } else {
    for (std::int64_t y = y0; y <= y1; ++y, row += stride) FillPixels(row, static_cast<std::size_t>(w), rgb);
  }
  MarkDirty(ps, static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x1), static_cast<LONG>(y1));
}

// A line whose minor coordinate steps at most once: `first` pixels from p
// along the major axis, one step across, then the rest up to adm + 1 pixels.
inline void TwoRuns(std::uint32_t* p, std::ptrdiff_t along, std::ptrdiff_t across, LONG first, LONG adm,
                    std::uint32_t rgb) {
  LONG k = 0;
  for (; k < first; ++k, p += along) *p = rgb;
  p += across;
  for (; k <= adm; ++k, p += along) *p = rgb;
}

// A line with both end points inside the surface: no clipping, and what it
// draws is bounded by its end points. The same pixels as the general walk
// below (R stepped with its remainder from k = 0 at a), in plain steps of a
// pointer.
void DrawInsideLine(PresentationSpace& ps, Surface& s, POINTL a, POINTL b) {
  const std::ptrdiff_t stride = s.cx;
  std::uint32_t* p = Row(s, a.y) + a.x;
  const std::uint32_t rgb = ps.rgb;
  const LONG dx = b.x - a.x, dy = b.y - a.y;
  const LONG adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  // One pixel to the right is +1; one up is a row earlier.
  const std::ptrdiff_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? stride : -stride;
  const bool steep = ady >= adx;
  const std::ptrdiff_t stepM = steep ? sy : sx, stepN = steep ? sx : sy;
  // Inside a surface every coordinate is below 2^30, so all fits in LONG.
  const LONG adm = steep ? ady : adx, adn = steep ? adx : ady;
  if (adn <= 1) {
    // R(k) = floor((2k·adn + adm) / 2adm) is 0 for all k when adn = 0, and
    // for adn = 1 it is 0 up to k = ceil(adm / 2) and 1 from there: the
    // line is one or two straight runs. (The curves' segments, a column
    // wide, are all of this kind.)
    TwoRuns(p, stepM, stepN, adn == 0 ? adm + 1 : (adm + 1) / 2, adm, rgb);
  } else {
    const LONG twoA = 2 * adn, twoB = 2 * adm;
    LONG rem = adm;
    for (LONG k = 0; k <= adm; ++k) {
      *p = rgb;
      p += stepM;
      rem += twoA;
      if (rem >= twoB) {
        rem -= twoB;
        p += stepN;
      }
    }
  }
  MarkDirty(ps, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

// A line to the next column on the right with both end points inside: the
// curves' segments. The same pixels as DrawInsideLine with dx = 1, in the
// fewest steps: two pixels side by side, or two vertical runs, the first
// ceil(|dy| / 2) pixels high in the start column and the rest in the next.
inline void DrawColumnStep(PresentationSpace& ps, Surface& s, POINTL a, POINTL b) {
  std::uint32_t* p = Row(s, a.y) + a.x;
  const LONG dy = b.y - a.y, ady = dy < 0 ? -dy : dy;
  // A row toward b's: up is a row earlier.
  const std::ptrdiff_t towardB = dy < 0 ? s.cx : -static_cast<std::ptrdiff_t>(s.cx);
  if (ady == 0)
    TwoRuns(p, 1, 0, 2, 1, ps.rgb);  // both pixels in the first run
  else
    TwoRuns(p, towardB, 1, (ady + 1) / 2, ady, ps.rgb);
  MarkDirty(ps, a.x, std::min(a.y, b.y), b.x, std::max(a.y, b.y));
}

// One step of a line's exact rounding, without a division per pixel: the
// remainder moves by 2a toward k growing (kUp) or shrinking, and the rounded
// offset r moves by one each time it passes 2b.
inline void StepRounding(bool kUp, std::int64_t twoA, std::int64_t twoB, std::int64_t& rem, std::int64_t& r) {
  if (kUp) {
    rem += twoA;
    if (rem >= twoB) {
      rem -= twoB;
      ++r;
    }
  } else {
    rem -= twoA;
    if (rem < 0) {
      rem += twoB;
      --r;
    }
  }
}

inline bool Inside(const Surface& s, POINTL p) {
  return static_cast<ULONG>(p.x) < static_cast<ULONG>(s.cx) &&
         static_cast<ULONG>(p.y) < static_cast<ULONG>(s.cy);
}

// Both end points are drawn. Along the major axis every step sets one
// pixel; the minor coordinate is the exact rounding (half away from the
// start) of the ideal line, so the result does not depend on clipping.
[[gnu::noinline]] void DrawLine(PresentationSpace& ps, POINTL a, POINTL b) {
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
  // n = n0 + sign(dn) * R(k) with k = |m - m0| and
  // R(k) = floor((2k|dn| + |dm|) / (2|dm|)): (m - m0) * dn / dm rounded half
  // away from zero, whose sign is that of dn all along the line. R is
  // stepped with its remainder; only a start clipped to the inside of the
  // line needs a division, in 128 bits as k|dn| may pass 64.
  const std::int64_t adm = dm < 0 ? -dm : dm, adn = dn < 0 ? -dn : dn;
  const std::int64_t twoB = 2 * adm, twoA = 2 * adn;
  const bool kUp = dm > 0;  // k grows with m
  const std::int64_t k0 = kUp ? lo - m0 : m0 - lo;
  std::int64_t r, rem;
  if (k0 == 0) {
    r = 0;
    rem = adm;
  } else if (k0 == adm) {
    r = adn;
    rem = adm;
  } else {
    const Wide t0 = static_cast<Wide>(k0) * twoA + adm;
    r = static_cast<std::int64_t>(t0 / twoB);
    rem = static_cast<std::int64_t>(t0 % twoB);
  }
  const std::int64_t sgn = dn < 0 ? -1 : 1;
  const std::uint32_t rgb = ps.rgb;
  std::uint32_t* const base = s->pixels.data();
  const std::int64_t stride = s->cx, top = s->cy - 1;
  LONG dirtyLo = 0, dirtyHi = -1, nLo = 0, nHi = -1;
  for (std::int64_t m = lo; m <= hi; ++m) {
    const std::int64_t n = n0 + sgn * r;
    StepRounding(kUp, twoA, twoB, rem, r);
    if (n < 0 || n > limN) continue;
    if (steep)
      base[(top - m) * stride + n] = rgb;
    else
      base[(top - n) * stride + m] = rgb;
    const LONG ni = static_cast<LONG>(n), mi = static_cast<LONG>(m);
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

// A line drawn with a square pen `pen` pixels wide: the one-pixel line's
// pixels (the same rounding as DrawLine), each the lower left of a square
// of the pen's size, offset so that the square is centred on it (an even
// pen reaches a pixel further up and right). Only the stretch of the line
// whose squares can meet the surface is walked.
[[gnu::noinline]] void DrawPenLine(PresentationSpace& ps, POINTL a, POINTL b, LONG pen) {
  Surface* s = ps.surface;
  if (!s || s->cx <= 0 || s->cy <= 0) return;
  const std::int64_t back = (pen - 1) / 2, on = pen - 1 - back;
  const auto square = [&](std::int64_t x, std::int64_t y) {
    FillRect(ps, x - back, y - back, x + on, y + on);
  };
  const std::int64_t dx = static_cast<std::int64_t>(b.x) - a.x;
  const std::int64_t dy = static_cast<std::int64_t>(b.y) - a.y;
  if (dx == 0 || dy == 0) {
    FillRect(ps, std::min<std::int64_t>(a.x, b.x) - back, std::min<std::int64_t>(a.y, b.y) - back,
             std::max<std::int64_t>(a.x, b.x) + on, std::max<std::int64_t>(a.y, b.y) + on);
    return;
  }
  const bool steep = (dy < 0 ? -dy : dy) >= (dx < 0 ? -dx : dx);
  const std::int64_t m0 = steep ? a.y : a.x, m1 = steep ? b.y : b.x;
  const std::int64_t n0 = steep ? a.x : a.y;
  const std::int64_t dm = m1 - m0, dn = steep ? dx : dy;
  const std::int64_t limM = steep ? s->cy - 1 : s->cx - 1;
  const std::int64_t lo = std::max<std::int64_t>(std::min(m0, m1), -on);
  const std::int64_t hi = std::min<std::int64_t>(std::max(m0, m1), limM + back);
  if (lo > hi) return;
  // R(k) = floor((2k|dn| + |dm|) / (2|dm|)) at the first step, in 128 bits,
  // then stepped with its remainder as DrawLine steps it.
  const std::int64_t adm = dm < 0 ? -dm : dm, adn = dn < 0 ? -dn : dn;
  const std::int64_t twoB = 2 * adm, twoA = 2 * adn;
  const bool kUp = dm > 0;
  const std::int64_t k0 = kUp ? lo - m0 : m0 - lo;
  const Wide t0 = static_cast<Wide>(k0) * twoA + adm;
  std::int64_t r = static_cast<std::int64_t>(t0 / twoB), rem = static_cast<std::int64_t>(t0 % twoB);
  const std::int64_t sgn = dn < 0 ? -1 : 1;
  for (std::int64_t m = lo; m <= hi; ++m) {
    const std::int64_t n = n0 + sgn * r;
    if (steep)
      square(n, m);
    else
      square(m, n);
    StepRounding(kUp, twoA, twoB, rem, r);
  }
}

// Every line but a curve's segment: kept out of GpiLine, so that the
// segments' path needs no registers saved.
[[gnu::noinline]] void DrawAnyLine(PresentationSpace& ps, POINTL a, POINTL b) {
  if (ps.pen > 1)
    DrawPenLine(ps, a, b, ps.pen);
  else if (ps.surface && Inside(*ps.surface, a) && Inside(*ps.surface, b))
    DrawInsideLine(ps, *ps.surface, a, b);
  else
    DrawLine(ps, a, b);
}

}  // namespace

std::uint32_t ColorToRgb(LONG color, std::uint32_t background) {
  // The default colour table from index -2 (white) to 15 (pale grey).
  static constexpr std::uint32_t kTable[] = {
      0xFFFFFF,  // -2 white
      0x000000,  // CLR_BLACK
      0,         // CLR_BACKGROUND: the space's own
      0x0000FF,  // CLR_BLUE
      0xFF0000,  // CLR_RED
      0xFF00FF,  // pink
      0x00FF00,  // green
      0x00FFFF,  // cyan
      0xFFFF00,  // yellow
      0x000000,  // neutral
      0x808080,  // dark grey
      0x000080,  // CLR_DARKBLUE
      0x800000,  // CLR_DARKRED
      0x800080,  // dark pink
      0x008000,  // dark green
      0x008080,  // dark cyan
      0x808000,  // brown
      0xCCCCCC,  // CLR_PALEGRAY
  };
  if (color == CLR_BACKGROUND) return PixelWord(background);
  const ULONG i = static_cast<ULONG>(color + 2);
  return PixelWord(i < std::size(kTable) ? kTable[i] : 0x000000);
}

void PsInit(PresentationSpace& ps, Surface* surface, std::uint32_t background, HWND hwnd) {
  ps.surface = surface;
  // Resolved once, so that the erase fills with the word as it is.
  ps.background = PixelWord(background);
  ps.hwnd = hwnd;
  PsBegin(ps);
}

LONG PenForScale(double scale) {
  return scale >= 2.0 && scale < 64.0 ? static_cast<LONG>(std::lround(scale)) : 1;
}

// Each paint starts from the default attributes. A window's lines take the
// width of the screen it is painted for; a memory space's are the model's
// one pixel.
void PsBegin(PresentationSpace& ps) {
  ps.pen = ps.hwnd != NULLHANDLE ? PenForScale(S().screenScale) : 1;
  ps.rgb = ColorToRgb(CLR_BLACK, ps.background);
  ps.pos = POINTL{0, 0};
  ps.dirty = false;
  ps.dirtyWhole = false;
}

void SetGpiTrace(std::vector<GpiCall>* trace) {
  gpiTrace = trace;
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
    FillPixels(ps.surface->pixels.data(), ps.surface->pixels.size(), ps.background);
    MarkDirty(ps, 0, 0, ps.surface->cx - 1, ps.surface->cy - 1);
    ps.dirtyWhole = true;
  }
  return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG color) {
  if (!hps) return FALSE;
  PresentationSpace& ps = *Ps(hps);
  Trace(GpiCall::SetColor, color, 0);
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
  const POINTL a = ps.pos, b = *point;
  ps.pos = b;
  if (static_cast<std::int64_t>(b.x) - a.x == 1 && ps.pen == 1 && ps.surface && Inside(*ps.surface, a) &&
      Inside(*ps.surface, b))
    DrawColumnStep(ps, *ps.surface, a, b);
  else
    DrawAnyLine(ps, a, b);
  return 1;
}

LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG, LONG) {
  if (!hps || !corner) return 0;
  PresentationSpace& ps = *Ps(hps);
  Trace(GpiCall::Box, corner->x, corner->y);
  if (control == DRO_FILL || control == DRO_OUTLINEFILL) {
    FillRect(ps, ps.pos.x, ps.pos.y, corner->x, corner->y);
  } else {
    const POINTL p = ps.pos;
    const POINTL corners[] = {p, POINTL{corner->x, p.y}, *corner, POINTL{p.x, corner->y}, p};
    for (std::size_t i = 0; i + 1 < std::size(corners); ++i) {
      if (ps.pen > 1)
        DrawPenLine(ps, corners[i], corners[i + 1], ps.pen);
      else
        DrawLine(ps, corners[i], corners[i + 1]);
    }
  }
  return 1;
}
