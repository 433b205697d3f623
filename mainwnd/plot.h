// The oscillation plot of the main window's client.
#pragma once

#include "platform/pmwin.h"

// Draws the whole plot for the client's present size into `hps`, which its
// caller has erased; derives the evaluation terms of both axes first.
void PaintPlot(HPS hps, HWND hwnd);

// Converts a coordinate computed in double to a pixel, truncating toward
// zero; false when the value is not finite or does not fit 32 bits.
bool ToCoordinate(double v, LONG* out);
