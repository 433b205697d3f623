// SPDX-License-Identifier: MIT
// What drivers and tests see of the core: read-only views of windows, the
// entry points through which a driver reports the user's actions, and the
// installation of the driver itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/accessible.h"
#include "platform/core/catalogue.h"
#include "platform/core/driver.h"
#include "platform/pmwin.h"

namespace pm {

// The word a surface holds for the colour 0xRRGGBB: 0xFFRRGGBB, opaque, as
// hosts that honour the top byte as alpha (a Wayland compositor) need it.
inline constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr std::uint32_t PixelWord(std::uint32_t rgb) {
  return kOpaque | rgb;
}

// A window's pixels: 0xFFRRGGBB words (PixelWord), rows stored top row first
// so that a host can show them as they are. The window's y = 0 is the last
// row. Its size is the window's, or 0 x 0 when there was no memory for that.
struct Surface {
  LONG cx = 0;
  LONG cy = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(LONG x, LONG y) const {  // window coordinates, y up
    return pixels[static_cast<std::size_t>(cy - 1 - y) * static_cast<std::size_t>(cx) +
                  static_cast<std::size_t>(x)];
  }
};

struct WindowView {
  HWND hwnd = NULLHANDLE;
  WindowKind kind = WindowKind::Painted;
  HWND parent = NULLHANDLE;  // HWND_DESKTOP for top-level windows
  HWND owner = NULLHANDLE;
  USHORT id = 0;
  ULONG style = 0;
  ULONG frameFlags = 0;   // frames and dialogs
  std::string_view text;  // UTF-8, in the language shown; "~" marks a mnemonic
  std::string_view className;
  RECTL rect{};  // in the parent's pixels, y up; for top-level windows the
                 // screen's, with the window's client area as its size
  bool visible = false;
  bool dismissed = false;
  const Surface* surface = nullptr;  // painted windows only
  // Painted windows: 0xRRGGBB the window erases to and its surface is first
  // filled with; what a driver shows where the surface does not reach.
  std::uint32_t background = 0;
  const MENUDEF* menu = nullptr;  // frames with FCF_MENU
  // Control state.
  bool isDefault = false;  // push button with BS_DEFAULT
  bool checked = false;    // check box
  SHORT scrollPos = 0, scrollFirst = 0, scrollLast = 0;
  // Holds the keyboard focus, and its window shows where the focus is (from
  // the first key typed into it): a scroll bar then shows its focus mark.
  bool showsFocus = false;
  // It shows it with the core's dotted mark (FocusMarkPixels): a scroll bar
  // on its thumb, a picture that is a tab stop round its edge.
  bool showsFocusMark = false;
  // What a screen reader is told beyond the name (WinSetAccessibleValue,
  // WinSetAccessibleDescription), UTF-8: the texts last handed to
  // the driver, which may lag behind the program's latest by a moment.
  std::string_view accessibleValue;
  std::string_view accessibleDescription;
  core::AccessibleRange accessibleRange;
};

namespace core {

// Installs the driver that WinInitialize uses; without one, WinInitialize
// asks the factory set by the program's entry point.
void SetDriver(std::unique_ptr<Driver> driver);
void SetDriverFactory(std::function<std::unique_ptr<Driver>()> factory);
Driver* GetDriver();

// Replaces the program's resources, for tests of the platform itself;
// nullptr goes back to the program's own.
void SetResourcesForTests(const RESOURCETABLE* resources);

// Forgets every window, class, timer and queued message, as at process
// start (handles.cpp says what stays). WinTerminate ends with it; tests use
// it to start clean.
void ResetWindowSystem();

// Makes every surface of more than `pixels` pixels fail as an allocation
// without memory does, so that tests can reach that path on any machine;
// ResetWindowSystem lifts the limit.
void SetSurfaceLimitForTests(std::size_t pixels);

bool QueryWindow(HWND hwnd, WindowView* view);
std::vector<HWND> Children(HWND hwnd);  // in creation order
std::vector<HWND> TopLevelWindows();    // live, in handle-table order
HWND FrameClient(HWND frame);
// The top-level window that holds `hwnd` (itself for a top-level window),
// or NULLHANDLE for a handle that names no window.
HWND TopLevelOf(HWND hwnd);
// True for a frame's client, also while the frame is still creating it and
// has not been told its client yet (then its painted child is the client).
bool IsFrameClient(HWND hwnd);

// A window's place as a screen counts: from the top-left corner of its
// parent (of the screen, for a top-level window), y growing downward; the
// place a batch hands on.
using Placement = Place;
bool QueryPlacement(HWND hwnd, Placement* placement);

std::size_t LiveWindowCount();
std::size_t QueuedMessageCount();
bool HasActiveTimer(HWND hwnd, ULONG id);
std::size_t ActiveTimerCount();

// ---- user actions, reported by drivers (and by tests acting as the user)
// A menu item was chosen in `frame`'s menu.
void InputMenuCommand(HWND frame, USHORT id);
// A key went down (or, `up`, came up) in the top-level window `topLevel`
// and no host control consumed it; it reaches the core's focus window (or
// the top-level). `name` is the key's neutral name, as the browsers name
// keys ("ArrowLeft", "F5", "Enter", "Tab", " ", "a"); `text` what it types
// (UTF-8, "" for none; a control character with Ctrl is its letter);
// `keypad`: the key is on the numeric keypad.
struct KeyGesture {
  std::string_view name;
  std::string_view text;
  bool keypad = false;
  bool shift = false, ctrl = false, alt = false, up = false;
};
// False for a key the program has no use for, which the host may keep.
bool InputKey(HWND topLevel, const KeyGesture& key);
// The neutral names of the keys the program takes as keys of its own, which
// a host keeps from its browser or shell.
std::vector<std::string_view> ProgramKeyNames();
// The message API's key, as a test acting as the user types it: `vk` a
// VK_* key or 0, `ch` a character or 0, `kcFlags` KC_SHIFT, KC_CTRL,
// KC_ALT, KC_KEYUP.
void InputVirtualKey(HWND topLevel, USHORT vk, USHORT ch, USHORT kcFlags);
// A push button or check box was pressed by the user.
void InputButtonClicked(HWND button);
// A pointer on a part of a scroll bar: pressed, moved while pressed, let
// go, or taken back by the host (Cancel: a touch the browser made a scroll
// of the page). `at` is where along the thumb's travel, 0 at its left end to
// 1 at its right: for the thumb, where its left edge would be; for the
// groove, the pointer's place. `thumb` is the thumb's length as the driver
// draws it, in the same measure (a style may draw it longer than its share
// of the groove). A mouse scrolls a line or a page at the press and repeats
// it while the arrow or the groove beside the thumb is held (after 400 ms,
// every 50 ms) until the thumb is under the pointer. A finger acts when it
// lifts, one line or one page a tap, so that a swipe the host takes for a
// scroll changes nothing; an arrow it holds repeats as the mouse's does, the
// groove does not. Either tracks the thumb while it is dragged and ends the
// scroll when it lets go; a cancelled drag puts the thumb back where it was.
enum class BarPart : std::uint8_t { LineLeft, LineRight, Groove, Thumb };
enum class PointerPhase : std::uint8_t { Press, Drag, Release, Cancel };
enum class PointerKind : std::uint8_t { Mouse, Touch };
void InputBarPointer(HWND bar, BarPart part, PointerPhase phase, double at, double thumb,
                     PointerKind kind = PointerKind::Mouse);
// The wheel turned over a scroll bar by `lines` (> 0: toward its right end).
void InputWheel(HWND bar, int lines);
// A tool (a screen reader) set the bar's position, as a choice of position.
void InputBarValue(HWND bar, SHORT pos);
// The message API's scroll report, as a test acting as the user makes it;
// it reports and does not move the bar by itself.
void InputScroll(HWND bar, USHORT command, SHORT sliderPos);
// The user (window manager) resized a top-level window's client area.
void InputResized(HWND topLevel, LONG cx, LONG cy);
// The screen's scale factor changed (zoom, a move to another monitor): the
// dialog font and the screen now measure other device pixels. Every dialog
// on the screen is laid out anew, as one loaded now would be; its items hear
// of their new sizes (WM_SIZE). Frames keep theirs: the window manager sizes
// them.
void InputScaleChanged();
// The window manager asks a top-level window to close.
void InputCloseRequest(HWND topLevel);
// The host moved the keyboard focus to `hwnd` (a control or a top-level).
void InputFocus(HWND hwnd);

// Hands the driver what changed in the windows since the last batch
// (Driver::Apply), as the loop does before it waits and PumpReady before it
// returns, without the accessible texts, which go at their pace.
void FlushChanges();

// Hands the accessible texts changed since the last hand-over to the driver
// now (in the batch of Driver::Apply), as the loop does before it waits,
// all but those a timer's ticks changed within their two seconds,
// ending any quiet gap: for tests and tools that run no loop of their own.
void FlushAccessibleTexts();

// ---- time: the core keeps every timer's due time on the driver's clock
// When the next running timer falls due, or kNoDeadline without one.
std::uint64_t NextTimerDue();
// Every timer due by `now` gets its one waiting tick; true if one did.
// The loop does this itself; a driver whose clock is its own (headless)
// calls it to let time pass while the program is busy.
bool TickDueTimers(std::uint64_t now);

// Runs every message that is ready (posted, paints, ticks of timers due by
// the driver's clock now) without waiting. Returns false if WM_QUIT was
// taken; the quit is then kept pending so that the program's own loop still
// sees it.
bool PumpReady();

// ---- drawing trace, for tests: every drawing call in order.
struct GpiCall {
  enum Op { Erase, SetColor, Move, Line, Box } op;
  LONG a = 0, b = 0;  // point, or colour in a
};
void SetGpiTrace(std::vector<GpiCall>* trace);  // nullptr stops tracing

// A free-standing presentation space on a surface, for benchmarks and
// reference pictures; erases to `background` (0xRRGGBB, drawn opaque).
HPS CreateMemoryPS(Surface* surface, std::uint32_t background);
void DestroyMemoryPS(HPS hps);

// The focus mark of a scroll bar that shows its focus (WindowView::
// showsFocus), the same in every driver: a dotted
// outline two pixels inside the bar's thumb of cx x cy pixels, every other
// pixel set, starting at the top-left corner (y down). A thumb too small to
// hold it gets none. Steady, never blinking.
std::vector<POINTL> FocusMarkPixels(LONG cx, LONG cy);

// The one conversion of dialog units to pixels.
RECTL DialogUnitsToPixels(SHORT x, SHORT y, SHORT cx, SHORT cy, const FontMetrics& font);

// layout.cpp
// Where the main window and the open dialogs stand on the screen. `main` is
// the main window's own first size, each of `dialogs` a dialog's size as
// laid out (client and body sizes, without their title bars and borders).
struct Extent {
  LONG cx = 0, cy = 0;
};
struct TopLevelPlaces {
  // The windows share the screen; if not, the main window keeps its own
  // size in the middle of the screen, and every dialog its place.
  bool shared = false;
  RECTL main{};                // its client
  std::vector<RECTL> dialogs;  // their bodies, in the order given
};
// `dialogs` in the order they opened; `menuCx`: how wide the main window's
// menu bar is, which it keeps whole.
TopLevelPlaces PlaceTopLevels(const ScreenInfo& screen, Extent main, const std::vector<Extent>& dialogs,
                              LONG menuCx = 0);

// The surface word (0xFFRRGGBB) of a colour index in the default colour
// table; CLR_BACKGROUND is `background` (0xRRGGBB), made opaque.
std::uint32_t ColorToRgb(LONG color, std::uint32_t background);

}  // namespace core
}  // namespace pm
