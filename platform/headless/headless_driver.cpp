// SPDX-License-Identifier: MIT
#include "platform/headless/headless_driver.h"

#include <limits>

namespace pm {

HeadlessDriver& HeadlessDriver::Install() {
  auto d = std::make_unique<HeadlessDriver>();
  HeadlessDriver& ref = *d;
  core::SetDriver(std::move(d));
  return ref;
}

void HeadlessDriver::StartTimer(std::uint64_t token, ULONG ms) {
  timers[token] = Due{now + ms, ms};
}

void HeadlessDriver::StopTimer(std::uint64_t token) {
  timers.erase(token);
}

void HeadlessDriver::WaitForEvents() {
  if (onIdle) {
    inWait = true;
    const bool acted = onIdle(*this);
    inWait = false;
    if (acted) return;
  }
  if (!timers.empty()) {
    std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
    for (auto& [token, due] : timers) next = std::min(next, due.at);
    // Inside the program's loop: fire what falls due and let the loop
    // deliver the ticks.
    now = next;
    // A tick may stop timers, its own among them: fire from a list.
    std::vector<std::uint64_t> fired;
    for (auto& [token, due] : timers)
      if (due.at <= now) {
        due.at += due.ms ? due.ms : 1;
        fired.push_back(token);
      }
    for (const std::uint64_t token : fired)
      if (timers.count(token)) core::InputTimerFired(token);
    return;
  }
  starved = true;
  WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
}

void HeadlessDriver::AdvanceTime(std::uint64_t ms) {
  const std::uint64_t end = now + ms;
  for (;;) {
    std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t which = 0;
    for (auto& [token, due] : timers)
      if (due.at < next) {
        next = due.at;
        which = token;
      }
    if (timers.empty() || next > end) break;
    now = next;
    Due& d = timers[which];
    d.at += d.ms ? d.ms : 1;  // periodic, without drift
    core::InputTimerFired(which);
    Pump();
  }
  now = end;
}

void HeadlessDriver::ChooseMenu(HWND frame, USHORT id) {
  core::InputMenuCommand(frame, id);
  Pump();
}

void HeadlessDriver::PressKey(HWND topLevel, USHORT vk, USHORT kcFlags) {
  core::InputKey(topLevel, vk, 0, kcFlags);
  Pump();
  core::InputKey(topLevel, vk, 0, kcFlags | KC_KEYUP);
  Pump();
}

void HeadlessDriver::TypeChar(HWND topLevel, char ch, USHORT kcFlags) {
  core::InputKey(topLevel, 0, static_cast<USHORT>(static_cast<unsigned char>(ch)), kcFlags);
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

void HeadlessDriver::Resize(HWND topLevel, LONG cx, LONG cy) {
  core::InputResized(topLevel, cx, cy);
  Pump();
}

void HeadlessDriver::Close(HWND topLevel) {
  core::InputCloseRequest(topLevel);
  Pump();
}

}  // namespace pm
