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
    {IDC_PARM_XPERIOD, IDC_PARM_XPERIODVAL, false, &AxisParams::period, kPeriodScale, "seconds"},
    {IDC_PARM_XMASS, IDC_PARM_XMASSVAL, false, &AxisParams::mass, kMassScale, nullptr},
    {IDC_PARM_XDAMPING, IDC_PARM_XDAMPINGVAL, false, &AxisParams::damping, kDampingScale, nullptr},
    {IDC_PARM_XPHASE, IDC_PARM_XPHASEVAL, false, &AxisParams::phase, kPhaseScale, "radians"},
    {IDC_PARM_YPERIOD, IDC_PARM_YPERIODVAL, true, &AxisParams::period, kPeriodScale, "seconds"},
    {IDC_PARM_YMASS, IDC_PARM_YMASSVAL, true, &AxisParams::mass, kMassScale, nullptr},
    {IDC_PARM_YDAMPING, IDC_PARM_YDAMPINGVAL, true, &AxisParams::damping, kDampingScale, nullptr},
    {IDC_PARM_YPHASE, IDC_PARM_YPHASEVAL, true, &AxisParams::phase, kPhaseScale, "radians"},
}};

// Reads all eight scroll bars of the parameters dialog into the period,
// mass, damping and phase of `x` and `y`.
void ReadParamScrollBars(HWND dialog, AxisParams& x, AxisParams& y);

// Reads the eight scroll bars as ReadParamScrollBars does, except that a
// value whose bar stands at that value's own position keeps its value: what
// a bar shows is its position, and a value between two positions is shown
// there as well as the position's own value.
void ReadMovedParamScrollBars(HWND dialog, AxisParams& x, AxisParams& y);

// Reads the one bar `barId` into its value, wherever it stands: a bar the
// user just moved, or its twin that Sync moved with it, takes its position
// even where that is the old value's own.
void ReadParamScrollBar(HWND dialog, USHORT barId, AxisParams& x, AxisParams& y);

// Sets all eight scroll bars from the period, mass, damping and phase of
// `x` and `y`, each with the range 0 to 100.
void SetParamScrollBars(HWND dialog, const AxisParams& x, const AxisParams& y);

// Writes the period, mass, damping and phase of `x` and `y` into the eight
// read-outs, and gives each bar the same value in words, with its unit, for
// a screen reader ("2.5000 seconds"), and as a number on its scale.
void ShowParamValues(HWND dialog, const AxisParams& x, const AxisParams& y);
