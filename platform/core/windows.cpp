// Handle table, classes, window records, sending and posting, the queue,
// timers, invalidation and painting, and the default window procedure.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "platform/core/core_internal.h"

namespace pm::core {

namespace {
constexpr std::uint32_t kMaxSlots = 0xFFFF;
}

State& S() {
  static State state;
  return state;
}

std::size_t FreeHandles() {
  const State& s = S();
  return s.freeSlots.size() + (kMaxSlots - s.slots.size());
}

Window* Get(HWND hwnd) {
  const std::uint32_t index = hwnd & 0xFFFFu;
  const std::uint16_t gen = static_cast<std::uint16_t>(hwnd >> 16);
  State& s = S();
  if (gen == 0 || index >= s.slots.size()) return nullptr;
  Window& w = s.slots[index];
  if (!w.live || s.generations[index] != gen) return nullptr;
  return &w;
}

HWND TopLevelOf(HWND hwnd) {
  Window* w = Get(hwnd);
  while (w && w->parent != HWND_DESKTOP) {
    Window* p = Get(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : NULLHANDLE;
}

bool IsAncestor(HWND ancestor, HWND hwnd) {
  for (Window* w = Get(hwnd); w; w = Get(w->parent)) {
    if (w->hwnd == ancestor) return true;
    if (w->parent == HWND_DESKTOP) break;
  }
  return false;
}

bool IsShowing(const Window& w) {
  const Window* cur = &w;
  while (cur) {
    if (!cur->visible || cur->dismissed) return false;
    if (cur->parent == HWND_DESKTOP) return true;
    cur = Get(cur->parent);
  }
  return false;
}

void SetDriver(std::unique_ptr<Driver> driver) {
  S().driver = std::move(driver);
}
void SetDriverFactory(std::function<std::unique_ptr<Driver>()> factory) {
  S().factory = std::move(factory);
}
Driver* GetDriver() {
  return S().driver.get();
}

void SetResourcesForTests(const RESOURCETABLE* resources) {
  S().resources = resources;
}

const RESOURCETABLE& Resources() {
  return S().resources ? *S().resources : PmModuleResources();
}

static const WindowClass* FindClass(PCSZ name) {
  if (!name) return nullptr;
  for (auto& c : S().classes)
    if (c->name == name) return c.get();
  return nullptr;
}

static WindowKind KindOf(const WindowClass* cls, ULONG style, bool isDialog) {
  if (isDialog) return WindowKind::Dialog;
  if (!cls || !cls->builtIn) return WindowKind::Painted;
  if (cls->name == WC_FRAME) return WindowKind::Frame;
  if (cls->name == WC_BUTTON)
    return (style & (BS_AUTOCHECKBOX | BS_CHECKBOX)) ? WindowKind::CheckBox : WindowKind::PushButton;
  if (cls->name == WC_STATIC)
    return (style & 0xFF) == SS_GROUPBOX ? WindowKind::GroupBox : WindowKind::StaticText;
  if (cls->name == WC_SCROLLBAR) return WindowKind::ScrollBar;
  return WindowKind::Painted;
}

// A painted window erases to white when it is a main window's client and to
// the dialog background inside a dialog; as a surface word, since a new
// surface is filled with it.
static std::uint32_t BackgroundFor(const Window& w) {
  for (Window* p = Get(w.parent); p; p = Get(p->parent)) {
    if (p->isDialog) return PixelWord(S().driver ? S().driver->DialogBackground() : 0xCCCCCC);
    if (p->parent == HWND_DESKTOP) break;
  }
  return PixelWord(0xFFFFFF);
}

HWND CreateWindowRecord(HWND parent, PCSZ className, PCSZ text, ULONG style, const RECTL& rect, HWND owner,
                        USHORT id, ULONG frameFlags, bool isDialog, PFNWP procOverride) {
  State& s = S();
  const WindowClass* cls = FindClass(className);
  if (!cls) return NULLHANDLE;
  if (parent != HWND_DESKTOP && !Get(parent)) return NULLHANDLE;

  std::uint32_t index;
  if (!s.freeSlots.empty() && (s.slots.size() >= kMaxSlots || s.freeSlots.size() > 64)) {
    index = s.freeSlots.front();
    s.freeSlots.pop_front();
  } else if (s.slots.size() < kMaxSlots) {
    index = static_cast<std::uint32_t>(s.slots.size());
    s.slots.emplace_back();
    s.generations.push_back(0);
  } else {
    return NULLHANDLE;  // table full
  }
  std::uint16_t gen = static_cast<std::uint16_t>(s.generations[index] + 1);
  if (gen == 0) gen = 1;
  s.generations[index] = gen;

  Window& w = s.slots[index];
  w = Window{};
  w.hwnd = (static_cast<HWND>(gen) << 16) | index;
  w.live = true;
  w.cls = cls;
  w.proc = procOverride ? procOverride : cls->proc;
  w.parent = parent;
  w.owner = owner;
  w.id = id;
  w.style = style & ~WS_VISIBLE;
  w.frameFlags = frameFlags;
  w.text = text ? text : "";
  w.rect = rect;
  w.isDialog = isDialog;
  w.kind = KindOf(cls, style, isDialog);
  w.painted = w.kind == WindowKind::Painted;
  if (w.kind == WindowKind::PushButton) w.isDefault = (style & BS_DEFAULT) != 0;
  ++s.liveCount;
  if (parent != HWND_DESKTOP) Get(parent)->children.push_back(w.hwnd);
  if (w.painted) {
    const std::uint32_t bg = BackgroundFor(w);
    SurfaceResize(w.surface, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom, bg);
    PsInit(w.ps, &w.surface, bg, w.hwnd);
  }

  const HWND hwnd = w.hwnd;
  if (s.driver) s.driver->WindowCreated(hwnd);
  // The window has its final size before it hears of its creation.
  if (Window* cw = Get(hwnd); cw && cw->proc && !isDialog) {
    MRESULT r = cw->proc(hwnd, WM_CREATE, nullptr, nullptr);
    if (LONGFROMMR(r) != 0) {
      DestroyWindowTree(hwnd);
      return NULLHANDLE;
    }
  }
  if (Window* cw = Get(hwnd); cw && (style & WS_VISIBLE)) ShowWindowRecord(*cw, true);
  return Get(hwnd) ? hwnd : NULLHANDLE;
}

static void ForgetTimersOf(Window& w) {
  if (w.timerCount == 0) return;  // most windows never run one
  State& s = S();
  for (auto it = s.timers.begin(); it != s.timers.end();) {
    if (it->hwnd == w.hwnd) {
      if (s.driver) s.driver->StopTimer(it->token);
      it = s.timers.erase(it);
    } else {
      ++it;
    }
  }
  w.timerCount = 0;
  s.reclaimDue = true;
}

// Destroys a window and everything below it. A window whose parent goes
// with it stays in the parent's list of children, which goes as a whole, so
// a window of k children is destroyed in time linear in k.
static void DestroyTree(HWND hwnd, bool parentGoesToo) {
  Window* w = Get(hwnd);
  if (!w) return;
  State& s = S();
  if (w->proc) w->proc(hwnd, WM_DESTROY, nullptr, nullptr);
  w = Get(hwnd);
  if (!w) return;
  const std::vector<HWND> kids = w->children;
  for (HWND k : kids) DestroyTree(k, true);
  w = Get(hwnd);
  if (!w) return;
  ForgetTimersOf(*w);
  if (s.driver) s.driver->WindowDestroyed(hwnd);
  if (!parentGoesToo)
    if (Window* p = Get(w->parent)) {
      auto& c = p->children;
      c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
  if (s.focus == hwnd) s.focus = NULLHANDLE;
  if (s.modalDialog == hwnd) s.modalDialog = NULLHANDLE;
  const std::uint32_t index = hwnd & 0xFFFFu;
  s.slots[index] = Window{};  // releases the text and the surface
  s.freeSlots.push_back(index);
  --s.liveCount;
}

void DestroyWindowTree(HWND hwnd) {
  DestroyTree(hwnd, false);
}

void ShowWindowRecord(Window& w, bool show) {
  const bool was = w.visible;
  w.visible = show;
  if (show)
    w.style |= WS_VISIBLE;
  else
    w.style &= ~WS_VISIBLE;
  if (was == show) return;
  const HWND hwnd = w.hwnd;
  if (S().driver) S().driver->WindowShown(hwnd, show);
  if (show) {
    // Everything painted in the newly shown tree needs a paint.
    std::vector<HWND> stack{hwnd};
    while (!stack.empty()) {
      Window* cur = Get(stack.back());
      stack.pop_back();
      if (!cur) continue;
      if (cur->painted) InvalidateWhole(*cur);
      for (HWND k : cur->children) stack.push_back(k);
    }
  }
}

void SurfaceResize(Surface& s, LONG cx, LONG cy, std::uint32_t fill) {
  const auto w = static_cast<std::size_t>(std::max<LONG>(cx, 0));
  const auto h = static_cast<std::size_t>(std::max<LONG>(cy, 0));
  const bool fits = h == 0 || w <= std::numeric_limits<std::size_t>::max() / h;
  const std::size_t n = fits ? w * h : 0;
  // The old picture is not kept, so storage that is too small, or more than
  // twice what the new size needs, goes first: the old and the new storage
  // are never held at once, and a surface gives its memory back when its
  // window shrinks, while a window dragged a few pixels smaller keeps it.
  if (!fits || n > s.pixels.capacity() || n < s.pixels.capacity() / 2)
    std::vector<std::uint32_t>().swap(s.pixels);
  try {
    if (!fits || n > s.pixels.max_size() || n > S().surfacePixelLimit) throw std::bad_alloc();
    s.pixels.assign(n, fill);
  } catch (const std::bad_alloc&) {
    // No memory for a surface this large: the window gets none (0 x 0, so
    // every drawing is clipped away and nothing is shown of it) and the
    // program goes on; its next size tries again.
    std::vector<std::uint32_t>().swap(s.pixels);
    s.cx = 0;
    s.cy = 0;
    return;
  }
  s.cx = static_cast<LONG>(w);
  s.cy = static_cast<LONG>(h);
}

void ResizeWindow(Window& w, LONG cx, LONG cy) {
  cx = std::max<LONG>(cx, 0);
  cy = std::max<LONG>(cy, 0);
  const LONG oldCx = w.rect.xRight - w.rect.xLeft, oldCy = w.rect.yTop - w.rect.yBottom;
  w.rect.xRight = w.rect.xLeft + cx;
  w.rect.yTop = w.rect.yBottom + cy;
  if (oldCx == cx && oldCy == cy) return;
  if (w.painted) {
    SurfaceResize(w.surface, cx, cy, w.ps.background);
    // A new surface holds nothing of the old picture, so the whole window
    // is invalid whatever the class style says.
    InvalidateWhole(w);
  }
  const HWND hwnd = w.hwnd;
  if (w.proc)
    w.proc(hwnd, WM_SIZE, MPFROM2SHORT(static_cast<USHORT>(oldCx), static_cast<USHORT>(oldCy)),
           MPFROM2SHORT(static_cast<USHORT>(cx), static_cast<USHORT>(cy)));
}

void InvalidateWhole(Window& w) {
  if (!w.painted) return;
  if (!w.invalid) {
    w.invalid = true;
    S().invalidWindows.push_back(w.hwnd);
  }
}

void SetFocusWindow(HWND hwnd, bool fromDriver) {
  State& s = S();
  if (hwnd != NULLHANDLE && !Get(hwnd)) return;
  const HWND old = s.focus;
  s.focus = hwnd;
  if (old != hwnd && !fromDriver && s.driver) s.driver->FocusChanged(hwnd);
}

// True when a window of the tree below `hwnd`, or it, runs a timer.
static bool RunsATimer(HWND hwnd) {
  std::vector<HWND> stack{hwnd};
  while (!stack.empty()) {
    const Window* w = Get(stack.back());
    stack.pop_back();
    if (!w) continue;
    if (w->timerCount) return true;
    stack.insert(stack.end(), w->children.begin(), w->children.end());
  }
  return false;
}

void ReclaimDismissedDialogs() {
  State& s = S();
  if (s.dismissedDialogs.empty() || !s.reclaimDue) return;
  s.reclaimDue = false;
  std::vector<HWND> keep;
  const std::vector<HWND> list = s.dismissedDialogs;
  s.dismissedDialogs.clear();
  for (HWND d : list) {
    if (!Get(d)) continue;
    // A control of a dismissed dialog may still run its timer unseen; the
    // dialog is reclaimed once nothing in it runs any more.
    if (RunsATimer(d))
      keep.push_back(d);
    else
      DestroyWindowTree(d);
  }
  s.dismissedDialogs.insert(s.dismissedDialogs.end(), keep.begin(), keep.end());
}

void ResetForTests() {
  State& s = S();
  // Windows first, while the driver can still hear of them.
  for (std::size_t i = 0; i < s.slots.size(); ++i)
    if (s.slots[i].live && s.slots[i].parent == HWND_DESKTOP) DestroyWindowTree(s.slots[i].hwnd);
  for (const Timer& t : s.timers)
    if (s.driver) s.driver->StopTimer(t.token);
  s.slots.clear();
  s.generations.clear();
  s.freeSlots.clear();
  s.classes.clear();
  s.queue.clear();
  s.timers.clear();
  s.invalidWindows.clear();
  s.dismissedDialogs.clear();
  s.reclaimDue = false;
  s.focus = NULLHANDLE;
  s.modalDialog = NULLHANDLE;
  s.liveCount = 0;
  s.surfacePixelLimit = std::numeric_limits<std::size_t>::max();
  gpiTrace = nullptr;
}

void SetSurfaceLimitForTests(std::size_t pixels) {
  S().surfacePixelLimit = pixels;
}

}  // namespace pm::core

using namespace pm::core;

// ------------------------------------------------------------ start and end

HAB WinInitialize(ULONG) {
  State& s = S();
  if (!s.driver && s.factory) s.driver = s.factory();
  if (!s.driver) {
    std::fputs("vibrelo: no window system driver\n", stderr);
    std::abort();
  }
  if (s.classes.empty()) RegisterBuiltInClasses();
  return 1;
}

BOOL WinTerminate(HAB) {
  State& s = S();
  pm::core::ResetForTests();
  if (s.driver) s.driver->Shutdown();
  return TRUE;
}

HMQ WinCreateMsgQueue(HAB, LONG) {
  return 1;
}
BOOL WinDestroyMsgQueue(HMQ) {
  S().queue.clear();
  return TRUE;
}

BOOL WinRegisterClass(HAB, PCSZ className, PFNWP proc, ULONG classStyle, ULONG) {
  if (!className) return FALSE;
  State& s = S();
  if (s.classes.empty()) RegisterBuiltInClasses();
  for (auto& c : s.classes) {
    if (c->name == className) {
      if (c->builtIn) return FALSE;
      c->proc = proc;
      c->style = classStyle;
      return TRUE;
    }
  }
  auto c = std::make_unique<WindowClass>();
  c->name = className;
  c->proc = proc;
  c->style = classStyle;
  s.classes.push_back(std::move(c));
  return TRUE;
}

void pm::core::RegisterBuiltInClasses() {
  State& s = S();
  auto add = [&](PCSZ name, PFNWP proc) {
    auto c = std::make_unique<WindowClass>();
    c->name = name;
    c->proc = proc;
    c->builtIn = true;
    s.classes.push_back(std::move(c));
  };
  add(WC_FRAME, FrameWndProc);
  add(WC_BUTTON, ButtonWndProc);
  add(WC_STATIC, StaticWndProc);
  add(WC_SCROLLBAR, ScrollBarWndProc);
}

// ------------------------------------------------------------------ windows

HWND WinCreateWindow(HWND parent, PCSZ windowClass, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                     HWND owner, HWND, ULONG id, PVOID, PVOID) {
  const RECTL rect{x, y, x + std::max<LONG>(cx, 0), y + std::max<LONG>(cy, 0)};
  return CreateWindowRecord(parent, windowClass, text, style, rect, owner, static_cast<USHORT>(id), 0, false,
                            nullptr);
}

HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* frameFlags, PCSZ clientClass, PCSZ title,
                        ULONG clientStyle, ULONG, ULONG resourceId, HWND* clientOut) {
  State& s = S();
  const ULONG flags = frameFlags ? *frameFlags : 0;
  std::string text = title ? title : "";
  if ((flags & FCF_TASKLIST) && s.driver) text = std::string(s.driver->ProgramTitle()) + text;

  // The shell picks the frame's place; its first client area is 640 x 480.
  LONG scx = 1024, scy = 768;
  if (s.driver) s.driver->ScreenSize(&scx, &scy);
  const LONG cx = 640, cy = 480;
  const LONG x = std::max<LONG>((scx - cx) / 2, 0), y = std::max<LONG>((scy - cy) / 2, 0);
  const RECTL frameRect{x, y, x + cx, y + cy};
  const HWND frame = CreateWindowRecord(parent, WC_FRAME, text.c_str(), frameStyle & ~WS_VISIBLE, frameRect,
                                        NULLHANDLE, static_cast<USHORT>(resourceId), flags, false, nullptr);
  Window* fw = Get(frame);
  if (!fw) return NULLHANDLE;
  const RESOURCETABLE& res = Resources();
  if (flags & FCF_MENU)
    for (std::size_t i = 0; i < res.menuCount; ++i)
      if (res.menus[i].id == resourceId) fw->menu = &res.menus[i];
  if (flags & FCF_ACCELTABLE)
    for (std::size_t i = 0; i < res.accelTableCount; ++i)
      if (res.accelTables[i].id == resourceId) fw->accel = &res.accelTables[i];
  if (s.driver) s.driver->WindowGeometryChanged(frame);  // the menu is known now

  HWND client = NULLHANDLE;
  if (clientClass) {
    client = CreateWindowRecord(frame, clientClass, nullptr, clientStyle | WS_VISIBLE, RECTL{0, 0, cx, cy},
                                frame, FID_CLIENT, 0, false, nullptr);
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
  for (HWND k : w->children)
    if (Window* c = Get(k); c && c->id == id) return k;
  return NULLHANDLE;
}

BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  w->text = text ? text : "";
  if (S().driver) S().driver->WindowTextChanged(hwnd);
  return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG bufferLength, char* buffer) {
  Window* w = Get(hwnd);
  if (!buffer || bufferLength <= 0) return 0;
  buffer[0] = '\0';
  if (!w) return 0;
  const std::size_t n = std::min<std::size_t>(w->text.size(), static_cast<std::size_t>(bufferLength - 1));
  std::memcpy(buffer, w->text.data(), n);
  buffer[n] = '\0';
  return static_cast<LONG>(n);
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect) {
  Window* w = Get(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECTL{0, 0, w->rect.xRight - w->rect.xLeft, w->rect.yTop - w->rect.yBottom};
  return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND, LONG x, LONG y, LONG cx, LONG cy, ULONG flags) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  if (flags & SWP_MOVE) {
    const LONG wcx = w->rect.xRight - w->rect.xLeft, wcy = w->rect.yTop - w->rect.yBottom;
    w->rect = RECTL{x, y, x + wcx, y + wcy};
  }
  if (flags & SWP_SIZE) {
    ResizeWindow(*w, cx, cy);
    if (Window* f = Get(hwnd); f && f->client)
      if (Window* c = Get(f->client)) ResizeWindow(*c, cx, cy);
  }
  if (Window* again = Get(hwnd); again && S().driver) S().driver->WindowGeometryChanged(hwnd);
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

// ----------------------------------------------------------------- messages

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Get(hwnd);
  // A dismissed dialog has left the program's view: its handle answers 0.
  if (!w || w->dismissed || !w->proc) return nullptr;
  return w->proc(hwnd, msg, mp1, mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  State& s = S();
  if (hwnd != NULLHANDLE && !Get(hwnd)) return FALSE;
  s.queue.push_back(Queued{QMSG{hwnd, msg, mp1, mp2, ++s.clock, POINTL{0, 0}}, false});
  return TRUE;
}

namespace {

// Keys of the main window's accelerator table become commands before the
// message reaches any window.
bool TranslateAccel(QMSG& m) {
  if (m.msg != WM_CHAR) return false;
  const USHORT fs = SHORT1FROMMP(m.mp1);
  if (!(fs & KC_VIRTUALKEY) || (fs & KC_KEYUP)) return false;
  const USHORT vk = SHORT2FROMMP(m.mp2);
  // A modeless dialog has no table of its own: the keys of the main window
  // that owns it work there too. A modal dialog keeps its keys to itself.
  HWND top = TopLevelOf(m.hwnd);
  Window* f = Get(top);
  for (int depth = 0; f && !f->accel && !f->modal && depth < 16; ++depth) {
    top = TopLevelOf(f->owner);
    f = Get(top);
  }
  if (!f || !f->accel || f->modal) return false;
  const USHORT mods = fs & (KC_SHIFT | KC_CTRL | KC_ALT);
  for (std::size_t i = 0; i < f->accel->count; ++i) {
    const ACCELDEF& a = f->accel->entries[i];
    if (!(a.fs & AF_VIRTUALKEY) || a.key != vk) continue;
    USHORT want = 0;
    if (a.fs & AF_SHIFT) want |= KC_SHIFT;
    if (a.fs & AF_CONTROL) want |= KC_CTRL;
    if (a.fs & AF_ALT) want |= KC_ALT;
    if (want != mods) continue;
    m.hwnd = top;
    m.msg = WM_COMMAND;
    m.mp1 = MPFROMSHORT(a.cmd);
    m.mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
    return true;
  }
  return false;
}

// A window still takes the user's input when it lives, no modal box
// disables it and its dialog has not been dismissed.
bool TakesInput(HWND hwnd) {
  if (!Get(hwnd) || Blocked(hwnd)) return false;
  const Window* top = Get(TopLevelOf(hwnd));
  return top && !top->dismissed;
}

// Keys go to the window that has the focus when the key is taken, as on any
// desktop, so that keys typed ahead reach the dialog they opened; without a
// focus that takes them, to the window the key came to.
HWND KeyTarget(HWND topLevel) {
  const HWND focus = S().focus;
  if (TakesInput(focus)) return focus;
  Window* top = Get(topLevel);
  if (!top || !TakesInput(topLevel)) return NULLHANDLE;
  return top->client ? top->client : topLevel;
}

// Turns a report of the user's into the message for its window, as things
// stand now; false when no window takes it any more.
bool RouteInput(QMSG& m) {
  switch (m.msg) {
    case WM_CHAR:
      m.hwnd = KeyTarget(m.hwnd);
      if (m.hwnd == NULLHANDLE) return false;
      TranslateAccel(m);
      return true;
    case BM_CLICK: {
      Window* b = Get(m.hwnd);
      if (!b || !TakesInput(m.hwnd)) return false;
      // A push button's command goes straight to its owner, in the order the
      // user acted; a check box toggles when the message is dispatched.
      if (b->kind == pm::WindowKind::PushButton) {
        const ULONG time = m.time;
        m = ButtonCommand(*b);
        m.time = time;
      }
      return true;
    }
    case WM_HSCROLL: {
      Window* bar = Get(m.hwnd);
      if (!bar || !TakesInput(m.hwnd)) return false;
      m.hwnd = bar->owner;
      return true;
    }
    default:  // menu commands and close requests
      return TakesInput(m.hwnd);
  }
}

// The next message that is ready, without waiting: posted messages first,
// then paints of showing windows, then timer ticks.
bool TakeReady(QMSG* out) {
  State& s = S();
  while (!s.queue.empty()) {
    const Queued q = s.queue.front();
    s.queue.pop_front();
    *out = q.msg;
    if (q.userInput) {
      if (!RouteInput(*out)) continue;  // meant for a window that no longer takes it
    } else if (out->msg != WM_QUIT) {
      TranslateAccel(*out);
    }
    return true;
  }
  for (std::size_t i = 0; i < s.invalidWindows.size(); ++i) {
    const HWND h = s.invalidWindows[i];
    Window* w = Get(h);
    if (!w || !w->invalid) {
      s.invalidWindows.erase(s.invalidWindows.begin() + static_cast<std::ptrdiff_t>(i));
      --i;
      continue;
    }
    if (!IsShowing(*w)) continue;  // painted when it comes on the screen
    *out = QMSG{h, WM_PAINT, nullptr, nullptr, ++s.clock, POINTL{0, 0}};
    return true;
  }
  const std::size_t n = s.timers.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (s.timerCursor + k) % n;
    Timer& t = s.timers[i];
    if (!t.pending) continue;
    t.pending = false;
    s.timerCursor = i + 1;
    *out = QMSG{t.hwnd, WM_TIMER, MPFROMSHORT(static_cast<USHORT>(t.id)), nullptr, ++s.clock, POINTL{0, 0}};
    return true;
  }
  return false;
}

}  // namespace

BOOL WinGetMsg(HAB, QMSG* qmsg, HWND, ULONG, ULONG) {
  State& s = S();
  QMSG m{};
  while (!TakeReady(&m)) {
    if (!s.driver) {
      m = QMSG{NULLHANDLE, WM_QUIT, nullptr, nullptr, 0, POINTL{0, 0}};
      break;
    }
    s.driver->WaitForEvents();
  }
  if (qmsg) *qmsg = m;
  return m.msg == WM_QUIT ? FALSE : TRUE;
}

MRESULT WinDispatchMsg(HAB, const QMSG* qmsg) {
  if (!qmsg) return nullptr;
  if (qmsg->msg == WM_PAINT) {
    Window* w = Get(qmsg->hwnd);
    if (!w || !w->invalid) return nullptr;  // painted meanwhile
    // Valid from here on: a procedure that does not paint is not asked
    // again, and an invalidation during the paint asks for another.
    w->invalid = false;
  }
  MRESULT r = WinSendMsg(qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2);
  ReclaimDismissedDialogs();
  return r;
}

bool pm::core::PumpReady() {
  State& s = S();
  QMSG m{};
  for (;;) {
    if (!s.queue.empty() && s.queue.front().msg.msg == WM_QUIT) return false;
    if (!TakeReady(&m)) return true;
    if (m.msg == WM_QUIT) {
      s.queue.push_front(Queued{m, false});
      return false;
    }
    WinDispatchMsg(1, &m);
  }
}

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* w = Get(hwnd);
  if (!w) return nullptr;
  switch (msg) {
    case WM_CLOSE:
      WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
      return nullptr;
    case WM_PAINT: {
      // Validate, so that an unpainted window is not asked again.
      HPS hps = WinBeginPaint(hwnd, 0, nullptr);
      WinEndPaint(hps);
      return nullptr;
    }
    case WM_CHAR:
      // Keys nobody handled travel up the owner chain, but not out of a
      // modal box into the windows it disables.
      if (w->owner != NULLHANDLE && w->owner != hwnd && !Blocked(w->owner))
        return WinSendMsg(w->owner, msg, mp1, mp2);
      return nullptr;
    default:
      return nullptr;
  }
}

// -------------------------------------------------------------- paint

BOOL WinInvalidateRect(HWND hwnd, const RECTL*, BOOL includeChildren) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  // The whole window is repainted: every paint here redraws all it shows.
  InvalidateWhole(*w);
  if (includeChildren) {
    std::vector<HWND> stack(w->children.begin(), w->children.end());
    while (!stack.empty()) {
      Window* c = Get(stack.back());
      stack.pop_back();
      if (!c) continue;
      InvalidateWhole(*c);
      stack.insert(stack.end(), c->children.begin(), c->children.end());
    }
  }
  return TRUE;
}

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* rect) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  w->invalid = false;
  if (rect) WinQueryWindowRect(hwnd, rect);
  if (!w->painted) return 0;
  PsBegin(w->ps);
  return reinterpret_cast<HPS>(&w->ps);
}

