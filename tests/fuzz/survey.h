// SPDX-License-Identifier: MIT
// The program's windows as a walk from the top-level windows finds them,
// sorted by what a step can do with them.
#pragma once

#include <cstddef>
#include <vector>

#include "anim/dorvananim.h"
#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "tests/fuzz/invariants.h"

namespace vibrelo::fuzz {

struct Windows {
  HWND frame = NULLHANDLE;  // the main window, found from its client
  std::vector<HWND> tops, buttons, checkBoxes, bars, anims, parmsDialogs;
  std::size_t count = 0;  // every window the walk reached
  Faults surfaces;        // what the walk found wrong with their surfaces
};

namespace detail {

inline void Walk(HWND hwnd, Windows& w) {
  pm::WindowView v;
  if (!pm::core::QueryWindow(hwnd, &v)) return;
  ++w.count;
  if (v.surface)
    for (std::string& f : SurfaceFaults(v)) w.surfaces.push_back(std::move(f));
  switch (v.kind) {
    case pm::WindowKind::PushButton:
      w.buttons.push_back(hwnd);
      break;
    case pm::WindowKind::CheckBox:
      w.checkBoxes.push_back(hwnd);
      break;
    case pm::WindowKind::ScrollBar:
      w.bars.push_back(hwnd);
      break;
    case pm::WindowKind::Dialog:
      if (v.id == IDD_PARMS && !v.dismissed) w.parmsDialogs.push_back(hwnd);
      break;
    case pm::WindowKind::Painted:
      if (v.className == kAnimClass) w.anims.push_back(hwnd);
      break;
    default:
      break;
  }
  for (HWND k : pm::core::Children(hwnd)) Walk(k, w);
}

}  // namespace detail

inline Windows Survey() {
  Windows w;
  w.tops = pm::core::TopLevelWindows();
  for (HWND t : w.tops) detail::Walk(t, w);
  pm::WindowView v;
  if (pm::core::QueryWindow(appState.hwndClient, &v)) w.frame = v.parent;
  return w;
}

inline bool IsLiveParmsDialog(HWND h) {
  pm::WindowView v;
  return pm::core::QueryWindow(h, &v) && v.kind == pm::WindowKind::Dialog && v.id == IDD_PARMS &&
         !v.dismissed;
}

}  // namespace vibrelo::fuzz
