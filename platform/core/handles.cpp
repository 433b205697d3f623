// SPDX-License-Identifier: MIT
// The one state of the window system and its handle table; the driver and
// resources it works with; start, end and reset.
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/core/core_internal.h"

namespace pm::core {

namespace {

// A handle's low 16 bits name the slot; slot 0xFFFF is never issued, so the
// table holds 65,535 windows.
constexpr std::uint32_t kMaxSlots = 0xFFFF;

// A destroyed window's slot waits until this many slots are free before it
// is issued again (unless the table is full). A handle kept after its window
// went is then not reissued at once with only its generation changed, and
// the 16-bit generation of a slot wraps only after that many times as many
// windows have come and gone.
constexpr std::size_t kFreeSlotsBeforeReuse = 64;

}  // namespace

State& S() {
  static State state;
  return state;
}

std::size_t FreeHandles() {
  const State& s = S();
  return s.freeSlots.size() + (kMaxSlots - s.slots.size());
}

Window* NewWindowSlot() {
  State& s = S();
  std::uint32_t index;
  if (!s.freeSlots.empty() && (s.slots.size() >= kMaxSlots || s.freeSlots.size() > kFreeSlotsBeforeReuse)) {
    index = s.freeSlots.front();
    s.freeSlots.pop_front();
  } else if (s.slots.size() < kMaxSlots) {
    index = static_cast<std::uint32_t>(s.slots.size());
    s.slots.emplace_back();
    s.generations.push_back(0);
  } else {
    return nullptr;  // table full
  }
  std::uint16_t gen = static_cast<std::uint16_t>(s.generations[index] + 1);
  if (gen == 0) gen = 1;
  s.generations[index] = gen;

  Window& w = s.slots[index];
  w = Window{};
  w.hwnd = (static_cast<HWND>(gen) << 16) | index;
  w.live = true;
  ++s.liveCount;
  return &w;
}

void ReleaseWindowSlot(HWND hwnd) {
  State& s = S();
  const std::uint32_t index = hwnd & 0xFFFFu;
  s.slots[index] = Window{};  // releases the text and the surface
  s.freeSlots.push_back(index);
  --s.liveCount;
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
  static constexpr RESOURCETABLE kNone{};
  const State& s = S();
  if (s.resources) return *s.resources;
  return s.moduleResources ? *s.moduleResources : kNone;
}

// What goes: every window (the driver hears of each), class, timer, queued
// message and pending paint, the focus, the modal box, the handle table with
// its generations (so handles are issued from 1 again, the same from one run
// to the next), the surface limit and the drawing trace. What stays: the
// driver and its factory, the program's resources and a resource override,
// which belong to whoever runs the window system rather than to one run of
// it; the message clock, so
// that time stamps never go backwards; and the timers' round-robin cursor,
// which only says where the next look for a fired timer starts.
void ResetWindowSystem() {
  State& s = S();
  // Windows first, while the driver can still hear of them.
  for (std::size_t i = 0; i < s.slots.size(); ++i)
    if (s.slots[i].live && s.slots[i].parent == HWND_DESKTOP) DestroyWindowTree(s.slots[i].hwnd);
  FlushChanges();
  State fresh;
  fresh.driver = std::move(s.driver);
  fresh.factory = std::move(s.factory);
  fresh.moduleResources = s.moduleResources;
  fresh.resources = s.resources;
  fresh.clock = s.clock;
  fresh.timerCursor = s.timerCursor;
  s = std::move(fresh);
  gpiTrace = nullptr;
}

void SetSurfaceLimitForTests(std::size_t pixels) {
  S().surfacePixelLimit = pixels;
}

}  // namespace pm::core

using namespace pm::core;

void PmSetModuleResources(const RESOURCETABLE& resources) {
  S().moduleResources = &resources;
}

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
  ResetWindowSystem();
  if (s.driver) s.driver->Shutdown();
  return TRUE;
}
