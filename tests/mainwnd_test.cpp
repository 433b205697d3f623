// SPDX-License-Identifier: MIT
// The main window's client on the headless driver: its commands, keys and
// dialogs, the About box, type-ahead, and its paints as the size changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
#include "tests/support/defaults.h"
#include "tests/support/gpi_calls.h"
#include "tests/support/plot_read.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_state.h"

namespace {

using pm::HeadlessDriver;
using namespace plot_read;

class MainWndTest : public ProgramFixture {};

TEST_F(MainWndTest, CreationStoresTheClientAndTitlesTheFrame) {
  ASSERT_NE(client, NULLHANDLE);
  EXPECT_EQ(appState.hwndClient, client);
  EXPECT_EQ(pm::core::FrameClient(frame), client);
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(frame, &v));
  // The one test of the title's text itself; the others derive it from the
  // driver's program title and kTitle.
  EXPECT_EQ(v.text, "vibrelo - Vibrelo");
  EXPECT_EQ(v.text, driver->programTitle + kTitle);
  EXPECT_EQ(v.frameFlags, 0x8C3Fu);
  EXPECT_TRUE(WinIsWindowVisible(frame));
  ASSERT_TRUE(pm::core::QueryWindow(client, &v));
  EXPECT_EQ(v.className, "Dorvan");
}

TEST_F(MainWndTest, UnknownCommandsDoNothing) {
  driver->Pump();
  const std::size_t windows = pm::core::LiveWindowCount();
  const int paints = driver->paintsEnded;
  for (USHORT id : {USHORT{0}, USHORT{1}, USHORT{2}, USHORT{7}, USHORT{8}, USHORT{256}, USHORT{0xFFFF}}) {
    SCOPED_TRACE(id);
    const MRESULT r = WinSendMsg(client, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    EXPECT_EQ(LONGFROMMR(r), 0u);
    EXPECT_EQ(pm::core::QueuedMessageCount(), 0u) << "no quit, nothing posted";
    EXPECT_EQ(pm::core::LiveWindowCount(), windows);
    EXPECT_EQ(appState.hwndParmsDlg, NULLHANDLE);
    EXPECT_EQ(appState.hwndAnimDlg, NULLHANDLE);
    driver->Pump();
    EXPECT_EQ(driver->paintsEnded, paints);
  }
}

TEST_F(MainWndTest, CommandIdIsTheLowHalfOnly) {
  // The high half of the first parameter and the source are not looked at.
  WinSendMsg(client, WM_COMMAND, MPFROM2SHORT(IDM_PARMS, 0xFFFF), MPFROM2SHORT(CMDSRC_ACCELERATOR, TRUE));
  EXPECT_NE(appState.hwndParmsDlg, NULLHANDLE);
  // A set high half does not hide the id either.
  const HWND first = appState.hwndParmsDlg;
  WinSendMsg(client, WM_COMMAND, MPFROMLONG(0x00010003u), nullptr);
  EXPECT_NE(appState.hwndParmsDlg, first);
}

TEST_F(MainWndTest, ExitWithNoDialogEverOpenedEndsTheLoop) {
  driver->Pump();
  ASSERT_EQ(appState.hwndAnimDlg, NULLHANDLE);
  ASSERT_EQ(appState.hwndParmsDlg, NULLHANDLE);
  const MRESULT r = WinSendMsg(client, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  EXPECT_EQ(LONGFROMMR(r), 0u);
  EXPECT_EQ(pm::core::QueuedMessageCount(), 1u);
  QMSG m{};
  EXPECT_FALSE(WinGetMsg(appState.hab, &m, NULLHANDLE, 0, 0));
  EXPECT_EQ(m.msg, WM_QUIT);
  // The client asks for the end; the windows stay until the teardown.
  EXPECT_TRUE(WinIsWindow(appState.hab, frame));
  EXPECT_TRUE(WinIsWindow(appState.hab, client));
}

TEST_F(MainWndTest, ClientCloseGoesToTheDefaultAndPostsQuit) {
  driver->Pump();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, WM_CLOSE, nullptr, nullptr)), 0u);
  EXPECT_EQ(pm::core::QueuedMessageCount(), 1u);
  EXPECT_FALSE(pm::core::PumpReady());
}

