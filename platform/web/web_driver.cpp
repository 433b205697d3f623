// SPDX-License-Identifier: MIT
#include "platform/web/web_driver.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/accessible.h"
#include "platform/core/core.h"
#include "platform/web/web_page.h"

// The page's side, in library_vibrelo.js. Sizes and places are device
// pixels, y growing downward; kinds and flags arrive decoded (web_page.h).
extern "C" {
void vib_init(std::uint32_t dialogBackground, const char* programKeys);
void vib_font_metrics(int* avgCharWidth, int* charHeight);
void vib_screen_size(int* cx, int* cy);
double vib_now();
void vib_create_top(HWND hwnd, const char* kind, int titleBar, int closeButton, int minimiseButton,
                    int maximiseButton, int sizeBorder, int dialogBorder, int shellSized, HWND owner);
void vib_create(HWND hwnd, const char* kind, HWND parent, int isClient, std::uint32_t background,
                int disabled, const char* align, const char* verticalAlign);
void vib_destroy(HWND hwnd);
void vib_show(HWND hwnd, int visible);
void vib_text(HWND hwnd, const char* utf8);
void vib_place(HWND hwnd, int x, int y, int cx, int cy);
void vib_state(HWND hwnd, int isDefault, int checked, int pos, int first, int last);
// `name`: what a screen reader calls the item, as on the desktop.
void vib_menu_item(HWND frame, int level, int id, const char* utf8, const char* name, int separator,
                   int submenu, int disabled);
void vib_paint(HWND hwnd, const void* rgba, int x, int y, int cx, int cy, int surfaceCx, int surfaceCy);
void vib_focus(HWND hwnd);
// `alert`: the modal dialog is a message to acknowledge (IsAlert).
void vib_modal(HWND dialog, int modal, int alert);
// What a screen reader hears of a window: its name, its description and its
// value in words ("" for none of each), whether it is a read-out, the number
// it stands for with its least and greatest (hasRange 0: none), and the
// words to tell the reader now, unasked ("" for none).
void vib_names(HWND hwnd, const char* name, const char* description, const char* value, int live,
               int hasRange, double now, double minimum, double maximum, const char* announcement);
// Suspends the program until an input is queued or `timeoutMs` pass (< 0:
// no limit).
void vib_wait(double timeoutMs);
// Takes the oldest queued input, whose fields the two calls after it read by
// name; 0 when there is none.
int vib_take_input();
int vib_input_number(const char* field);
void vib_input_text(const char* field, char* to, int size);
void vib_shutdown();
}

namespace pm::web {

namespace {

// The focus mark's colour, black, as the canvas takes its bytes (R, G, B,
// A in memory).
constexpr std::uint32_t kMarkRgba = 0xFF000000u;

// A field of the input taken last.
int Number(const char* field) {
  return vib_input_number(field);
}
std::string Text(const char* field) {
  char text[64] = {};
  vib_input_text(field, text, sizeof text);
  return text;
}

void ShowNames(const core::AccessibleText& t) {
  vib_names(t.hwnd, t.name.c_str(), t.description.c_str(), t.value.c_str(), t.live ? 1 : 0,
            t.range.present() ? 1 : 0, t.range.value, t.range.minimum, t.range.maximum,
            t.announcement.c_str());
}

void AddMenuItems(HWND frame, int level, const MENUITEMDEF* items, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const MENUITEMDEF& item = items[i];
    const PageMenuItem m = DescribeMenuItem(item);
    vib_menu_item(frame, level, item.id, m.text.c_str(), m.name.c_str(), m.separator, m.submenu, m.disabled);
    if ((item.style & MIS_SUBMENU) && item.submenu)
      AddMenuItems(frame, level + 1, item.submenu, item.submenuCount);
  }
}

}  // namespace

WebDriver::WebDriver() {
  vib_init(kDialogBackground, ProgramKeyNames().c_str());
}

FontMetrics WebDriver::DialogFont() {
  int cx = 0, cy = 0;
  vib_font_metrics(&cx, &cy);
  return FontMetrics{std::max(cx, 1), std::max(cy, 1)};
}

void WebDriver::ScreenSize(LONG* cx, LONG* cy) {
  int w = 0, h = 0;
  vib_screen_size(&w, &h);
  if (cx) *cx = w;
  if (cy) *cy = h;
}

