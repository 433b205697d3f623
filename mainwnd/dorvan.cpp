// The client window of the main window: commands, and the plot on every
// paint.
#include "anim/animdlg.h"
#include "shared/appstate.h"
#include "mainwnd/mainwnd.h"
#include "mainwnd/plot.h"
#include "parms/parmsdlg.h"
#include "resources/ids.h"

namespace {

void Command(HWND hwnd, USHORT id) {
  switch (static_cast<USHORT>(id - IDM_PARMS)) {
    case 0:  // IDM_PARMS
      appState.hwndParmsDlg = WinLoadDlg(HWND_DESKTOP, hwnd, ParmsDlgProc, 0, IDD_PARMS, nullptr);
      break;
    case 1:  // IDM_EXIT: stop the newest animation, close the newest
             // parameters dialog, then end the run.
      WinSendMsg(appState.hwndAnimDlg, WM_CLOSE, nullptr, nullptr);
      WinSendMsg(appState.hwndParmsDlg, WM_CLOSE, nullptr, nullptr);
      WinSendMsg(hwnd, WM_CLOSE, nullptr, nullptr);
      break;
    case 2:  // IDM_ANIMATE
      appState.hwndAnimDlg = WinLoadDlg(HWND_DESKTOP, hwnd, AnimDlgProc, 0, IDD_ANIMATE, nullptr);
      break;
    case 3:  // IDM_ABOUT
      WinDlgBox(HWND_DESKTOP, hwnd, WinDefDlgProc, 0, IDD_ABOUT, nullptr);
      break;
    default:
      break;
  }
}

}  // namespace

MRESULT DorvanWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      appState.hwndClient = hwnd;
      // What a screen reader says of the plot: its name, and after the tab
      // what it shows.
      WinSetWindowText(hwnd, "Oscillation plot\tDisplacement of the X axis (dark red) and the Y axis (dark blue) "
                             "against time over 10 seconds");
      return nullptr;
    case WM_COMMAND:
      Command(hwnd, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, 0, nullptr);
      GpiErase(hps);
      PaintPlot(hps, hwnd);
      WinEndPaint(hps);
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