// What the About command showed, and how it ended.
struct AboutRun {
  bool found = false;
  std::string title, line1, line2, line3, button;
  HWND dialog = NULLHANDLE, owner = NULLHANDLE, parent = NULLHANDLE;
  ULONG frameFlags = 1;
  bool parmsOpenedMeanwhile = false;
  MRESULT result = MRFROMLONG(1);
  bool starved = false;
};

// Runs the About command with the user acting from inside the box's loop:
// look at the box, try F6 on the main window, then press "~Thanks!" by
// `press`.
AboutRun RunAbout(HeadlessDriver& driver, HWND frame, HWND client,
                  const std::function<void(HeadlessDriver&, HWND)>& press) {
  AboutRun seen;
  driver.onIdle = [&](HeadlessDriver& d) {
    if (seen.dialog) return false;  // once only: never loop on a box that stays up
    for (HWND h : pm::core::TopLevelWindows()) {
      pm::WindowView v;
      if (pm::core::QueryWindow(h, &v) && v.kind == pm::WindowKind::Dialog && v.id == IDD_ABOUT)
        seen.dialog = h;
    }
    if (!seen.dialog) return false;
    seen.found = true;
    pm::WindowView v;
    pm::core::QueryWindow(seen.dialog, &v);
    seen.title = std::string(v.text);
    seen.owner = v.owner;
    seen.parent = v.parent;
    seen.frameFlags = v.frameFlags;
    auto text = [&](USHORT id) {
      pm::WindowView item;
      return pm::core::QueryWindow(WinWindowFromID(seen.dialog, id), &item) ? std::string(item.text)
                                                                            : "<none>";
    };
    seen.line1 = text(IDC_ABOUT_TITLE);
    seen.line2 = text(IDC_ABOUT_COPYRIGHT);
    seen.line3 = text(IDC_ABOUT_CREDIT);
    seen.button = text(IDC_ABOUT_THANKS);
    // The main window takes no input while the box is up.
    d.PressKey(frame, VK_F6);
    seen.parmsOpenedMeanwhile = appState.hwndParmsDlg != NULLHANDLE;
    press(d, WinWindowFromID(seen.dialog, IDC_ABOUT_THANKS));
    return true;
  };
  seen.result = WinSendMsg(client, WM_COMMAND, MPFROMSHORT(IDM_ABOUT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  driver.onIdle = nullptr;
  seen.starved = driver.starved;
  return seen;
}

TEST_F(MainWndTest, AboutRunsModallyUntilThanksDismissesIt) {
  driver->Pump();
  // The click as a screen driver reports it: the box's own loop takes it.
  const AboutRun seen = RunAbout(*driver, frame, client,
                                 [](HeadlessDriver&, HWND thanks) { pm::core::InputButtonClicked(thanks); });

  EXPECT_EQ(LONGFROMMR(seen.result), 0u);
  ASSERT_TRUE(seen.found);
  EXPECT_FALSE(seen.starved) << "the box was not dismissed by its button";
  EXPECT_EQ(seen.title, "");
  EXPECT_EQ(seen.frameFlags, 0u);
  EXPECT_EQ(seen.owner, client);
  EXPECT_EQ(seen.parent, HWND_DESKTOP);
  EXPECT_EQ(seen.line1, "Vibrelo");
  EXPECT_NE(seen.line2.find("(C)"), std::string::npos) << seen.line2;
  EXPECT_FALSE(seen.line3.empty());
  EXPECT_NE(seen.line3, "<none>");
  EXPECT_EQ(seen.button, "~Thanks!");
  EXPECT_FALSE(seen.parmsOpenedMeanwhile);
  // Gone once the command returns, and the run goes on.
  EXPECT_FALSE(WinIsWindow(appState.hab, seen.dialog));
  EXPECT_EQ(pm::core::QueuedMessageCount(), 0u);
  EXPECT_TRUE(pm::core::PumpReady());
}

// A click made while the box's own loop waits is delivered by that loop,
// which then returns from the About command.
TEST_F(MainWndTest, AboutThanksClickedThroughTheDriverFromIdleReturns) {
  driver->Pump();
  const AboutRun seen =
      RunAbout(*driver, frame, client, [](HeadlessDriver& d, HWND thanks) { d.Click(thanks); });
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(LONGFROMMR(seen.result), 0u);
  EXPECT_FALSE(seen.starved) << "the box's loop never saw its dismissal";
  EXPECT_FALSE(WinIsWindow(appState.hab, seen.dialog));
  EXPECT_TRUE(pm::core::PumpReady()) << "the run must go on after the About box";
}

TEST_F(MainWndTest, ParmsAndAnimateLoadANewDialogEachTime) {
  driver->Pump();
  using DialogSlot = HWND AppState::*;
  struct Kind {
    USHORT command;
    DialogSlot field;
    USHORT templateId;
  };
  for (const Kind& k : {Kind{IDM_PARMS, &AppState::hwndParmsDlg, IDD_PARMS},
                        Kind{IDM_ANIMATE, &AppState::hwndAnimDlg, IDD_ANIMATE}}) {
    SCOPED_TRACE(k.templateId);
    std::vector<HWND> loaded;
    for (int i = 0; i < 2; ++i) {
      const MRESULT r =
          WinSendMsg(client, WM_COMMAND, MPFROMSHORT(k.command), MPFROM2SHORT(CMDSRC_MENU, FALSE));
      EXPECT_EQ(LONGFROMMR(r), 0u);
      const HWND h = appState.*(k.field);
      pm::WindowView v;
      ASSERT_TRUE(pm::core::QueryWindow(h, &v));
      EXPECT_EQ(v.kind, pm::WindowKind::Dialog);
      EXPECT_EQ(v.id, k.templateId);
      EXPECT_EQ(v.parent, HWND_DESKTOP);
      EXPECT_EQ(v.owner, client);
      EXPECT_TRUE(WinIsWindowVisible(h));
      for (HWND old : loaded) EXPECT_NE(h, old);
      loaded.push_back(h);
      driver->Pump();
    }
    for (HWND h : loaded) EXPECT_TRUE(WinIsWindowVisible(h)) << "the earlier one stays";
  }
}

// The client owns the model in its window words: a stray WM_CREATE keeps
// it as it is, and a stray WM_DESTROY takes it only until the client needs
// it again (its next paint makes it anew, at the defaults).
TEST_F(MainWndTest, TheModelLivesInTheClientsWindowWords) {
  const AxesModel* model = ClientAxes();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(WinQueryWindowPtr(client, QWL_USER), model);
  ChangeX([](AxisParams& a) { a.period = 4.0; });
  WinSendMsg(client, WM_CREATE, nullptr, nullptr);
  EXPECT_EQ(ClientAxes(), model);
  EXPECT_EQ(Axes().x.period, 4.0);
  EXPECT_EQ(Axes().termsX.period, 4.0);

  WinSendMsg(client, WM_DESTROY, nullptr, nullptr);
  EXPECT_EQ(ClientAxes(), nullptr);
  PaintAt(640, 480);
  ASSERT_NE(ClientAxes(), nullptr);
  EXPECT_EQ(Axes().x.period, 2.5);
}

TEST_F(MainWndTest, ExitClosesOnlyTheNewestParmsDialog) {
  driver->Pump();
  driver->PressKey(frame, VK_F6);
  const HWND first = appState.hwndParmsDlg;
  driver->PressKey(frame, VK_F6);
  const HWND second = appState.hwndParmsDlg;
  ASSERT_NE(first, NULLHANDLE);
  ASSERT_NE(second, first);
  ASSERT_TRUE(WinIsWindowVisible(first));
  ASSERT_TRUE(WinIsWindowVisible(second));

  const AxisParams before = Axes().x;
  WinSendMsg(client, WM_COMMAND, MPFROMSHORT(IDM_EXIT), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
  EXPECT_FALSE(WinIsWindowVisible(second));
  EXPECT_TRUE(WinIsWindowVisible(first));
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(first, &v));
  EXPECT_FALSE(v.dismissed);
  EXPECT_EQ(appState.hwndParmsDlg, second) << "the field keeps naming it";
  EXPECT_EQ(std::memcmp(&Axes().x, &before, sizeof before), 0);
  EXPECT_FALSE(pm::core::PumpReady()) << "the run ends";
}

TEST_F(MainWndTest, ExitStopsARunningAnimationAndLeavesItsDialogOpen) {
  driver->Pump();
  driver->PressKey(frame, VK_F5);
  const HWND anim = appState.hwndAnimDlg;
  ASSERT_NE(anim, NULLHANDLE);
  driver->Click(WinWindowFromID(anim, IDC_ANIM_PLAY));
  ASSERT_EQ(pm::core::ActiveTimerCount(), 1u);
  driver->AdvanceTime(200);

  driver->PressKey(frame, VK_F3);
  EXPECT_EQ(pm::core::ActiveTimerCount(), 0u);
  EXPECT_TRUE(WinIsWindowVisible(anim));
  EXPECT_FALSE(pm::core::PumpReady());
}

TEST_F(MainWndTest, MenuAndKeysReachTheClient) {
  driver->Pump();
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(frame, &v));
  ASSERT_NE(v.menu, nullptr);
  const MENUDEF& menu = *v.menu;
  EXPECT_EQ(menu.id, ID_MAINWND);
  ASSERT_EQ(menu.count, 3u);
  EXPECT_STREQ(menu.items[0].text, "~File");
  EXPECT_EQ(menu.items[0].style, MIS_SUBMENU | MIS_TEXT);
  EXPECT_EQ(menu.items[0].id, IDM_FILE);
  ASSERT_EQ(menu.items[0].submenuCount, 3u);
  const MENUITEMDEF* file = menu.items[0].submenu;
  EXPECT_STREQ(file[0].text, "E~xit\tF3");
  EXPECT_EQ(file[0].style, MIS_TEXT);
  EXPECT_EQ(file[0].id, IDM_EXIT);
  EXPECT_EQ(file[1].text, nullptr);
  EXPECT_EQ(file[1].style, MIS_SEPARATOR);
  EXPECT_EQ(file[1].attribute, MIA_DISABLED);
  EXPECT_EQ(file[1].id, 0xFFFF);
  EXPECT_STREQ(file[2].text, "A~bout");
  EXPECT_EQ(file[2].id, IDM_ABOUT);
  EXPECT_STREQ(menu.items[1].text, "F5=~Animate");
  EXPECT_EQ(menu.items[1].style, MIS_TEXT);
  EXPECT_EQ(menu.items[1].id, IDM_ANIMATE);
  EXPECT_STREQ(menu.items[2].text, "F6=~Parms");
  EXPECT_EQ(menu.items[2].style, MIS_TEXT);
  EXPECT_EQ(menu.items[2].id, IDM_PARMS);

  // The action-bar commands and the keys open dialogs; shifted keys do not.
  driver->ChooseMenu(frame, IDM_PARMS);
  EXPECT_NE(appState.hwndParmsDlg, NULLHANDLE);
  driver->ChooseMenu(frame, IDM_ANIMATE);
  EXPECT_NE(appState.hwndAnimDlg, NULLHANDLE);
  const HWND parms = appState.hwndParmsDlg, anim = appState.hwndAnimDlg;
  driver->PressKey(frame, VK_F6, KC_SHIFT);
  driver->PressKey(frame, VK_F5, KC_CTRL);
  EXPECT_EQ(appState.hwndParmsDlg, parms);
  EXPECT_EQ(appState.hwndAnimDlg, anim);
  driver->PressKey(frame, VK_F6);
  driver->PressKey(frame, VK_F5);
  EXPECT_NE(appState.hwndParmsDlg, parms);
  EXPECT_NE(appState.hwndAnimDlg, anim);
  EXPECT_TRUE(pm::core::PumpReady());
  driver->ChooseMenu(frame, IDM_EXIT);
  EXPECT_FALSE(pm::core::PumpReady());
}

TEST_F(MainWndTest, MainWindowKeysWorkInTheModelessDialogsButNotInTheAboutBox) {
  driver->Pump();
  driver->PressKey(frame, VK_F5);
  const HWND anim = appState.hwndAnimDlg;
  driver->PressKey(anim, VK_F6);  // the focus is on the dialog's play button
  const HWND parms = appState.hwndParmsDlg;
  ASSERT_NE(parms, NULLHANDLE);
  driver->PressKey(parms, VK_F5);
  EXPECT_NE(appState.hwndAnimDlg, anim);

  // In the modal About box F3 is its own: the box stays and the run goes on.
  bool pressed = false;
  driver->onIdle = [&](HeadlessDriver& d) {
    for (HWND h : pm::core::TopLevelWindows()) {
      pm::WindowView v;
      if (!pm::core::QueryWindow(h, &v) || v.id != IDD_ABOUT) continue;
      if (!pressed) {
        d.PressKey(h, VK_F3);
        pressed = true;
      } else {
        d.Click(WinWindowFromID(h, IDC_ABOUT_THANKS));
      }
      return true;
    }
    return false;
  };
  driver->ChooseMenu(frame, IDM_ABOUT);
  driver->onIdle = nullptr;
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(pm::core::PumpReady());

  driver->PressKey(parms, VK_F3);
  EXPECT_FALSE(pm::core::PumpReady());
}

// What the user typed while the program was busy is routed when the loop
// takes it: to the window that has the focus then.
TEST_F(MainWndTest, TypeAheadMeetsTheWindowsItOpened) {
  driver->Pump();
  const auto aboutBoxes = [] {
    int n = 0;
    for (HWND h : pm::core::TopLevelWindows()) {
      pm::WindowView v;
      if (pm::core::QueryWindow(h, &v) && v.id == IDD_ABOUT) ++n;
    }
    return n;
  };
  int mostBoxes = 0;
  driver->onIdle = [&](HeadlessDriver&) {
    mostBoxes = std::max(mostBoxes, aboutBoxes());
    return false;
  };

  // Alt+F, B twice (the menu bar reports the command), then Esc and F6, all
  // at the main window: one box opens, takes the second About and the Esc,
  // and F6 then opens the parameters dialog.
  pm::core::InputMenuCommand(frame, IDM_ABOUT);
  pm::core::InputMenuCommand(frame, IDM_ABOUT);
  for (USHORT vk : {VK_ESC, VK_F6}) {
    pm::core::InputVirtualKey(frame, vk, 0, 0);
    pm::core::InputVirtualKey(frame, vk, 0, KC_KEYUP);
  }
  driver->Pump();
  EXPECT_FALSE(driver->starved) << "a box stayed up";
  EXPECT_LE(mostBoxes, 1);
  EXPECT_EQ(aboutBoxes(), 0);
  const HWND parms = appState.hwndParmsDlg;
  ASSERT_NE(parms, NULLHANDLE);
  EXPECT_TRUE(WinIsWindowVisible(parms));

  // F5 then Tab at the main window: the Tab moves the focus in the dialog
  // that F5 opened, from its first button to the next.
  pm::core::InputVirtualKey(frame, VK_F5, 0, 0);
  pm::core::InputVirtualKey(frame, VK_TAB, 0, 0);
  driver->Pump();
  const HWND anim = appState.hwndAnimDlg;
  ASSERT_NE(anim, NULLHANDLE);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(focus, &v));
  EXPECT_EQ(v.parent, anim);
  EXPECT_NE(focus, WinWindowFromID(anim, IDC_ANIM_PLAY));
  driver->onIdle = nullptr;
  EXPECT_TRUE(pm::core::PumpReady());
}

