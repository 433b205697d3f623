// SPDX-License-Identifier: MIT
// Soak: the whole program on the headless driver, driven as a user would
// from inside its own loop, through many open-and-dismiss cycles of every
// dialog and a long run of animation ticks. Checks that resident memory
// stops growing once the first cycles have warmed the allocator, and that
// the run ends as it began: no window, no timer, exit code 0.
//
//   vibrelo_soak [--cycles N] [--ticks N] [--no-rss-check]
//
// tests/soak/run.sh runs it as it is and under valgrind's memcheck.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <string>

#include "anim/dorvananim.h"
#include "mainwnd/startup.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "tests/support/headless_start.h"

namespace {

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

[[noreturn]] void Die(const std::string& why) {
  std::fprintf(stderr, "soak: %s\n", why.c_str());
  std::exit(1);
}

// The newest live, undismissed top-level dialog made from template `id`.
HWND NewestDialog(USHORT id) {
  HWND found = NULLHANDLE;
  for (HWND h : pm::core::TopLevelWindows()) {
    pm::WindowView v;
    if (pm::core::QueryWindow(h, &v) && v.kind == pm::WindowKind::Dialog && v.id == id && !v.dismissed)
      found = h;
  }
  return found;
}

HWND Item(USHORT dialog, USHORT item) {
  const HWND d = NewestDialog(dialog);
  if (!d) Die("dialog " + std::to_string(dialog) + " is not open");
  const HWND h = WinWindowFromID(d, item);
  if (!h) Die("dialog " + std::to_string(dialog) + " has no item " + std::to_string(item));
  return h;
}

struct Soak {
  long cycles = 1000;
  long ticks = 1000000;
  bool rssCheck = true;

  pm::HeadlessDriver* driver = nullptr;
  HWND frame = NULLHANDLE;
  std::deque<std::function<void()>> plan;  // the user's actions still to take
  bool started = false;
  long rssAfterWarmUp = 0, rssAfterCycles = 0, rssAtEnd = 0;
  std::size_t windowsAtStart = 0;
  long ticksSeen = 0;
  long replays = 0;
  long ticksAtPlay = 0;

  void Key(USHORT vk) {
    plan.push_back([this, vk] { driver->PressKey(frame, vk); });
  }
  void KeyTo(USHORT dialog, USHORT vk) {
    plan.push_back([this, dialog, vk] { driver->PressKey(NewestDialog(dialog), vk); });
  }
  void Click(USHORT dialog, USHORT item) {
    plan.push_back([dialog, item, this] { driver->Click(Item(dialog, item)); });
  }
  void Do(std::function<void()> f) { plan.push_back(std::move(f)); }

  // One cycle: each dialog opened, used a little and dismissed, each time by
  // another of the ways a user has.
  void Cycle(long c) {
    const int way = static_cast<int>(c % 3);
    Key(VK_F6);
    Do([this] { driver->Scroll(Item(IDD_PARMS, IDC_PARM_XPERIOD), SB_LINERIGHT, 0); });
    Do([this] { driver->Scroll(Item(IDD_PARMS, IDC_PARM_YPHASE), SB_SLIDERTRACK, 40); });
    Click(IDD_PARMS, IDC_PARM_SYNC);
    Do([this] { driver->Scroll(Item(IDD_PARMS, IDC_PARM_YMASS), SB_PAGELEFT, 0); });
    if (way == 0) Click(IDD_PARMS, IDC_PARM_OK);
    if (way == 1) Click(IDD_PARMS, IDC_PARM_CANCEL);
    if (way == 2) KeyTo(IDD_PARMS, VK_ESC);

    Key(VK_F5);
    Click(IDD_ANIMATE, IDC_ANIM_PLAY);
    Do([this] { driver->AdvanceTime(ANIM_TIMER_MS); });
    Do([this] { driver->AdvanceTime(ANIM_TIMER_MS); });
    Click(IDD_ANIMATE, IDC_ANIM_STEP);
    Click(IDD_ANIMATE, IDC_ANIM_REWIND);
    if (way == 0) Click(IDD_ANIMATE, IDC_ANIM_CANCEL);
    if (way == 1) {
      Do([this] { driver->Close(NewestDialog(IDD_ANIMATE)); });  // stops, stays open
      Click(IDD_ANIMATE, IDC_ANIM_CANCEL);
    }
    if (way == 2) KeyTo(IDD_ANIMATE, VK_ESC);  // stopped by the rewind: gone at once

    // The About box runs its own loop; the next actions are taken in it.
    Do([this] { driver->ChooseMenu(frame, IDM_ABOUT); });
    if (way == 0) Click(IDD_ABOUT, IDC_ABOUT_THANKS);
    if (way == 1) KeyTo(IDD_ABOUT, VK_ENTER);
    if (way == 2) KeyTo(IDD_ABOUT, VK_ESC);

    Do([this, c] {
      if (c + 1 == 100) rssAfterWarmUp = ResidentBytes();
      if (pm::core::LiveWindowCount() != windowsAtStart)
        Die("cycle " + std::to_string(c) + " left " + std::to_string(pm::core::LiveWindowCount()) +
            " windows, not " + std::to_string(windowsAtStart));
      if (pm::core::ActiveTimerCount() != 0) Die("cycle " + std::to_string(c) + " left a timer running");
    });
  }

