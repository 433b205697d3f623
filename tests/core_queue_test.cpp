// SPDX-License-Identifier: MIT
// Sending and posting, the loop, closing, and accelerator keys.
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

TEST_F(CoreMessages, SendRunsTheTargetAtOnceAndPostWaitsForTheLoopInOrder) {
  const HWND a = Probe();
  const HWND b = Probe();
  ULONG reply = 0;
  // While a handles WM_USER + 1, this posts three messages and sends one. The echo answers 42
  // before WinSendMsg returns, so the hook can return 43 to the outer send, with the three posts
  // still waiting.
  Rec().hook = [&](HWND h, ULONG m, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (h != a || m != WM_USER + 1) return std::nullopt;
    WinPostMsg(b, WM_USER + 3, MPFROMLONG(1), nullptr);
    WinPostMsg(a, WM_USER + 3, MPFROMLONG(2), nullptr);
    WinPostMsg(b, WM_USER + 3, MPFROMLONG(3), nullptr);
    reply = LONGFROMMR(WinSendMsg(b, kEcho, MPFROMLONG(42), nullptr));
    return MRFROMLONG(reply + 1);
  };

  Rec().log.clear();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(a, WM_USER + 1, nullptr, nullptr)), 43u);
  EXPECT_EQ(reply, 42u);
  ASSERT_EQ(Rec().log.size(), 2u);
  EXPECT_EQ(Rec().log[0].hwnd, a);
  EXPECT_EQ(Rec().log[0].depth, 1);
  EXPECT_EQ(Rec().log[1].hwnd, b);
  EXPECT_EQ(Rec().log[1].msg, kEcho);
  EXPECT_EQ(Rec().log[1].depth, 2) << "the sent message did not run inside the sender";
  EXPECT_EQ(pm::core::QueuedMessageCount(), 3u);
  EXPECT_EQ(CountToAnyone(WM_USER + 3), 0) << "a posted message ran before the loop";

  Rec().log.clear();
  driver_->Pump();
  // The order is that of the posts across both windows; a queue kept per window would give b, b, a
  // or a, b, b.
  const std::vector<std::pair<HWND, ULONG>> want = {{b, 1}, {a, 2}, {b, 3}};
  std::vector<std::pair<HWND, ULONG>> got;
  for (const Msg& m : Rec().log) {
    if (m.msg != WM_USER + 3) continue;
    got.emplace_back(m.hwnd, m.mp1);
    EXPECT_EQ(m.depth, 1);
  }
  EXPECT_EQ(got, want);
}

TEST_F(CoreMessages, GetMsgEndsOnQuitWithoutDispatchingIt) {
  const struct {
    const char* name;
    bool toWindow;
  } cases[] = {{"quit for no window", false}, {"quit posted to a window", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().log.clear();
    const HWND w = Probe();
    WinPostMsg(w, WM_USER + 1, nullptr, nullptr);
    // The quit stands between two ordinary messages, so the test sees both that the one before it
    // is dispatched and that the one behind it stays queued.
    WinPostMsg(c.toWindow ? w : NULLHANDLE, WM_QUIT, nullptr, nullptr);
    WinPostMsg(w, WM_USER + 2, nullptr, nullptr);

    QMSG q{};
    int dispatched = 0;
    // The bound of 10 ends the test if the quit fails to stop the loop. WinGetMsg fills q even
    // when it returns FALSE, which is how the quit can be looked at afterwards.
    while (dispatched < 10 && WinGetMsg(hab_, &q, NULLHANDLE, 0, 0)) {
      WinDispatchMsg(hab_, &q);
      ++dispatched;
    }
    EXPECT_EQ(q.msg, WM_QUIT);
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(Count(w, WM_USER + 1), 1);
    EXPECT_EQ(CountToAnyone(WM_QUIT), 0);
    EXPECT_EQ(Count(w, WM_USER + 2), 0);
    EXPECT_EQ(pm::core::QueuedMessageCount(), 1u) << "what came after the quit should still wait";
    RunLoop();  // leaves the queue empty for the next case
  }
}

TEST_F(CoreMessages, CloseReachesTheClientWhoseDefaultEndsTheRun) {
  const struct {
    const char* name;
    bool standardWindow;
    bool byTheUser;
  } cases[] = {
      {"a client-like window, sent", false, false},
      {"a standard frame, sent", true, false},
      {"a standard frame, closed by the user", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().log.clear();
    // The driver sets this when a run ends because nothing is left to do; cleared here, it tells
    // that ending from one by WM_QUIT.
    driver_->starved = false;
    HWND target = NULLHANDLE, hearer = NULLHANDLE;
    if (c.standardWindow) {
      target = StdWindow(FCF_TITLEBAR | FCF_SYSMENU, &hearer);
    } else {
      // With no frame in between, the probe hears WM_CLOSE itself, and its default case hands it
      // to WinDefWindowProc, which is what ends the run.
      target = hearer = Probe();
    }
    if (c.byTheUser)
      pm::core::InputCloseRequest(target);
    else
      WinSendMsg(target, WM_CLOSE, nullptr, nullptr);

    RunLoop();
    EXPECT_EQ(Count(hearer, WM_CLOSE), 1);
    EXPECT_FALSE(driver_->starved) << "the run ended for want of messages, not by WM_QUIT";
    EXPECT_TRUE(WinIsWindow(hab_, target)) << "closing is not destroying";
  }
}

TEST_F(CoreMessages, ClientThatKeepsCloseKeepsTheRunGoing) {
  HWND client = NULLHANDLE;
  const HWND frame = StdWindow(FCF_TITLEBAR | FCF_SYSMENU, &client);
  // Answering WM_CLOSE here keeps it from the default procedure, so no WM_QUIT is posted and the
  // run ends for want of messages.
  Rec().hook = [&](HWND h, ULONG m, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (h == client && m == WM_CLOSE) return MRFROMLONG(0);
    return std::nullopt;
  };
  driver_->starved = false;
  pm::core::InputCloseRequest(frame);
  RunLoop();
  EXPECT_EQ(Count(client, WM_CLOSE), 1);
  EXPECT_TRUE(driver_->starved) << "a WM_QUIT ended the run";
}

TEST_F(CoreMessages, FrameHandsCommandsToItsClient) {
  HWND client = NULLHANDLE;
  const HWND frame = StdWindow(FCF_TITLEBAR | FCF_MENU, &client);
  Rec().hook = [&](HWND h, ULONG m, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    // The client's reply for command 42 is 1042; getting that number back from a send to the frame
    // shows that the frame returns its client's answer and not one of its own.
    if (h == client && m == WM_COMMAND) return MRFROMLONG(1000u + SHORT1FROMMP(mp1));
    return std::nullopt;
  };

  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_COMMAND, MPFROMSHORT(42), MPFROM2SHORT(CMDSRC_OTHER, FALSE))),
            1042u);
  driver_->ChooseMenu(frame, kCmdMenu);

  const auto cmds = Messages(client, WM_COMMAND);
  ASSERT_EQ(cmds.size(), 2u);
  EXPECT_EQ(Lo(cmds[0].mp1), 42u);
  EXPECT_EQ(Lo(cmds[1].mp1), kCmdMenu);
  EXPECT_EQ(Lo(cmds[1].mp2), CMDSRC_MENU);
  pm::WindowView view;
  ASSERT_TRUE(pm::core::QueryWindow(frame, &view));
  // Compared by address: the frame's view points at the resource entry itself, not at a copy.
  EXPECT_EQ(view.menu, &kMenus[0]);
}

