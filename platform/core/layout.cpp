// SPDX-License-Identifier: MIT
// The one layout engine: where a dialog and its items go on the screen it is
// on, in the driver's pixels, from its template in dialog units. The screen's
// size, scale and pointer and the dialog font's metrics are its inputs;
// every driver draws what it decides.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/core/core_internal.h"

namespace pm::core {

namespace {

// A finger's width in logical pixels: the least row and target on a touch
// screen.
constexpr double kFingerLogical = 24.0;
// Past a tenth a dialog's text could not be read: so narrow a screen cuts
// it off instead.
constexpr double kNarrowest = 0.1;

bool IsBuiltIn(std::string_view cls) {
  return cls == WC_FRAME || cls == WC_BUTTON || cls == WC_STATIC || cls == WC_SCROLLBAR;
}

}  // namespace

DialogLayout LayOutDialog(const DLGTEMPLATEDEF& t) {
  const State& s = S();
  DialogLayout l;
  l.screen = ScreenNow();
  l.font = s.driver ? s.driver->DialogFont() : FontMetrics{8, 16};
  // On a touch screen every dialog row, a line of the dialog font, is a
  // finger apart.
  if (l.screen.coarsePointer)
    l.font.charHeight =
        std::max<LONG>(l.font.charHeight, std::lround(std::ceil(kFingerLogical * l.screen.scale)));
  const RECTL frame = DialogUnitsToPixels(t.x, t.y, t.cx, t.cy, l.font);
  const LONG wide = frame.xRight - frame.xLeft;
  // Too wide for the screen, it is narrowed: places, widths and its text
  // shrink across, heights stay.
  const LONG room = l.screen.cx - l.screen.dialogChromeCx;
  if (wide > 0 && room < wide) l.narrow = std::max(static_cast<double>(room) / wide, kNarrowest);
  return l;
}

RECTL DialogFrameRect(const DLGTEMPLATEDEF& t, const DialogLayout& l) {
  RECTL r = DialogUnitsToPixels(t.x, t.y, t.cx, t.cy, l.font);
  r.xRight = r.xLeft + std::lround((r.xRight - r.xLeft) * l.narrow);
  return r;
}

RECTL DialogItemRect(const DLGITEMDEF& it, const DialogLayout& l) {
  const RECTL r = DialogUnitsToPixels(it.x, it.y, it.cx, it.cy, l.font);
  const std::string_view cls = it.windowClass ? it.windowClass : "";
  LONG x = r.xLeft, y = r.yBottom, cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
  if (l.narrow < 1.0) {
    x = std::lround(x * l.narrow);
    const LONG narrowed = std::lround(cx * l.narrow);
    // A picture keeps its shape, in the middle of its row.
    if (!IsBuiltIn(cls)) {
      const LONG lower = std::lround(cy * l.narrow);
      y += (cy - lower) / 2;
      cy = lower;
    }
    cx = narrowed;
  }
  // A button stays a finger wide and tall on a touch screen.
  if (l.screen.coarsePointer && cls == WC_BUTTON) {
    const LONG finger = std::lround(std::ceil(kFingerLogical * l.screen.scale));
    cx = std::max(cx, finger);
    cy = std::max(cy, finger);
  }
  return RECTL{x, y, x + cx, y + cy};
}

}  // namespace pm::core
