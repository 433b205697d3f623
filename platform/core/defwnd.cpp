// SPDX-License-Identifier: MIT
// The default window procedure: what a window does with a message its own
// procedure passes on.
#include "platform/core/core_internal.h"

using namespace pm::core;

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
