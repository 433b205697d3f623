// SPDX-License-Identifier: MIT
// Values and the read-outs they give, worked by hand: the same texts in
// every locale.
#pragma once

#include "model/scales.h"

struct ReadoutCase {
  double value;
  const char* text;
};

inline const ReadoutCase kReadoutCases[] = {
    {2.5, " 2.5000"},
    {0.0, " 0.0000"},
    {-0.05, "-0.0500"},
    {6.283185307179586, " 6.2832"},
    {12.35, "12.3500"},
    {0.05, " 0.0500"},
    {ValueFromPosition(50, kPhaseScale), " 3.1416"},  // rounded, not cut at 3.1415
    {ValueFromPosition(33, kMassScale), " 0.9900"},
    {10.0, "10.0000"},
    {123.25, "123.2500"},  // a longer text is not cut
};
