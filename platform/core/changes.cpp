// SPDX-License-Identifier: MIT
// What the driver is handed: the changes of every window since the last
// batch, decoded into the driver's terms (driver.h). Whatever touches a
// window notes it here; the batch compares each noted window with what the
// driver was handed last, so a text set again to what it was, or a bar set
// twice in one message, costs the driver nothing.
#include <algorithm>

#include "platform/core/core_internal.h"

namespace pm::core {

namespace {

// Buttons, check boxes and group boxes underline their mnemonic; every
// other window shows its text as it stands.
bool ShowsMnemonic(WindowKind kind) {
  return kind == WindowKind::PushButton || kind == WindowKind::CheckBox || kind == WindowKind::GroupBox;
}

FrameParts PartsOf(const Window& w) {
  FrameParts f;
  const ULONG fcf = w.frameFlags;
  f.titleBar = fcf & FCF_TITLEBAR;
  f.closeButton = f.titleBar && (fcf & FCF_SYSMENU);
  f.minimiseButton = f.titleBar && (fcf & FCF_MINBUTTON);
  f.maximiseButton = f.titleBar && (fcf & FCF_MAXBUTTON);
  f.dialogBorder = !f.titleBar && (w.style & FS_DLGBORDER);
  f.sizeBorder = fcf & FCF_SIZEBORDER;
  f.shellSized = fcf & FCF_SHELLPOSITION;
  return f;
}

void AlignmentOf(const Window& w, WindowChange& c) {
  if (w.kind != WindowKind::StaticText) return;
  c.align = (w.style & DT_RIGHT) ? Align::End : (w.style & DT_CENTER) ? Align::Center : Align::Start;
  c.verticalAlign = (w.style & DT_VCENTER)  ? Align::Center
                    : (w.style & DT_BOTTOM) ? Align::End
                                            : Align::Start;
}

void AddMenuRows(std::vector<MenuRow>& rows, int level, const MENUITEMDEF* items, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const MENUITEMDEF& item = items[i];
    const std::string_view text = item.text ? PmText(item.text) : "";
    MenuRow row;
    row.level = level;
    row.id = item.id;
    row.separator = item.style & MIS_SEPARATOR;
    row.submenu = !row.separator && (item.style & MIS_SUBMENU);
    row.disabled = item.attribute & MIA_DISABLED;
    const std::size_t tab = text.find('\t');
    row.text = MnemonicText(text.substr(0, tab));
    if (tab != std::string_view::npos) row.key = ValidUtf8(text.substr(tab + 1));
    row.name = MenuItemName(text);
    const bool sub = row.submenu && item.submenu;
    rows.push_back(std::move(row));
    if (sub) AddMenuRows(rows, level + 1, item.submenu, item.submenuCount);
  }
}

ShownText TextOf(const Window& w) {
  return ShowsMnemonic(w.kind) ? MnemonicText(w.text) : ShownText{ValidUtf8(w.text), -1};
}

Place PlaceOf(const Window& w) {
  Place p;
  QueryPlacement(w.hwnd, &p);
  return p;
}

ControlState StateOf(const Window& w) {
  ControlState s;
  s.isDefault = w.isDefault;
  s.checked = w.checked;
  if (w.kind == WindowKind::ScrollBar) {
    s.pos = w.scrollPos;
    s.first = w.scrollFirst;
    s.last = w.scrollLast;
    s.thumb = kThumbShare;
  }
  s.focusMark = S().focus == w.hwnd && ShowsFocusCues(w) && DrawsFocusMark(&w);
  return s;
}

bool HoldsAllPixels(const Surface& s) {
  const std::size_t need = static_cast<std::size_t>(std::max<LONG>(s.cx, 0)) * std::max<LONG>(s.cy, 0);
  return need > 0 && s.pixels.size() >= need;
}

// The whole surface goes in the batch being made.
void WholeInThisBatch(Window& w) {
  w.paintPending = true;
  w.paintX0 = w.paintY0 = 0;
  w.paintX1 = w.surface.cx;
  w.paintY1 = w.surface.cy;
}

// A dialog whose one tab stop is one push button is a message the user can
// only acknowledge.
bool IsAlert(const Window& dialog) {
  int stops = 0;
  bool button = false;
  for (const HWND k : dialog.children) {
    const Window* c = Get(k);
    if (!c || !(c->style & WS_TABSTOP)) continue;
    ++stops;
    button = c->kind == WindowKind::PushButton;
  }
  return stops == 1 && button;
}

WindowChange ChangeOf(Window& w) {
  WindowChange c;
  c.hwnd = w.hwnd;
  c.created = !w.handedOut;
  if (c.created) {
    c.kind = w.kind;
    c.topLevel = w.parent == HWND_DESKTOP;
    c.parent = c.topLevel ? NULLHANDLE : w.parent;
    c.owner = w.owner != NULLHANDLE ? TopLevelOf(w.owner) : NULLHANDLE;
    c.client = IsFrameClient(w.hwnd);
    c.tabStop = w.style & WS_TABSTOP;
    if (c.topLevel && (w.kind == WindowKind::Frame || w.kind == WindowKind::Dialog)) c.frame = PartsOf(w);
    AlignmentOf(w, c);
    c.background = w.painted ? w.ps.background & ~kOpaque : 0;
    if (w.menu) AddMenuRows(c.menu, 0, w.menu->items, w.menu->count);
    w.handedOut = true;
  }
  // Decoded only when its bytes are not those the driver was handed.
  if (c.created || w.text != w.handedRawText) {
    ShownText text = TextOf(w);
    w.handedRawText = w.text;
    if (c.created || text != w.handedText) {
      c.textChanged = true;
      c.text = text;
      w.handedText = std::move(text);
    }
  }
  const Place place = PlaceOf(w);
  if (c.created || w.placeForced || place != w.handedPlace) {
    c.placeChanged = true;
    c.place = place;
    c.textScale = w.textScale;
    c.arranged = w.arranged;
    w.handedPlace = place;
  }
  w.placeForced = false;
  w.arranged = false;
  if (c.created || w.visible != w.handedVisible) {
    c.shownChanged = true;
    c.visible = w.handedVisible = w.visible;
  }
  const bool disabled = w.style & WS_DISABLED;
  if (c.created || disabled != w.handedDisabled) {
    c.enabledChanged = true;
    c.disabled = w.handedDisabled = disabled;
  }
  const ControlState state = StateOf(w);
  // A picture's focus mark is part of the picture: it goes with the whole.
  if (w.painted && state.focusMark != w.handedState.focusMark) WholeInThisBatch(w);
  if (c.created || state != w.handedState) {
    c.stateChanged = true;
    c.state = state;
    w.handedState = state;
  }
  if (w.painted) {
    const Surface& s = w.surface;
    // A driver's copy of another size is gone: the whole surface goes again.
    if (s.cx != w.handedSurfaceCx || s.cy != w.handedSurfaceCy) WholeInThisBatch(w);
    if (w.paintPending) {
      const LONG x0 = std::clamp<LONG>(w.paintX0, 0, s.cx), x1 = std::clamp<LONG>(w.paintX1, 0, s.cx);
      const LONG y0 = std::clamp<LONG>(w.paintY0, 0, s.cy), y1 = std::clamp<LONG>(w.paintY1, 0, s.cy);
      c.painted = true;
      c.surfaceCx = s.cx;
      c.surfaceCy = s.cy;
      // Rows from the top: the window's y1 - 1 is row cy - y1.
      if (x1 > x0 && y1 > y0) c.dirty = Place{x0, s.cy - y1, x1 - x0, y1 - y0};
      c.surface = HoldsAllPixels(s) ? &s : nullptr;
      w.handedSurfaceCx = s.cx;
      w.handedSurfaceCy = s.cy;
      w.paintPending = false;
    }
  }
  return c;
}

bool Empty(const WindowChange& c) {
  return !c.created && !c.textChanged && !c.placeChanged && !c.shownChanged && !c.enabledChanged &&
         !c.stateChanged && !c.painted;
}

}  // namespace

