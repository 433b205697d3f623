// The program as start-up leaves it, on the headless driver, with the plot
// painted once so that both axes' terms are derived; and the small helpers
// that the dialog tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "anim/dorvananim.h"
#include "mainwnd/mainwnd.h"
#include "model/oscillator.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "platform/pmwin.h"
#include "resources/ids.h"
#include "shared/appstate.h"

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pm::core::ResetForTests();
    ResetAppState();
    ResetDorvanAnimState();
    d = &pm::HeadlessDriver::Install();
    SetDefaultParams(appState.paramsX);
    SetDefaultParams(appState.paramsY);
    appState.hab = WinInitialize(0);
    WinRegisterClass(appState.hab, kClientClass, DorvanWndProc, CS_SIZEREDRAW, 0);
    WinRegisterClass(appState.hab, kAnimClass, DorvanAnimWndProc, 0, 0);
    ULONG flags = kMainFrameFlags;
    frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kClientClass, kTitle, 0, 0, ID_MAINWND, &client);
    d->Pump();
  }

  void TearDown() override {
    pm::core::SetGpiTrace(nullptr);
    pm::core::ResetForTests();
  }

  HWND OpenAnim() {
    d->ChooseMenu(frame, IDM_ANIMATE);
    return appState.hwndAnimDlg;
  }

  HWND OpenParms() {
    d->ChooseMenu(frame, IDM_PARMS);
    return appState.hwndParmsDlg;
  }

  // Starts recording the drawing calls afresh.
  void Trace() {
    trace.clear();
    pm::core::SetGpiTrace(&trace);
  }

  pm::HeadlessDriver* d = nullptr;
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
  std::vector<pm::core::GpiCall> trace;
};

inline std::string Text(HWND hwnd) {
  char buffer[64];
  WinQueryWindowText(hwnd, sizeof buffer, buffer);
  return buffer;
}

// A value in the read-out form.
inline std::string Readout(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%7.4f", v);
  return buffer;
}

inline HWND Item(HWND dlg, USHORT id) {
  return WinWindowFromID(dlg, id);
}

inline constexpr double kPi = 3.141592653589793;

inline SHORT Pos(HWND bar) {
  return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr)));
}

// One of the parameters dialog's eight edited values: its bar, its
// read-out, its axis, its field and the scale from a bar's 0..100.
struct ParmsRow {
  USHORT bar;
  USHORT readout;
  bool y;
  double AxisParams::*field;
  double scale;
};

// The eight rows as the dialog lays them out (the Y axis has phase before
// damping in its identifiers).
inline constexpr ParmsRow kParmsRows[] = {
    {IDC_PARM_XPERIOD, IDC_PARM_XPERIODVAL, false, &AxisParams::period, 5.0},
    {IDC_PARM_XMASS, IDC_PARM_XMASSVAL, false, &AxisParams::mass, 3.0},
    {IDC_PARM_XDAMPING, IDC_PARM_XDAMPINGVAL, false, &AxisParams::damping, 8.0},
    {IDC_PARM_XPHASE, IDC_PARM_XPHASEVAL, false, &AxisParams::phase, kPi * 2},
    {IDC_PARM_YPERIOD, IDC_PARM_YPERIODVAL, true, &AxisParams::period, 5.0},
    {IDC_PARM_YMASS, IDC_PARM_YMASSVAL, true, &AxisParams::mass, 3.0},
    {IDC_PARM_YDAMPING, IDC_PARM_YDAMPINGVAL, true, &AxisParams::damping, 8.0},
    {IDC_PARM_YPHASE, IDC_PARM_YPHASEVAL, true, &AxisParams::phase, kPi * 2},
};
