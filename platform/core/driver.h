// SPDX-License-Identifier: MIT
// The interface between the Qt-free core and a host driver.
//
// The core owns all window state and decides every rule: timers' due times,
// placement, layout, which names change, what a gesture means. A driver
// mirrors that state on a real screen (Qt, a web page) or nowhere
// (headless) from one decoded batch per wait (Changes), offers a clock and
// the wait for events, and reports what the person did (a key by its name,
// a press on a part of a bar, a wheel by lines) through the Input* entry
// points of core.h. No driver reads a style bit, a frame flag or a scroll
// command of the message API.
#pragma once

#include <cstdint>
#include <map>
#include <string>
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

// The screen a driver shows windows on, in device pixels. 0 x 0: not known
// (no screen yet); the core then lays out for a screen of its own choosing.
struct ScreenInfo {
  LONG cx = 0, cy = 0;
  // Device pixels per logical pixel (CSS pixel, Qt's logical pixel).
  double scale = 1.0;
  // The pointer is a finger rather than a mouse.
  bool coarsePointer = false;
  // What a dialog's own border adds to its width, which the screen must
  // hold too.
  LONG dialogChromeCx = 0;
  // What a main window's title, menu bar and border, and a dialog's title
  // and border, add to their heights (0: not known, estimated).
  LONG frameChromeCy = 0, dialogChromeCy = 0;
};

// What a window is, as a driver shows it.
enum class WindowKind {
  Frame,    // a standard frame window (main window)
  Dialog,   // a dialog frame loaded from a template
  Painted,  // a window of a registered class: painted through its surface
  PushButton,
  CheckBox,
  StaticText,
  GroupBox,
  ScrollBar,
};

// Where a text stands in its rectangle, across and down.
enum class Align : std::uint8_t { Start, Center, End };

// The parts of a top-level window's border.
struct FrameParts {
  bool titleBar = false;
  bool closeButton = false;
  bool minimiseButton = false;
  bool maximiseButton = false;
  bool sizeBorder = false;
  bool dialogBorder = false;  // a plain border where there is no title bar
  // The shell chose its first size and place.
  bool shellSized = false;
};

// A text as it shows: UTF-8 without the mnemonic's marker, and which letter
// is the mnemonic (its index in code points; -1: none).
struct ShownText {
  std::string text;
  int mnemonic = -1;
  bool operator==(const ShownText&) const = default;
};

// One row of a menu, in the order the rows show; a drop-down's rows follow
// the row that holds it, one level deeper.
struct MenuRow {
  int level = 0;
  USHORT id = 0;
  ShownText text;    // the row's text
  std::string key;   // the key shown beside it ("F3"), or ""
  std::string name;  // what a screen reader calls it ("Exit F3")
  bool separator = false;
  bool submenu = false;
  bool disabled = false;
};

// A place in the parent (for a top-level window: on the screen), in device
// pixels from the top-left corner, y growing downward.
struct Place {
  LONG x = 0, y = 0, cx = 0, cy = 0;
  bool operator==(const Place&) const = default;
};

struct ControlState {
  bool isDefault = false;  // a push button that Enter presses
  bool checked = false;    // a check box
  // A scroll bar's position in its range, and the share of the groove its
  // thumb takes.
  SHORT pos = 0, first = 0, last = 0;
  double thumb = 0.0;
  // It holds the focus and shows it with the core's dotted mark
  // (core::FocusMarkPixels): a bar on its thumb, a picture round its edge.
  bool focusMark = false;
  bool operator==(const ControlState&) const = default;
};

struct Surface;

// What changed in one window since the last batch. A window made since is
// `created`, and then every field is given; otherwise a field is given when
// its flag says it changed.
struct WindowChange {
  HWND hwnd = NULLHANDLE;
  bool created = false;
  // Given with `created`: what the window is and where it belongs.
  WindowKind kind = WindowKind::Painted;
  bool topLevel = false;
  HWND parent = NULLHANDLE;                                  // NULLHANDLE for a top-level window
  HWND owner = NULLHANDLE;                                   // the top-level window it stays in front of
  bool client = false;                                       // its frame's client: it fills the frame
  bool tabStop = false;                                      // reached by Tab; otherwise by a click only
  FrameParts frame;                                          // top-level windows
  Align align = Align::Start, verticalAlign = Align::Start;  // texts
  std::uint32_t background = 0;                              // 0xRRGGBB a painted window erases to
  std::vector<MenuRow> menu;                                 // a frame's menu bar; empty: none