ShownText MnemonicText(std::string_view text) {
  const std::size_t tilde = text.find('~');
  if (tilde == std::string_view::npos || tilde + 1 >= text.size()) return ShownText{ValidUtf8(text), -1};
  std::string shown(text.substr(0, tilde));
  shown.append(text.substr(tilde + 1));
  // The driver counts code points: a letter before the marker may take
  // several bytes ("Ü~bernehmen").
  shown = ValidUtf8(shown);
  return ShownText{shown, CodePointIndex(shown, tilde)};
}

void NoteChanged(HWND hwnd) {
  Window* w = Get(hwnd);
  if (!w || w->changeNoted) return;
  w->changeNoted = true;
  S().changedWindows.push_back(hwnd);
}

void NotePlaced(HWND hwnd, bool forced) {
  Window* w = Get(hwnd);
  if (!w) return;
  if (forced) w->placeForced = true;
  NoteChanged(hwnd);
}

void NoteDriverSized(Window& w) {
  // The driver knows the size it reported; it hears only of what moved.
  if (w.handedOut) w.handedPlace = PlaceOf(w);
}

void NotePainted(Window& w, LONG x0, LONG y0, LONG x1, LONG y1) {
  if (w.paintPending) {
    w.paintX0 = std::min(w.paintX0, x0);
    w.paintY0 = std::min(w.paintY0, y0);
    w.paintX1 = std::max(w.paintX1, x1);
    w.paintY1 = std::max(w.paintY1, y1);
  } else {
    w.paintPending = true;
    w.paintX0 = x0;
    w.paintY0 = y0;
    w.paintX1 = x1;
    w.paintY1 = y1;
  }
  NoteChanged(w.hwnd);
}

