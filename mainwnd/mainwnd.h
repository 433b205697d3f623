// The main window: its classes, title and frame, and its client's procedure.
#pragma once

#include "platform/pmwin.h"

inline constexpr PCSZ kClientClass = "Dorvan";
inline constexpr PCSZ kAnimClass = "DorvanAnim";
inline constexpr PCSZ kTitle = " - Vibrelo";
// Title bar, system menu, menu, sizing border, minimise and maximise,
// shell position, task list and accelerator table.
inline constexpr ULONG kMainFrameFlags = 0x8C3F;

MRESULT DorvanWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
