// SPDX-License-Identifier: MIT
// The program as start-up leaves it, on the headless driver: the main
// window shown, its first paint waiting for the loop; and the small helpers
// that the tests of the windows share.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "mainwnd/startup.h"
#include "model/oscillator.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "platform/pmwin.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "tests/support/defaults.h"
#include "tests/support/headless_start.h"
#include "tests/support/program_state.h"

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const HeadlessProgram started = StartHeadlessProgram();
    driver = started.driver;
    app = started.app;
    frame = app.frame;
    client = app.client;
  }

  void TearDown() override {
    pm::core::SetGpiTrace(nullptr);
    AppEnd(app);
    ResetProgramState();
    pm::core::SetDriverFactory(nullptr);
  }

  HWND OpenAnim() {
    driver->ChooseMenu(frame, IDM_ANIMATE);
    return appState.hwndAnimDlg;
  }

  HWND OpenParms() {
    driver->ChooseMenu(frame, IDM_PARMS);
    return appState.hwndParmsDlg;
  }

  // Starts recording the drawing calls afresh.
  void RecordDrawing() {
    trace.clear();
    pm::core::SetGpiTrace(&trace);
  }

  // The calls of the client's next paint at the given size: a resize when
  // the size changes, else an invalidation.
  std::vector<pm::core::GpiCall> PaintAt(LONG cx, LONG cy) {
    driver->Pump();
    std::vector<pm::core::GpiCall> calls;
    pm::core::SetGpiTrace(&calls);
    RECTL r{};
    WinQueryWindowRect(client, &r);
    if (r.xRight != cx || r.yTop != cy) {
      driver->Resize(frame, cx, cy);
    } else {
      WinInvalidateRect(client, nullptr, FALSE);
      driver->Pump();
    }
    pm::core::SetGpiTrace(nullptr);
    return calls;
  }

  const pm::Surface& ClientSurface() {
    pm::WindowView v;
    EXPECT_TRUE(pm::core::QueryWindow(client, &v));
    return *v.surface;
  }

  pm::HeadlessDriver* driver = nullptr;
  AppHandles app{};
  HWND frame = NULLHANDLE;
  HWND client = NULLHANDLE;
  std::vector<pm::core::GpiCall> trace;
};

// The same after the loop's first turn: the plot painted once, so both
// axes' terms are derived before a dialog binds or shows them.
class PaintedProgramFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    driver->Pump();
  }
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
  AxisField field;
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

// What the parameters dialog shows, row by row in kParmsRows' order: each
// bar's position, with the range 0 to 100, and each read-out's text. An
// empty list is not looked at.
inline void ExpectRows(HWND dlg, const std::vector<SHORT>& positions, const std::vector<std::string>& texts) {
  for (std::size_t i = 0; i < std::size(kParmsRows); ++i) {
    SCOPED_TRACE("row " + std::to_string(i) + ", bar " + std::to_string(kParmsRows[i].bar));
    const HWND bar = Item(dlg, kParmsRows[i].bar);
    if (!positions.empty()) {
      EXPECT_EQ(Pos(bar), positions.at(i));
      const ULONG r = LONGFROMMR(WinSendMsg(bar, SBM_QUERYRANGE, nullptr, nullptr));
      EXPECT_EQ(static_cast<SHORT>(r & 0xFFFF), 0);
      EXPECT_EQ(static_cast<SHORT>(r >> 16), 100);
    }
    if (!texts.empty()) {
      EXPECT_EQ(Text(Item(dlg, kParmsRows[i].readout)), texts.at(i));
    }
  }
}

// The dialog at the defaults.
inline void ExpectDefaultRows(HWND dlg) {
  ExpectRows(dlg, {std::begin(kDefaultPositions), std::end(kDefaultPositions)},
             {std::begin(kDefaultTexts), std::end(kDefaultTexts)});
}

// What a screen reader is told of a window now: the texts changed so far
// handed over first, as the loop does before it waits.
inline std::string HeardDescription(HWND hwnd) {
  pm::core::FlushAccessibleTexts();
  pm::WindowView v;
  return pm::core::QueryWindow(hwnd, &v) ? std::string(v.accessibleDescription) : "?";
}
inline std::string HeardValue(HWND hwnd) {
  pm::core::FlushAccessibleTexts();
  pm::WindowView v;
  return pm::core::QueryWindow(hwnd, &v) ? std::string(v.accessibleValue) : "?";
}
