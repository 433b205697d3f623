// SPDX-License-Identifier: MIT
// The interface between the Qt-free core and a host driver.
//
// The core owns all window state and decides every rule: timers' due times,
// placement, which names change. A driver mirrors that state on a real
// screen (Qt, a web page) or nowhere (headless), offers a clock and the wait
// for events, and reports the user's actions back to the core through the
// Input* entry points of core.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/accessible.h"
#include "platform/pmwin.h"

namespace pm {

// A wait without a deadline: no timer runs.
inline constexpr std::uint64_t kNoDeadline = ~std::uint64_t{0};

struct FontMetrics {
  LONG avgCharWidth;
  LONG charHeight;
};

class Driver {
 public:
  virtual ~Driver() = default;

  // Metrics of the dialog font; dialog units are a quarter of the average
  // character width and an eighth of the character height.
  virtual FontMetrics DialogFont() = 0;
  // 0xRRGGBB of a dialog's background, which its painted items erase to.
  virtual std::uint32_t DialogBackground() = 0;
  // Pixel size of the screen, for screen-aligned dialog positions.
  virtual void ScreenSize(LONG* cx, LONG* cy) = 0;
  // Name under which the program was started, shown before a task-list
  // frame's title.
  virtual const char* ProgramTitle() = 0;

  // Window lifecycle. WindowCreated comes after the record is complete and
  // before the window's WM_CREATE returns to its creator; WindowDestroyed
  // comes while the record can still be queried.
  virtual void WindowCreated(HWND hwnd) = 0;
  virtual void WindowDestroyed(HWND hwnd) = 0;
  virtual void WindowShown(HWND hwnd, bool visible) = 0;
  virtual void WindowTextChanged(HWND hwnd) = 0;
  virtual void WindowGeometryChanged(HWND hwnd) = 0;
  // The core moved the window in its parent (core::QueryPlacement): children
  // hang from their parent's lower edge, so a new height moves every one of
  // them; a frame's client takes its frame's size; and a new scale lays a
  // dialog and all in it out anew. Told after the window that was sized
  // (WindowGeometryChanged), never of a window whose size the driver
  // reported itself (InputResized).
  virtual void WindowPlaced(HWND /*hwnd*/) {}
  // Check state, scroll position or range, or default-button state changed.
  virtual void ControlStateChanged(HWND hwnd) = 0;
  // A paint of a window's surface ended; `rect` (window pixels, y up) changed.
  virtual void SurfacePainted(HWND hwnd, const RECTL& rect) = 0;
  // The core moved the focus (not echoed for focus the driver reported).
  virtual void FocusChanged(HWND hwnd) = 0;
  // A modal dialog's loop begins or ends.
  virtual void ModalStateChanged(HWND dialog, bool modal) = 0;
  // What a screen reader learns of windows changed: `texts` holds the
  // accessible texts (accessible.h) of every window of each top-level window
  // in which a name, a value text or a description changed. Told once when
  // the loop is about to wait, however many windows changed before. Names
  // follow at every wait; value texts and descriptions the program gave
  // (WindowView::accessibleValue, accessibleDescription) only as often as a
  // reader can follow, so that the texts carry those last handed over.
  virtual void AccessibleTextsChanged(const std::vector<core::AccessibleText>& /*texts*/) {}

  // A monotonic clock in milliseconds, on which the core reckons its timers.
  virtual std::uint64_t Now() = 0;
  // Block until at least one event has reached the core or the clock reads
  // `until` (kNoDeadline: no limit). Never spins.
  virtual void WaitForEvents(std::uint64_t until) = 0;
  // WinTerminate: the run is over.
  virtual void Shutdown() = 0;
};

}  // namespace pm
