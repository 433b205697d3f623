// SPDX-License-Identifier: MIT
// Everything a run of the program leaves behind, back to as at process
// start, so that tests, benchmarks and the fuzzer can start the program
// again and again in one process.
#pragma once

#include "anim/dorvananim.h"
#include "parms/parmsdlg.h"
#include "platform/core/core.h"
#include "shared/appstate.h"

// The model of the two axes, the main window's client's own, as tests read
// it; the program must be running.
inline const AxesModel& Axes() {
  return *ClientAxes();
}

// One axis of the client's model set as the program sets it
// (SetClientAxes: the terms derived at once, the plot drawn anew), the other
// kept.
inline void SetX(const AxisParams& x) {
  SetClientAxes(x, Axes().y);
}
inline void SetY(const AxisParams& y) {
  SetClientAxes(Axes().x, y);
}
// One axis of the client's model changed by `change`, then set as above.
template <class Change>
void ChangeX(Change change) {
  AxisParams x = Axes().x;
  change(x);
  SetX(x);
}
template <class Change>
void ChangeY(Change change) {
  AxisParams y = Axes().y;
  change(y);
  SetY(y);
}

// The core's windows, classes, timers and queue, AppState, the parameters
// dialogs' records and the animation control's record, all as at process start. The installed driver stays.
inline void ResetProgramState() {
  pm::core::ResetWindowSystem();
  ResetAppState();
  ResetParmsRecords();
  ResetDorvanAnimState();
}