TEST_F(MainWndTest, EveryResizeRepaintsTheWholeClientForItsSize) {
  driver->Pump();
  struct Size {
    LONG cx, cy;
    std::map<LONG, LONG> curve;  // column -> y of both curves
  };
  // 800 x 600: t = 1.25 s at column 100, 300 - 300 e^-0.5 = 118.04. At the
  // zero crossings of columns 150, 250 and 550 (t = 1.875, 3.125, 6.875 s)
  // the time summed column by column lies just off the crossing (1.8749999
  // 999999953, 3.1250000000000107, 6.875000000000064), which puts the curve
  // a hair below, below and above the zero line: 299, 299 and 300, where a
  // time counted as x times 0.0125 would give 300, 300 and 299.
  const Size sizes[] = {{500, 300, {{0, 300}, {499, 152}}},
                        {800, 600, {{0, 600}, {100, 118}, {150, 299}, {250, 299}, {550, 300}, {799, 305}}},
                        {640, 480, {{0, 480}, {80, 94}, {639, 244}}},
                        {3, 2, {{0, 2}}},
                        {640, 480, {{0, 480}, {80, 94}, {639, 244}}}};
  for (const Size& size : sizes) {
    const LONG cx = size.cx, cy = size.cy;
    SCOPED_TRACE(std::to_string(cx) + "x" + std::to_string(cy));
    const int paints = driver->paintsEnded;
    const Trace trace = PaintAt(cx, cy);
    EXPECT_EQ(driver->paintsEnded, paints + 1);
    const PlotRead plot = ReadPlot(trace, cx, cy);
    ASSERT_EQ(plot.fault, "");
    for (const auto& [x, y] : size.curve)
      EXPECT_EQ(plot.ys.at(static_cast<std::size_t>(x)), y) << "column " << x;
    if (cx == 640) {
      EXPECT_EQ(Diff(Strs(trace), GoldenPaint640x480()), "");
    }
    const pm::Surface& s = ClientSurface();
    EXPECT_EQ(s.cx, cx);
    EXPECT_EQ(s.cy, cy);
    // The erase left no trace of an earlier, larger picture: the top right
    // corner is background or grid, never curve.
    EXPECT_NE(s.At(cx - 1, cy - 1), pm::core::ColorToRgb(CLR_DARKBLUE, 0xFFFFFF));
  }
}

