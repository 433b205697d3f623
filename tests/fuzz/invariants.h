// SPDX-License-Identifier: MIT
// What must hold of the program after every action, each as a check that
// returns what it found broken (empty when it holds).
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "model/scales.h"
#include "parms/parmbars.h"
#include "parms/parmsdlg.h"
#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "shared/appstate.h"
#include "tests/fuzz/names.h"

namespace vibrelo::fuzz {

using Faults = std::vector<std::string>;

// The edited values stay within their bars' scales; nothing changes the
// others.
inline Faults ParamsFaults(const char* name, const AxisParams& p) {
  Faults out;
  const struct {
    const char* field;
    double value, scale;
  } edited[] = {{"period", p.period, kPeriodScale},
                {"mass", p.mass, kMassScale},
                {"damping", p.damping, kDampingScale},
                {"phase", p.phase, kPhaseScale}};
  for (const auto& e : edited)
    if (!(e.value >= 0.0 && e.value <= e.scale))
      out.push_back(std::string(name) + "." + e.field + " = " + std::to_string(e.value) + " is outside 0.." +
                    std::to_string(e.scale));
  if (p.amplitude != kDefaultParams.amplitude || p.spare != kDefaultParams.spare ||
      p.timeSpan != kDefaultParams.timeSpan)
    out.push_back(std::string(name) + ": a field that nothing edits changed");
  return out;
}

// A window's surface has the window's size and holds every pixel of it.
inline Faults SurfaceFaults(const pm::WindowView& v) {
  const LONG cx = v.rect.xRight - v.rect.xLeft, cy = v.rect.yTop - v.rect.yBottom;
  const pm::Surface& s = *v.surface;
  if (s.cx == cx && s.cy == cy &&
      s.pixels.size() == static_cast<std::size_t>(s.cx) * static_cast<std::size_t>(s.cy))
    return {};
  return {"window " + Hex(v.hwnd) + " of " + std::to_string(cx) + "x" + std::to_string(cy) + " has a " +
          std::to_string(s.cx) + "x" + std::to_string(s.cy) + " surface of " +
          std::to_string(s.pixels.size()) + " pixels"};
}

// A paint ends on a window with a surface and reports a part of it.
inline Faults PaintFaults(HWND hwnd, const RECTL& r) {
  pm::WindowView v;
  if (!pm::core::QueryWindow(hwnd, &v) || !v.surface) return {"a paint ended on a window without a surface"};
  if (r.xLeft < 0 || r.yBottom < 0 || r.xLeft >= r.xRight || r.yBottom >= r.yTop ||
      r.xRight > v.surface->cx || r.yTop > v.surface->cy)
    return {"a paint reported " + Rect(r) + " outside its " + std::to_string(v.surface->cx) + "x" +
            std::to_string(v.surface->cy) + " surface"};
  return {};
}

// A parameters dialog that handled a scroll action shows its working
// records.
inline Faults ReadoutFaults(HWND dialog) {
  Faults out;
  for (const ParamRow& row : kParamRows) {
    const HWND readout = WinWindowFromID(dialog, row.readoutId);
    pm::WindowView v;
    if (!pm::core::QueryWindow(readout, &v)) continue;
    char want[20];
    FormatReadout((row.yAxis ? parmsRecords.editY : parmsRecords.editX).*row.field, want);
    if (v.text != want)
      out.push_back("read-out " + std::to_string(row.readoutId) + " shows '" + std::string(v.text) +
                    "', the record '" + want + "'");
  }
  return out;
}

// One timer at most per animation control (when they were just counted,
// `anims` is not null).
inline Faults TimerFaults(const std::size_t* anims) {
  Faults out;
  const std::size_t timers = pm::core::ActiveTimerCount();
  if (anims && timers > *anims)
    out.push_back(std::to_string(timers) + " timers for " + std::to_string(*anims) + " animation controls");
  return out;
}

// The animation time is finite and goes back only through a reset or a
// binding, which the controls' messages report.
class AnimationClock {
 public:
  void Restart() {
    last_ = 0.0;
    resetSeen_ = false;
  }

  // A control handled `msg`, which took the time from `before` to `after`.
  Faults Heard(ULONG msg, double before, double after) {
    // A reset, new terms, or a time set outright (a reload's restore).
    const bool resets =
        msg == SAM_RESET || msg == SAM_SETXTERMS || msg == SAM_SETYTERMS || msg == SAM_SETTIME;
    if (resets) resetSeen_ = true;
    if (!resets && after < before)
      return {"message " + std::to_string(msg) + " turned the animation time back"};
    return {};
  }

  // The time now, against the time at the last look.
  Faults Look(double t) {
    Faults out;
    if (!std::isfinite(t)) out.push_back("the animation time is not finite");
    if (t < last_ && !resetSeen_)
      out.push_back("the animation time went back from " + std::to_string(last_) + " to " +
                    std::to_string(t) + " without a reset or a binding");
    last_ = t;
    resetSeen_ = false;
    return out;
  }

 private:
  double last_ = 0.0;
  bool resetSeen_ = false;
};

}  // namespace vibrelo::fuzz