void WebDriver::WindowCreated(HWND hwnd) {
  WindowView view;
  if (!core::QueryWindow(hwnd, &view)) return;
  const bool isClient = core::IsFrameClient(hwnd);
  const PageWindow w = DescribeWindow(view);
  // The top-level window that owns it, which it stays in front of.
  const HWND owner = view.owner != NULLHANDLE ? core::TopLevelOf(view.owner) : NULLHANDLE;
  if (w.topLevel)
    vib_create_top(hwnd, w.kind, w.titleBar, w.closeButton, w.minimiseButton, w.maximiseButton, w.sizeBorder,
                   w.dialogBorder, w.shellSized, owner);
  else
    vib_create(hwnd, w.kind, view.parent == HWND_DESKTOP ? NULLHANDLE : view.parent, isClient,
               view.background, w.disabled, w.align, w.verticalAlign);
  EnsureMenu(view);
  vib_text(hwnd, core::Cp437ToUtf8(view.text).c_str());
  ControlStateChanged(hwnd);
  Place(hwnd);
  vib_show(hwnd, view.visible ? 1 : 0);
}

void WebDriver::WindowDestroyed(HWND hwnd) {
  menus_.erase(hwnd);
  focusMarked_.erase(hwnd);
  canvasSizes_.erase(hwnd);
  vib_destroy(hwnd);
}

void WebDriver::WindowShown(HWND hwnd, bool visible) {
  vib_show(hwnd, visible ? 1 : 0);
  if (visible) {
    // A dialog gets its focus before it is shown: the keys must reach it.
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus != NULLHANDLE && core::TopLevelOf(focus) == hwnd) vib_focus(focus);
  }
}

void WebDriver::WindowTextChanged(HWND hwnd) {
  WindowView view;
  if (!core::QueryWindow(hwnd, &view)) return;
  vib_text(hwnd, core::Cp437ToUtf8(view.text).c_str());
}

void WebDriver::WindowGeometryChanged(HWND hwnd) {
  WindowView view;
  if (!core::QueryWindow(hwnd, &view)) return;
  EnsureMenu(view);
  Place(hwnd);
}

// The menu is known once the frame has taken it from the resources.
void WebDriver::EnsureMenu(const WindowView& view) {
  if (!view.menu || menus_.count(view.hwnd)) return;
  menus_.insert(view.hwnd);
  AddMenuItems(view.hwnd, 0, view.menu->items, view.menu->count);
}

void WebDriver::Place(HWND hwnd) {
  core::Placement p;
  if (core::QueryPlacement(hwnd, &p)) vib_place(hwnd, p.x, p.y, p.cx, p.cy);
}

void WebDriver::ControlStateChanged(HWND hwnd) {
  WindowView view;
  if (!core::QueryWindow(hwnd, &view)) return;
  vib_state(hwnd, view.isDefault ? 1 : 0, view.checked ? 1 : 0, view.scrollPos, view.scrollFirst,
            view.scrollLast);
  // A picture's focus mark is in its canvas: when it comes or goes, the
  // whole picture goes again, with or without it.
  if (view.kind == WindowKind::Painted && view.surface && view.showsFocusMark != focusMarked_.contains(hwnd))
    SurfacePainted(hwnd, RECTL{0, 0, view.surface->cx, view.surface->cy});
}

void WebDriver::SurfacePainted(HWND hwnd, const RECTL& rect) {
  WindowView view;
  if (!core::QueryWindow(hwnd, &view) || !view.surface) return;
  const Surface& s = *view.surface;
  // A canvas that has just taken its size is blank: the parts this paint
  // left alone are the surface's background all the same, and go with it,
  // so that it shows what any canvas of that window shows.
  auto& shown = canvasSizes_[hwnd];
  const bool blank = shown != std::pair{s.cx, s.cy};
  shown = {s.cx, s.cy};
  const RECTL part = blank ? RECTL{0, 0, s.cx, s.cy} : rect;
  const LONG x0 = std::clamp<LONG>(part.xLeft, 0, s.cx), x1 = std::clamp<LONG>(part.xRight, 0, s.cx);
  const LONG y0 = std::clamp<LONG>(part.yBottom, 0, s.cy), y1 = std::clamp<LONG>(part.yTop, 0, s.cy);
  const std::size_t need = static_cast<std::size_t>(std::max<LONG>(s.cx, 0)) * std::max<LONG>(s.cy, 0);
  if (x1 <= x0 || y1 <= y0 || s.pixels.size() < need) {
    vib_paint(hwnd, nullptr, 0, 0, 0, 0, s.cx, s.cy);  // sizes the canvas all the same
    return;
  }
  // The mark is known drawn only by a paint that draws.
  if (view.showsFocusMark)
    focusMarked_.insert(hwnd);
  else
    focusMarked_.erase(hwnd);
  const auto w = static_cast<std::size_t>(x1 - x0), h = static_cast<std::size_t>(y1 - y0);
  staging_.resize(w * h);
  // Surface rows are stored top row first; the window's y1 - 1 is row cy - y1.
  const auto top = static_cast<std::size_t>(s.cy - y1);
  for (std::size_t r = 0; r < h; ++r)
    SurfaceToRgba(s.pixels.data() + (top + r) * static_cast<std::size_t>(s.cx) + static_cast<std::size_t>(x0),
                  staging_.data() + r * w, w);
  // The focus mark's dots that fall in this part, drawn over the picture;
  // the canvas's rows run from the top, as the mark's do.
  if (view.showsFocusMark)
    for (const POINTL& d : core::FocusMarkPixels(s.cx, s.cy))
      if (d.x >= x0 && d.x < x1 && d.y >= static_cast<LONG>(top) && d.y < static_cast<LONG>(top + h))
        staging_[(static_cast<std::size_t>(d.y) - top) * w + static_cast<std::size_t>(d.x - x0)] = kMarkRgba;
  vib_paint(hwnd, staging_.data(), x0, static_cast<int>(top), static_cast<int>(w), static_cast<int>(h), s.cx,
            s.cy);
}

