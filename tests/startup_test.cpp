// SPDX-License-Identifier: MIT
// The program's start-up and run on the headless driver: the defaults set
// first, the classes and the main window, the loop until Exit or a close,
// and the exit code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "anim/dorvananim.h"
#include "mainwnd/mainwnd.h"
#include "mainwnd/startup.h"
#include "model/oscillator.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "platform/pmwin.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "tests/support/defaults.h"
#include "tests/support/gpi_calls.h"
#include "tests/support/headless_start.h"
#include "tests/support/plot_read.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_state.h"

namespace {

using pm::HeadlessDriver;
using namespace plot_read;

// Each test runs the whole of AppMain and plays the user from the driver's onIdle callback, which
// is called while the loop waits: it looks at the program, acts once and returns true, or returns
// false to let the run end. The windows are gone when AppMain returns, so the callbacks store what
// they see in locals and the expectations follow afterwards. A run that ends for lack of input
// rather than by the program's own exit shows up as `starved`.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { driver = &InstallFreshHeadless(); }
  void TearDown() override {
    // The trace is a local of the test body and is already destroyed here, so the core must not
    // keep its address.
    pm::core::SetGpiTrace(nullptr);
    ResetProgramState();
    // A factory set by a test captures that test's locals by reference and must not outlast it.
    pm::core::SetDriverFactory(nullptr);
  }

  // Picks by kind, since dialogs are top-level windows too; NULLHANDLE when no frame exists.
  static HWND MainFrame() {
    for (HWND h : pm::core::TopLevelWindows()) {
      pm::WindowView v;
      if (pm::core::QueryWindow(h, &v) && v.kind == pm::WindowKind::Frame) return h;
    }
    return NULLHANDLE;
  }

  // Not owned here. The model test points it at the driver its own factory makes.
  HeadlessDriver* driver = nullptr;
};

TEST_F(StartupTest, RunsUntilF3AndReturnsZero) {
  struct Seen {
    std::string title;
    RECTL rect{};
    int paints = 0;
    std::uint32_t topLeft = 0;
    const MENUDEF* menu = nullptr;
    ULONG frameFlags = 0;
    bool visible = false;
    OscillatorTerms termsX{};
  } seen;
  int idles = 0;
  driver->onIdle = [&](HeadlessDriver& d) {
    if (idles++ > 0) return false;  // F3 must have ended the run by now
    const HWND frame = MainFrame();
    const HWND client = pm::core::FrameClient(frame);
    pm::WindowView v;
    if (!pm::core::QueryWindow(frame, &v)) return false;
    seen.title = std::string(v.text);
    seen.menu = v.menu;
    seen.frameFlags = v.frameFlags;
    seen.visible = v.visible;
    WinQueryWindowRect(client, &seen.rect);
    seen.paints = d.paintsEnded;
    // The view is refilled for the client. Rows count from the bottom, so in a client 480 high the
    // top one is 479.
    if (pm::core::QueryWindow(client, &v) && v.surface && v.surface->cx > 0)
      seen.topLeft = v.surface->At(0, v.surface->cy - 1);
    seen.termsX = Axes().termsX;
    d.PressKey(frame, VK_F3);
    return true;
  };
  EXPECT_EQ(AppMain(), 0);
  EXPECT_FALSE(driver->starved) << "F3 did not end the run";
  // A second idle would raise the count to 2 before returning false, so 1 means that F3 alone
  // ended the run.
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(driver->shutdowns, 1);
  EXPECT_EQ(pm::core::LiveWindowCount(), 0u);

  EXPECT_EQ(seen.title, driver->programTitle + kTitle);
  EXPECT_TRUE(seen.visible);
  EXPECT_EQ(seen.frameFlags, kMainFrameFlags);
  EXPECT_EQ(seen.rect.xRight, 640);
  EXPECT_EQ(seen.rect.yTop, 480);
  EXPECT_GE(seen.paints, 1) << "the client was painted before the loop waited";
  // At the defaults the first segment of both curves rises in column 0 from the middle to the top
  // edge, over the grid line there. The Y curve is drawn after the X curve, so its blue is what
  // remains.
  EXPECT_EQ(seen.topLeft, pm::core::ColorToRgb(CLR_DARKBLUE, 0xFFFFFF));
  EXPECT_EQ(seen.termsX.omega, kTwoPi / 2.5);
  ASSERT_NE(seen.menu, nullptr);
  EXPECT_EQ(seen.menu->id, ID_MAINWND);
  // Asserted, as the checks below index up to items[2] and submenu[2].
  ASSERT_EQ(seen.menu->count, 3u);
  EXPECT_STREQ(seen.menu->items[0].text, "~File");
  ASSERT_EQ(seen.menu->items[0].submenuCount, 3u);
  EXPECT_STREQ(seen.menu->items[0].submenu[0].text, "E~xit\tF3");
  EXPECT_EQ(seen.menu->items[0].submenu[1].style, MIS_SEPARATOR);
  EXPECT_STREQ(seen.menu->items[0].submenu[2].text, "A~bout");
  EXPECT_STREQ(seen.menu->items[1].text, "F5=~Animate");
  EXPECT_STREQ(seen.menu->items[2].text, "F6=~Parms");
}

