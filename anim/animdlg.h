// SPDX-License-Identifier: MIT
// The animation dialog: hosts the weight animation control and turns its
// buttons into the control's messages.
#pragma once

#include "platform/pmwin.h"

MRESULT AnimDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
