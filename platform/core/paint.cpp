// SPDX-License-Identifier: MIT
// Painting: the surface of every painted window and the background it is
// filled with, invalidation, and the bracket of WinBeginPaint/WinEndPaint.
#include <algorithm>
#include <limits>
#include <new>

#include "platform/core/core_internal.h"

namespace pm::core {

// A painted window erases to white when it is a main window's client and to
// the dialog background inside a dialog; as a surface word, since a new
// surface is filled with it.
static std::uint32_t BackgroundFor(const Window& w) {
  for (Window* p = Get(w.parent); p; p = Get(p->parent)) {
    if (p->isDialog) return PixelWord(S().driver ? S().driver->DialogBackground() : 0xCCCCCC);
    if (p->parent == HWND_DESKTOP) break;
  }
  return PixelWord(0xFFFFFF);
}

void GiveSurface(Window& w) {
  const std::uint32_t bg = BackgroundFor(w);
  SurfaceResize(w.surface, w.rect.xRight - w.rect.xLeft, w.rect.yTop - w.rect.yBottom, bg);
  PsInit(w.ps, &w.surface, bg, w.hwnd);
}

void SurfaceResize(Surface& s, LONG cx, LONG cy, std::uint32_t fill) {
  const auto w = static_cast<std::size_t>(std::max<LONG>(cx, 0));
  const auto h = static_cast<std::size_t>(std::max<LONG>(cy, 0));
  const bool fits = h == 0 || w <= std::numeric_limits<std::size_t>::max() / h;
  const std::size_t n = fits ? w * h : 0;
  // The old picture is not kept, so storage that is too small, or more than
  // twice what the new size needs, goes first: the old and the new storage
  // are never held at once, and a surface gives its memory back when its
  // window shrinks, while a window dragged a few pixels smaller keeps it.
  if (!fits || n > s.pixels.capacity() || n < s.pixels.capacity() / 2)
    std::vector<std::uint32_t>().swap(s.pixels);
  try {
    if (!fits || n > s.pixels.max_size() || n > S().surfacePixelLimit) throw std::bad_alloc();
    s.pixels.assign(n, fill);
  } catch (const std::bad_alloc&) {
    // No memory for a surface this large: the window gets none (0 x 0, so
    // every drawing is clipped away and nothing is shown of it) and the
    // program goes on; its next size tries again.
    std::vector<std::uint32_t>().swap(s.pixels);
    s.cx = 0;
    s.cy = 0;
    return;
  }
  s.cx = static_cast<LONG>(w);
  s.cy = static_cast<LONG>(h);
}

void ResizeSurface(Window& w) {
  SurfaceResize(w.surface, w.rect.xRight - w.rect.xLeft, w.rect.yTop - w.rect.yBottom, w.ps.background);
  // A new surface holds nothing of the old picture, so the whole window is
  // invalid whatever the class style says.
  InvalidateWhole(w);
}

void InvalidateWhole(Window& w) {
  if (!w.painted) return;
  if (!w.invalid) {
    w.invalid = true;
    S().invalidWindows.push_back(w.hwnd);
  }
}

void InvalidateTree(Window& w) {
  std::vector<HWND> stack{w.hwnd};
  while (!stack.empty()) {
    Window* c = Get(stack.back());
    stack.pop_back();
    if (!c) continue;
    InvalidateWhole(*c);
    stack.insert(stack.end(), c->children.begin(), c->children.end());
  }
}

}  // namespace pm::core

using namespace pm::core;

BOOL WinInvalidateRect(HWND hwnd, const RECTL*, BOOL includeChildren) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  // The whole window is repainted: every paint here redraws all it shows.
  if (includeChildren)
    InvalidateTree(*w);
  else
    InvalidateWhole(*w);
  return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* rect) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  w->invalid = false;
  if (rect) WinQueryWindowRect(hwnd, rect);
  if (!w->painted) return 0;
  PsBegin(w->ps);
  return reinterpret_cast<HPS>(&w->ps);
}

BOOL WinEndPaint(HPS hps) {
  if (!hps) return FALSE;
  auto* ps = reinterpret_cast<PresentationSpace*>(hps);
  Window* w = Get(ps->hwnd);
  if (!w || &w->ps != ps) return FALSE;
  if (ps->dirty) NotePainted(*w, ps->dirtyX0, ps->dirtyY0, ps->dirtyX1, ps->dirtyY1);
  ps->dirty = false;
  ps->dirtyWhole = false;
  return TRUE;
}
