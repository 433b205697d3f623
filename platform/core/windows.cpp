// SPDX-License-Identifier: MIT
// Window classes and window records: creating, destroying, showing, sizing
// and placing windows, their texts and the focus.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/core_internal.h"

namespace pm::core {

// A linear search; no name finds nothing. The pointer stays good while the list grows, as each
// class has an allocation of its own, so a window can keep it in cls.
static const WindowClass* FindClass(PCSZ name) {
  if (!name) return nullptr;
  for (auto& c : S().classes)
    if (c->name == name) return c.get();
  return nullptr;
}

// A dialog is one whatever its class, and a class of the program's own is Painted; only the
// built-in ones are told apart further, by name and style.
static WindowKind KindOf(const WindowClass* cls, ULONG style, bool isDialog) {
  if (isDialog) return WindowKind::Dialog;
  if (!cls || !cls->builtIn) return WindowKind::Painted;
  if (cls->name == WC_FRAME) return WindowKind::Frame;
  if (cls->name == WC_BUTTON)
    return (style & (BS_AUTOCHECKBOX | BS_CHECKBOX)) ? WindowKind::CheckBox : WindowKind::PushButton;
  // The low byte holds the static's type, the alignments lie above it: SS_GROUPBOX | DT_CENTER is
  // 0x0105, and 0x0105 & 0xFF is 5, a group box.
  if (cls->name == WC_STATIC)
    return (style & 0xFF) == SS_GROUPBOX ? WindowKind::GroupBox : WindowKind::StaticText;
  if (cls->name == WC_SCROLLBAR) return WindowKind::ScrollBar;
  return WindowKind::Painted;
}

// Gives NULLHANDLE for an unknown class, a dead parent or a full table, and also when the window
// refuses its creation or is gone by the end of it. A dialog gets no WM_CREATE here.
HWND CreateWindowRecord(HWND parent, PCSZ className, PCSZ text, ULONG style, const RECTL& rect, HWND owner,
                        USHORT id, ULONG frameFlags, bool isDialog, PFNWP procOverride) {
  const WindowClass* cls = FindClass(className);
  if (!cls) return NULLHANDLE;
  if (parent != HWND_DESKTOP && !Get(parent)) return NULLHANDLE;

  Window* nw = NewWindowSlot();
  if (!nw) return NULLHANDLE;  // table full
  Window& w = *nw;
  w.cls = cls;
  w.born = ++S().windowsMade;
  w.proc = procOverride ? procOverride : cls->proc;
  w.parent = parent;
  w.owner = owner;
  w.id = id;
  // The bit is held back until ShowWindowRecord sets it together with the visible flag, once
  // WM_CREATE has been answered.
  w.style = style & ~WS_VISIBLE;
  w.frameFlags = frameFlags;
  w.text = text ? text : "";
  w.rect = rect;
  w.isDialog = isDialog;
  w.kind = KindOf(cls, style, isDialog);
  w.painted = w.kind == WindowKind::Painted;
  if (w.kind == WindowKind::PushButton) w.isDefault = (style & BS_DEFAULT) != 0;
  // Children stand in the order of their creation. The link is made before WM_CREATE, so a refused
  // window has to be unlinked again, which DestroyWindowTree does.
  if (parent != HWND_DESKTOP) Get(parent)->children.push_back(w.hwnd);
  if (w.painted) GiveSurface(w);

  const HWND hwnd = w.hwnd;
  NoteChanged(hwnd);
  NamesChanged(hwnd);
  // The window has its final size before it hears of its creation.
  if (Window* cw = Get(hwnd); cw && cw->proc && !isDialog) {
    MRESULT r = cw->proc(hwnd, WM_CREATE, nullptr, nullptr);
    // Any result but 0 refuses the creation; the window then still gets its WM_DESTROY.
    if (LONGFROMMR(r) != 0) {
      DestroyWindowTree(hwnd);
      return NULLHANDLE;
    }
  }
  // The procedure may have destroyed its own window, so the record is looked up anew instead of
  // using w.
  if (Window* cw = Get(hwnd); cw && (style & WS_VISIBLE)) ShowWindowRecord(*cw, true);
  return Get(hwnd) ? hwnd : NULLHANDLE;
}

// Destroys a window and everything below it. A window whose parent goes
// with it stays in the parent's list of children, which goes as a whole, so
// a window of k children is destroyed in time linear in k.
static void DestroyTree(HWND hwnd, bool parentGoesToo) {
  Window* w = Get(hwnd);
  if (!w) return;
  State& s = S();
  // A window hears WM_DESTROY before its children do, while they still exist and can be asked for
  // their state.
  if (w->proc) w->proc(hwnd, WM_DESTROY, nullptr, nullptr);
  // The procedure may have destroyed the window itself; its handle then finds nothing and the work
  // is done.
  w = Get(hwnd);
  if (!w) return;
  // A copy, because a child's procedure may destroy a sibling and so change the list under the
  // loop. The sibling's handle in the copy is then dead and is passed over.
  const std::vector<HWND> kids = w->children;
  for (HWND k : kids) DestroyTree(k, true);
  w = Get(hwnd);
  if (!w) return;
  // Timers and notes need the record, so both come before the slot is released.
  ForgetTimersOf(*w);
  NoteDestroyed(*w);
  if (!parentGoesToo)
    if (Window* p = Get(w->parent)) {
      auto& c = p->children;
      c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
  // The focus goes to no window, not to a neighbour.
  if (s.focus == hwnd) s.focus = NULLHANDLE;
  if (s.modalDialog == hwnd) s.modalDialog = NULLHANDLE;
  ReleaseWindowSlot(hwnd);
}

void DestroyWindowTree(HWND hwnd) {
  const Window* w = Get(hwnd);
  // Read before the destruction, since the record is gone after it. Only a visible modeless dialog
  // on the desktop has a share of the screen to give back.
  const bool shares = w && w->isDialog && !w->modal && w->visible && w->parent == HWND_DESKTOP;
  DestroyTree(hwnd, false);
  if (shares) ArrangeTopLevels();
}

void ShowWindowRecord(Window& w, bool show) {
  const bool was = w.visible;
  w.visible = show;
  if (show)
    w.style |= WS_VISIBLE;
  else
    w.style &= ~WS_VISIBLE;
  // The style bit is written even when nothing changes, but a repeated show or hide notes nothing
  // and moves no other window.
  if (was == show) return;
  const HWND hwnd = w.hwnd;
  // Taken now because w is not used again after NoteShown; from there on the window is reached
  // through its handle.
  const bool shares = w.isDialog && !w.modal && w.parent == HWND_DESKTOP;
  NoteShown(w);
  // Everything painted in the newly shown tree needs a paint.
  if (show)
    if (Window* again = Get(hwnd)) InvalidateTree(*again);
  // A dialog that opens or closes takes its share of the screen or gives it
  // back.
  if (shares) ArrangeTopLevels();
}

// The lower-left corner stays and the other two edges move; a negative size counts as 0. A window
// at {10, 20, 110, 70} resized to 200 x 30 becomes {10, 20, 210, 50}, and its WM_SIZE carries 100
// x 50 first, then 200 x 30.
void ResizeWindow(Window& w, LONG cx, LONG cy) {
  cx = std::max<LONG>(cx, 0);
  cy = std::max<LONG>(cy, 0);
  const LONG oldCx = w.rect.xRight - w.rect.xLeft, oldCy = w.rect.yTop - w.rect.yBottom;
  w.rect.xRight = w.rect.xLeft + cx;
  w.rect.yTop = w.rect.yBottom + cy;
  if (oldCx == cx && oldCy == cy) return;
  if (w.painted) ResizeSurface(w);
  const HWND hwnd = w.hwnd;
  if (w.proc)
    w.proc(hwnd, WM_SIZE, MPFROM2SHORT(static_cast<USHORT>(oldCx), static_cast<USHORT>(oldCy)),
           MPFROM2SHORT(static_cast<USHORT>(cx), static_cast<USHORT>(cy)));
  // Children keep their distance from the lower edge, so with a new height
  // their distance from the upper one changes: also those the window laid
  // out as it heard of its size, to be placed once, after their parent.
  NoteChanged(hwnd);
  // In a parent 100 high, a child with yTop 40 lies 60 below the upper edge; at a height of 120 it
  // lies 80 below. A new width alone moves no child.
  if (const Window* again = Get(hwnd); again && oldCy != cy)
    for (const HWND child : again->children) NotePlaced(child, false);
}

// A frame and its client have one size: the client fills the frame.
void ResizeFrame(Window& w, LONG cx, LONG cy) {
  // The handle is kept because WM_SIZE may destroy the frame or its client. Without a client this
  // is a plain ResizeWindow, so WinSetWindowPos can use it for every window.
  const HWND hwnd = w.hwnd;
  ResizeWindow(w, cx, cy);
  if (Window* f = Get(hwnd); f && f->client)
    if (Window* c = Get(f->client)) ResizeWindow(*c, cx, cy);
}

// A painted window counts only when the Tab key can stop at it; for buttons and check boxes the
// answer is false.
bool DrawsFocusMark(const Window* w) {
  return w &&
         (w->kind == WindowKind::ScrollBar || (w->kind == WindowKind::Painted && (w->style & WS_TABSTOP)));
}

// NULLHANDLE takes the focus away, a dead handle is ignored. The new focus is stored before the
// move is noted, so whoever asks during the note already finds it.
void SetFocusWindow(HWND hwnd, bool fromDriver) {
  State& s = S();
  if (hwnd != NULLHANDLE && !Get(hwnd)) return;
  const HWND old = s.focus;
  if (old == hwnd) return;  // the driver's echo of a move the core made
  s.focus = hwnd;
  NoteFocusMoved(old, hwnd, fromDriver);
}

void ShowFocusCues(HWND topLevel) {
  Window* top = Get(topLevel);
  if (!top || top->focusCues) return;
  top->focusCues = true;
  State& s = S();
  // Only the window with the focus looks different, as QueryWindow reports showsFocus for no
  // other.
  if (TopLevelOf(s.focus) == topLevel) NoteChanged(s.focus);
}

bool ShowsFocusCues(const Window& w) {
  const Window* top = Get(TopLevelOf(w.hwnd));
  return top && top->focusCues;
}

void RegisterBuiltInClasses() {
  State& s = S();
  auto add = [&](PCSZ name, PFNWP proc) {
    auto c = std::make_unique<WindowClass>();
    c->name = name;
    c->proc = proc;
    // This mark keeps WinRegisterClass from replacing the procedure and lets KindOf give the
    // window a kind of its own.
    c->builtIn = true;
    s.classes.push_back(std::move(c));
  };
  add(WC_FRAME, FrameWndProc);
  add(WC_BUTTON, ButtonWndProc);
  add(WC_STATIC, StaticWndProc);
  add(WC_SCROLLBAR, ScrollBarWndProc);
}

}  // namespace pm::core

using namespace pm::core;

BOOL WinRegisterClass(HAB, PCSZ className, PFNWP proc, ULONG, ULONG) {
  if (!className) return FALSE;
  State& s = S();
  // The built-in classes go in first, so a program cannot take one of their names with its first
  // registration.
  if (s.classes.empty()) RegisterBuiltInClasses();
  for (auto& c : s.classes) {
    if (c->name == className) {
      if (c->builtIn) return FALSE;
      // Windows that exist keep the procedure they copied at their creation; only later ones get
      // the new one.
      c->proc = proc;
      return TRUE;
    }
  }
  auto c = std::make_unique<WindowClass>();
  c->name = className;
  c->proc = proc;
  s.classes.push_back(std::move(c));
  return TRUE;
}

HWND WinCreateWindow(HWND parent, PCSZ windowClass, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                     HWND owner, HWND, ULONG id, PVOID, PVOID) {
  // A negative size becomes an empty window: x 10 with cx -5 gives xRight 10.
  const RECTL rect{x, y, x + std::max<LONG>(cx, 0), y + std::max<LONG>(cy, 0)};
  return CreateWindowRecord(parent, windowClass, text, style, rect, owner, static_cast<USHORT>(id), 0, false,
                            nullptr);
}

// Makes the frame hidden, then its client, and shows the frame last, with the client in place. The
// frame is returned even when the client could not be made; *clientOut is then NULLHANDLE.
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* frameFlags, PCSZ clientClass, PCSZ title,
                        ULONG clientStyle, ULONG, ULONG resourceId, HWND* clientOut) {
  State& s = S();
  const ULONG flags = frameFlags ? *frameFlags : 0;
  std::string text = title ? title : "";
  if ((flags & FCF_TASKLIST) && s.driver) text = std::string(s.driver->ProgramTitle()) + text;

  // The shell picks the frame's place: its first client area is 640 x 480
  // of the screen's logical pixels, or the screen of a phone or tablet.
  const pm::ScreenInfo screen = ScreenNow();
  const RECTL frameRect = PlaceTopLevels(screen, ShellSize(screen), {}).main;
  const LONG cx = frameRect.xRight - frameRect.xLeft, cy = frameRect.yTop - frameRect.yBottom;
  const HWND frame = CreateWindowRecord(parent, WC_FRAME, text.c_str(), frameStyle & ~WS_VISIBLE, frameRect,
                                        NULLHANDLE, static_cast<USHORT>(resourceId), flags, false, nullptr);
  Window* fw = Get(frame);
  if (!fw) return NULLHANDLE;
  const RESOURCETABLE& res = Resources();
  // Menu and accelerator table are found by the number that is also the frame's id; when none has
  // it, the frame goes without.
  if (flags & FCF_MENU)
    for (std::size_t i = 0; i < res.menuCount; ++i)
      if (res.menus[i].id == resourceId) fw->menu = &res.menus[i];
  if (flags & FCF_ACCELTABLE)
    for (std::size_t i = 0; i < res.accelTableCount; ++i)
      if (res.accelTables[i].id == resourceId) fw->accel = &res.accelTables[i];
  NamesChanged(frame);

  HWND client = NULLHANDLE;
  if (clientClass) {
    client = CreateWindowRecord(frame, clientClass, nullptr, clientStyle | WS_VISIBLE, RECTL{0, 0, cx, cy},
                                frame, FID_CLIENT, 0, false, nullptr);
    // The frame learns of its client only after the client's WM_CREATE has returned. Until then
    // IsFrameClient takes a painted child of the frame for it.
    if (Window* f = Get(frame)) f->client = client;
  }
  if (clientOut) *clientOut = client;
  if (Window* f = Get(frame); f && (frameStyle & WS_VISIBLE)) ShowWindowRecord(*f, true);
  return frame;
}

