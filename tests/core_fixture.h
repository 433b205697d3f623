// SPDX-License-Identifier: MIT
// The platform core's test fixture: a probe window class that records every
// message it hears, a resource table with a menu, accelerators and a probe
// dialog, helpers that look at the record, and the fixture that installs the
// headless driver and resets the window system around each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "platform/pmwin.h"

namespace core_test {

// ------------------------------------------------------------ recording

inline constexpr PCSZ kProbeClass = "CoreProbe";
inline constexpr PCSZ kLazyClass = "CoreLazy";
inline constexpr ULONG kEcho = WM_USER + 99;  // a probe answers it with its first parameter

struct Msg {
  HWND hwnd;
  ULONG msg;
  ULONG mp1;
  ULONG mp2;
  int depth;  // 1 from the loop or the test, 2 when sent from inside a procedure
};

inline USHORT Lo(ULONG v) {
  return static_cast<USHORT>(v & 0xFFFFu);
}
inline USHORT Hi(ULONG v) {
  return static_cast<USHORT>(v >> 16);
}

// Lets a test take over one message of one window; nullopt leaves it to the
// probe's own handling.
using Hook = std::function<std::optional<MRESULT>(HWND, ULONG, MPARAM, MPARAM)>;

struct Recorder {
  std::vector<Msg> log;
  std::map<HWND, RECTL> createRects;  // what WinQueryWindowRect said in WM_CREATE
  Hook hook;
  int depth = 0;
  HWND dialog = NULLHANDLE;  // the last dialog that heard WM_INITDLG
  std::map<USHORT, HWND> itemsAtInit;
  PVOID initParams = nullptr;
};

inline Recorder& Rec() {
  static Recorder r;
  return r;
}

struct Depth {
  Depth() { ++Rec().depth; }
  ~Depth() { --Rec().depth; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
};

inline void Log(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Rec().log.push_back(Msg{hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2), Rec().depth});
}

inline std::optional<MRESULT> Hooked(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!Rec().hook) return std::nullopt;
  return Rec().hook(hwnd, msg, mp1, mp2);
}

// A well-behaved window: paints by the book, echoes kEcho, remembers its
// rectangle at creation, and passes the rest to the default procedure.
inline MRESULT ProbeWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Depth depth;
  Log(hwnd, msg, mp1, mp2);
  if (auto r = Hooked(hwnd, msg, mp1, mp2)) return *r;
  switch (msg) {
    case WM_CREATE: {
      RECTL rc{-1, -1, -1, -1};
      WinQueryWindowRect(hwnd, &rc);
      Rec().createRects[hwnd] = rc;
      return nullptr;
    }
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, 0, nullptr);
      WinEndPaint(hps);
      return nullptr;
    }
    case kEcho:
      return mp1;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// A window that leaves everything, painting too, to the default procedure.