// The model of the two axes is the client's: none before it, the defaults
// with their terms derived from its creation on, none after it.
TEST_F(StartupTest, TheClientOwnsTheModelFromItsCreationAtTheDefaults) {
  // This and the 99 below start at values the test rejects, so a factory that never stored them
  // cannot pass.
  bool modelAtInit = true;
  HAB habAtInit = 99;
  bool made = false;
  AxesModel atIdle{};
  bool idleSawModel = false;
  // With the installed driver dropped, AppMain has to get one from the factory, which lets the
  // test see the program's state at that moment.
  pm::core::SetDriver(nullptr);
  pm::core::SetDriverFactory([&]() -> std::unique_ptr<pm::Driver> {
    made = true;
    modelAtInit = ClientAxes() != nullptr;
    habAtInit = appState.hab;
    auto d = std::make_unique<HeadlessDriver>();
    d->onIdle = [&](HeadlessDriver& hd) {
      const HWND frame = MainFrame();
      if (!frame) return false;
      if (const AxesModel* axes = ClientAxes()) {
        idleSawModel = true;
        atIdle = *axes;
      }
      hd.PressKey(frame, VK_F3);
      return true;
    };
    // Taken before ownership passes to the caller; the expectations read the driver through it
    // after the run.
    driver = d.get();
    return d;
  });
  EXPECT_EQ(AppMain(), 0);
  ASSERT_TRUE(made);
  EXPECT_FALSE(driver->starved);
  EXPECT_FALSE(modelAtInit) << "a model before the client";
  EXPECT_EQ(habAtInit, 0u) << "the window system came first";
  ASSERT_TRUE(idleSawModel);
  AxesModel want{};
  SetAxes(want, kDefaults, kDefaults);
  // Compares bytes, so the derived terms must match exactly, not within a tolerance.
  EXPECT_EQ(std::memcmp(&atIdle, &want, sizeof want), 0);
  EXPECT_EQ(ClientAxes(), nullptr) << "the model outlived its client";
}

TEST_F(StartupTest, ClosingTheMainWindowEndsTheRunToo) {
  int idles = 0;
  driver->onIdle = [&](HeadlessDriver& d) {
    if (idles++ > 0) return false;
    d.Close(MainFrame());
    return true;
  };
  EXPECT_EQ(AppMain(), 0);
  EXPECT_FALSE(driver->starved) << "the close request did not end the run";
  EXPECT_EQ(idles, 1);
  EXPECT_EQ(driver->shutdowns, 1);
}

