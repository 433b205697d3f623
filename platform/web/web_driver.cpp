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

const char* KindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::Frame:
      return "frame";
    case WindowKind::Dialog:
      return "dialog";
    case WindowKind::Painted:
      return "painted";
    case WindowKind::PushButton:
      return "button";
    case WindowKind::CheckBox:
      return "checkbox";
    case WindowKind::StaticText:
      return "text";
    case WindowKind::GroupBox:
      return "group";
    case WindowKind::ScrollBar:
      return "scrollbar";
  }
  return "";
}

const char* AlignName(Align a, bool across) {
  if (a == Align::Center) return "center";
  if (a == Align::End) return across ? "right" : "bottom";
  return across ? "left" : "top";
}

// The page marks a mnemonic with "~" before its letter.
std::string Marked(const ShownText& t) {
  if (t.mnemonic < 0) return t.text;
  std::string out;
  int point = 0;
  for (std::size_t i = 0; i < t.text.size(); ++i) {
    const auto c = static_cast<unsigned char>(t.text[i]);
    if ((c & 0xC0) != 0x80) {
      if (point == t.mnemonic) out.push_back('~');
      ++point;
    }
    out.push_back(t.text[i]);
  }
  return out;
}

void Create(const WindowChange& c) {
  if (c.topLevel) {
    const FrameParts& f = c.frame;
    vib_create_top(c.hwnd, KindName(c.kind), f.titleBar, f.closeButton, f.minimiseButton, f.maximiseButton,
                   f.sizeBorder, f.dialogBorder, f.shellSized, c.owner);
  } else {
    vib_create(c.hwnd, KindName(c.kind), c.parent, c.client ? 1 : 0, c.background, c.disabled ? 1 : 0,
               AlignName(c.align, true), AlignName(c.verticalAlign, false));
  }
  for (const MenuRow& row : c.menu) {
    std::string text = Marked(row.text);
    if (!row.key.empty()) text += "\t" + row.key;
    vib_menu_item(c.hwnd, row.level, row.id, text.c_str(), row.name.c_str(), row.separator, row.submenu,
                  row.disabled);
  }
}

}  // namespace

WebDriver::WebDriver() {
  std::string names;
  for (const std::string_view name : core::ProgramKeyNames()) names.append(name).push_back('\n');
  vib_init(kDialogBackground, names.c_str());
}

FontMetrics WebDriver::DialogFont() {
  int cx = 0, cy = 0;
  vib_font_metrics(&cx, &cy);
  return FontMetrics{std::max(cx, 1), std::max(cy, 1)};
}

ScreenInfo WebDriver::Screen() {
  int w = 0, h = 0;
  vib_screen_size(&w, &h);
  return ScreenInfo{w, h, 1.0, false};
}

void WebDriver::Apply(const Changes& changes) {
  for (const ModalChange& m : changes.modalEnded) vib_modal(m.dialog, 0, 0);
  for (const HWND h : changes.destroyed) {
    focusMarked_.erase(h);
    vib_destroy(h);
  }
  for (const WindowChange& c : changes.windows) {
    if (c.created) Create(c);
    if (c.textChanged) vib_text(c.hwnd, Marked(c.text).c_str());
    if (c.stateChanged)
      vib_state(c.hwnd, c.state.isDefault ? 1 : 0, c.state.checked ? 1 : 0, c.state.pos, c.state.first,
                c.state.last);
    if (c.placeChanged) vib_place(c.hwnd, c.place.x, c.place.y, c.place.cx, c.place.cy);
    if (c.painted) Paint(c);
  }
  for (const ModalChange& m : changes.modal) vib_modal(m.dialog, m.modal ? 1 : 0, m.alert ? 1 : 0);
  for (const WindowChange& c : changes.windows)
    if (c.shownChanged) vib_show(c.hwnd, c.visible ? 1 : 0);
  if (changes.focusChanged) vib_focus(changes.focus);
  if (changes.activate != NULLHANDLE && !changes.focusChanged) vib_focus(WinQueryFocus(HWND_DESKTOP));
  for (const core::AccessibleText& t : changes.texts) ShowNames(t);
}

void WebDriver::Paint(const WindowChange& c) {
  const Surface* s = c.surface;
  const Place& d = c.dirty;
  if (!s || d.cx <= 0 || d.cy <= 0) {
    vib_paint(c.hwnd, nullptr, 0, 0, 0, 0, c.surfaceCx, c.surfaceCy);  // sizes the canvas all the same
    return;
  }
  WindowView view;
  const bool mark = core::QueryWindow(c.hwnd, &view) && view.showsFocusMark;
  if (mark)
    focusMarked_.insert(c.hwnd);
  else
    focusMarked_.erase(c.hwnd);
  const auto w = static_cast<std::size_t>(d.cx), h = static_cast<std::size_t>(d.cy);
  staging_.resize(w * h);
  const auto top = static_cast<std::size_t>(d.y);
  for (std::size_t r = 0; r < h; ++r)
    SurfaceToRgba(
        s->pixels.data() + (top + r) * static_cast<std::size_t>(s->cx) + static_cast<std::size_t>(d.x),
        staging_.data() + r * w, w);
  // The focus mark's dots that fall in this part, drawn over the picture.
  if (mark)
    for (const POINTL& p : core::FocusMarkPixels(s->cx, s->cy))
      if (p.x >= d.x && p.x < d.x + d.cx && p.y >= d.y && p.y < d.y + d.cy)
        staging_[static_cast<std::size_t>(p.y - d.y) * w + static_cast<std::size_t>(p.x - d.x)] = kMarkRgba;
  vib_paint(c.hwnd, staging_.data(), d.x, d.y, d.cx, d.cy, s->cx, s->cy);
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
        core::KeyGesture k;
        k.name = key;
        k.text = key.size() == 1 ? std::string_view(key) : std::string_view();
        k.keypad = code.rfind("Numpad", 0) == 0;
        k.shift = Number("shift") != 0;
        k.ctrl = Number("ctrl") != 0;
        k.alt = Number("alt") != 0;
        k.up = Number("up") != 0;
        core::InputKey(hwnd, k);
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
        if (core::Placement p; core::QueryPlacement(hwnd, &p)) vib_place(hwnd, p.x, p.y, p.cx, p.cy);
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
        core::InputFocus(hwnd);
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

void WebDriver::Shutdown() {
  vib_shutdown();
}

}  // namespace pm::web
