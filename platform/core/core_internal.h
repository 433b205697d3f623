// SPDX-License-Identifier: MIT
// The core's records: the handle table, classes, windows, the queue and the
// timers, and the calls by which one file of the core asks another. Shared
// by the core's translation units only; each call names the file it lives in.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/core/driver.h"
#include "platform/pmwin.h"

namespace pm::core {

// A presentation space: where drawing goes, with its current colour and
// position. Every painted window has one; memory spaces stand alone.
struct PresentationSpace {
  Surface* surface = nullptr;
  std::uint32_t background = PixelWord(0xFFFFFF);  // the surface word
  std::uint32_t rgb = 0;                           // current colour, resolved
  POINTL pos{0, 0};
  HWND hwnd = NULLHANDLE;
  // Bounding box of what was drawn since the paint began (x1/y1 exclusive).
  LONG dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;
  bool dirty = false;
  bool dirtyWhole = false;  // the dirty box is the whole surface
  // How wide a line is drawn, device pixels: wider on a dense screen, so
  // that a line stays about a CSS pixel wide there.
  LONG pen = 1;
};

struct WindowClass {
  std::string name;
  PFNWP proc = nullptr;
  bool builtIn = false;
};

struct Window {
  HWND hwnd = NULLHANDLE;
  bool live = false;
  WindowKind kind = WindowKind::Painted;
  const WindowClass* cls = nullptr;
  PFNWP proc = nullptr;
  HWND parent = NULLHANDLE;
  HWND owner = NULLHANDLE;
  USHORT id = 0;
  ULONG style = 0;
  ULONG frameFlags = 0;
  std::string text;
  RECTL rect{};  // in the parent's pixels (the screen's for top-level windows)
  bool visible = false;
  std::vector<HWND> children;
  std::uint32_t timerCount = 0;  // running timers of this window
  bool namesStale = false;       // top-level: its accessible texts are to be made anew
  PVOID user = nullptr;          // its window word QWL_USER: the program's, never read by the core

  // Painting.
  bool painted = false;
  Surface surface;
  PresentationSpace ps;
  bool invalid = false;

  // Dialogs.
  bool isDialog = false;
  bool dismissed = false;
  bool modal = false;
  ULONG result = 0;
  // A dialog's item: which item of the dialog's template it was made from.
  int templateItem = -1;
  // A dialog: how far its text is shrunk to fit the screen (1: not).
  double textScale = 1.0;

  // Frames.
  const MENUDEF* menu = nullptr;
  const ACCELTABLEDEF* accel = nullptr;
  HWND client = NULLHANDLE;
  // Top-level windows: a key was typed into it, so it shows where the focus
  // is. Until then a pointer user sees it as it always looked.
  bool focusCues = false;

  // What a screen reader hears beyond the name: the program's latest texts,
  // and those last handed to the driver.
  std::string accessibleValue, accessibleDescription;
  std::string announcedValue, announcedDescription;
  AccessibleRange accessibleRange, announcedRange;
  bool textsHeard = false;  // any of them handed to the driver yet
  // A change since the last hand-over came from the user's input, not only
  // from a timer's tick; and when the texts were last handed over.
  bool promptedChange = false;
  std::uint64_t heardAt = 0;
  // Top-level windows: when a reader was last told anything unasked of it.
  std::uint64_t toldAt = 0;
  // The accessible texts the driver holds of it.
  bool handedTexts = false;
  std::string handedName, handedDescription, handedValue;
  bool handedLive = false;
  AccessibleRange handedRange;

  // Controls.
  bool isDefault = false;
  bool checked = false;
  SHORT scrollPos = 0, scrollFirst = 0, scrollLast = 0;
  // Scroll bars: the part a pointer holds, where along the thumb's travel
  // it is, the position a dragged thumb was tracked to; whether a finger
  // holds it, whether the hold has repeated yet, and where it stood at the
  // press.
  bool held = false;
  BarPart heldPart = BarPart::LineLeft;
  double heldAt = 0.0, heldThumb = 0.0;
  bool tracked = false;
  SHORT trackedPos = 0;
  bool heldByTouch = false, repeated = false;
  SHORT heldFrom = 0;