// A client too large for memory is left blank and the program runs on: the
// plot is drawn for the window's size onto an empty surface, nothing is
// shown of it, and the next size that fits shows the plot again.
TEST_F(MainWndTest, ClientTooLargeForMemoryStaysBlankAndTheProgramRunsOn) {
  driver->Pump();
  const std::vector<std::uint32_t> first = ClientSurface().pixels;
  pm::core::SetSurfaceLimitForTests(1000 * 1000);
  const int paints = driver->paintsEnded;
  const Trace trace = PaintAt(20000, 20000);
  // Drawn all the same, for its size: 2,000 pixels a second.
  const PlotRead plot = ReadPlot(trace, 20000, 20000);
  ASSERT_EQ(plot.fault, "");
  EXPECT_EQ(plot.grid, Every(2000, 20000));
  EXPECT_EQ(plot.ys.at(0), 20000);
  EXPECT_EQ(plot.ys.at(2000), 4576);   // t = 1 s: 10000 (1 + e^-0.4 cos(0.8 pi)) = 4576.96
  EXPECT_EQ(plot.ys.at(4000), 11388);  // t = 2 s: 10000 (1 + e^-0.8 cos(1.6 pi)) = 11388.5
  EXPECT_EQ(ClientSurface().cx, 0);
  EXPECT_EQ(ClientSurface().cy, 0);
  EXPECT_EQ(driver->paintsEnded, paints);

  driver->PressKey(frame, VK_F6);
  EXPECT_NE(appState.hwndParmsDlg, NULLHANDLE) << "the program no longer answers";

  PaintAt(640, 480);
  EXPECT_EQ(driver->paintsEnded, paints + 1);
  EXPECT_EQ(ClientSurface().pixels, first);
}

}  // namespace
