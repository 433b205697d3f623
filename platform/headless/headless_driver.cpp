// SPDX-License-Identifier: MIT
#include "platform/headless/headless_driver.h"

#include <algorithm>

namespace pm {

HeadlessDriver& HeadlessDriver::Install() {
  auto d = std::make_unique<HeadlessDriver>();
  HeadlessDriver& ref = *d;
  core::SetDriver(std::move(d));
  return ref;
}

void HeadlessDriver::WaitForEvents(std::uint64_t until) {
  if (onIdle) {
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
    const auto it = heard.try_emplace(t.hwnd).first;
    std::pair<std::string, std::string> said{t.value, t.description};
    if (it->second == said) continue;
    it->second = std::move(said);
    const HWND top = core::TopLevelOf(t.hwnd);
    if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
  }
  for (const HWND top : tops) announcements.push_back({now, top});
}

void HeadlessDriver::AdvanceTime(std::uint64_t ms) {
  const std::uint64_t end = now + ms;
  for (std::uint64_t next = core::NextTimerDue(); next <= end; next = core::NextTimerDue()) {
    now = std::max(now, next);
    core::TickDueTimers(now);
    Pump();
  }
  now = end;
}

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
  Pump();
  core::InputVirtualKey(topLevel, vk, 0, kcFlags | KC_KEYUP);
  Pump();
}

void HeadlessDriver::PressNamedKey(HWND topLevel, const core::KeyGesture& key) {
  core::KeyGesture k = key;
  k.up = false;
  core::InputKey(topLevel, k);
  Pump();
  k.up = true;
  core::InputKey(topLevel, k);
  Pump();
}

void HeadlessDriver::TypeChar(HWND topLevel, char ch, USHORT kcFlags) {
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
  core::InputBarPointer(bar, part, phase, at);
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
