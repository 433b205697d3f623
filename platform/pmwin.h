// SPDX-License-Identifier: MIT
// The message API the application is written against: windows, messages,
// dialogs, timers and drawing in the Presentation Manager manner.
//
// Coordinates are pixels with the origin at the lower-left corner of a
// window and y growing upward. Handles carry a generation, so a handle of a
// destroyed or dismissed window is recognised and ignored.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------- types
using BYTE = std::uint8_t;
using USHORT = std::uint16_t;
using SHORT = std::int16_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using BOOL = std::uint32_t;
using PSZ = char*;
using PCSZ = const char*;
using PVOID = void*;

using HWND = std::uint32_t;
using HAB = std::uint32_t;
using HMQ = std::uint32_t;
using HPS = std::uintptr_t;
using MPARAM = void*;
using MRESULT = void*;

using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr HWND NULLHANDLE = 0;

struct POINTL {
  LONG x;
  LONG y;
};

struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
};

struct QMSG {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;
  POINTL ptl;
};

// ------------------------------------------------- parameter packing
inline MPARAM MPFROMLONG(ULONG l) {
  return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(l));
}
inline MPARAM MPFROMSHORT(USHORT s) {
  return MPFROMLONG(s);
}
inline MPARAM MPFROM2SHORT(USHORT lo, USHORT hi) {
  return MPFROMLONG(static_cast<ULONG>(lo) | (static_cast<ULONG>(hi) << 16));
}
inline MPARAM MPFROMP(const void* p) {
  return const_cast<void*>(p);
}
inline MPARAM MPFROMHWND(HWND h) {
  return MPFROMLONG(h);
}
inline ULONG LONGFROMMP(MPARAM mp) {
  return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(mp));
}
inline USHORT SHORT1FROMMP(MPARAM mp) {
  return static_cast<USHORT>(LONGFROMMP(mp) & 0xFFFFu);
}
inline USHORT SHORT2FROMMP(MPARAM mp) {
  return static_cast<USHORT>(LONGFROMMP(mp) >> 16);
}
inline PVOID PVOIDFROMMP(MPARAM mp) {
  return mp;
}
inline HWND HWNDFROMMP(MPARAM mp) {
  return LONGFROMMP(mp);
}
inline MRESULT MRFROMLONG(ULONG l) {
  return MPFROMLONG(l);
}
inline ULONG LONGFROMMR(MRESULT mr) {
  return LONGFROMMP(mr);
}
inline USHORT SHORT1FROMMR(MRESULT mr) {
  return SHORT1FROMMP(mr);
}

// -------------------------------------------------------- messages
inline constexpr ULONG WM_NULL = 0x0000;
inline constexpr ULONG WM_CREATE = 0x0001;
inline constexpr ULONG WM_DESTROY = 0x0002;
inline constexpr ULONG WM_SHOW = 0x0005;
inline constexpr ULONG WM_SIZE = 0x0007;
inline constexpr ULONG WM_SETFOCUS = 0x000F;
inline constexpr ULONG WM_COMMAND = 0x0020;
inline constexpr ULONG WM_CONTROL = 0x0030;
inline constexpr ULONG WM_PAINT = 0x0023;
inline constexpr ULONG WM_TIMER = 0x0024;
inline constexpr ULONG WM_CLOSE = 0x0029;
inline constexpr ULONG WM_QUIT = 0x002A;
inline constexpr ULONG WM_HSCROLL = 0x0032;
inline constexpr ULONG WM_INITDLG = 0x003B;
inline constexpr ULONG WM_CHAR = 0x007A;
inline constexpr ULONG WM_USER = 0x1000;

// Control messages.
inline constexpr ULONG BM_CLICK = 0x0120;
inline constexpr ULONG BM_QUERYCHECK = 0x0124;
inline constexpr ULONG BM_SETCHECK = 0x0125;
inline constexpr ULONG BM_SETDEFAULT = 0x0126;
inline constexpr ULONG SBM_SETSCROLLBAR = 0x01A0;
inline constexpr ULONG SBM_SETPOS = 0x01A1;
inline constexpr ULONG SBM_QUERYPOS = 0x01A2;
inline constexpr ULONG SBM_QUERYRANGE = 0x01A3;

// Scroll commands, in the high half of WM_HSCROLL's second parameter.
inline constexpr USHORT SB_LINELEFT = 1;
inline constexpr USHORT SB_LINERIGHT = 2;
inline constexpr USHORT SB_PAGELEFT = 3;
inline constexpr USHORT SB_PAGERIGHT = 4;
inline constexpr USHORT SB_SLIDERTRACK = 5;
inline constexpr USHORT SB_SLIDERPOSITION = 6;
inline constexpr USHORT SB_ENDSCROLL = 7;

