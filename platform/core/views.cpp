// SPDX-License-Identifier: MIT
// What drivers and tests read of the core: a window's view and the lists and
// counts behind it.
#include "platform/core/core_internal.h"

namespace pm::core {

bool QueryWindow(HWND hwnd, WindowView* v) {
  Window* w = Get(hwnd);
  if (!w || !v) return false;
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
      .showsFocus = S().focus == hwnd && ShowsFocusCues(*w),
      .accessibleValue = w->announcedValue,
      .accessibleDescription = w->announcedDescription,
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

std::size_t LiveWindowCount() {
  return S().liveCount;
}
std::size_t QueuedMessageCount() {
  return S().queue.size();
}

}  // namespace pm::core
