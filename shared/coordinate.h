// SPDX-License-Identifier: MIT
// The one conversion of a coordinate computed in double to a pixel, shared
// by the plot and the weight animation control.
#pragma once

#include "platform/pmwin.h"

// Converts a coordinate computed in double to a pixel, truncating toward
// zero; false when the value is not finite or does not fit 32 bits.
bool ToCoordinate(double v, LONG* out);
