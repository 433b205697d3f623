// SPDX-License-Identifier: MIT
// The scales that tie a scroll position (0 to 100) to the period, mass,
// damping and phase of an axis, and the read-out form of those values. The
// arithmetic alone: which bar and read-out show a value is the parameters
// dialog's (parms/parmbars.h).
#pragma once

#include "model/oscillator.h"
#include "platform/pmwin.h"

// Value at position 100 of each edited parameter.
inline constexpr double kPeriodScale = 5.0;
inline constexpr double kMassScale = 3.0;
inline constexpr double kDampingScale = 8.0;
inline constexpr double kPhaseScale = kTwoPi;

// Positions of a parameter scroll bar run from 0 (zero) to 100 (full scale).
inline constexpr USHORT kFirstPosition = 0;
inline constexpr USHORT kLastPosition = 100;

// The value of scroll position `p`: (p ÷ 100.0) × scale, in that order.
double ValueFromPosition(USHORT p, double scale);

// The scroll position of value `v`: the nearest whole position to
// v × (100 ÷ scale), so that every value read from a position comes back to
// that position. A value that is not finite gives 0; values far outside the
// scale keep only the low 16 bits of their (clamped) 32-bit position.
USHORT PositionFromValue(double v, double scale);

// The read-out form of `v`: what "%7.4f" gives in the C locale, whatever
// locale the process runs in (always a decimal point), cut to the buffer if
// ever longer.
void FormatReadout(double v, char (&buffer)[20]);