void NoteDestroyed(Window& w) {
  if (w.handedOut) S().destroyedWindows.push_back(w.hwnd);
}

void NoteModal(HWND dialog, bool modal) {
  S().modalChanges.push_back({dialog, modal});
}

void NoteFocusMoved(HWND old, HWND now, bool fromDriver) {
  State& s = S();
  s.focusToTell = !fromDriver;
  if (!fromDriver) s.activateDue = true;
  // Both ends of the move are drawn anew.
  NoteChanged(old);
  NoteChanged(now);
}

void NoteShown(Window& w) {
  NoteChanged(w.hwnd);
  // A window shown with the focus in it takes the keys.
  if (w.visible && w.parent == HWND_DESKTOP && TopLevelOf(S().focus) == w.hwnd) S().activateDue = true;
}

void HandChanges(std::vector<AccessibleText> texts) {
  State& s = S();
  if (!s.driver) return;
  if (s.changedWindows.empty() && s.destroyedWindows.empty() && s.modalChanges.empty() && !s.focusToTell &&
      !s.activateDue && texts.empty())
    return;
  Changes changes;
  changes.destroyed.swap(s.destroyedWindows);
  std::vector<Window*> noted;
  noted.reserve(s.changedWindows.size());
  for (const HWND h : s.changedWindows)
    if (Window* w = Get(h)) noted.push_back(w);
  s.changedWindows.clear();
  // A parent is made before its children: in the order they were made, each
  // window's parent comes before it. The windows are noted nearly in that
  // order already, so an insertion sort has little to do.
  for (std::size_t i = 1; i < noted.size(); ++i)
    for (std::size_t k = i; k > 0 && noted[k - 1]->born > noted[k]->born; --k)
      std::swap(noted[k - 1], noted[k]);
  for (Window* w : noted) {
    w->changeNoted = false;
    WindowChange c = ChangeOf(*w);
    if (!Empty(c)) changes.windows.push_back(std::move(c));
  }
  std::vector<std::pair<HWND, bool>> modal;
  modal.swap(s.modalChanges);
  for (const auto& [dialog, isModal] : modal) {
    const Window* d = Get(dialog);
    if (isModal) {
      if (d) changes.modal.push_back({dialog, true, IsAlert(*d)});
      continue;
    }
    // An end the driver can know of: of a dialog it holds, or held until
    // this batch.
    const bool held = (d && d->handedOut) || std::find(changes.destroyed.begin(), changes.destroyed.end(),
                                                       dialog) != changes.destroyed.end();
    if (held) changes.modalEnded.push_back({dialog, false, false});
  }
  if (s.focusToTell) {
    changes.focusChanged = true;
    changes.focus = WinQueryFocus(HWND_DESKTOP);
    s.focusToTell = false;
  }
  if (s.activateDue) {
    s.activateDue = false;
    const HWND top = TopLevelOf(s.focus);
    if (const Window* t = Get(top); t && IsShowing(*t)) changes.activate = top;
  }
  changes.texts = std::move(texts);
  if (!changes.empty()) s.driver->Apply(changes);
}

void FlushChanges() {
  HandChanges({});
}

}  // namespace pm::core
