// SPDX-License-Identifier: MIT
#include "platform/web/web_driver.h"

#include <algorithm>
#include <string>

#include "platform/core/core.h"
#include "platform/web/web_page.h"

// The page's side, in library_vibrelo.js. Sizes and places are device
// pixels, y growing downward; kinds and flags arrive decoded (web_page.h).
extern "C" {
void vib_init(std::uint32_t dialogBackground, const char* programKeys);
void vib_font_metrics(int* avgCharWidth, int* charHeight);
void vib_screen_size(int* cx, int* cy);
double vib_now();
// Hands the page the changes since the last wait: a JSON text of `length`
// bytes (web_batch.h), read before the call returns.
void vib_apply(const char* json, int length);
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

// A field of the input taken last.
int Number(const char* field) {
  return vib_input_number(field);
}
std::string Text(const char* field) {
  char text[64] = {};
  vib_input_text(field, text, sizeof text);
  return text;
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
  batch_.Created(hwnd);
}

void WebDriver::WindowDestroyed(HWND hwnd) {
  batch_.Destroyed(hwnd);
}

void WebDriver::WindowShown(HWND hwnd, bool visible) {
  batch_.Shown(hwnd, visible);
}

void WebDriver::WindowTextChanged(HWND hwnd) {
  batch_.TextChanged(hwnd);
}

void WebDriver::WindowGeometryChanged(HWND hwnd) {
  batch_.Placed(hwnd);
}

void WebDriver::ControlStateChanged(HWND hwnd) {
  batch_.StateChanged(hwnd);
}

void WebDriver::SurfacePainted(HWND hwnd, const RECTL& rect) {
  batch_.Painted(hwnd, rect);
}

void WebDriver::FocusChanged(HWND hwnd) {
  batch_.Focused(hwnd);
}

void WebDriver::ModalStateChanged(HWND dialog, bool modal) {
  batch_.ModalChanged(dialog, modal);
}

void WebDriver::Apply() {
  if (batch_.Empty()) return;
  const std::string json = batch_.Take();
  vib_apply(json.data(), static_cast<int>(json.size()));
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
        batch_.Placed(hwnd);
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
    // The page is brought up to date before it waits for the user.
    Apply();
    vib_wait(until == kNoDeadline ? -1.0 : static_cast<double>(until - now));
  }
}

// The core hands over names once per wait, and value texts and descriptions
// only as often as a reader can follow: the page takes them at once, with
// the windows they speak of.
void WebDriver::AccessibleTextsChanged(const std::vector<core::AccessibleText>& texts) {
  batch_.TextsHanded(texts);
  Apply();
}

void WebDriver::Shutdown() {
  vib_shutdown();
}

}  // namespace pm::web
