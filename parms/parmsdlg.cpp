// SPDX-License-Identifier: MIT
#include "parms/parmsdlg.h"

#include "anim/dorvananim.h"
#include "parms/parmbars.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "shared/session.h"

ParmsRecords parmsRecords{};

void ResetParmsRecords() {
  parmsRecords = ParmsRecords{};
}

bool NewScrollPosition(USHORT command, SHORT p, SHORT slider, SHORT* n) {
  switch (command) {
    case SB_LINELEFT:
      *n = static_cast<SHORT>(p - 1);
      return true;
    case SB_LINERIGHT:
      *n = static_cast<SHORT>(p + 1);
      return true;
    case SB_PAGELEFT:
      *n = static_cast<SHORT>(p - 10);
      return true;
    case SB_PAGERIGHT:
      *n = static_cast<SHORT>(p + 10);
      return true;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION:
      *n = slider;
      return true;
    default:
      return false;
  }
}

namespace {

ParmsRecords& rec = parmsRecords;

// The dialog's bars, bound to it at WM_INITDLG and kept in its window words
// until WM_DESTROY; bound again should a stray WM_DESTROY have taken them
// from a dialog that lives on, and kept by a second WM_INITDLG.
const ParamBars& Bars(HWND hwnd) {
  auto* bars = static_cast<ParamBars*>(WinQueryWindowPtr(hwnd, QWL_USER));
  if (!bars) {
    bars = new ParamBars(hwnd);
    WinSetWindowPtr(hwnd, QWL_USER, bars);
  }
  return *bars;
}

// The working records become the model's parameters, and the plot follows.
void Apply() {
  SetClientAxes(rec.editX, rec.editY);
}

void Scroll(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  WinSendMsg(appState.hwndAnimDlg, SAM_STOP, nullptr, nullptr);
  const ParamBars& bars = Bars(hwnd);
  const auto slider = static_cast<SHORT>(SHORT1FROMMP(mp2));
  const USHORT command = SHORT2FROMMP(mp2);
  const USHORT id = SHORT1FROMMP(mp1);
  const SHORT p = bars.Position(id);
  SHORT asked;
  if (!NewScrollPosition(command, p, slider, &asked)) return;
  const bool sync =
      LONGFROMMR(WinSendMsg(WinWindowFromID(hwnd, IDC_PARM_SYNC), BM_QUERYCHECK, nullptr, nullptr));
  // Every bar keeps the whole scale: a step left never raises a value and
  // position 0 stays reachable.
  if (sync) bars.Move(ParamBars::Twin(id), asked);
  const SHORT n = bars.Move(id, asked);
  // Only the values whose bars moved take a bar's position: a mass of 1.0
  // stays 1.0 when the period moves, though its bar stands at 33 (0.99).
  // A bar that moved, and its twin under Sync, take theirs even where it is
  // the old value's own, so both axes show the same value.
  bars.ReadMoved(rec.editX, rec.editY);
  if (n != p) {
    bars.ReadOne(id, rec.editX, rec.editY);
    if (sync) bars.ReadOne(ParamBars::Twin(id), rec.editX, rec.editY);
  }
  Apply();
  bars.Show(rec.editX, rec.editY);
}

// One axis's working record copied onto the other: that axis alone of the
// model takes it, and the bars and read-outs show both records.
void Copy(HWND hwnd, bool ontoY) {
  (ontoY ? rec.editY : rec.editX) = ontoY ? rec.editX : rec.editY;
  if (const AxesModel* axes = ClientAxes())
    SetClientAxes(ontoY ? axes->x : rec.editX, ontoY ? rec.editY : axes->y);
  Bars(hwnd).SetAll(rec.editX, rec.editY);
  Bars(hwnd).Show(rec.editX, rec.editY);
}

bool SyncChecked(HWND hwnd) {
  return LONGFROMMR(WinSendMsg(WinWindowFromID(hwnd, IDC_PARM_SYNC), BM_QUERYCHECK, nullptr, nullptr)) != 0;
}

// The newest dialog's opening and Sync X & Y, in the session profile while
// it is open.
void KeepOpen(HWND hwnd) {
  KeepParmsOpen(ParmsOpening{rec.savedX, rec.savedY, SyncChecked(hwnd)});
}

// The newest dialog no longer open: dismissed, or gone. An earlier one's
// going leaves the newest's entry.
void Closed(HWND hwnd) {
  if (hwnd == appState.hwndParmsDlg) ForgetParmsOpen();
}

}  // namespace

MRESULT ParmsDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: {
      const AxesModel* axes = ClientAxes();
      // With no model (a stray WM_DESTROY took the client's), the dialog
      // opens on the defaults, never on a record of zeros.
      rec.savedX = rec.editX = axes ? axes->x : kDefaultParams;
      rec.savedY = rec.editY = axes ? axes->y : kDefaultParams;
      // Opened again at a new start in the same place (RestoreSession): it
      // shows the model, which took the kept values, and its Cancel puts
      // back the opening it had.
      if (const auto* kept = static_cast<const ParmsOpening*>(PVOIDFROMMP(mp2))) {
        rec.savedX = kept->x;
        rec.savedY = kept->y;
        WinSendMsg(WinWindowFromID(hwnd, IDC_PARM_SYNC), BM_SETCHECK, MPFROMSHORT(kept->sync ? 1 : 0),
                   nullptr);
      }
      Bars(hwnd).SetAll(rec.editX, rec.editY);
      Bars(hwnd).Show(rec.editX, rec.editY);
      KeepOpen(hwnd);
      return nullptr;
    }
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == IDC_PARM_SYNC && hwnd == appState.hwndParmsDlg) KeepOpen(hwnd);
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY:
      Closed(hwnd);
      delete static_cast<ParamBars*>(WinQueryWindowPtr(hwnd, QWL_USER));
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    case WM_HSCROLL:
      Scroll(hwnd, mp1, mp2);
      return nullptr;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case IDC_PARM_COPYXTOY:
          Copy(hwnd, true);
          return nullptr;
        case IDC_PARM_COPYYTOX:
          Copy(hwnd, false);
          return nullptr;
        case IDC_PARM_OK:
          // Keeps what this dialog shows. The working records are shared by
          // every parameters dialog and follow the one used last, so each
          // value comes from this dialog's bar, unless the bar stands at the
          // record's own position: then the record is kept as it is, and a
          // value between two positions does not drift by one at every OK.
          Bars(hwnd).ReadMoved(rec.editX, rec.editY);
          Apply();
          WinDismissDlg(hwnd, 1);
          Closed(hwnd);
          return nullptr;
        case IDC_PARM_CANCEL:
          WinSendMsg(appState.hwndAnimDlg, SAM_STOP, nullptr, nullptr);
          SetClientAxes(rec.savedX, rec.savedY);
          WinDismissDlg(hwnd, 0);
          Closed(hwnd);
          return nullptr;
        default: {
          // DID_CANCEL among them (Esc, the close box): dismissed unchanged.
          const MRESULT r = WinDefDlgProc(hwnd, msg, mp1, mp2);
          if (!WinIsWindowVisible(hwnd)) Closed(hwnd);
          return r;
        }
      }
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}