BOOL WinEndPaint(HPS hps) {
  if (!hps) return FALSE;
  auto* ps = reinterpret_cast<PresentationSpace*>(hps);
  Window* w = Get(ps->hwnd);
  if (!w || &w->ps != ps) return FALSE;
  if (ps->dirty && S().driver)
    S().driver->SurfacePainted(ps->hwnd, RECTL{ps->dirtyX0, ps->dirtyY0, ps->dirtyX1, ps->dirtyY1});
  ps->dirty = false;
  ps->dirtyWhole = false;
  return TRUE;
}

// -------------------------------------------------------------- timers

ULONG WinStartTimer(HAB, HWND hwnd, ULONG id, ULONG timeoutMs) {
  State& s = S();
  if (!Get(hwnd)) return 0;
  const std::uint64_t token = s.nextTimerToken++;
  for (Timer& t : s.timers) {
    if (t.hwnd == hwnd && t.id == id) {
      // A restart replaces the timer: a new period from now.
      if (s.driver) s.driver->StopTimer(t.token);
      t.token = token;
      t.ms = timeoutMs;
      t.pending = false;
      if (s.driver) s.driver->StartTimer(token, timeoutMs);
      return id ? id : 1;
    }
  }
  s.timers.push_back(Timer{hwnd, id, timeoutMs, token, false});
  ++Get(hwnd)->timerCount;
  if (s.driver) s.driver->StartTimer(token, timeoutMs);
  return id ? id : 1;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG id) {
  State& s = S();
  for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
    if (it->hwnd == hwnd && it->id == id) {
      if (s.driver) s.driver->StopTimer(it->token);
      s.timers.erase(it);
      if (Window* w = Get(hwnd); w && w->timerCount) --w->timerCount;
      s.reclaimDue = true;
      return TRUE;
    }
  }
  return FALSE;
}

