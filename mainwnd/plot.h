// SPDX-License-Identifier: MIT
// The oscillation plot of the main window's client.
#pragma once

#include "platform/pmwin.h"

// Draws the whole plot for the client's present size into `hps`, which its
// caller has erased; derives the evaluation terms of both axes first.
void PaintPlot(HPS hps, HWND hwnd);
