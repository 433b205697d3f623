// SPDX-License-Identifier: MIT
// When a screen reader hears of the value texts and descriptions the program
// gives its windows. A value that follows a dragged slider, or the time of a
// running animation, changes many times a second; a reader that spoke each
// change would fall ever further behind. So the changes are handed to the
// driver when the loop is about to wait, at most once per quiet gap: the
// first change at once, the last one of a burst when the gap ends. A window's
// first texts go at once, in a gap too: until then a reader has only a bare
// position to speak for a new dialog's bars. The loop
// wakes once at the end of each gap, and a gap begins only with a hand-over,
// so an idle program sleeps. What changes only with a timer's tick (the time
// of a running animation), no one asked to hear: such a window is heard at
// most once every two seconds, and the last value of a run as soon as its
// timer stops (its end, or a Stop). The names that windows take from their
// layout go in the same hand-over, at every wait: one call tells a driver
// all.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "platform/core/core_internal.h"

namespace pm::core {

namespace {

// Long enough for a reader to speak a short value, short enough that the
// last value of a drag follows the hand that let go.
constexpr ULONG kQuietGapMs = 400;
// A reader's queue stays short while a run plays on by itself.
constexpr ULONG kUnpromptedGapMs = 2000;

void Note(Window& w) {
  State& s = S();
  if (s.inTimerTick == 0) w.promptedChange = true;
  if (std::find(s.accessibleChanged.begin(), s.accessibleChanged.end(), w.hwnd) == s.accessibleChanged.end())
    s.accessibleChanged.push_back(w.hwnd);
}

// Named, so that every clang-format release lays the parameter out alike.
using TextField = std::string Window::*;

BOOL SetText(HWND hwnd, PCSZ text, TextField field) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  const std::string_view t = text ? std::string_view(text) : std::string_view();
  if (w->*field != t) {
    w->*field = std::string(t);
    Note(*w);
  }
  return TRUE;
}

bool Unchanged(const Window& w) {
  return w.announcedValue == w.accessibleValue && w.announcedDescription == w.accessibleDescription &&
         w.announcedRange == w.accessibleRange;
}

// When a window whose changes came from ticks alone may be heard again: two
// seconds after it was, or after its window last told the reader anything
// ("Playing." as a run starts), so a reader is never told two things in a
// row that no one asked for.
std::uint64_t UnpromptedDue(const Window& w) {
  if (!w.textsHeard || w.promptedChange) return 0;
  const Window* top = Get(TopLevelOf(w.hwnd));
  return std::max(w.heardAt, top ? top->toldAt : 0) + kUnpromptedGapMs;
}

// What a reader is told of a change unasked. A read-out that is live (the
// running time) says its new value. A bar that moved while another control
// has the focus (its twin under Sync) says its name and value; the focused
// bar's own value the reader speaks itself. A picture in a dialog whose
// words the user's action changed (the weight: "Playing.", "Stopped at
// 6.1500 seconds. The weight stands ...") says them; the plot, a frame's
// client, whose words follow every parameter, is read where the reader
// comes to it.
std::string Announcement(const AccessibleText& t) {
  const Window* w = Get(t.hwnd);
  if (!w) return {};
  if (w->kind == WindowKind::Painted) {
    const Window* top = Get(TopLevelOf(t.hwnd));
    return top && top->isDialog ? t.description : std::string();
  }
  if (t.value.empty()) return {};
  if (t.live) return t.value;
  if (w->kind == WindowKind::ScrollBar && S().focus != t.hwnd)
    return t.name.empty() ? t.value : t.name + ' ' + t.value;
  return {};
}

void EndGap() {
  S().announceGapEnds = 0;
}

bool InGap() {
  const State& s = S();
  return s.announceGapEnds != 0 && ClockNow() < s.announceGapEnds;
}

}  // namespace