BOOL WinDestroyWindow(HWND hwnd) {
  if (!Get(hwnd)) return FALSE;
  DestroyWindowTree(hwnd);
  return TRUE;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
  return Get(hwnd) ? TRUE : FALSE;
}

BOOL WinShowWindow(HWND hwnd, BOOL show) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  ShowWindowRecord(*w, show != FALSE);
  return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && IsShowing(*w) ? TRUE : FALSE;
}

HWND WinWindowFromID(HWND parent, ULONG id) {
  Window* w = Get(parent);
  if (!w) return NULLHANDLE;
  // Looks at direct children only; of several with one id, the earliest created is found.
  for (HWND k : w->children)
    if (Window* c = Get(k); c && c->id == id) return k;
  return NULLHANDLE;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  Window* w = Get(hwnd);
  if (!w || index != QWL_USER) return FALSE;
  w->user = p;
  return TRUE;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  Window* w = Get(hwnd);
  return w && index == QWL_USER ? w->user : nullptr;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  w->text = text ? text : "";
  NoteChanged(hwnd);
  NamesChanged(hwnd);
  return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG bufferLength, char* buffer) {
  Window* w = Get(hwnd);
  if (!buffer || bufferLength <= 0) return 0;
  buffer[0] = '\0';
  if (!w) return 0;
  // One byte is kept for the closing zero: "Hello" into a buffer of 4 gives "Hel" and returns 3.
  const std::size_t n = std::min<std::size_t>(w->text.size(), static_cast<std::size_t>(bufferLength - 1));
  std::memcpy(buffer, w->text.data(), n);
  buffer[n] = '\0';
  return static_cast<LONG>(n);
}

// The rectangle is in the window's own coordinates, so its lower-left corner is always 0, 0 and
// its place in the parent does not show.
BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect) {
  Window* w = Get(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECTL{0, 0, w->rect.xRight - w->rect.xLeft, w->rect.yTop - w->rect.yBottom};
  return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND, LONG x, LONG y, LONG cx, LONG cy, ULONG flags) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  // The move comes first, as ResizeFrame measures from the lower-left corner it finds. Afterwards
  // w may be dead, so only the handle is used.
  if (flags & SWP_MOVE) {
    const LONG wcx = w->rect.xRight - w->rect.xLeft, wcy = w->rect.yTop - w->rect.yBottom;
    w->rect = RECTL{x, y, x + wcx, y + wcy};
  }
  if (flags & SWP_SIZE) ResizeFrame(*w, cx, cy);
  NoteChanged(hwnd);
  NamesChanged(hwnd);
  return TRUE;
}

BOOL WinSetFocus(HWND, HWND hwnd) {
  if (hwnd != NULLHANDLE && !Get(hwnd)) return FALSE;
  SetFocusWindow(hwnd, false);
  return TRUE;
}

HWND WinQueryFocus(HWND) {
  return Get(S().focus) ? S().focus : NULLHANDLE;
}
