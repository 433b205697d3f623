// SPDX-License-Identifier: MIT
// The oscillation plot of the main window's client.
#pragma once

#include <string>

#include "platform/pmwin.h"

// Draws the whole plot for the client's present size into `hps`, which its
// caller has erased; derives the evaluation terms of both axes first.
void PaintPlot(HPS hps, HWND hwnd);

// What the plot shows, in words for a screen reader: each axis's period,
// mass, damping and phase from the terms the last paint derived, and how far
// its swing has decayed by the end of the time span ("to 2 % of its
// amplitude by 10 seconds").
std::string PlotDescription();
