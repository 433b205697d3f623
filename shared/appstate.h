// SPDX-License-Identifier: MIT
// The process-wide state that the main window, the dialogs and the plot
// share. One instance, zero at process start, at a place that never moves.
#pragma once

#include "model/oscillator.h"
#include "platform/pmwin.h"

struct AppState {
  HAB hab;
  HWND hwndClient;      // the main window's client
  HWND hwndParmsDlg;    // the parameters dialog loaded last
  HWND hwndAnimDlg;     // the animation dialog loaded last
  HWND hwndDorvanAnim;  // the animation control bound last
  AxisParams paramsX;   // current parameters of the X axis
  AxisParams paramsY;   // current parameters of the Y axis
  AxisParams savedX;    // the parameters dialog's copies from its opening
  AxisParams savedY;
  AxisParams editX;  // the parameters dialog's working records
  AxisParams editY;
  OscillatorTerms termsX;  // derived by every paint of the plot
  OscillatorTerms termsY;
};

extern AppState appState;

// Back to all zero, as at process start.
void ResetAppState();
