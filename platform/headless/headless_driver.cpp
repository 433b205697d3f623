// SPDX-License-Identifier: MIT
#include "platform/headless/headless_driver.h"

#include <algorithm>

namespace pm {

namespace {

// The blocks that show two columns wide in a fixed-width East Asian font.
bool IsWide(char32_t c) {
  // Half-width katakana start at 0xFF61, just past the end of a range, and so count one column.
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Marks that steer a text without showing: the directional embeddings and
// isolates, the zero-width joiners and spaces, the byte-order mark.
bool IsFormat(char32_t c) {
  return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
         (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF;
}

}  // namespace

LONG HeadlessDriver::TextWidth(const std::string& text) {
  LONG columns = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone gives the length of the sequence; a stray continuation byte is taken for
    // the lead of two.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the lead's own bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E4 B8 AD gives
    // 4, then 0x138, then 0x4E2D: a wide character, 16 pixels at a width of 8.
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    columns += IsFormat(c) ? 0 : IsWide(c) ? 2 : 1;
    i += length;
  }
  return columns * font.avgCharWidth;
}

HeadlessDriver& HeadlessDriver::Install() {
  auto d = std::make_unique<HeadlessDriver>();
  // Taken before the pointer is moved away; the object itself stays where it is.
  HeadlessDriver& ref = *d;
  core::SetDriver(std::move(d));
  return ref;
}

// The user comes first, then the clock, and only when neither has anything to offer does the run
// end.
void HeadlessDriver::WaitForEvents(std::uint64_t until) {
  if (onIdle) {
    // While this is set, Pump does nothing, so what the test does in onIdle stays queued for the
    // loop that is waiting here.
    inWait = true;
    const bool acted = onIdle(*this);
    inWait = false;
    if (acted) return;
  }
  if (until != kNoDeadline) {
    // The virtual clock runs to the next timer; the loop ticks it.
    now = std::max(now, until);
    return;
  }
  starved = true;
  WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
}

void HeadlessDriver::Apply(const Changes& changes) {
  if (onChanges) onChanges(changes);
  // A window that is gone is forgotten, so the map holds no texts for dead handles.
  for (const HWND h : changes.destroyed) heard.erase(h);
  for (const WindowChange& c : changes.windows) {
    if (c.placeChanged && !c.created) placed.push_back(c.hwnd);
    if (c.painted && c.surface) ++paintsEnded;
  }
  const std::vector<core::AccessibleText>& texts = changes.texts;
  if (texts.empty()) return;
  if (onTextsHandedOver) onTextsHandedOver(texts);
  std::vector<HWND> tops;
  for (const core::AccessibleText& t : texts) {
    // A window not heard of before starts with two empty texts, so empty ones are no news for it.
    const auto it = heard.try_emplace(t.hwnd).first;
    std::pair<std::string, std::string> said{t.value, t.description};
    if (it->second == said) continue;
    it->second = std::move(said);
    const HWND top = core::TopLevelOf(t.hwnd);
    // Two bars of one dialog with new texts in the same hand-over make one announcement, not two.
    if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
  }
  for (const HWND top : tops) announcements.push_back({now, top});
}

// From 0, a 50 ms timer and a call with 120 tick at 50 and 100, and the clock ends at 120. The
// next due time is asked for anew each round, since handling a tick may start or stop timers.
void HeadlessDriver::AdvanceTime(std::uint64_t ms) {
  const std::uint64_t end = now + ms;
  for (std::uint64_t next = core::NextTimerDue(); next <= end; next = core::NextTimerDue()) {
    now = std::max(now, next);
    core::TickDueTimers(now);
    Pump();
  }
  now = end;
}

// Nothing is pumped here. A 50 ms timer due at 50 that misses 200 ms has one tick pending and is
// next due at 250.
void HeadlessDriver::PassTimeWhileBusy(std::uint64_t ms) {
  now += ms;
  core::TickDueTimers(now);
}

void HeadlessDriver::ChooseMenu(HWND frame, USHORT id) {
  core::InputMenuCommand(frame, id);
  Pump();
}

void HeadlessDriver::PressKey(HWND topLevel, USHORT vk, USHORT kcFlags) {
  core::InputVirtualKey(topLevel, vk, 0, kcFlags);
  // The press is handled before the release is sent, so the release meets whatever the press
  // changed.
  Pump();
  core::InputVirtualKey(topLevel, vk, 0, kcFlags | KC_KEYUP);
  Pump();
}

void HeadlessDriver::PressNamedKey(HWND topLevel, const core::KeyGesture& key) {
  core::KeyGesture k = key;
  // Set on a copy, so the caller's own value of up does not matter.
  k.up = false;
  core::InputKey(topLevel, k);
  Pump();
  k.up = true;
  core::InputKey(topLevel, k);
  Pump();
}

void HeadlessDriver::TypeChar(HWND topLevel, char ch, USHORT kcFlags) {
  // Without the step through unsigned char, a negative char such as 0xE4 would arrive as 0xFFE4.
  core::InputVirtualKey(topLevel, 0, static_cast<USHORT>(static_cast<unsigned char>(ch)), kcFlags);
  Pump();
}

void HeadlessDriver::Click(HWND button) {
  core::InputButtonClicked(button);
  Pump();
}

void HeadlessDriver::Scroll(HWND bar, USHORT command, SHORT pos) {
  core::InputScroll(bar, command, pos);
  Pump();
}

void HeadlessDriver::Pointer(HWND bar, core::BarPart part, core::PointerPhase phase, double at) {
  // A tenth of the groove is a ninth of the travel left beside it.
  core::InputBarPointer(bar, part, phase, at, 0.1 / 0.9);
  Pump();
}

void HeadlessDriver::Wheel(HWND bar, int lines) {
  core::InputWheel(bar, lines);
  Pump();
}

void HeadlessDriver::Resize(HWND topLevel, LONG cx, LONG cy) {
  core::InputResized(topLevel, cx, cy);
  Pump();
}

void HeadlessDriver::ChangeScale(FontMetrics newFont, LONG newScreenCx, LONG newScreenCy) {
  // The new measures are in place before the core hears of the change, so whatever it asks for
  // then is already new.
  font = newFont;
  screenCx = newScreenCx;
  screenCy = newScreenCy;
  core::InputScaleChanged();
  Pump();
}

void HeadlessDriver::Close(HWND topLevel) {
  core::InputCloseRequest(topLevel);
  Pump();
}

}  // namespace pm