// WM_COMMAND sources, in the low half of the second parameter.
inline constexpr USHORT CMDSRC_PUSHBUTTON = 1;
inline constexpr USHORT CMDSRC_MENU = 2;
inline constexpr USHORT CMDSRC_ACCELERATOR = 3;
inline constexpr USHORT CMDSRC_OTHER = 0;

// Button notification codes (WM_CONTROL, high half of the first parameter).
inline constexpr USHORT BN_CLICKED = 1;

// Dialog results.
inline constexpr USHORT DID_OK = 1;
inline constexpr USHORT DID_CANCEL = 2;
inline constexpr USHORT DID_ERROR = 0xFFFF;

// ---------------------------------------------------- WM_CHAR keys
// First parameter: low half the KC_* flags; second parameter: low half the
// character, high half the virtual key.
inline constexpr USHORT KC_CHAR = 0x0001;
inline constexpr USHORT KC_VIRTUALKEY = 0x0002;
inline constexpr USHORT KC_SHIFT = 0x0008;
inline constexpr USHORT KC_CTRL = 0x0010;
inline constexpr USHORT KC_ALT = 0x0020;
inline constexpr USHORT KC_KEYUP = 0x0040;

inline constexpr USHORT VK_BACKSPACE = 0x05;
inline constexpr USHORT VK_TAB = 0x06;
inline constexpr USHORT VK_BACKTAB = 0x07;
inline constexpr USHORT VK_NEWLINE = 0x08;
inline constexpr USHORT VK_ESC = 0x0F;
inline constexpr USHORT VK_SPACE = 0x10;
inline constexpr USHORT VK_PAGEUP = 0x11;
inline constexpr USHORT VK_PAGEDOWN = 0x12;
inline constexpr USHORT VK_END = 0x13;
inline constexpr USHORT VK_HOME = 0x14;
inline constexpr USHORT VK_LEFT = 0x15;
inline constexpr USHORT VK_UP = 0x16;
inline constexpr USHORT VK_RIGHT = 0x17;
inline constexpr USHORT VK_DOWN = 0x18;
inline constexpr USHORT VK_ENTER = 0x1E;
inline constexpr USHORT VK_F1 = 0x20;
inline constexpr USHORT VK_F2 = 0x21;
inline constexpr USHORT VK_F3 = 0x22;
inline constexpr USHORT VK_F4 = 0x23;
inline constexpr USHORT VK_F5 = 0x24;
inline constexpr USHORT VK_F6 = 0x25;
inline constexpr USHORT VK_F7 = 0x26;
inline constexpr USHORT VK_F8 = 0x27;
inline constexpr USHORT VK_F9 = 0x28;
inline constexpr USHORT VK_F10 = 0x29;
inline constexpr USHORT VK_F11 = 0x2A;
inline constexpr USHORT VK_F12 = 0x2B;

// ---------------------------------------------------------- styles
inline constexpr ULONG WS_VISIBLE = 0x80000000u;
inline constexpr ULONG WS_DISABLED = 0x40000000u;
inline constexpr ULONG WS_CLIPCHILDREN = 0x20000000u;
inline constexpr ULONG WS_CLIPSIBLINGS = 0x10000000u;
inline constexpr ULONG WS_SAVEBITS = 0x04000000u;
inline constexpr ULONG WS_GROUP = 0x00010000u;
inline constexpr ULONG WS_TABSTOP = 0x00020000u;

inline constexpr ULONG CS_SIZEREDRAW = 0x00000004u;

inline constexpr ULONG FS_SCREENALIGN = 0x00000200u;
inline constexpr ULONG FS_NOBYTEALIGN = 0x00000002u;
inline constexpr ULONG FS_DLGBORDER = 0x00000080u;

inline constexpr ULONG FCF_TITLEBAR = 0x0001;
inline constexpr ULONG FCF_SYSMENU = 0x0002;
inline constexpr ULONG FCF_MENU = 0x0004;
inline constexpr ULONG FCF_SIZEBORDER = 0x0008;
inline constexpr ULONG FCF_MINBUTTON = 0x0010;
inline constexpr ULONG FCF_MAXBUTTON = 0x0020;
inline constexpr ULONG FCF_SHELLPOSITION = 0x0400;
inline constexpr ULONG FCF_TASKLIST = 0x0800;
inline constexpr ULONG FCF_ACCELTABLE = 0x8000;