std::vector<AccessibleText> TakeAccessibleTexts() {
  State& s = S();
  if (!InGap()) EndGap();
  // Names follow their windows at every wait; no reader is behind on them.
  std::vector<HWND> tops = TakeRenamedTopLevels();
  bool paced = false;
  std::vector<HWND> news;
  if (!s.accessibleChanged.empty()) {
    const bool gap = s.announceGapEnds != 0;
    std::vector<HWND> changed, waiting;
    changed.swap(s.accessibleChanged);
    const std::uint64_t now = ClockNow();
    for (const HWND h : changed) {
      Window* w = Get(h);
      if (!w) continue;
      if (Unchanged(*w)) {
        w->promptedChange = false;
        continue;
      }
      if ((gap && w->textsHeard) || now < UnpromptedDue(*w)) {
        waiting.push_back(h);
        continue;
      }
      // A value heard before and now another is news to tell; a window's
      // first texts are read with the window, not told on top of it.
      if (w->textsHeard &&
          (w->announcedValue != w->accessibleValue || w->announcedRange != w->accessibleRange ||
           (w->announcedDescription != w->accessibleDescription && w->promptedChange)))
        news.push_back(h);
      w->textsHeard = true;
      w->promptedChange = false;
      w->heardAt = now;
      w->announcedValue = w->accessibleValue;
      w->announcedDescription = w->accessibleDescription;
      w->announcedRange = w->accessibleRange;
      paced = true;
      const HWND top = TopLevelOf(h);
      if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    }
    s.accessibleChanged = std::move(waiting);
  }
  if (tops.empty() || !s.driver) return {};
  if (paced && s.announceGapEnds == 0) s.announceGapEnds = ClockNow() + kQuietGapMs;
  std::vector<AccessibleText> texts;
  for (const HWND top : tops) {
    std::vector<AccessibleText> more = AccessibleTexts(top);
    bool pictureTold = false;
    for (AccessibleText& t : more)
      if (std::find(news.begin(), news.end(), t.hwnd) != news.end()) {
        t.news = true;
        t.announcement = Announcement(t);
        const Window* w = Get(t.hwnd);
        pictureTold = pictureTold || (!t.announcement.empty() && w && w->kind == WindowKind::Painted);
      }
    // A picture's words that say the time ("Stopped at 6.1500 seconds.")
    // stand for the read-out's time told beside them.
    if (pictureTold)
      for (AccessibleText& t : more)
        if (t.live) t.announcement.clear();
    Window* topWindow = Get(top);
    for (const AccessibleText& t : more)
      if (!t.announcement.empty() && topWindow) topWindow->toldAt = ClockNow();
    // A window whose texts the driver holds already is left out.
    for (AccessibleText& t : more) {
      Window* w = Get(t.hwnd);
      if (!w) continue;
      const bool same = w->handedTexts && t.name == w->handedName && t.description == w->handedDescription &&
                        t.value == w->handedValue && t.live == w->handedLive && t.range == w->handedRange;
      if (same && !t.news && t.announcement.empty()) continue;
      w->handedTexts = true;
      w->handedName = t.name;
      w->handedDescription = t.description;
      w->handedValue = t.value;
      w->handedLive = t.live;
      w->handedRange = t.range;
      texts.push_back(std::move(t));
    }
  }
  return texts;
}

std::uint64_t AnnounceDue() {
  const State& s = S();
  std::uint64_t due = s.announceGapEnds != 0 ? s.announceGapEnds : kNoDeadline;
  // A window held by the gap waits for its end as well, however long ago it
  // was last heard: a due time already past would wake the loop at once,
  // again and again, until the gap ends.
  for (const HWND h : s.accessibleChanged)
    if (const Window* w = Get(h); w && UnpromptedDue(*w) != 0)
      due = std::min(due, std::max(UnpromptedDue(*w), s.announceGapEnds));
  return due;
}

void TicksEnded() {
  for (const HWND h : S().accessibleChanged)
    if (Window* w = Get(h)) w->promptedChange = true;
}

void FlushAccessibleTexts() {
  EndGap();
  HandChanges(TakeAccessibleTexts());
}

}  // namespace pm::core

using namespace pm::core;

BOOL WinSetAccessibleValue(HWND hwnd, PCSZ text) {
  return SetText(hwnd, text, &Window::accessibleValue);
}

BOOL WinSetAccessibleDescription(HWND hwnd, PCSZ text) {
  return SetText(hwnd, text, &Window::accessibleDescription);
}

BOOL WinSetAccessibleRange(HWND hwnd, double value, double minimum, double maximum, double step) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  // A number a reader cannot speak is no number.
  AccessibleRange r{value, minimum, maximum, step};
  if (!(step > 0.0) || !std::isfinite(value) || !std::isfinite(minimum) || !std::isfinite(maximum) ||
      !std::isfinite(step))
    r = AccessibleRange{};
  if (w->accessibleRange != r) {
    w->accessibleRange = r;
    Note(*w);
  }
  return TRUE;
}
