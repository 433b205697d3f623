// SPDX-License-Identifier: MIT
// Identifiers shared by the resources and the code: the main window's
// resource, its commands, the dialog templates and their items.
#pragma once

#include "platform/pmwin.h"

// Main window resource (menu and accelerator table) and its commands.
inline constexpr USHORT ID_MAINWND = 1;
inline constexpr USHORT IDM_FILE = 2;
inline constexpr USHORT IDM_PARMS = 3;
inline constexpr USHORT IDM_EXIT = 4;
inline constexpr USHORT IDM_ANIMATE = 5;
inline constexpr USHORT IDM_ABOUT = 6;

// Dialog templates.
inline constexpr USHORT IDD_PARMS = 256;
inline constexpr USHORT IDD_ANIMATE = 281;
inline constexpr USHORT IDD_ABOUT = 306;

// Parameters dialog: X axis group.
inline constexpr USHORT IDC_PARM_XGROUP = 257;
inline constexpr USHORT IDC_PARM_XPERIOD = 258;
inline constexpr USHORT IDC_PARM_XMASS = 259;
inline constexpr USHORT IDC_PARM_XDAMPING = 261;
inline constexpr USHORT IDC_PARM_XPHASE = 262;
inline constexpr USHORT IDC_PARM_XPERIODLABEL = 264;
inline constexpr USHORT IDC_PARM_XMASSLABEL = 266;
inline constexpr USHORT IDC_PARM_XDAMPINGLABEL = 268;
inline constexpr USHORT IDC_PARM_XPHASELABEL = 269;
inline constexpr USHORT IDC_PARM_XPERIODVAL = 270;
inline constexpr USHORT IDC_PARM_XMASSVAL = 272;
inline constexpr USHORT IDC_PARM_XDAMPINGVAL = 274;
inline constexpr USHORT IDC_PARM_XPHASEVAL = 275;

// Parameters dialog: buttons.
inline constexpr USHORT IDC_PARM_OK = 276;
inline constexpr USHORT IDC_PARM_CANCEL = 277;

// Parameters dialog: Y axis group. The damping bar is 295 and the phase
// bar 294.
inline constexpr USHORT IDC_PARM_YGROUP = 260;
inline constexpr USHORT IDC_PARM_YPERIOD = 291;
inline constexpr USHORT IDC_PARM_YMASS = 292;
inline constexpr USHORT IDC_PARM_YPHASE = 294;
inline constexpr USHORT IDC_PARM_YDAMPING = 295;
inline constexpr USHORT IDC_PARM_YPHASELABEL = 296;
inline constexpr USHORT IDC_PARM_YMASSLABEL = 297;
inline constexpr USHORT IDC_PARM_YDAMPINGLABEL = 298;
inline constexpr USHORT IDC_PARM_YPERIODLABEL = 299;
inline constexpr USHORT IDC_PARM_YPERIODVAL = 300;
inline constexpr USHORT IDC_PARM_YMASSVAL = 301;
inline constexpr USHORT IDC_PARM_YDAMPINGVAL = 302;
inline constexpr USHORT IDC_PARM_YPHASEVAL = 303;

// Parameters dialog: copying one axis onto the other, and the check box.
inline constexpr USHORT IDC_PARM_COPYXTOY = 304;
inline constexpr USHORT IDC_PARM_COPYYTOX = 305;
inline constexpr USHORT IDC_PARM_COPYLABEL = 311;
inline constexpr USHORT IDC_PARM_SYNC = 312;

// Animation dialog.
inline constexpr USHORT IDC_ANIM_WEIGHTBOX = 257;
inline constexpr USHORT IDC_ANIM_VIEW = 282;
inline constexpr USHORT IDC_ANIM_REWIND = 283;
inline constexpr USHORT IDC_ANIM_STOP = 284;
inline constexpr USHORT IDC_ANIM_PLAY = 285;
inline constexpr USHORT IDC_ANIM_CANCEL = 287;
inline constexpr USHORT IDC_ANIM_TIMELABEL = 288;
inline constexpr USHORT IDC_ANIM_TIME = 289;
inline constexpr USHORT IDC_ANIM_STEP = 290;

// About box.
inline constexpr USHORT IDC_ABOUT_TITLE = 307;
inline constexpr USHORT IDC_ABOUT_COPYRIGHT = 308;
inline constexpr USHORT IDC_ABOUT_CREDIT = 309;
inline constexpr USHORT IDC_ABOUT_THANKS = 310;