// Static text styles; the DT_* alignments combine with SS_TEXT.
inline constexpr ULONG SS_TEXT = 0x0001;
inline constexpr ULONG SS_GROUPBOX = 0x0005;
inline constexpr ULONG DT_LEFT = 0x0000;
inline constexpr ULONG DT_CENTER = 0x0100;
inline constexpr ULONG DT_RIGHT = 0x0200;
inline constexpr ULONG DT_TOP = 0x0000;
inline constexpr ULONG DT_VCENTER = 0x0400;
inline constexpr ULONG DT_BOTTOM = 0x0800;

// Button styles.
inline constexpr ULONG BS_PUSHBUTTON = 0x0000;
inline constexpr ULONG BS_CHECKBOX = 0x0001;
inline constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
inline constexpr ULONG BS_DEFAULT = 0x0400;

// Scroll bar styles.
inline constexpr ULONG SBS_HORZ = 0x0000;

// Built-in window classes.
inline constexpr PCSZ WC_FRAME = "#1";
inline constexpr PCSZ WC_BUTTON = "#3";
inline constexpr PCSZ WC_STATIC = "#5";
inline constexpr PCSZ WC_SCROLLBAR = "#8";

inline constexpr HWND HWND_DESKTOP = 1;
inline constexpr USHORT FID_CLIENT = 0x8008;

// ------------------------------------------------------------ texts
// Every text is UTF-8. The program's texts are English, the source language;
// the platform shows them in the user's language from the catalogue the
// build compiled in. Resource tables mark their texts with N_ (the platform
// looks them up when it loads them); a text made at run time is looked up
// with PmText. An untranslated text comes back as it was given; what comes
// back lives as long as the program.
#define N_(text) text
PCSZ PmText(PCSZ msgid);
// A text that reads one way in one place and another elsewhere, told apart
// by `context` (a translator sees it).
PCSZ PmTextIn(PCSZ context, PCSZ msgid);
// A text that counts `n` of something, in the plural form the language
// gives that number.
PCSZ PmTextN(PCSZ singular, PCSZ plural, ULONG n);
// The language shown: "en", "de", "pt_BR".
PCSZ PmQueryLanguage();

// ------------------------------------------------------- resources
inline constexpr USHORT MIS_TEXT = 0x0001;
inline constexpr USHORT MIS_SUBMENU = 0x0010;
inline constexpr USHORT MIS_SEPARATOR = 0x0004;
inline constexpr USHORT MIA_DISABLED = 0x4000;

inline constexpr USHORT AF_CHAR = 0x0001;
inline constexpr USHORT AF_VIRTUALKEY = 0x0002;
inline constexpr USHORT AF_SHIFT = 0x0008;
inline constexpr USHORT AF_CONTROL = 0x0010;
inline constexpr USHORT AF_ALT = 0x0020;

// Texts of resources are UTF-8, marked N_ for the catalogue; "~" marks a
// mnemonic, "\t" starts a menu item's key column.
struct MENUITEMDEF {
  PCSZ text;  // nullptr for a separator
  USHORT style;
  USHORT attribute;
  USHORT id;
  const MENUITEMDEF* submenu;  // items of a MIS_SUBMENU, else nullptr
  std::size_t submenuCount;
};

struct MENUDEF {
  USHORT id;
  const MENUITEMDEF* items;
  std::size_t count;
};

struct ACCELDEF {
  USHORT fs;
  USHORT key;
  USHORT cmd;
};

struct ACCELTABLEDEF {
  USHORT id;
  const ACCELDEF* entries;
  std::size_t count;
};

// One item of a dialog template; positions and sizes in dialog units,
// lower-left corner, y upward, relative to the dialog.
struct DLGITEMDEF {
  PCSZ windowClass;
  PCSZ text;
  USHORT id;
  SHORT x, y, cx, cy;
  ULONG style;
};

// A dialog template. The frame's position is relative to the screen's
// lower-left corner when its style has FS_SCREENALIGN.
struct DLGTEMPLATEDEF {
  USHORT id;
  PCSZ title;
  SHORT x, y, cx, cy;
  ULONG style;
  ULONG frameFlags;
  const DLGITEMDEF* items;
  std::size_t count;
};

// Everything a module (the program's own file) holds as resources.
struct RESOURCETABLE {
  const MENUDEF* menus;
  std::size_t menuCount;
  const ACCELTABLEDEF* accelTables;
  std::size_t accelTableCount;
  const DLGTEMPLATEDEF* dialogs;
  std::size_t dialogCount;
};

// The program hands the platform the resources built into its own file
// (module 0) before it loads any of them; until then that module holds none.
void PmSetModuleResources(const RESOURCETABLE& resources);

// -------------------------------------------------------- colours
inline constexpr LONG CLR_BLACK = -1;
inline constexpr LONG CLR_BACKGROUND = 0;
inline constexpr LONG CLR_BLUE = 1;
inline constexpr LONG CLR_RED = 2;
inline constexpr LONG CLR_DARKBLUE = 9;
inline constexpr LONG CLR_DARKRED = 10;
inline constexpr LONG CLR_PALEGRAY = 15;

