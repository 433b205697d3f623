// SPDX-License-Identifier: MIT
// The parameters dialog: eight scroll bars that set the period, mass,
// damping and phase of both axes, live.
#pragma once

#include "platform/pmwin.h"

MRESULT ParmsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The position a scroll command moves a bar at `p` to, kept within 0..100
// so that no action leaves the scale; `slider` is the reported slider
// position. False for commands that move nothing (SB_ENDSCROLL).
bool NewScrollPosition(USHORT command, SHORT p, SHORT slider, SHORT* n);
