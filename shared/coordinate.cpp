// SPDX-License-Identifier: MIT
#include "shared/coordinate.h"

bool ToCoordinate(double v, LONG* out) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;  // NaN fails too
  *out = static_cast<LONG>(v);
  return true;
}
