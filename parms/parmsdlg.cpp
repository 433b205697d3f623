// SPDX-License-Identifier: MIT
#include "parms/parmsdlg.h"

#include <algorithm>

#include "anim/dorvananim.h"
#include "model/scales.h"
#include "parms/parmbars.h"
#include "resources/ids.h"
#include "shared/appstate.h"

bool NewScrollPosition(USHORT command, SHORT p, SHORT slider, SHORT* n) {
  SHORT v;
  switch (command) {
    case SB_LINELEFT:
      v = static_cast<SHORT>(p - 1);
      break;
    case SB_LINERIGHT:
      v = static_cast<SHORT>(p + 1);
      break;
    case SB_PAGELEFT:
      v = static_cast<SHORT>(p - 10);
      break;
    case SB_PAGERIGHT:
      v = static_cast<SHORT>(p + 10);
      break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION:
      v = slider;
      break;
    default:
      return false;
  }
  // Every bar keeps the whole scale: a step left never raises a value and
  // position 0 stays reachable.
  *n = std::clamp<SHORT>(v, static_cast<SHORT>(kFirstPosition), static_cast<SHORT>(kLastPosition));
  return true;
}

namespace {

void InvalidatePlot() {
  WinInvalidateRect(appState.hwndClient, nullptr, FALSE);
}

void SetBar(HWND bar, SHORT pos) {
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(static_cast<USHORT>(pos)),
             MPFROM2SHORT(kFirstPosition, kLastPosition));
}

// The bar of the same value on the other axis.
USHORT MatchingBar(USHORT id) {
  for (std::size_t i = 0; i < kParamRows.size(); ++i)
    if (kParamRows[i].scrollBarId == id) return kParamRows[(i + 4) % kParamRows.size()].scrollBarId;
  return 0;
}

void Scroll(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  WinSendMsg(appState.hwndAnimDlg, SAM_STOP, nullptr, nullptr);
  const auto slider = static_cast<SHORT>(SHORT1FROMMP(mp2));
  const USHORT command = SHORT2FROMMP(mp2);
  const USHORT id = SHORT1FROMMP(mp1);
  const HWND bar = WinWindowFromID(hwnd, id);
  const auto p = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr)));
  SHORT n;
  if (!NewScrollPosition(command, p, slider, &n)) return;
  const bool sync =
      LONGFROMMR(WinSendMsg(WinWindowFromID(hwnd, IDC_PARM_SYNC), BM_QUERYCHECK, nullptr, nullptr));
  if (sync) SetBar(WinWindowFromID(hwnd, MatchingBar(id)), n);
  SetBar(bar, n);
  // Only the values whose bars moved take a bar's position: a mass of 1.0
  // stays 1.0 when the period moves, though its bar stands at 33 (0.99).
  // A bar that moved, and its twin under Sync, take theirs even where it is
  // the old value's own, so both axes show the same value.
  ReadMovedParamScrollBars(hwnd, appState.editX, appState.editY);
  if (n != p) {
    ReadParamScrollBar(hwnd, id, appState.editX, appState.editY);
    if (sync) ReadParamScrollBar(hwnd, MatchingBar(id), appState.editX, appState.editY);
  }
  appState.paramsX = appState.editX;
  appState.paramsY = appState.editY;
  ShowParamValues(hwnd, appState.editX, appState.editY);
  InvalidatePlot();
}

void ShowEdits(HWND hwnd) {
  SetParamScrollBars(hwnd, appState.editX, appState.editY);
  ShowParamValues(hwnd, appState.editX, appState.editY);
  InvalidatePlot();
}

}  // namespace

MRESULT ParmsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      appState.savedX = appState.paramsX;
      appState.savedY = appState.paramsY;
      appState.editX = appState.paramsX;
      appState.editY = appState.paramsY;
      SetParamScrollBars(hwnd, appState.editX, appState.editY);
      ShowParamValues(hwnd, appState.editX, appState.editY);
      return nullptr;
    case WM_HSCROLL:
      Scroll(hwnd, mp1, mp2);
      return nullptr;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDC_PARM_COPYXTOY:
          appState.editY = appState.editX;
          appState.paramsY = appState.editY;
          ShowEdits(hwnd);
          return nullptr;
        case IDC_PARM_COPYYTOX:
          appState.editX = appState.editY;
          appState.paramsX = appState.editX;
          ShowEdits(hwnd);
          return nullptr;
        case IDC_PARM_OK:
          // Keeps what this dialog shows. The working records are shared by
          // every parameters dialog and follow the one used last, so each
          // value comes from this dialog's bar, unless the bar stands at the
          // record's own position: then the record is kept as it is, and a
          // value between two positions does not drift by one at every OK.
          ReadMovedParamScrollBars(hwnd, appState.editX, appState.editY);
          appState.paramsX = appState.editX;
          appState.paramsY = appState.editY;
          InvalidatePlot();
          WinDismissDlg(hwnd, 1);
          return nullptr;
        case IDC_PARM_CANCEL:
          WinSendMsg(appState.hwndAnimDlg, SAM_STOP, nullptr, nullptr);
          appState.paramsX = appState.savedX;
          appState.paramsY = appState.savedY;
          InvalidatePlot();
          WinDismissDlg(hwnd, 0);
          return nullptr;
        default:
          return WinDefDlgProc(hwnd, msg, mp1, mp2);
      }
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