  // The ticks: one animation dialog playing, rewound and played again each
  // time it stops at the end of its ten seconds.
  void Ticks() {
    Key(VK_F5);
    Do([this] {
      const HWND play = Item(IDD_ANIMATE, IDC_ANIM_PLAY);
      const HWND rewind = Item(IDD_ANIMATE, IDC_ANIM_REWIND);
      const HWND view = Item(IDD_ANIMATE, IDC_ANIM_VIEW);
      driver->Click(play);
      // Each period is its own action, so that the loop takes every tick.
      ticksSeen = 0;
      TickOn(play, rewind, view);
    });
  }

  void TickOn(HWND play, HWND rewind, HWND view) {
    if (ticksSeen >= ticks) {
      plan.push_back([this] { driver->Click(Item(IDD_ANIMATE, IDC_ANIM_CANCEL)); });
      plan.push_back([this] { Finish(); });
      return;
    }
    plan.push_back([this, play, rewind, view] {
      if (!pm::core::HasActiveTimer(view, ANIM_TIMER_ID)) {
        // Ten seconds of animation are some 200 ticks, each a period.
        if (ticksSeen - ticksAtPlay < 199)
          Die("the animation stopped after " + std::to_string(ticksSeen - ticksAtPlay) + " ticks");
        ticksAtPlay = ticksSeen;
        ++replays;
        driver->Click(rewind);
        driver->Click(play);
      } else {
        driver->AdvanceTime(ANIM_TIMER_MS);
        // The headless driver logs every hand-over to a screen reader for
        // the tests that read it; that log is the test's, not the program's
        // memory.
        driver->announcements.clear();
        ++ticksSeen;
      }
      TickOn(play, rewind, view);
    });
  }

  void Finish() {
    rssAtEnd = ResidentBytes();
    if (pm::core::LiveWindowCount() != windowsAtStart) Die("the ticks left windows behind");
    Key(VK_F3);
  }

  bool Idle() {
    if (!started) {
      started = true;
      frame = pm::core::TopLevelWindows().at(0);
      windowsAtStart = pm::core::LiveWindowCount();
      for (long c = 0; c < cycles; ++c) Cycle(c);
      Do([this] { rssAfterCycles = ResidentBytes(); });
      Ticks();
    }
    if (plan.empty()) return false;  // nothing left: the run ends
    const std::function<void()> action = std::move(plan.front());
    plan.pop_front();
    action();
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  Soak soak;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--cycles" && i + 1 < argc)
      soak.cycles = std::strtol(argv[++i], nullptr, 10);
    else if (a == "--ticks" && i + 1 < argc)
      soak.ticks = std::strtol(argv[++i], nullptr, 10);
    else if (a == "--no-rss-check")
      soak.rssCheck = false;
    else
      Die("usage: vibrelo_soak [--cycles N] [--ticks N] [--no-rss-check]");
  }
  if (soak.cycles < 100) Die("at least 100 cycles: the first hundred warm up");

  pm::HeadlessDriver& driver = InstallFreshHeadless();
  soak.driver = &driver;
  driver.onIdle = [&soak](pm::HeadlessDriver&) { return soak.Idle(); };
  const int rc = AppMain();

  const double growth = static_cast<double>(soak.rssAtEnd - soak.rssAfterWarmUp) / 1024.0;
  std::printf("soak: %ld cycles of each dialog, %ld animation ticks in %ld plays of ten seconds\n",
              soak.cycles, soak.ticksSeen, soak.replays + 1);
  std::printf(
      "soak: resident after 100 cycles %ld KiB, after %ld cycles %ld KiB, at the end %ld KiB (%+.0f KiB)\n",
      soak.rssAfterWarmUp / 1024, soak.cycles, soak.rssAfterCycles / 1024, soak.rssAtEnd / 1024, growth);
  if (rc != 0) Die("the program ended with " + std::to_string(rc));
  if (driver.starved) Die("the run ended before its last action");
  if (soak.ticksSeen < soak.ticks) Die("only " + std::to_string(soak.ticksSeen) + " ticks");
  if (pm::core::LiveWindowCount() != 0) Die("windows outlive the run");
  if (soak.rssCheck && growth >= 1024.0)
    Die("resident memory grew by 1 MiB or more after the first 100 cycles");
  std::printf("soak: passed\n");
  return 0;
}