  bool textChanged = false;
  ShownText text;
  bool placeChanged = false;
  Place place;
  // Given with a top-level window's place: how far its text is shrunk, a
  // dialog narrowed to fit its screen (1: not).
  double textScale = 1.0;
  // The core moved the top-level window, so that the windows share the
  // screen: it goes to its place even where the user had moved it.
  bool arranged = false;
  bool shownChanged = false;
  bool visible = false;
  bool enabledChanged = false;
  bool disabled = false;
  bool stateChanged = false;
  ControlState state;
  // Painted windows: the part of the surface painted anew (device pixels,
  // y down, within the surface), and the surface, or nullptr when it holds
  // none of its pixels (no memory): the driver shows the background there.
  bool painted = false;
  Place dirty;
  const Surface* surface = nullptr;
  LONG surfaceCx = 0, surfaceCy = 0;
};

struct ModalChange {
  HWND dialog = NULLHANDLE;
  bool modal = false;
  // A message the user can only acknowledge (its one tab stop is one push
  // button: the About box): read whole as it opens.
  bool alert = false;
};

// One batch: what changed since the last, for a driver to apply in this
// order: modal loops that ended (their dialogs may go in this batch), then
// windows that went (children before their parents), then the windows'
// changes (parents before children), modal loops begun, each window's
// showing, then the focus and the window that takes the keys, then what a
// screen reader learns.
struct Changes {
  std::vector<ModalChange> modalEnded;
  std::vector<HWND> destroyed;
  std::vector<WindowChange> windows;
  std::vector<ModalChange> modal;  // begun
  // The core moved the focus there (never a move the driver reported).
  bool focusChanged = false;
  HWND focus = NULLHANDLE;
  // A top-level window that now holds the focus and is shown: it takes the
  // keys (a dialog just opened, a window the focus moved into).
  HWND activate = NULLHANDLE;
  // The accessible texts (accessible.h) of every window of each top-level
  // window in which a name, a value text or a description changed. Names
  // follow at every batch; value texts and descriptions the program gave
  // only as often as a reader can follow.
  std::vector<core::AccessibleText> texts;

  bool empty() const {
    return modalEnded.empty() && destroyed.empty() && windows.empty() && modal.empty() && !focusChanged &&
           activate == NULLHANDLE && texts.empty();
  }
};

class Driver {
 public:
  virtual ~Driver() = default;

  // Metrics of the dialog font in device pixels; dialog units are a quarter
  // of the average character width and an eighth of the character height.
  virtual FontMetrics DialogFont() = 0;
  // How wide a UTF-8 text is in device pixels in the dialog font, as it
  // shows (no mnemonic marker), unnarrowed: the dialog's items grow to hold
  // their texts.
  virtual LONG TextWidth(const std::string& text) = 0;
  // 0xRRGGBB of a dialog's background, which its painted items erase to.
  virtual std::uint32_t DialogBackground() = 0;
  // The screen, for the first sizes and places of windows.
  virtual ScreenInfo Screen() = 0;
  // Name under which the program was started, shown before a task-list
  // frame's title.
  virtual const char* ProgramTitle() = 0;

  // What changed since the last batch, decoded: handed over once before the
  // loop waits (and when a test pumps), never while a window procedure runs.
  // Every handle in it names a live window, but those in `destroyed`.
  virtual void Apply(const Changes& changes) = 0;

  // A monotonic clock in milliseconds, on which the core reckons its timers.
  virtual std::uint64_t Now() = 0;
  // Block until at least one event has reached the core or the clock reads
  // `until` (kNoDeadline: no limit). Never spins.
  virtual void WaitForEvents(std::uint64_t until) = 0;
  // WinTerminate: the run is over.
  virtual void Shutdown() = 0;

  // The session profile's entries by name ("app/key"; pmwin.h). The driver
  // holds them for as long as it lives; one whose place outlives the run (a
  // page's tab) loads them at its start (KeepSessionEntry) and stores each
  // change (SessionEntryChanged). Null bytes: the entry is gone.
  const std::map<std::string, std::string>& SessionEntries() const { return session_; }
  void SetSessionEntry(const std::string& name, const std::string* bytes) {
    KeepSessionEntry(name, bytes);
    SessionEntryChanged(name, bytes);
  }

 protected:
  void KeepSessionEntry(const std::string& name, const std::string* bytes) {
    if (bytes)
      session_[name] = *bytes;
    else
      session_.erase(name);
  }
  virtual void SessionEntryChanged(const std::string& /*name*/, const std::string* /*bytes*/) {}

 private:
  std::map<std::string, std::string> session_;
};

}  // namespace pm
