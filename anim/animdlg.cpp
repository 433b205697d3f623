#include "anim/animdlg.h"

#include "anim/dorvananim.h"
#include "resources/ids.h"
#include "shared/appstate.h"

MRESULT AnimDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      appState.hwndDorvanAnim = WinWindowFromID(hwnd, IDC_ANIM_VIEW);
      WinSendMsg(appState.hwndDorvanAnim, SAM_SETXTERMS, MPFROMP(&appState.termsX), MPFROMHWND(hwnd));
      WinSendMsg(appState.hwndDorvanAnim, SAM_SETYTERMS, MPFROMP(&appState.termsY), MPFROMHWND(hwnd));
      return nullptr;  // the platform places the focus
    case WM_CLOSE:
      // Stops the animation and stays open.
      WinSendMsg(appState.hwndDorvanAnim, SAM_STOP, nullptr, nullptr);
      return nullptr;
    case SAM_STOP:
      appState.hwndDorvanAnim = WinWindowFromID(hwnd, IDC_ANIM_VIEW);
      WinSendMsg(appState.hwndDorvanAnim, SAM_STOP, nullptr, nullptr);
      return nullptr;
    case WM_COMMAND:
      appState.hwndDorvanAnim = WinWindowFromID(hwnd, IDC_ANIM_VIEW);
      switch (SHORT1FROMMP(mp1)) {
        case IDC_ANIM_REWIND:
          WinSendMsg(appState.hwndDorvanAnim, SAM_RESET, nullptr, nullptr);
          return nullptr;
        case IDC_ANIM_STOP:
          WinSendMsg(appState.hwndDorvanAnim, SAM_STOP, nullptr, nullptr);
          return nullptr;
        case IDC_ANIM_PLAY:
          WinSendMsg(appState.hwndDorvanAnim, SAM_START, nullptr, nullptr);
          return nullptr;
        case IDC_ANIM_CANCEL:
          WinSendMsg(appState.hwndDorvanAnim, SAM_STOP, nullptr, nullptr);
          WinDismissDlg(hwnd, 0);
          return nullptr;
        case IDC_ANIM_STEP:
          WinSendMsg(appState.hwndDorvanAnim, SAM_STEP, nullptr, nullptr);
          return nullptr;
        default:
          return WinDefDlgProc(hwnd, msg, mp1, mp2);
      }
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
