// SPDX-License-Identifier: MIT
// The animation dialog: hosts the weight animation control and turns its
// buttons into the control's messages.
#pragma once

#include "platform/pmwin.h"

// Its creation parameter: null, or the AnimMoment (shared/session.h) of a
// dialog opened again at a new start. The newest dialog is kept in the
// session profile as open while it is.
MRESULT AnimDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
