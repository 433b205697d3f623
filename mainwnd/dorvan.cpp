// SPDX-License-Identifier: MIT
// The client window of the main window: the owner of the two axes' model,
// commands, and the plot on every paint.
#include "anim/animdlg.h"
#include "anim/dorvananim.h"
#include "mainwnd/mainwnd.h"
#include "mainwnd/plot.h"
#include "parms/parmsdlg.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "shared/session.h"

namespace {

// The client's model of the two axes, in its window words: made when the
// client is created, at the parameters the session profile kept (`kept`)
// or else at the defaults, their terms derived with them, and made again at
// the defaults should a stray WM_DESTROY have taken it from a client that
// lives on. A second WM_CREATE keeps the model it has.
AxesModel& Model(HWND hwnd, bool kept = false) {
  auto* model = static_cast<AxesModel*>(WinQueryWindowPtr(hwnd, QWL_USER));
  if (!model) {
    model = new AxesModel{};
    AxisParams x = kDefaultParams, y = kDefaultParams;
    if (kept) SessionAxes(&x, &y);
    SetAxes(*model, x, y);
    WinSetWindowPtr(hwnd, QWL_USER, model);
  }
  return *model;
}

// Each Parms or Animate command loads one more dialog, and the field names
// the newest from then on; the earlier one stays and keeps working
// (MainWndTest.ParmsAndAnimateLoadANewDialogEachTime). The fields are never
// cleared.
void Command(HWND hwnd, USHORT id) {
  switch (id) {
    case IDM_PARMS:
      appState.hwndParmsDlg = WinLoadDlg(HWND_DESKTOP, hwnd, ParmsDlgProc, 0, IDD_PARMS, nullptr);
      break;
    case IDM_EXIT:
      // Stop the newest animation, close the newest parameters dialog, then
      // end the run; earlier dialogs hear nothing
      // (MainWndTest.ExitClosesOnlyTheNewestParmsDialog,
      // MainWndTest.ExitStopsARunningAnimationAndLeavesItsDialogOpen).
      WinSendMsg(appState.hwndAnimDlg, WM_CLOSE, nullptr, nullptr);
      WinSendMsg(appState.hwndParmsDlg, WM_CLOSE, nullptr, nullptr);
      WinSendMsg(hwnd, WM_CLOSE, nullptr, nullptr);
      break;
    case IDM_ANIMATE:
      appState.hwndAnimDlg = WinLoadDlg(HWND_DESKTOP, hwnd, AnimDlgProc, 0, IDD_ANIMATE, nullptr);
      break;
    case IDM_ABOUT:
      WinDlgBox(HWND_DESKTOP, hwnd, WinDefDlgProc, 0, IDD_ABOUT, nullptr);
      break;
    default:
      // Any other id, IDM_FILE among them, does nothing and has no default
      // handling (MainWndTest.UnknownCommandsDoNothing).
      break;
  }
}

}  // namespace

void RestoreSession(HWND client) {
  ParmsOpening opening{};
  if (SessionParmsOpen(&opening))
    appState.hwndParmsDlg = WinLoadDlg(HWND_DESKTOP, client, ParmsDlgProc, 0, IDD_PARMS, &opening);
  if (SessionAnimOpen()) {
    AnimMoment moment{};
    const bool known = SessionAnimMoment(&moment);
    appState.hwndAnimDlg =
        WinLoadDlg(HWND_DESKTOP, client, AnimDlgProc, 0, IDD_ANIMATE, known ? &moment : nullptr);
  }
}

MRESULT DorvanWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      // The client owns the model of the two axes.
      Model(hwnd, true);
      appState.hwndClient = hwnd;
      // What a screen reader says of the plot: its name, and after the tab
      // what it shows.
      // TRANSLATORS: the plot's name for a screen reader, then after "\t"
      // what it shows.
      WinSetWindowText(
          hwnd, PmText("Oscillation plot\tDisplacement of the X axis (dark red) and the Y axis (dark blue) "
                       "against time over 10 seconds"));
      return nullptr;
    case WM_DESTROY: {
      auto* model = static_cast<AxesModel*>(WinQueryWindowPtr(hwnd, QWL_USER));
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      // An animation control bound to these terms no longer draws from them.
      if (model) ForgetAnimTerms(&model->termsX, &model->termsY);
      delete model;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_COMMAND:
      // The low half of the first parameter alone; the high half and the
      // source are not looked at (MainWndTest.CommandIdIsTheLowHalfOnly).
      Command(hwnd, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_PAINT: {
      const AxesModel& model = Model(hwnd);
      HPS hps = WinBeginPaint(hwnd, 0, nullptr);
      GpiErase(hps);
      PaintPlot(hps, hwnd, model);
      WinEndPaint(hps);
      // The words follow what the paint drew.
      WinSetAccessibleDescription(hwnd, PlotDescription(model).c_str());
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