// ================================================================ paint

// ================================================================ accelerators

TEST_F(CoreAccelerators, TableKeysBecomeCommandsForTheClient) {
  HWND client = NULLHANDLE;
  const HWND frame = StdWindow(FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE, &client);
  RunLoop();
  const struct {
    const char* name;
    USHORT vk;
    USHORT mods;
    std::optional<USHORT> cmd;
  } cases[] = {
      {"F3", VK_F3, 0, kCmdF3},
      {"F5", VK_F5, 0, kCmdF5},
      {"Shift+F4", VK_F4, KC_SHIFT, kCmdShiftF4},
      {"Shift+F3: an extra modifier", VK_F3, KC_SHIFT, {}},
      {"Ctrl+F5", VK_F5, KC_CTRL, {}},
      {"Alt+F3", VK_F3, KC_ALT, {}},
      {"F4 without its Shift", VK_F4, 0, {}},
      {"F6, not in the table", VK_F6, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().log.clear();
    driver_->PressKey(frame, c.vk, c.mods);
    const auto cmds = Messages(client, WM_COMMAND);
    const auto downs = KeyDowns(client, c.vk);
    // A key takes one of two ways: a match with the table gives the client one WM_COMMAND and no
    // key-down, anything else gives it the key-down and no command. Modifiers must match exactly,
    // so F3 with Shift is not F3.
    if (c.cmd) {
      ASSERT_EQ(cmds.size(), 1u);
      EXPECT_EQ(Lo(cmds[0].mp1), *c.cmd);
      EXPECT_EQ(Lo(cmds[0].mp2), CMDSRC_ACCELERATOR);
      EXPECT_TRUE(downs.empty()) << "the key reached the client as well";
    } else {
      EXPECT_TRUE(cmds.empty());
      ASSERT_EQ(downs.size(), 1u) << "the untranslated key should reach the client";
      EXPECT_EQ(Lo(downs[0].mp1) & (KC_SHIFT | KC_CTRL | KC_ALT), c.mods);
    }
  }
}

TEST_F(CoreAccelerators, OnlyAFrameWithATableTranslatesWhateverHasTheFocus) {
  HWND plainClient = NULLHANDLE;
  const HWND plain = StdWindow(FCF_TITLEBAR | FCF_MENU, &plainClient);
  HWND client = NULLHANDLE;
  const HWND frame = StdWindow(FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE, &client);
  const HWND button = WinCreateWindow(client, WC_BUTTON, "~Go", WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 40, 20,
                                      client, NULLHANDLE, 31, nullptr, nullptr);
  RunLoop();
  Rec().log.clear();

  // This frame has a menu but no accelerator table, so F3 arrives at its client as an ordinary key
  // although the same resources hold an entry for it.
  driver_->PressKey(plain, VK_F3);
  EXPECT_EQ(Count(plainClient, WM_COMMAND), 0);
  EXPECT_EQ(KeyDowns(plainClient, VK_F3).size(), 1u);

  // The key is pressed for the frame while a button inside its client has the focus; the command
  // must still go to the client, not to the button.
  WinSetFocus(HWND_DESKTOP, button);
  driver_->PressKey(frame, VK_F3);
  const auto cmds = Messages(client, WM_COMMAND);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(Lo(cmds[0].mp1), kCmdF3);
  EXPECT_EQ(Count(client, WM_COMMAND), 1);
}

// ================================================================ drawing

}  // namespace
