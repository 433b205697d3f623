// SPDX-License-Identifier: MIT
#include "platform/web/web_driver.h"

#include <algorithm>
#include <string>

#include "platform/core/core.h"
#include "platform/web/web_page.h"
#include "platform/web/web_session.h"

// The page's side, in library_vibrelo.js. Sizes and places are device
// pixels, y growing downward.
extern "C" {
void vib_init(std::uint32_t dialogBackground, const char* programKeys);
void vib_font_metrics(int* avgCharWidth, int* charHeight);
// How wide `length` bytes of UTF-8 are in the page's dialog font, device
// pixels, whole ones up.
int vib_text_width(const char* text, int length);
// The page's size, whether its pointer is a finger, and what a dialog's
// border adds to its width, and what a main window's and a dialog's title,
// menu and border add to their heights: cx, cy, coarse (0 or 1), chrome,
// frame chrome, dialog chrome; returns the
// device pixels per CSS pixel.
double vib_screen(int* figures);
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
double vib_input_number(const char* field);
void vib_input_text(const char* field, char* to, int size);
void vib_shutdown();
// The session profile in the tab's session storage: every entry as lines of
// name, tab, hexadecimal bytes, into `to` of `size` bytes; returns the
// text's length (call with size 0 to learn it). A write with null bytes
// removes the entry.
int vib_session_load(char* to, int size);
void vib_session_write(const char* name, const char* hex);
}

namespace pm::web {

namespace {

// A field of the input taken last.
int Number(const char* field) {
  return static_cast<int>(vib_input_number(field));
}
bool Flag(const char* field) {
  return vib_input_number(field) != 0;
}
std::string Text(const char* field) {
  char text[64] = {};
  vib_input_text(field, text, sizeof text);
  return text;
}

}  // namespace

WebDriver::WebDriver() {
  std::string names;
  for (const std::string_view name : core::ProgramKeyNames()) names.append(name).push_back('\n');
  vib_init(kDialogBackground, names.c_str());
  LoadSession();
}

// ------------------------------------------------------ session profile

void WebDriver::LoadSession() {
  const int length = vib_session_load(nullptr, 0);
  if (length <= 0) return;
  std::string lines(static_cast<std::size_t>(length) + 1, '\0');
  const int got = vib_session_load(lines.data(), length + 1);
  lines.resize(static_cast<std::size_t>(std::clamp(got, 0, length)));
  for (const auto& [name, bytes] : ReadSessionLines(lines)) KeepSessionEntry(name, &bytes);
}

void WebDriver::SessionEntryChanged(const std::string& name, const std::string* bytes) {
  if (bytes)
    vib_session_write(name.c_str(), SessionHex(*bytes).c_str());
  else
    vib_session_write(name.c_str(), nullptr);
}

FontMetrics WebDriver::DialogFont() {
  int cx = 0, cy = 0;
  vib_font_metrics(&cx, &cy);
  return FontMetrics{std::max(cx, 1), std::max(cy, 1)};
}

LONG WebDriver::TextWidth(const std::string& text) {
  return std::max(vib_text_width(text.data(), static_cast<int>(text.size())), 0);
}

ScreenInfo WebDriver::Screen() {
  int figures[6] = {};
  const double scale = vib_screen(figures);
  return ScreenInfo{figures[0], figures[1], scale > 0 ? scale : 1.0, figures[2] != 0, figures[3],
                    figures[4], figures[5]};
}

void WebDriver::Apply(const Changes& changes) {
  const std::string& json = batch_.Write(changes);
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
    const InputKind kind = InputKindNamed(Text("kind"));
    switch (kind) {
      case InputKind::Menu:
        core::InputMenuCommand(hwnd, static_cast<USHORT>(Number("command")));
        break;
      case InputKind::Key: {
        const std::string key = Text("key"), text = Text("text");
        core::InputKey(hwnd, core::KeyGesture{key, text, Flag("keypad"), Flag("shift"), Flag("ctrl"),
                                              Flag("alt"), Flag("up")});
        break;
      }
      case InputKind::Click:
        core::InputButtonClicked(hwnd);
        break;
      case InputKind::Press:
      case InputKind::Drag:
      case InputKind::Release:
      case InputKind::Cancel: {
        core::BarPart part;
        if (!BarPartNamed(Text("part"), &part)) break;
        const auto phase = kind == InputKind::Press     ? core::PointerPhase::Press
                           : kind == InputKind::Drag    ? core::PointerPhase::Drag
                           : kind == InputKind::Release ? core::PointerPhase::Release
                                                        : core::PointerPhase::Cancel;
        // A finger acts when it lifts; a mouse or a pen at once.
        const auto pointer = Flag("touch") ? core::PointerKind::Touch : core::PointerKind::Mouse;
        core::InputBarPointer(hwnd, part, phase, vib_input_number("at"), vib_input_number("thumb"), pointer);
        break;
      }
      case InputKind::Wheel:
        core::InputWheel(hwnd, Number("lines"));
        break;
      case InputKind::Resize:
        // The page shows the size it reported: the core hands back only
        // what moved inside the window.
        core::InputResized(hwnd, std::max(Number("cx"), 0), std::max(Number("cy"), 0));
        break;
      case InputKind::Scale:
        // The page's scale, size or pointer changed: the core lays the
        // dialogs out anew for the screen it now reports.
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
