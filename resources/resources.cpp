// SPDX-License-Identifier: MIT
// Menu, accelerators and dialog templates. Texts are UTF-8 and English,
// marked N_ for the catalogue; "~" marks a mnemonic. Dialog positions and sizes are dialog units, lower-left
// corners, y upward.
#include <iterator>

#include "resources/resources.h"

#include "platform/pmwin.h"
#include "resources/ids.h"

namespace {

// Holds the program's menu, accelerators and three dialogs as constant tables, which
// ProgramResources hands out by reference. The tables nest: kResources points at the menus,
// accelerator tables and dialogs, and these point at their item arrays, so each array is defined
// before the table that refers to it. Counts are taken with std::size, so a row can be added
// without adjusting a number. The identifiers from ids.h tie rows to commands and controls: a menu
// item and an accelerator with the same identifier stand for the same command.
constexpr ULONG kDialogFrameStyle =
    WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_SCREENALIGN | FS_DLGBORDER | FS_NOBYTEALIGN;
constexpr ULONG kLeftTopText = WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP;
constexpr ULONG kRightLabel = WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER;
// The bits of kLeftTopText without WS_GROUP, so a read-out does not start a new group.
constexpr ULONG kReadout = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP;

constexpr MENUITEMDEF kFileItems[] = {
    // TRANSLATORS: a menu item; "~" marks the mnemonic letter (unique in the File
    // menu); "\t" starts the key column, and F3 stays.
    {N_("E~xit\tF3"), MIS_TEXT, 0, IDM_EXIT, nullptr, 0},
    {nullptr, MIS_SEPARATOR, MIA_DISABLED, 0xFFFF, nullptr, 0},
    // TRANSLATORS: the menu item that shows the About box; "~" marks the mnemonic.
    {N_("A~bout"), MIS_TEXT, 0, IDM_ABOUT, nullptr, 0},
};

constexpr MENUITEMDEF kActionBar[] = {
    // TRANSLATORS: the menu bar; each "~" marks a mnemonic letter, unique in the bar.
    {N_("~File"), MIS_SUBMENU | MIS_TEXT, 0, IDM_FILE, kFileItems, std::size(kFileItems)},
    // TRANSLATORS: opens an animation; the key F5 stays as it is.
    {N_("F5=~Animate"), MIS_TEXT, 0, IDM_ANIMATE, nullptr, 0},
    // TRANSLATORS: opens the parameters dialog (short for Parameters); F6 stays.
    {N_("F6=~Parms"), MIS_TEXT, 0, IDM_PARMS, nullptr, 0},
};

// Each key sends the identifier of a menu item, so key and menu reach the same command. About has
// no key of its own.
constexpr ACCELDEF kAccelEntries[] = {
    {AF_VIRTUALKEY, VK_F3, IDM_EXIT},
    {AF_VIRTUALKEY, VK_F5, IDM_ANIMATE},
    {AF_VIRTUALKEY, VK_F6, IDM_PARMS},
};

constexpr DLGITEMDEF kAboutItems[] = {
    {WC_STATIC, "Vibrelo", IDC_ABOUT_TITLE, 27, 65, 135, 8, kLeftTopText},
    {WC_STATIC, N_("Copyright (C) 2026"), IDC_ABOUT_COPYRIGHT, 50, 53, 93, 8, kLeftTopText},
    {WC_STATIC, N_("The Vibrelo developers, vibrelo.org"), IDC_ABOUT_CREDIT, 14, 40, 157, 8, kLeftTopText},
    // TRANSLATORS: the About box's button that closes it; "~" marks the mnemonic.
    {WC_BUTTON, N_("~Thanks!"), IDC_ABOUT_THANKS, 61, 16, 56, 13, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON},
};

constexpr ULONG kGlyphButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Tab walks the screen from the top: the weight, whose words give the time
// and where it stands, then the buttons from left to right. Play, the
// default, takes the focus when the dialog opens (AnimDlgProc).
constexpr DLGITEMDEF kAnimateItems[] = {
    // TRANSLATORS: the group round the moving weight of the animation.
    {WC_STATIC, N_("Weight"), IDC_ANIM_WEIGHTBOX, 29, 48, 98, 81, WS_VISIBLE | WS_GROUP | SS_GROUPBOX},
    {"DorvanAnim", "DorvanAnim", IDC_ANIM_VIEW, 32, 51, 92, 69, WS_VISIBLE | WS_TABSTOP},
    // TRANSLATORS: the label before the animation's time, in seconds.
    {WC_STATIC, N_("Current Time:"), IDC_ANIM_TIMELABEL, 9, 35, 62, 8,
     WS_VISIBLE | WS_GROUP | SS_TEXT | DT_RIGHT | DT_VCENTER},
    {WC_STATIC, "", IDC_ANIM_TIME, 75, 35, 40, 8, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_VCENTER},
    {WC_BUTTON, "◄", IDC_ANIM_REWIND, 14, 6, 17, 13, kGlyphButton},
    {WC_BUTTON, "■", IDC_ANIM_STOP, 33, 6, 17, 13, kGlyphButton},
    {WC_BUTTON, "►", IDC_ANIM_PLAY, 54, 6, 17, 13, kGlyphButton | BS_DEFAULT},
    {WC_BUTTON, "|►", IDC_ANIM_STEP, 77, 6, 17, 13, kGlyphButton},
    // TRANSLATORS: a dialog's button; "~" marks the mnemonic, unique in the dialog.
    {WC_BUTTON, N_("~Cancel"), IDC_ANIM_CANCEL, 102, 6, 44, 13, kGlyphButton},
};

// Each bar is a tab stop, so that every value can be set from the keyboard
// alone; in template order, the X axis's four come first and take the focus
// when the dialog opens.
constexpr ULONG kBar = WS_VISIBLE | WS_TABSTOP | SBS_HORZ;

constexpr DLGITEMDEF kParmsItems[] = {
    // TRANSLATORS: the group of the horizontal oscillator's parameters.
    {WC_STATIC, N_("X Axis"), IDC_PARM_XGROUP, 4, 105, 206, 56, WS_VISIBLE | SS_GROUPBOX | WS_GROUP},
    // TRANSLATORS: the time of one swing, in seconds (Schwingungsdauer, periodo).
    {WC_STATIC, N_("Period:"), IDC_PARM_XPERIODLABEL, 6, 143, 50, 8, kRightLabel},
    {WC_STATIC, N_("Mass:"), IDC_PARM_XMASSLABEL, 11, 132, 45, 8, kRightLabel},
    // TRANSLATORS: how fast the swing dies away (Dämpfung, amortiguamiento).
    {WC_STATIC, N_("Damping:"), IDC_PARM_XDAMPINGLABEL, 12, 122, 44, 8, kRightLabel},
    // TRANSLATORS: the starting phase of the swing, in radians.
    {WC_STATIC, N_("Phase:"), IDC_PARM_XPHASELABEL, 11, 112, 45, 8, kRightLabel},
    {WC_SCROLLBAR, nullptr, IDC_PARM_XPERIOD, 59, 142, 92, 9, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_XMASS, 59, 132, 92, 9, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_XDAMPING, 59, 122, 92, 9, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_XPHASE, 59, 112, 92, 9, kBar},
    {WC_STATIC, "Text", IDC_PARM_XPERIODVAL, 154, 143, 35, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_XMASSVAL, 154, 132, 40, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_XDAMPINGVAL, 154, 122, 40, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_XPHASEVAL, 154, 112, 40, 8, kReadout},
    {WC_BUTTON, N_("~OK"), IDC_PARM_OK, 37, 6, 54, 13,
     WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP},
    {WC_BUTTON, N_("~Cancel"), IDC_PARM_CANCEL, 125, 7, 59, 12, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    // TRANSLATORS: the group of the vertical oscillator's parameters.
    {WC_STATIC, N_("Y Axis"), IDC_PARM_YGROUP, 5, 31, 206, 56, WS_VISIBLE | SS_GROUPBOX | WS_GROUP},
    {WC_SCROLLBAR, nullptr, IDC_PARM_YPERIOD, 59, 67, 92, 9, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_YMASS, 59, 58, 92, 8, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_YDAMPING, 59, 48, 92, 9, kBar},
    {WC_SCROLLBAR, nullptr, IDC_PARM_YPHASE, 59, 38, 92, 9, kBar},
    {WC_STATIC, N_("Period:"), IDC_PARM_YPERIODLABEL, 10, 67, 46, 8, kRightLabel},
    {WC_STATIC, N_("Mass:"), IDC_PARM_YMASSLABEL, 10, 58, 45, 8, kRightLabel},
    {WC_STATIC, N_("Damping:"), IDC_PARM_YDAMPINGLABEL, 11, 48, 44, 8, kRightLabel},
    {WC_STATIC, N_("Phase:"), IDC_PARM_YPHASELABEL, 10, 38, 45, 8, kRightLabel},
    {WC_STATIC, "Text", IDC_PARM_YPERIODVAL, 154, 68, 35, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_YMASSVAL, 154, 58, 40, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_YDAMPINGVAL, 154, 48, 40, 8, kReadout},
    {WC_STATIC, "Text", IDC_PARM_YPHASEVAL, 154, 39, 40, 8, kReadout},
    {WC_BUTTON, "↓", IDC_PARM_COPYXTOY, 169, 88, 16, 13, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {WC_BUTTON, "↑", IDC_PARM_COPYYTOX, 189, 88, 16, 13, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    // TRANSLATORS: before the two arrow buttons that copy one axis's values to the other.
    {WC_STATIC, N_("Copy:"), IDC_PARM_COPYLABEL, 138, 90, 28, 8,
     WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER | WS_GROUP},
    // TRANSLATORS: a check box: a change to one axis changes the other alike.
    {WC_BUTTON, N_("Sync X & Y"), IDC_PARM_SYNC, 38, 90, 56, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
};

constexpr DLGTEMPLATEDEF kDialogs[] = {
    // TRANSLATORS: the title of the parameters dialog.
    {IDD_PARMS, N_("Damped Oscillation Parameters"), 61, 51, 214, 164, kDialogFrameStyle, FCF_TITLEBAR,
     kParmsItems, std::size(kParmsItems)},
    // TRANSLATORS: the title of the animation dialog.
    {IDD_ANIMATE, N_("Oscillation Animation"), 93, 68, 155, 142, kDialogFrameStyle,
     FCF_TITLEBAR | FCF_MINBUTTON, kAnimateItems, std::size(kAnimateItems)},
    {IDD_ABOUT, "", 52, 41, 190, 84, kDialogFrameStyle, 0, kAboutItems, std::size(kAboutItems)},
};

// The menu and the accelerator table share ID_MAINWND, so one identifier finds both; a change to
// it must be made in both rows.
constexpr MENUDEF kMenus[] = {{ID_MAINWND, kActionBar, std::size(kActionBar)}};
constexpr ACCELTABLEDEF kAccelTables[] = {{ID_MAINWND, kAccelEntries, std::size(kAccelEntries)}};

// Each table is followed by its own count, and the pairs must stay in this order.
constexpr RESOURCETABLE kResources{kMenus,   std::size(kMenus),  kAccelTables, std::size(kAccelTables),
                                   kDialogs, std::size(kDialogs)};

}  // namespace

// The tables are compile-time constants that last as long as the program, so the reference and the
// pointers inside it never dangle.
const RESOURCETABLE& ProgramResources() {
  return kResources;
}
