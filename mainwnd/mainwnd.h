// SPDX-License-Identifier: MIT
// The main window: its classes, title and frame, and its client's procedure.
#pragma once

#include "platform/pmwin.h"

inline constexpr PCSZ kClientClass = "Dorvan";
inline constexpr PCSZ kAnimClass = "DorvanAnim";
inline constexpr PCSZ kTitle = " - Vibrelo";
// kTitle is the title's one home: the tests derive the main window's title
// from it (the end-to-end and browser tests read it from this line).
// A standard frame: the window system places it and enters it in the task
// list, which puts the program's title before kTitle. No icon: the program
// has none.
inline constexpr ULONG kMainFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER |
                                         FCF_MINBUTTON | FCF_MAXBUTTON | FCF_SHELLPOSITION | FCF_TASKLIST |
                                         FCF_ACCELTABLE;
static_assert(kMainFrameFlags == 0x8C3F);

MRESULT DorvanWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Opens again the dialogs the session profile says were open, as they were:
// the parameters dialog with its Cancel's values and Sync X & Y, then the
// animation dialog at its time, playing if it played. The client's model
// has taken the kept parameters when it was made.
void RestoreSession(HWND client);
