// SPDX-License-Identifier: MIT
// A read-out: a window whose text shows one value in the read-out form. The
// parameters dialog shows its eight values so, the animation its time.
#pragma once

#include "platform/pmwin.h"

// Sets the text of `window` to the read-out form of `value`.
void SetWindowDouble(double value, HWND window);
