// SPDX-License-Identifier: MIT
// What the main window and the dialogs share: the program's anchor block and
// the handles by which one window finds another; and the model of the two
// axes, which the main window's client owns, reached through the client.
// One instance, zero at process start, at a place that never moves.
#pragma once

#include "model/oscillator.h"
#include "platform/pmwin.h"

struct AppState {
  HAB hab;
  HWND hwndClient;    // the main window's client, the owner of the axes' model
  HWND hwndParmsDlg;  // the parameters dialog loaded last
  HWND hwndAnimDlg;   // the animation dialog loaded last
};

extern AppState appState;

// Back to all zero, as at process start.
void ResetAppState();

// The model of the two axes: the client's own, kept in its window words
// (QWL_USER) from its WM_CREATE to its WM_DESTROY. Null while there is no
// client.
const AxesModel* ClientAxes();

// Sets both axes of the client's model, which derives their terms at once,
// keeps them in the session profile and has the plot drawn anew. Without a
// client, nothing.
void SetClientAxes(const AxisParams& x, const AxisParams& y);