  // What the driver was last handed of it (changes.cpp).
  bool handedOut = false;    // told of its creation
  std::uint64_t born = 0;    // when it was made, for parents to come first
  bool changeNoted = false;  // in the list of windows for the next batch
  bool placeForced = false;  // its place goes again, changed or not
  bool arranged = false;     // moved by the core to share the screen
  ShownText handedText;
  std::string handedRawText;  // the text, marker and all, it was made from
  Place handedPlace;
  bool handedVisible = false, handedDisabled = false;
  ControlState handedState;
  LONG handedSurfaceCx = -1, handedSurfaceCy = -1;
  // What was painted since (window pixels, y up, x1/y1 exclusive).
  bool paintPending = false;
  LONG paintX0 = 0, paintY0 = 0, paintX1 = 0, paintY1 = 0;
};

// A running timer. It falls due on the driver's clock every `interval` ms,
// each due time reckoned from the last one, so that ticks do not drift.
struct Timer {
  HWND hwnd;
  ULONG id;
  ULONG interval;
  std::uint64_t due;
  bool pending;  // fell due; its WM_TIMER waits in the loop
};

// One entry of the queue. What the user did is kept as the driver reported
// it and routed only when the loop takes it, so that it meets the windows as
// they are then: a key goes to the focus window of that moment, and a modal
// box opened meanwhile shuts out what was meant for the windows it disables.
// A report reuses the message fields: WM_CHAR for the top-level window the
// key came to, WM_COMMAND for a menu's frame, WM_CLOSE for a top-level
// window, BM_CLICK for a button, WM_HSCROLL for the bar itself.
struct Queued {
  QMSG msg;
  bool userInput = false;
};

struct State {
  std::unique_ptr<Driver> driver;
  std::function<std::unique_ptr<Driver>()> factory;
  // Slots never move (a deque grows at the end without relocating), so a
  // Window& stays valid while procedures create further windows.
  std::deque<Window> slots;
  std::vector<std::uint16_t> generations;  // per slot
  std::deque<std::uint32_t> freeSlots;     // reused oldest first
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::deque<Queued> queue;
  // The screen's scale as the core last read it (ScreenNow), which sets the
  // width of the lines painted for it.
  double screenScale = 1.0;
  std::vector<Timer> timers;
  std::size_t timerCursor = 0;  // round robin among pending timers
  std::vector<HWND> invalidWindows;
  std::vector<HWND> dismissedDialogs;  // hidden, to be reclaimed
  std::vector<HWND> staleNames;        // top-level windows with namesStale
  // What the next batch for the driver holds (changes.cpp): the windows
  // noted as changed, those that went, modal loops begun or ended, whether
  // the core moved the focus and whether its window is to take the keys.
  std::vector<HWND> changedWindows;
  std::vector<HWND> destroyedWindows;
  std::vector<std::pair<HWND, bool>> modalChanges;
  std::uint64_t windowsMade = 0;
  bool focusToTell = false;
  bool activateDue = false;
  std::size_t staleNamesLimit = 64;  // when to drop the ones that went
  // Windows whose accessible texts changed since they were last handed to
  // the driver, and when the quiet gap after a hand-over ends (driver's
  // clock; 0: no gap).
  std::vector<HWND> accessibleChanged;
  std::uint64_t announceGapEnds = 0;
  // WM_TIMER is being dispatched: what changes now, no one asked for; and a
  // timer stopped during it, which ends the pace of its changes after it.
  int inTimerTick = 0;
  bool timerStoppedInTick = false;
  // A dismissal or a stopped timer since the last look at them: only then
  // can a dismissed dialog have become free to go.
  bool reclaimDue = false;
  HWND focus = NULLHANDLE;
  HWND modalDialog = NULLHANDLE;
  const RESOURCETABLE* moduleResources = nullptr;  // the program's own
  const RESOURCETABLE* resources = nullptr;        // override for tests
  std::size_t liveCount = 0;
  ULONG clock = 0;  // message time stamps
  // Surfaces of more pixels fail as if memory had run out (tests).
  std::size_t surfacePixelLimit = std::numeric_limits<std::size_t>::max();
};

// handles.cpp
State& S();
// How many more windows the handle table can hold.
std::size_t FreeHandles();
// A fresh live record under a new handle, or nullptr when the table is full;
// ReleaseWindowSlot gives a destroyed window's slot back.
Window* NewWindowSlot();
void ReleaseWindowSlot(HWND hwnd);
// The live window behind a handle, or nullptr for null, stale or
// never-issued handles.
Window* Get(HWND hwnd);
bool IsAncestor(HWND ancestor, HWND hwnd);
bool IsShowing(const Window& w);  // it and all its ancestors are visible
const RESOURCETABLE& Resources();

// The drawing trace for tests, null when off. Apart from the state record,
// so that every drawing call's look at it is one load, with no call.
inline std::vector<GpiCall>* gpiTrace = nullptr;

// windows.cpp
HWND CreateWindowRecord(HWND parent, PCSZ className, PCSZ text, ULONG style, const RECTL& rect, HWND owner,
                        USHORT id, ULONG frameFlags, bool isDialog, PFNWP procOverride);
void DestroyWindowTree(HWND hwnd);
void ShowWindowRecord(Window& w, bool show);
void ResizeWindow(Window& w, LONG cx, LONG cy);
// Resizes a window and, for a frame, its client to the same size.
void ResizeFrame(Window& w, LONG cx, LONG cy);
void SetFocusWindow(HWND hwnd, bool fromDriver);
// From the first key typed into a top-level window on, it shows where its
// focus is (ShowsFocusCues); the focused scroll bar is drawn anew with its
// mark.
void ShowFocusCues(HWND topLevel);
bool ShowsFocusCues(const Window& w);
// A scroll bar, and a picture that is a tab stop (the animation's weight),
// show whether they hold the focus with a dotted mark.
bool DrawsFocusMark(const Window* w);
void RegisterBuiltInClasses();

// queue.cpp
// Turns a key of an accelerator table into its WM_COMMAND; false if none.
bool TranslateAccel(QMSG& m);

// input.cpp
// A held arrow or groove of the bar does its part once more.
void RepeatHeldBar(Window& bar);
// While a modal dialog runs, only it and its items take the user's input.
bool Blocked(HWND hwnd);
// Turns a queued report of the user's into the message for its window, as
// things stand when it is taken; false when no window takes it any more.
bool RouteInput(QMSG& m);

// changes.cpp: what the next batch for the driver holds.
// A window's text as a driver shows it: the mnemonic's marker taken out and
// its letter's place kept.
ShownText MnemonicText(std::string_view text);
// Something of the window may have changed: the batch compares it with what
// the driver was handed.
void NoteChanged(HWND hwnd);
// Its place changed; `forced`: handed again even if the same (a new scale,
// at which the same device pixels may be other pixels of the driver's).
void NotePlaced(HWND hwnd, bool forced);
// The driver reported the window's new size itself: not handed back.
void NoteDriverSized(Window& w);
// A paint drew into the window's surface (window pixels, y up).
void NotePainted(Window& w, LONG x0, LONG y0, LONG x1, LONG y1);
void NoteDestroyed(Window& w);
void NoteModal(HWND dialog, bool modal);
void NoteFocusMoved(HWND old, HWND now, bool fromDriver);
void NoteShown(Window& w);
// Hands the driver the batch, with `texts` (announce.cpp) for the readers.
void HandChanges(std::vector<AccessibleText> texts);

// paint.cpp
// Gives a new painted window its surface, filled with the background it
// erases to, and its presentation space.
void GiveSurface(Window& w);
// A new surface for the window's new size, and the whole window invalid.
void ResizeSurface(Window& w);
void InvalidateWhole(Window& w);
void InvalidateTree(Window& w);  // the window and every window below it
// Gives `s` the size cx x cy, every pixel `fill`; without memory for that
// size, 0 x 0.
void SurfaceResize(Surface& s, LONG cx, LONG cy, std::uint32_t fill);

// timers.cpp
void ForgetTimersOf(Window& w);  // stops every timer of the window
// The driver's clock, or 0 without a driver.
std::uint64_t ClockNow();
// True when a window of the tree below `hwnd`, or it, runs a timer.
bool RunsATimer(HWND hwnd);

// layout.cpp: where a dialog's windows go on the screen it is on.
struct DialogLayout {
  ScreenInfo screen;
  FontMetrics font{8, 16};  // the dialog font, as rows are laid out in it
  double narrow = 1.0;      // across, for a dialog too wide for the screen
  LONG finger = 0;          // a touch screen's least row and button, pixels
  // Dialog units: the frame's width and each item's box, grown where its
  // text did not fit the template.
  SHORT cx = 0;
  struct Item {
    SHORT x = 0, cx = 0;
  };
  std::vector<Item> items;
};
DialogLayout LayOutDialog(const DLGTEMPLATEDEF& t);
// The dialog's rectangle and an item's in it (pixels, y up).
RECTL DialogFrameRect(const DLGTEMPLATEDEF& t, const DialogLayout& layout);
RECTL DialogItemRect(const DLGTEMPLATEDEF& t, std::size_t item, const DialogLayout& layout);
// What a template item's text needs across, its padding included, in
// dialog units of `font` (0: it shows no text); the text as the item shows
// it, in the program's language.
SHORT DialogItemTextUnits(const DLGITEMDEF& item, const FontMetrics& font);
// The main window's own first size: a client of 640 x 480 logical pixels.
Extent ShellSize(const ScreenInfo& screen);
// PlaceTopLevels (core.h) applied: moves the main window and the open
// modeless dialogs to their places, when a dialog opens or closes and when
// the screen changes.
void ArrangeTopLevels();

// mirror.cpp: an item's rectangle in a dialog `dialogCx` pixels wide, as
// the language's direction has it: mirrored across the dialog in a
// language written from right to left, else as it is.
RECTL MirrorItemRect(const RECTL& item, LONG dialogCx);

// dialog.cpp
void ReclaimDismissedDialogs();
// Lays every dialog on the screen out anew from its template, in the dialog
// font's metrics of now.
void RelayOutDialogs();

// views.cpp
// The driver's screen; without one, 1024 x 768 at scale 1.
ScreenInfo ScreenNow();
// The width of a line painted for a screen of `scale`: one device pixel
// below a scale of 2, the scale rounded from there.
LONG PenForScale(double scale);
// Names follow windows, texts and places: a change to any of them in
// `hwnd` makes its top-level window's names stale.
void NamesChanged(HWND hwnd);
// The live top-level windows whose names went stale since the last call,
// fresh again from now on.
std::vector<HWND> TakeRenamedTopLevels();
// announce.cpp
// Hands the driver the accessible texts of every top-level window whose
// names changed, or whose value texts or descriptions changed unless the
// quiet gap after their last hand-over still runs: the texts the loop hands
// the driver with its batch before it waits.
std::vector<AccessibleText> TakeAccessibleTexts();
// When the quiet gap ends, for the loop to wake then, or kNoDeadline.
std::uint64_t AnnounceDue();
// A running timer stopped: what ticks changed and a reader has not heard
// yet is paced from now on as a change the user made, so the time a run
// stopped at is heard when it stops.
void TicksEnded();

// controls.cpp: the built-in procedures.
// The share of the groove a scroll bar's thumb takes.
inline constexpr double kThumbShare = 0.1;
// A bar's own timer, which repeats what a held arrow or groove does: first
// after kHoldDelayMs, then every kHoldRepeatMs.
inline constexpr ULONG kScrollRepeatTimer = 0xFFFE;
inline constexpr ULONG kHoldDelayMs = 400, kHoldRepeatMs = 50;
MRESULT FrameWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT ButtonWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT StaticWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT ScrollBarWndProc(HWND, ULONG, MPARAM, MPARAM);
// Presses a push button or check box as the user would.
void PressButton(HWND button);
// The command a push button gives its owner when pressed.
QMSG ButtonCommand(const Window& button);

// gpi.cpp
void PsBegin(PresentationSpace& ps);
void PsInit(PresentationSpace& ps, Surface* surface, std::uint32_t background, HWND hwnd);

}  // namespace pm::core
