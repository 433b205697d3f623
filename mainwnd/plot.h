// SPDX-License-Identifier: MIT
// The oscillation plot of the main window's client.
#pragma once

#include <string>

#include "model/oscillator.h"
#include "platform/pmwin.h"

// Draws the whole plot of `axes` for the client's present size into `hps`,
// which its caller has erased.
void PaintPlot(HPS hps, HWND hwnd, const AxesModel& axes);

// What the plot of `axes` shows, in one sentence for a screen reader, from
// its terms: how often each axis swings and how far its swing
// decays over the time span ("Over 10 seconds, the X axis (dark red) swings
// every 2.5000 seconds and decays to 2 % of its amplitude; the Y axis (dark
// blue) is the same curve, drawn over it.").
std::string PlotDescription(const AxesModel& axes);