inline constexpr LONG DRO_FILL = 2;
inline constexpr LONG DRO_OUTLINE = 1;
inline constexpr LONG DRO_OUTLINEFILL = 3;

// -------------------------------------------------------- window manager
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG queueSize);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG classStyle, ULONG windowWords);

HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* frameFlags, PCSZ clientClass, PCSZ title,
                        ULONG clientStyle, ULONG module, ULONG resourceId, HWND* clientOut);
HWND WinCreateWindow(HWND parent, PCSZ windowClass, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                     HWND owner, HWND behind, ULONG id, PVOID ctlData, PVOID presParams);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinIsWindowVisible(HWND hwnd);

BOOL WinGetMsg(HAB hab, QMSG* qmsg, HWND filter, ULONG first, ULONG last);
MRESULT WinDispatchMsg(HAB hab, const QMSG* qmsg);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

HWND WinWindowFromID(HWND parent, ULONG id);
// A window's own storage, reached from its handle: one pointer, at QWL_USER,
// null when the window is created. The core never reads it and frees nothing
// through it: what the program keeps there it releases on WM_DESTROY. A dead
// handle or another index: FALSE, and null.
inline constexpr LONG QWL_USER = 0;
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowText(HWND hwnd, PCSZ text);
LONG WinQueryWindowText(HWND hwnd, LONG bufferLength, char* buffer);
// What a screen reader hears of a window beyond its name: its value in words
// (a scroll bar's "2.5000 seconds"; without one a bar is heard by its
// position) and a description of what it shows, in UTF-8. An empty
// text or none takes either away. Readers hear of changes no more often than
// they can follow: the last text of a burst of changes is what they get.
BOOL WinSetAccessibleValue(HWND hwnd, PCSZ text);
BOOL WinSetAccessibleDescription(HWND hwnd, PCSZ text);
// A control that sets a number: the number it stands for, its lowest and
// highest and its smallest step, in the units its value text speaks, so that
// a reader speaks "2.55" for a bar at position 51 of a 0 to 5 scale. A step
// of 0 takes the number away. Paced as the value text is.
BOOL WinSetAccessibleRange(HWND hwnd, double value, double minimum, double maximum, double step);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect);
BOOL WinSetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
BOOL WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);

BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren);
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* rect);
BOOL WinEndPaint(HPS hps);

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG id, ULONG timeoutMs);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG id);

// Dialogs.
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, ULONG module, ULONG id, PVOID createParams);
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, ULONG module, ULONG id, PVOID createParams);
BOOL WinDismissDlg(HWND dialog, ULONG result);
MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Flags of WinSetWindowPos.
inline constexpr ULONG SWP_SIZE = 0x0001;
inline constexpr ULONG SWP_MOVE = 0x0002;

// ------------------------------------------------------------ drawing
BOOL GpiErase(HPS hps);
BOOL GpiSetColor(HPS hps, LONG color);
BOOL GpiMove(HPS hps, const POINTL* point);
LONG GpiLine(HPS hps, const POINTL* point);
LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG hRound, LONG vRound);

// ----------------------------------------------------------- profiles
// A profile keeps entries of bytes, each named by an application and a key.
// The session profile holds what a program keeps of itself for its next
// start in the same place: in a web page, the browser tab's (it survives a
// reload and goes when the tab closes); on the desktop and in tests, the
// run's alone, so every run starts as new. What is read back was kept
// outside the program: it checks an entry before it believes it.
using HINI = std::uint32_t;
inline constexpr HINI HINI_SESSIONPROFILE = 0xFFFFFFFCu;
// Names are 1 to PRF_MAXNAME printable ASCII characters, no '/'; an entry
// holds at most PRF_MAXDATA bytes.
inline constexpr ULONG PRF_MAXNAME = 64;
inline constexpr ULONG PRF_MAXDATA = 4096;
// Keeps `size` bytes of `data` as the entry `key` of `app`. Null data
// deletes the entry, a null key (and data) every entry of `app`. FALSE for
// another profile, a name or size out of bounds, or without a window system.
BOOL PrfWriteProfileData(HINI hini, PCSZ app, PCSZ key, const void* data, ULONG size);
// Copies the entry `key` of `app` into `buffer`, which holds `*size` bytes,
// and sets `*size` to its length. FALSE, and `*size` 0, without such an
// entry or when it does not fit.
BOOL PrfQueryProfileData(HINI hini, PCSZ app, PCSZ key, PVOID buffer, ULONG* size);
