// SPDX-License-Identifier: MIT
// The parameters dialog: eight scroll bars that set the period, mass,
// damping and phase of both axes, live.
#pragma once

#include "model/oscillator.h"
#include "platform/pmwin.h"

// Its creation parameter: null, or the ParmsOpening (shared/session.h) of a
// dialog opened again at a new start. The newest dialog keeps its opening
// and Sync X & Y in the session profile while it is open.
MRESULT ParmsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The records every parameters dialog shares, on purpose: the latest
// opening's copy of the parameters, which a Cancel in any of them puts back,
// and the working records, which follow the dialog used last
// (ParmsTwoDialogsTest.ShareTheRecords). The dialog module's own data, not
// the model's: the model is the client's (ClientAxes).
struct ParmsRecords {
  AxisParams savedX;  // the parameters at the latest opening
  AxisParams savedY;
  AxisParams editX;  // the working records
  AxisParams editY;
};

extern ParmsRecords parmsRecords;

// Back to all zero, as at process start.
void ResetParmsRecords();

// The position a scroll command asks a bar at `p` to move to; `slider` is
// the reported slider position. The bar keeps itself within the scale. False
// for commands that move nothing (SB_ENDSCROLL).
bool NewScrollPosition(USHORT command, SHORT p, SHORT slider, SHORT* n);
