// SPDX-License-Identifier: MIT
// Menu, accelerators and dialog templates. Texts are code page 437; "~"
// marks a mnemonic. Dialog positions and sizes are dialog units, lower-left
// corners, y upward.
#include <iterator>

#include "resources/resources.h"

#include "platform/pmwin.h"
#include "resources/ids.h"

namespace {

constexpr ULONG kDialogFrameStyle =
    WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_SCREENALIGN | FS_DLGBORDER | FS_NOBYTEALIGN;
constexpr ULONG kLeftTopText = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP;
constexpr ULONG kRightLabel = WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER;
constexpr ULONG kReadout = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP;

constexpr MENUITEMDEF kFileItems[] = {
    {"E~xit\tF3", MIS_TEXT, 0, IDM_EXIT, nullptr, 0},
    {nullptr, MIS_SEPARATOR, MIA_DISABLED, 0xFFFF, nullptr, 0},
    {"A~bout", MIS_TEXT, 0, IDM_ABOUT, nullptr, 0},
};

constexpr MENUITEMDEF kActionBar[] = {
    {"~File", MIS_SUBMENU | MIS_TEXT, 0, IDM_FILE, kFileItems, std::size(kFileItems)},
    {"F5=~Animate", MIS_TEXT, 0, IDM_ANIMATE, nullptr, 0},
    {"F6=~Parms", MIS_TEXT, 0, IDM_PARMS, nullptr, 0},
};

constexpr ACCELDEF kAccelEntries[] = {
    {AF_VIRTUALKEY, VK_F3, IDM_EXIT},
    {AF_VIRTUALKEY, VK_F5, IDM_ANIMATE},
    {AF_VIRTUALKEY, VK_F6, IDM_PARMS},
};

constexpr DLGITEMDEF kAboutItems[] = {
    {WC_STATIC, "Vibrelo", IDC_ABOUT_TITLE, 27, 65, 135, 8, kLeftTopText},
    {WC_STATIC, "Copyright (C) 2026", IDC_ABOUT_COPYRIGHT, 50, 53, 93, 8, kLeftTopText},
    {WC_STATIC, "The Vibrelo developers, vibrelo.org", IDC_ABOUT_CREDIT, 14, 40, 157, 8, kLeftTopText},
    {WC_BUTTON, "~Thanks!", IDC_ABOUT_THANKS, 61, 16, 56, 13, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};

constexpr ULONG kGlyphButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Tab walks the screen from the top: the weight, whose words give the time
// and where it stands, then the buttons from left to right. Play, the
// default, takes the focus when the dialog opens (AnimDlgProc).
constexpr DLGITEMDEF kAnimateItems[] = {
    {WC_STATIC, "Weight", IDC_ANIM_WEIGHTBOX, 29, 48, 98, 81, WS_VISIBLE | WS_GROUP | SS_GROUPBOX},
    {"DorvanAnim", "DorvanAnim", IDC_ANIM_VIEW, 32, 51, 92, 69, WS_VISIBLE | WS_TABSTOP},
    {WC_STATIC, "Current Time:", IDC_ANIM_TIMELABEL, 9, 35, 62, 8,
     WS_VISIBLE | WS_GROUP | SS_TEXT | DT_RIGHT | DT_VCENTER},
    {WC_STATIC, "", IDC_ANIM_TIME, 75, 35, 40, 8, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_VCENTER},
    {WC_BUTTON, "\x11", IDC_ANIM_REWIND, 14, 6, 17, 13, kGlyphButton},
    {WC_BUTTON, "\xFE", IDC_ANIM_STOP, 33, 6, 17, 13, kGlyphButton},
    {WC_BUTTON, "\x10", IDC_ANIM_PLAY, 54, 6, 17, 13, kGlyphButton | BS_DEFAULT},
    {WC_BUTTON, "|\x10", IDC_ANIM_STEP, 77, 6, 17, 13, kGlyphButton},
    {WC_BUTTON, "~Cancel", IDC_ANIM_CANCEL, 102, 6, 44, 13, kGlyphButton},
};

// Each bar is a tab stop, so that every value can be set from the keyboard
// alone; in template order, the X axis's four come first and take the focus
// when the dialog opens.
constexpr ULONG kBar = WS_VISIBLE | WS_TABSTOP | SBS_HORZ;

constexpr DLGITEMDEF kParmsItems[] = {
    {WC_STATIC, "X Axis", IDC_PARM_XGROUP, 4, 105, 206, 56, WS_VISIBLE | SS_GROUPBOX | WS_GROUP},
    {WC_STATIC, "Period:", IDC_PARM_XPERIODLABEL, 6, 143, 50, 8, kRightLabel},
    {WC_STATIC, "Mass:", IDC_PARM_XMASSLABEL, 11, 132, 45, 8, kRightLabel},
    {WC_STATIC, "Damping:", IDC_PARM_XDAMPINGLABEL, 12, 122, 44, 8, kRightLabel},
    {WC_STATIC, "Phase:", IDC_PARM_XPHASELABEL, 11, 112, 45, 8, kRightLabel},
    {WC_SCROLLBAR, nullptr, IDC_PARM_XPERIOD, 59, 142, 92, 9, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_XMASS, 59, 132, 92, 9, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_XDAMPING, 59, 122, 92, 9, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_XPHASE, 59, 112, 92, 9, kBar},
    {WC_STATIC, "Text", IDC_PARM_XPERIODVAL, 154, 143, 35, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_XMASSVAL, 154, 132, 40, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_XDAMPINGVAL, 154, 122, 40, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_XPHASEVAL, 154, 112, 40, 8, kReadout},
    {WC_BUTTON, "~OK", IDC_PARM_OK, 37, 6, 54, 13,
     WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP},
    {WC_BUTTON, "~Cancel", IDC_PARM_CANCEL, 125, 7, 59, 12, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {WC_STATIC, "Y Axis", IDC_PARM_YGROUP, 5, 31, 206, 56, WS_VISIBLE | SS_GROUPBOX | WS_GROUP},
    {WC_SCROLLBAR, nullptr, IDC_PARM_YPERIOD, 59, 67, 92, 9, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_YMASS, 59, 58, 92, 8, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_YDAMPING, 59, 48, 92, 9, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_YPHASE, 59, 38, 92, 9, kBar},
    {WC_STATIC, "Period:", IDC_PARM_YPERIODLABEL, 10, 67, 46, 8, kRightLabel},
    {WC_STATIC, "Mass:", IDC_PARM_YMASSLABEL, 10, 58, 45, 8, kRightLabel},
    {WC_STATIC, "Damping:", IDC_PARM_YDAMPINGLABEL, 11, 48, 44, 8, kRightLabel},
    {WC_STATIC, "Phase:", IDC_PARM_YPHASELABEL, 10, 38, 45, 8, kRightLabel},
    {WC_STATIC, "Text", IDC_PARM_YPERIODVAL, 154, 68, 35, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_YMASSVAL, 154, 58, 40, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_YDAMPINGVAL, 154, 48, 40, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_YPHASEVAL, 154, 39, 40, 8, kReadout},
    {WC_BUTTON, "\x19", IDC_PARM_COPYXTOY, 169, 88, 16, 13, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {WC_BUTTON, "\x18", IDC_PARM_COPYYTOX, 189, 88, 16, 13, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {WC_STATIC, "Copy:", IDC_PARM_COPYLABEL, 138, 90, 28, 8,
     WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER | WS_GROUP},
    {WC_BUTTON, "Sync X & Y", IDC_PARM_SYNC, 38, 90, 56, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
};

constexpr DLGTEMPLATEDEF kDialogs[] = {
    {IDD_PARMS, "Damped Oscillation Parameters", 61, 51, 214, 164, kDialogFrameStyle, FCF_TITLEBAR,
     kParmsItems, std::size(kParmsItems)},
    {IDD_ANIMATE, "Oscillation Animation", 93, 68, 155, 142, kDialogFrameStyle, FCF_TITLEBAR | FCF_MINBUTTON,
     kAnimateItems, std::size(kAnimateItems)},
    {IDD_ABOUT, "", 52, 41, 190, 84, kDialogFrameStyle, 0, kAboutItems, std::size(kAboutItems)},
};

constexpr MENUDEF kMenus[] = {{ID_MAINWND, kActionBar, std::size(kActionBar)}};
constexpr ACCELTABLEDEF kAccelTables[] = {{ID_MAINWND, kAccelEntries, std::size(kAccelEntries)}};

constexpr RESOURCETABLE kResources{kMenus,   std::size(kMenus),  kAccelTables, std::size(kAccelTables),
                                   kDialogs, std::size(kDialogs)};

}  // namespace

const RESOURCETABLE& ProgramResources() {
  return kResources;
}
