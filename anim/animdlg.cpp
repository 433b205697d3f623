// SPDX-License-Identifier: MIT
#include "anim/animdlg.h"

#include "anim/dorvananim.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "shared/session.h"

namespace {

// The dialog's own animation control.
HWND View(HWND dialog) {
  return WinWindowFromID(dialog, IDC_ANIM_VIEW);
}

// The newest dialog no longer open; an earlier one's going leaves the
// newest's entry.
void Closed(HWND hwnd) {
  if (hwnd == appState.hwndAnimDlg) KeepAnimOpen(false);
}

}  // namespace

MRESULT AnimDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      // The control draws from the terms of the client's model, which follow
      // its parameters.
      const AxesModel* axes = ClientAxes();
      WinSendMsg(View(hwnd), SAM_SETXTERMS, MPFROMP(axes ? &axes->termsX : nullptr), MPFROMHWND(hwnd));
      WinSendMsg(View(hwnd), SAM_SETYTERMS, MPFROMP(axes ? &axes->termsY : nullptr), MPFROMHWND(hwnd));
      KeepAnimOpen(true);
      // Opened again at a new start in the same place (RestoreSession): at
      // the time it showed, playing if it played.
      if (const auto* kept = static_cast<const AnimMoment*>(PVOIDFROMMP(mp2))) {
        WinSendMsg(View(hwnd), SAM_SETTIME, MPFROMP(&kept->time), nullptr);
        if (kept->playing) WinSendMsg(View(hwnd), SAM_START, nullptr, nullptr);
      }
      // Play, the default button, has the focus, though Tab begins at the
      // top of the dialog.
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDC_ANIM_PLAY));
      return MRFROMLONG(TRUE);
    }
    case WM_DESTROY:
      Closed(hwnd);
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    case WM_CLOSE:
      // Stops the animation and stays open: Exit's close leaves the dialog
      // on the screen (AnimDlgTest.CloseStopsAndStaysOpen).
      WinSendMsg(View(hwnd), SAM_STOP, nullptr, nullptr);
      return nullptr;
    case SAM_STOP:
      // Relayed to this dialog's own control
      // (AnimDlgTest.StopSentToTheDialogReachesItsControl).
      WinSendMsg(View(hwnd), SAM_STOP, nullptr, nullptr);
      return nullptr;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDC_ANIM_REWIND:
          WinSendMsg(View(hwnd), SAM_RESET, nullptr, nullptr);
          return nullptr;
        case IDC_ANIM_STOP:
          WinSendMsg(View(hwnd), SAM_STOP, nullptr, nullptr);
          return nullptr;
        case IDC_ANIM_PLAY:
          WinSendMsg(View(hwnd), SAM_START, nullptr, nullptr);
          return nullptr;
        case IDC_ANIM_CANCEL:
          WinSendMsg(View(hwnd), SAM_STOP, nullptr, nullptr);
          WinDismissDlg(hwnd, 0);
          Closed(hwnd);
          return nullptr;
        case IDC_ANIM_STEP:
          WinSendMsg(View(hwnd), SAM_STEP, nullptr, nullptr);
          return nullptr;
        default:
          // DID_CANCEL among them: the default processing dismisses the
          // dialog without stopping the control, whose timer runs on unseen
          // (AnimDlgTest.UnhandledCommandDismissesWithoutStopping).
          {
            const MRESULT r = WinDefDlgProc(hwnd, msg, mp1, mp2);
            if (!WinIsWindowVisible(hwnd)) Closed(hwnd);
            return r;
          }
      }
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
