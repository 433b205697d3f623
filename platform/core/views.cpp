// SPDX-License-Identifier: MIT
// What drivers and tests read of the core: a window's view and the lists and
// counts behind it.
#include <algorithm>
#include <iterator>

#include "platform/core/core_internal.h"

namespace pm::core {

bool QueryWindow(HWND hwnd, WindowView* v) {
  Window* w = Get(hwnd);
  if (!w || !v) return false;
  const bool showsFocus = S().focus == hwnd && ShowsFocusCues(*w);
  *v = WindowView{
      .hwnd = hwnd,
      .kind = w->kind,
      .parent = w->parent,
      .owner = w->owner,
      .id = w->id,
      .style = w->style,
      .frameFlags = w->frameFlags,
      .text = w->text,
      .className = w->cls ? std::string_view(w->cls->name) : std::string_view(),
      .rect = w->rect,
      .visible = w->visible,
      .dismissed = w->dismissed,
      .surface = w->painted ? &w->surface : nullptr,
      .background = w->painted ? w->ps.background & ~kOpaque : 0,
      .menu = w->menu,
      .isDefault = w->isDefault,
      .checked = w->checked,
      .scrollPos = w->scrollPos,
      .scrollFirst = w->scrollFirst,
      .scrollLast = w->scrollLast,
      .showsFocus = showsFocus,
      .showsFocusMark = showsFocus && DrawsFocusMark(w),
      .accessibleValue = w->announcedValue,
      .accessibleDescription = w->announcedDescription,
      .accessibleRange = w->announcedRange,
  };
  return true;
}

std::vector<HWND> Children(HWND hwnd) {
  Window* w = Get(hwnd);
  return w ? w->children : std::vector<HWND>{};
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> out;
  for (const Window& w : S().slots)
    if (w.live && w.parent == HWND_DESKTOP) out.push_back(w.hwnd);
  return out;
}

HWND FrameClient(HWND frame) {
  Window* w = Get(frame);
  return w ? w->client : NULLHANDLE;
}

// The frame learns its client only after CreateWindowRecord has returned, yet the driver and
// WM_CREATE run before that; until then a painted child of the frame counts as its client.
bool IsFrameClient(HWND hwnd) {
  const Window* w = Get(hwnd);
  const Window* frame = w ? Get(w->parent) : nullptr;
  if (!frame || frame->kind != WindowKind::Frame) return false;
  return frame->client == hwnd || (frame->client == NULLHANDLE && w->kind == WindowKind::Painted);
}

bool QueryPlacement(HWND hwnd, Placement* out) {
  const Window* w = Get(hwnd);
  if (!w || !out) return false;
  LONG height = 0;  // of what the window stands in
  if (w->parent == HWND_DESKTOP) {
    height = ScreenNow().cy;
  } else if (const Window* p = Get(w->parent)) {
    height = p->rect.yTop - p->rect.yBottom;
  } else {
    return false;
  }
  const RECTL& r = w->rect;
  *out = Placement{r.xLeft, height - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom};
  return true;
}

ScreenInfo ScreenNow() {
  ScreenInfo screen;
  if (Driver* d = S().driver.get()) screen = d->Screen();
  // Without a screen yet, windows are laid out for a common small one.
  if (screen.cx <= 0 || screen.cy <= 0) {
    screen.cx = 1024;
    screen.cy = 768;
  }
  if (!(screen.scale > 0.0)) screen.scale = 1.0;
  S().screenScale = screen.scale;
  return screen;
}

void NamesChanged(HWND hwnd) {
  Window* top = Get(TopLevelOf(hwnd));
  if (!top || top->namesStale) return;
  top->namesStale = true;
  State& s = S();
  // Without a driver no loop takes them: windows that went leave the list
  // whenever it has doubled, so it stays in line with the windows there are.
  if (s.staleNames.size() >= s.staleNamesLimit) {
    std::erase_if(s.staleNames, [](HWND h) { return !Get(h); });
    // With 40 listed windows still alive the next sweep comes at 80 entries; with 10 it comes at
    // 64.
    s.staleNamesLimit = std::max<std::size_t>(64, 2 * s.staleNames.size());
  }
  s.staleNames.push_back(top->hwnd);
}

std::vector<HWND> TakeRenamedTopLevels() {
  std::vector<HWND> tops;
  tops.swap(S().staleNames);
  std::erase_if(tops, [](HWND top) {
    Window* w = Get(top);
    if (!w || !w->namesStale) return true;  // gone meanwhile
    w->namesStale = false;
    return false;
  });
  return tops;
}

std::size_t LiveWindowCount() {
  return S().liveCount;
}
std::size_t QueuedMessageCount() {
  return S().queue.size();
}

}  // namespace pm::core
