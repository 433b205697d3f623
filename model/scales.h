// The scales that tie a scroll position (0 to 100) to the period, mass,
// damping and phase of an axis, and the numeric read-outs of those values.
#pragma once

#include <array>

#include "model/oscillator.h"
#include "platform/pmwin.h"
#include "resources/ids.h"

// Value at position 100 of each edited parameter.
inline constexpr double kPeriodScale = 5.0;
inline constexpr double kMassScale = 3.0;
inline constexpr double kDampingScale = 8.0;
inline constexpr double kPhaseScale = kTwoPi;

// Positions of a parameter scroll bar run from 0 (zero) to 100 (full scale).
inline constexpr USHORT kFirstPosition = 0;
inline constexpr USHORT kLastPosition = 100;

// One edited value: its scroll bar, its read-out, the axis and field it
// belongs to and its scale.
struct ParamRow {
  USHORT scrollBarId;
  USHORT readoutId;
  bool yAxis;
  double AxisParams::*field;
  double scale;
};

// The eight edited values, in the order every operation visits them.
inline constexpr std::array<ParamRow, 8> kParamRows{{
    {IDC_PARM_XPERIOD, IDC_PARM_XPERIODVAL, false, &AxisParams::period, kPeriodScale},
    {IDC_PARM_XMASS, IDC_PARM_XMASSVAL, false, &AxisParams::mass, kMassScale},
    {IDC_PARM_XDAMPING, IDC_PARM_XDAMPINGVAL, false, &AxisParams::damping, kDampingScale},
    {IDC_PARM_XPHASE, IDC_PARM_XPHASEVAL, false, &AxisParams::phase, kPhaseScale},
    {IDC_PARM_YPERIOD, IDC_PARM_YPERIODVAL, true, &AxisParams::period, kPeriodScale},
    {IDC_PARM_YMASS, IDC_PARM_YMASSVAL, true, &AxisParams::mass, kMassScale},
    {IDC_PARM_YDAMPING, IDC_PARM_YDAMPINGVAL, true, &AxisParams::damping, kDampingScale},
    {IDC_PARM_YPHASE, IDC_PARM_YPHASEVAL, true, &AxisParams::phase, kPhaseScale},
}};

// The value of scroll position `p`: (p ÷ 100.0) × scale, in that order.
double ValueFromPosition(USHORT p, double scale);

// The scroll position of value `v`: the nearest whole position to
// v × (100 ÷ scale), so that every value read from a position comes back to
// that position. A value that is not finite gives 0; values far outside the
// scale keep only the low 16 bits of their (clamped) 32-bit position.
USHORT PositionFromValue(double v, double scale);

// The read-out form of `v`: "%7.4f", cut to the buffer if ever longer.
void FormatReadout(double v, char (&buffer)[20]);

// Reads all eight scroll bars of the parameters dialog into the period,
// mass, damping and phase of `x` and `y`.
void ReadParamScrollBars(HWND dialog, AxisParams& x, AxisParams& y);

// Reads the eight scroll bars as ReadParamScrollBars does, except that a
// value whose bar stands at that value's own position keeps its value: what
// a bar shows is its position, and a value between two positions is shown
// there as well as the position's own value.
void ReadMovedParamScrollBars(HWND dialog, AxisParams& x, AxisParams& y);

// Sets all eight scroll bars from the period, mass, damping and phase of
// `x` and `y`, each with the range 0 to 100.
void SetParamScrollBars(HWND dialog, const AxisParams& x, const AxisParams& y);

// Writes the period, mass, damping and phase of `x` and `y` into the eight
// read-outs.
void ShowParamValues(HWND dialog, const AxisParams& x, const AxisParams& y);

// Sets the text of `window` to the read-out form of `value`.
void SetWindowDouble(double value, HWND window);
