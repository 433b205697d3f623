// SPDX-License-Identifier: MIT
// The start-up state the tests know by heart, written out here rather than
// taken from the program, so that a wrong default fails a test.
#pragma once

#include "model/oscillator.h"
#include "platform/pmwin.h"

// Both axes start with these.
inline constexpr AxisParams kDefaults{.period = 2.5,
                                      .amplitude = 1.0,
                                      .mass = 1.0,
                                      .spare = 1.0,
                                      .damping = 0.8,
                                      .phase = 0.0,
                                      .timeSpan = 10.0};

// The defaults with one field changed.
inline AxisParams DefaultsWith(AxisField field, double value) {
  AxisParams p = kDefaults;
  p.*field = value;
  return p;
}

// The parameters dialog at the defaults, row by row (X period, mass,
// damping, phase, then Y): the bars' positions and the read-outs' texts.
inline constexpr SHORT kDefaultPositions[8] = {50, 33, 10, 0, 50, 33, 10, 0};
inline constexpr const char* kDefaultTexts[8] = {" 2.5000", " 1.0000", " 0.8000", " 0.0000",
                                                 " 2.5000", " 1.0000", " 0.8000", " 0.0000"};