TEST_F(StartupTest, TheRunRegistersBothClassesResizesAndShowsAbout) {
  // One scripted session: resize, open the animation dialog, look at the
  // About box and leave through the menu.
  int step = 0;
  Trace trace;
  struct Seen {
    LONG surfaceCx = 0, surfaceCy = 0;
    std::map<LONG, LONG> curve;
    std::string animClass;
    LONG animWidth = 0;
    std::string aboutLine;
    bool aboutGone = false;
  } seen;
  // Actions taken while the loop waits are delivered by that loop, so each
  // step looks at what the previous one caused.
  driver->onIdle = [&](HeadlessDriver& d) {
    const HWND frame = MainFrame();
    switch (step++) {
      case 0:
        // Tracing covers only the repaint caused by the resize: it starts just before it and stops
        // in the next step, before F5 opens a dialog that draws too.
        pm::core::SetGpiTrace(&trace);
        d.Resize(frame, 500, 300);
        return true;
      case 1: {
        pm::core::SetGpiTrace(nullptr);
        pm::WindowView v;
        pm::core::QueryWindow(pm::core::FrameClient(frame), &v);
        seen.surfaceCx = v.surface->cx;
        seen.surfaceCy = v.surface->cy;
        seen.curve = CurveYs(trace, CLR_DARKBLUE);
        d.PressKey(frame, VK_F5);
        return true;
      }
      case 2: {
        pm::WindowView v;
        if (pm::core::QueryWindow(WinWindowFromID(appState.hwndAnimDlg, IDC_ANIM_VIEW), &v))
          seen.animClass = std::string(v.className);
        seen.animWidth = dorvanAnimState.rclBounds.xRight;  // its WM_CREATE ran
        d.ChooseMenu(frame, IDM_ABOUT);
        return true;
      }
      case 3:  // inside the About box's own loop
        for (HWND h : pm::core::TopLevelWindows()) {
          pm::WindowView v;
          if (pm::core::QueryWindow(h, &v) && v.kind == pm::WindowKind::Dialog && v.id == IDD_ABOUT) {
            pm::WindowView item;
            pm::core::QueryWindow(WinWindowFromID(h, IDC_ABOUT_TITLE), &item);
            seen.aboutLine = std::string(item.text);
            // Dismissing the box ends its inner loop, so the next idle comes from the main loop
            // again.
            d.Click(WinWindowFromID(h, IDC_ABOUT_THANKS));
            return true;
          }
        }
        return false;
      case 4:
        seen.aboutGone = true;
        for (HWND h : pm::core::TopLevelWindows()) {
          pm::WindowView v;
          if (pm::core::QueryWindow(h, &v) && v.id == IDD_ABOUT) seen.aboutGone = false;
        }
        // The animation dialog is still open here, so Exit has to end the run with it present.
        d.ChooseMenu(frame, IDM_EXIT);
        return true;
      default:
        return false;
    }
  };
  EXPECT_EQ(AppMain(), 0);
  EXPECT_FALSE(driver->starved);
  // Steps 0 to 4 each ran once; another idle would reach the default case and leave 6.
  EXPECT_EQ(step, 5);

  EXPECT_EQ(seen.surfaceCx, 500);
  EXPECT_EQ(seen.surfaceCy, 300);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front().op, GpiCall::Erase);
  const PlotRead plot = ReadPlot(trace, 500, 300);
  EXPECT_EQ(plot.fault, "");
  // A tenth of the width apart: 0, 50, up to 450, ten lines in all.
  EXPECT_EQ(plot.grid, Every(50, 500));
  EXPECT_EQ(seen.curve.at(0), 300);
  // The middle is 300 / 2 = 150, so the swing that began 150 above it has decayed to 2 by the last
  // column.
  EXPECT_EQ(seen.curve.at(499), 152);
  EXPECT_EQ(seen.animClass, "DorvanAnim");
  EXPECT_GT(seen.animWidth, 0);
  EXPECT_EQ(seen.aboutLine, "Vibrelo");
  EXPECT_TRUE(seen.aboutGone);
}

}  // namespace