inline MRESULT LazyWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Log(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ------------------------------------------------------------ resources

inline constexpr USHORT kMainId = 1;
inline constexpr USHORT kCmdMenu = 7;
inline constexpr USHORT kCmdF3 = 100;
inline constexpr USHORT kCmdF5 = 101;
inline constexpr USHORT kCmdShiftF4 = 102;

inline constexpr MENUITEMDEF kMenuItems[] = {{"~Go", MIS_TEXT, 0, kCmdMenu, nullptr, 0}};
inline constexpr MENUDEF kMenus[] = {{kMainId, kMenuItems, std::size(kMenuItems)}};
inline constexpr ACCELDEF kAccels[] = {
    {AF_VIRTUALKEY, VK_F3, kCmdF3},
    {AF_VIRTUALKEY, VK_F5, kCmdF5},
    {AF_VIRTUALKEY | AF_SHIFT, VK_F4, kCmdShiftF4},
};
inline constexpr ACCELTABLEDEF kAccelTables[] = {{kMainId, kAccels, std::size(kAccels)}};

inline constexpr USHORT kDlgProbe = 600;
inline constexpr USHORT kIdLabel = 10;
inline constexpr USHORT kIdCustom = 11;
inline constexpr USHORT kIdBar = 12;
inline constexpr USHORT kIdApply = 13;
inline constexpr USHORT kIdRemember = 14;
inline constexpr USHORT kIdHidden = 15;
inline constexpr USHORT kIdDisabled = 16;

inline constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Tab stops in order: the bar, Apply, OK, Cancel, Remember; the hidden and
// the disabled button never take the focus.
inline constexpr DLGITEMDEF kProbeItems[] = {
    {WC_STATIC, "Label", kIdLabel, 4, 100, 60, 8, WS_VISIBLE | SS_TEXT},
    {kProbeClass, "", kIdCustom, 4, 6, 92, 69, WS_VISIBLE},
    {WC_SCROLLBAR, nullptr, kIdBar, 4, 88, 90, 8, WS_VISIBLE | WS_TABSTOP | SBS_HORZ},
    {WC_BUTTON, "~Apply", kIdApply, 100, 6, 40, 12, kPush},
    {WC_BUTTON, "~OK", DID_OK, 100, 20, 40, 12, kPush | BS_DEFAULT},
    {WC_BUTTON, "~Cancel", DID_CANCEL, 100, 34, 40, 12, kPush},
    {WC_BUTTON, "~Remember", kIdRemember, 100, 48, 46, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTON, "Hidden", kIdHidden, 100, 60, 40, 12, WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTON, "Disabled", kIdDisabled, 100, 74, 40, 12, kPush | WS_DISABLED},
};
inline constexpr std::size_t kProbeWindows = 1 + std::size(kProbeItems);  // the dialog and its items

inline constexpr DLGTEMPLATEDEF kDialogs[] = {
    {kDlgProbe, "Probe", 10, 10, 150, 110, WS_VISIBLE | FS_DLGBORDER, 0, kProbeItems, std::size(kProbeItems)},
};

inline constexpr RESOURCETABLE kResources{kMenus,   std::size(kMenus),  kAccelTables, std::size(kAccelTables),
                                          kDialogs, std::size(kDialogs)};

inline MRESULT ProbeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Depth depth;
  Log(hwnd, msg, mp1, mp2);
  if (msg == WM_INITDLG) {
    Recorder& r = Rec();
    r.dialog = hwnd;
    r.initParams = mp2;
    r.itemsAtInit.clear();
    for (const DLGITEMDEF& it : kProbeItems) r.itemsAtInit[it.id] = WinWindowFromID(hwnd, it.id);
  }
  if (auto r = Hooked(hwnd, msg, mp1, mp2)) return *r;
  if (msg == kEcho) return mp1;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// ------------------------------------------------------------ looking at the log

inline std::vector<Msg> Messages(HWND hwnd, ULONG msg) {
  std::vector<Msg> out;
  for (const Msg& m : Rec().log)
    if (m.hwnd == hwnd && m.msg == msg) out.push_back(m);
  return out;
}

inline int Count(HWND hwnd, ULONG msg) {
  return static_cast<int>(Messages(hwnd, msg).size());
}

inline int CountToAnyone(ULONG msg) {
  int n = 0;
  for (const Msg& m : Rec().log) n += m.msg == msg;
  return n;
}

// Index of the first such message in the log, -1 if none.
inline int FirstIndex(HWND hwnd, ULONG msg) {
  for (std::size_t i = 0; i < Rec().log.size(); ++i)
    if (Rec().log[i].hwnd == hwnd && Rec().log[i].msg == msg) return static_cast<int>(i);
  return -1;
}

// Key-down WM_CHARs for a virtual key.
inline std::vector<Msg> KeyDowns(HWND hwnd, USHORT vk) {
  std::vector<Msg> out;
  for (const Msg& m : Messages(hwnd, WM_CHAR))
    if (!(Lo(m.mp1) & KC_KEYUP) && (Lo(m.mp1) & KC_VIRTUALKEY) && Hi(m.mp2) == vk) out.push_back(m);
  return out;
}

inline std::string Str(const RECTL& r) {
  return "(" + std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + "," + std::to_string(r.xRight) +
         "," + std::to_string(r.yTop) + ")";
}

// ------------------------------------------------------------ fixture

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pm::core::ResetWindowSystem();
    driver_ = &pm::HeadlessDriver::Install();
    hab_ = WinInitialize(0);
    pm::core::SetResourcesForTests(&kResources);
    Rec() = Recorder{};
    WinRegisterClass(hab_, kProbeClass, ProbeWndProc, 0, 0);
    WinRegisterClass(hab_, kLazyClass, LazyWndProc, 0, 0);
  }

  void TearDown() override {
    // Hooks hold references to the test's locals; the windows' last
    // messages (WM_DESTROY) must not reach them.
    Rec().hook = nullptr;
    pm::core::ResetWindowSystem();
    pm::core::SetResourcesForTests(nullptr);
    Rec() = Recorder{};
  }

  HWND Probe(HWND parent = HWND_DESKTOP, ULONG style = 0, USHORT id = 0, HWND owner = NULLHANDLE) {
    return WinCreateWindow(parent, kProbeClass, "", style, 0, 0, 50, 40, owner, NULLHANDLE, id, nullptr,
                           nullptr);
  }

  HWND StdWindow(ULONG flags, HWND* client) {
    ULONG f = flags;
    return WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &f, kProbeClass, "Probe", 0, 0, kMainId, client);
  }

  HWND LoadProbeDialog(HWND owner = NULLHANDLE, PVOID params = nullptr) {
    return WinLoadDlg(HWND_DESKTOP, owner, ProbeDlgProc, 0, kDlgProbe, params);
  }

  // The program's own loop, until it ends (the headless driver ends a run
  // that has nothing left to do) or `limit` messages were dispatched, so
  // that a fault that keeps the loop busy fails instead of hanging.
  int RunLoop(int limit = 100) {
    QMSG q{};
    int n = 0;
    while (n < limit && WinGetMsg(hab_, &q, NULLHANDLE, 0, 0)) {
      WinDispatchMsg(hab_, &q);
      ++n;
    }
    return n;
  }

  pm::HeadlessDriver* driver_ = nullptr;
  HAB hab_ = 0;
};

class CoreHandles : public CoreFixture {};
class CoreMessages : public CoreFixture {};
class CorePaint : public CoreFixture {};
class CoreTimers : public CoreFixture {};
class CoreDialogs : public CoreFixture {};
class CoreControls : public CoreFixture {};
class CoreAccelerators : public CoreFixture {};
class CoreGpi : public CoreFixture {};
class CoreText : public CoreFixture {};

}  // namespace core_test
