// SPDX-License-Identifier: MIT
// The parameters dialog's eight rows: each ties one value of one axis, on
// its scale, to a scroll bar and a read-out of the dialog; and the
// operations that read the bars and set the bars and read-outs.
#pragma once

#include <array>

#include "model/oscillator.h"
#include "model/scales.h"
#include "platform/pmwin.h"
#include "resources/ids.h"

// One edited value: its scroll bar, its read-out, the axis and field it
// belongs to, its scale, and the unit a screen reader speaks after it
// (nullptr: a plain number).
struct ParamRow {
  USHORT scrollBarId;
  USHORT readoutId;
  bool yAxis;
  AxisField field;
  double scale;
  const char* unit;
};

// The eight edited values, in the order every operation visits them. The Y
// axis's damping bar is 295 and its phase bar 294, not the reverse
// (ScalesWindowTest.EachBarBelongsToItsOwnValue).
inline constexpr std::array<ParamRow, 8> kParamRows{{
    {IDC_PARM_XPERIOD, IDC_PARM_XPERIODVAL, false, &AxisParams::period, kPeriodScale, N_("seconds")},
    {IDC_PARM_XMASS, IDC_PARM_XMASSVAL, false, &AxisParams::mass, kMassScale, nullptr},
    {IDC_PARM_XDAMPING, IDC_PARM_XDAMPINGVAL, false, &AxisParams::damping, kDampingScale, nullptr},
    {IDC_PARM_XPHASE, IDC_PARM_XPHASEVAL, false, &AxisParams::phase, kPhaseScale, N_("radians")},
    {IDC_PARM_YPERIOD, IDC_PARM_YPERIODVAL, true, &AxisParams::period, kPeriodScale, N_("seconds")},
    {IDC_PARM_YMASS, IDC_PARM_YMASSVAL, true, &AxisParams::mass, kMassScale, nullptr},
    {IDC_PARM_YDAMPING, IDC_PARM_YDAMPINGVAL, true, &AxisParams::damping, kDampingScale, nullptr},
    {IDC_PARM_YPHASE, IDC_PARM_YPHASEVAL, true, &AxisParams::phase, kPhaseScale, N_("radians")},
}};

// The eight bars and read-outs of one parameters dialog, bound to it once
// (at WM_INITDLG; the dialog keeps it in its window words): the dialog says
// what it wants, and the table above says which window each row is.
class ParamBars {
 public:
  explicit ParamBars(HWND dialog) : dialog_(dialog) {}

  // Reads all eight bars into the period, mass, damping and phase of `x`
  // and `y`.
  void ReadAll(AxisParams& x, AxisParams& y) const;

  // Reads the eight bars as ReadAll does, except that a value whose bar
  // stands at that value's own position keeps its value: what a bar shows
  // is its position, and a value between two positions is shown there as
  // well as the position's own value.
  void ReadMoved(AxisParams& x, AxisParams& y) const;

  // Reads the one bar `barId` into its value, wherever it stands: a bar the
  // user just moved, or its twin that Sync moved with it, takes its position
  // even where that is the old value's own.
  void ReadOne(USHORT barId, AxisParams& x, AxisParams& y) const;

  // Sets all eight bars from the period, mass, damping and phase of `x` and
  // `y`, each on the scale's positions.
  void SetAll(const AxisParams& x, const AxisParams& y) const;

  // Where bar `barId` stands, as the bar answers.
  SHORT Position(USHORT barId) const;

  // Moves bar `barId` to `pos` on the scale's positions; the bar keeps
  // itself within them. Returns where it stands then.
  SHORT Move(USHORT barId, SHORT pos) const;

  // Writes the period, mass, damping and phase of `x` and `y` into the eight
  // read-outs, and gives each bar the same value in words, with its unit,
  // for a screen reader ("2.5000 seconds"), and as a number on its scale.
  void Show(const AxisParams& x, const AxisParams& y) const;

  // The bar of the same value on the other axis (Sync's twin); 0 for an id
  // that is no bar of the table.
  static USHORT Twin(USHORT barId);

 private:
  HWND dialog_;
};