void WebDriver::FocusChanged(HWND hwnd) {
  vib_focus(hwnd);
}

void WebDriver::ModalStateChanged(HWND dialog, bool modal) {
  std::vector<WindowView> controls;
  for (const HWND child : core::Children(dialog))
    if (WindowView v; core::QueryWindow(child, &v)) controls.push_back(v);
  vib_modal(dialog, modal ? 1 : 0, modal && IsAlert(controls) ? 1 : 0);
}

std::uint64_t WebDriver::Now() {
  return static_cast<std::uint64_t>(std::max(vib_now(), 0.0));
}

bool WebDriver::TakeInputs() {
  bool any = false;
  while (vib_take_input()) {
    any = true;
    const auto hwnd = static_cast<HWND>(Number("window"));
    switch (InputKindNamed(Text("kind"))) {
      case InputKind::Menu:
        core::InputMenuCommand(hwnd, static_cast<USHORT>(Number("command")));
        break;
      case InputKind::Key: {
        const std::string key = Text("key"), code = Text("code");
        const PageKey pressed{
            key, code, Number("shift") != 0, Number("ctrl") != 0, Number("alt") != 0, Number("up") != 0};
        if (const auto k = KeyFromPage(pressed)) core::InputKey(hwnd, k->vk, k->ch, k->flags);
        break;
      }
      case InputKind::Click:
        core::InputButtonClicked(hwnd);
        break;
      case InputKind::Scroll:
        if (const USHORT command = ScrollCommandNamed(Text("command")))
          core::InputScroll(hwnd, command, static_cast<SHORT>(Number("position")));
        break;
      case InputKind::Resize:
        core::InputResized(hwnd, std::max(Number("cx"), 0), std::max(Number("cy"), 0));
        // The core tells no driver of a size the driver reported, only of
        // what moved in the window: the page takes the window's own from
        // the core now.
        Place(hwnd);
        break;
      case InputKind::Scale:
        // A new devicePixelRatio: the font the page measures now has other
        // device pixels, and the core lays the dialogs out for it.
        core::InputScaleChanged();
        break;
      case InputKind::Close:
        core::InputCloseRequest(hwnd);
        break;
      case InputKind::Focus:
        // Only the page's own moves are reported: one the core made echoes back.
        if (WinQueryFocus(HWND_DESKTOP) != hwnd) core::InputFocus(hwnd);
        break;
      case InputKind::Unknown:
        break;
    }
  }
  return any;
}

void WebDriver::WaitForEvents(std::uint64_t until) {
  for (;;) {
    if (TakeInputs()) return;
    const std::uint64_t now = Now();
    if (until != kNoDeadline && until <= now) return;
    vib_wait(until == kNoDeadline ? -1.0 : static_cast<double>(until - now));
  }
}

// The core hands over names once per wait, and value texts and descriptions
// only as often as a reader can follow: the page takes them at once.
void WebDriver::AccessibleTextsChanged(const std::vector<core::AccessibleText>& texts) {
  for (const core::AccessibleText& t : texts) ShowNames(t);
}

void WebDriver::Shutdown() {
  vib_shutdown();
}

}  // namespace pm::web
