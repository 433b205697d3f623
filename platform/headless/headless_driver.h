// SPDX-License-Identifier: MIT
// A driver without a screen, for tests: a virtual clock for timers, fixed
// font metrics, and methods through which a test acts as the user.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/driver.h"

namespace pm {

class HeadlessDriver : public Driver {
 public:
  HeadlessDriver() = default;

  // Installs a new headless driver and returns it; the core owns it.
  static HeadlessDriver& Install();

  FontMetrics DialogFont() override { return font; }
  // An average character's width for each code point, two for a wide East
  // Asian one (a CJK ideograph, kana, hangul, a full-width form), none for
  // a mark that shows nothing (a direction's embedding): a measure a test
  // can reckon with.
  LONG TextWidth(const std::string& text) override;
  std::uint32_t DialogBackground() override { return dialogBackground; }
  ScreenInfo Screen() override {
    return ScreenInfo{screenCx, screenCy, screenScale, coarsePointer, dialogChromeCx};
  }
  const char* ProgramTitle() override { return programTitle.c_str(); }

  // Shows nothing: counts what a driver with a screen would do.
  void Apply(const Changes& changes) override;

  std::uint64_t Now() override { return now; }
  void WaitForEvents(std::uint64_t until) override;
  void Shutdown() override { ++shutdowns; }

  // ---- the test acting as the user; each runs the ready messages after.
  void ChooseMenu(HWND frame, USHORT id);
  void PressKey(HWND topLevel, USHORT vk, USHORT kcFlags = 0);
  // A key by its neutral name, down and up, as a driver with a keyboard
  // reports it.
  void PressNamedKey(HWND topLevel, const core::KeyGesture& key);
  void TypeChar(HWND topLevel, char ch, USHORT kcFlags = 0);
  void Click(HWND button);
  void Scroll(HWND bar, USHORT command, SHORT pos);
  // A pointer on a part of a bar, whose thumb is drawn its share of the
  // groove, and the wheel over it.
  void Pointer(HWND bar, core::BarPart part, core::PointerPhase phase, double at);
  void Wheel(HWND bar, int lines);
  void Resize(HWND topLevel, LONG cx, LONG cy);
  // A new scale factor: the dialog font and the screen measure `newFont` and
  // `newScreenCx` x `newScreenCy` device pixels from now on.
  void ChangeScale(FontMetrics newFont, LONG newScreenCx, LONG newScreenCy);
  void Close(HWND topLevel);
  // Moves the virtual clock on; every timer that falls due ticks, and each
  // tick is handled before the next one falls due.
  void AdvanceTime(std::uint64_t ms);
  // Moves the virtual clock on while the program is busy: every timer that
  // fell due meanwhile has one tick waiting, which the loop takes later.
  void PassTimeWhileBusy(std::uint64_t ms);
  // Runs the ready messages, unless the program's own loop is waiting for
  // this very action: then that loop delivers them.
  void Pump() {
    if (!inWait) core::PumpReady();
  }

  // Called when the program's loop has nothing to do; it acts as the user
  // and returns true, or returns false to let the virtual clock run to the
  // next timer. With nothing to do and no timer, the run is ended by a
  // WM_QUIT so that a test cannot hang.
  std::function<bool(HeadlessDriver&)> onIdle;

  FontMetrics font{8, 16};
  std::uint32_t dialogBackground = 0xCCCCCC;
  LONG screenCx = 1280, screenCy = 1024;
  double screenScale = 1.0;
  bool coarsePointer = false;
  LONG dialogChromeCx = 0;
  std::string programTitle = "vibrelo";
  // Painted windows handed on with new pixels, one per window and batch.
  int paintsEnded = 0;
  // Every window, not new, whose place a batch handed on, in order.
  std::vector<HWND> placed;
  // Sees every batch, when one is set.
  std::function<void(const Changes&)> onChanges;
  // Sees every hand-over of accessible texts, when one is set.
  std::function<void(const std::vector<core::AccessibleText>&)> onTextsHandedOver;
  // Each hand-over in which a reader hears a new value text or description
  // of a window: when, and for which top-level window.
  struct Announcement {
    std::uint64_t at;
    HWND topLevel;
  };
  std::vector<Announcement> announcements;
  int shutdowns = 0;
  bool starved = false;

 private:
  bool inWait = false;
  std::uint64_t now = 0;
  // The value text and description a reader last heard of each window.
  std::map<HWND, std::pair<std::string, std::string>> heard;
};

}  // namespace pm
