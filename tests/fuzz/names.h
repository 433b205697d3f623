// SPDX-License-Identifier: MIT
// How the fuzzer's trace and reports write handles, parameters, rectangles
// and windows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/core.h"
#include "platform/pmwin.h"

namespace vibrelo::fuzz {

inline std::string Hex(HWND h) {
  char b[16];
  std::snprintf(b, sizeof b, "%08x", static_cast<unsigned>(h));
  return b;
}

inline std::string Hex64(MPARAM p) {
  char b[24];
  std::snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  return b;
}

inline std::string Rect(const RECTL& r) {
  return "(" + std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + ")-(" + std::to_string(r.xRight) +
         "," + std::to_string(r.yTop) + ")";
}

// A window by its id, or what became of it.
inline std::string ItemName(HWND h) {
  pm::WindowView v;
  if (!pm::core::QueryWindow(h, &v)) return "not live";
  return "id " + std::to_string(v.id) + (v.dismissed ? ", dismissed" : "");
}

}  // namespace vibrelo::fuzz
