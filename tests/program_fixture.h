// The program as start-up leaves it, on the headless driver, with the plot
// painted once so that both axes' terms are derived; and the small helpers
// that the dialog tests share.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "anim/dorvananim.h"
#include "mainwnd/appstate.h"
#include "mainwnd/mainwnd.h"
#include "model/oscillator.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "platform/pmwin.h"
#include "resources/ids.h"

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