// ------------------------------------------------------------ views

namespace pm::core {

bool QueryWindow(HWND hwnd, WindowView* v) {
  Window* w = Get(hwnd);
  if (!w || !v) return false;
  v->hwnd = hwnd;
  v->kind = w->kind;
  v->parent = w->parent;
  v->owner = w->owner;
  v->id = w->id;
  v->style = w->style;
  v->frameFlags = w->frameFlags;
  v->text = w->text;
  v->className = w->cls ? std::string_view(w->cls->name) : std::string_view();
  v->rect = w->rect;
  v->visible = w->visible;
  v->dismissed = w->dismissed;
  v->surface = w->painted ? &w->surface : nullptr;
  v->menu = w->menu;
  v->isDefault = w->isDefault;
  v->checked = w->checked;
  v->scrollPos = w->scrollPos;
  v->scrollFirst = w->scrollFirst;
  v->scrollLast = w->scrollLast;
  return true;
}

std::vector<HWND> Children(HWND hwnd) {
  Window* w = Get(hwnd);
  return w ? w->children : std::vector<HWND>{};
}

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> out;
  for (const Window& w : S().slots)
    if (w.live && w.parent == HWND_DESKTOP) out.push_back(w.hwnd);
  return out;
}

HWND FrameClient(HWND frame) {
  Window* w = Get(frame);
  return w ? w->client : NULLHANDLE;
}

std::size_t LiveWindowCount() {
  return S().liveCount;
}
std::size_t QueuedMessageCount() {
  return S().queue.size();
}

bool HasActiveTimer(HWND hwnd, ULONG id) {
  for (const Timer& t : S().timers)
    if (t.hwnd == hwnd && t.id == id) return true;
  return false;
}

std::size_t ActiveTimerCount() {
  return S().timers.size();
}

}  // namespace pm::core
