// SPDX-License-Identifier: MIT
// The core's handle table and window records: dead handles, reused slots,
// a window's rectangle and its children.
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

// ================================================================ handles

TEST_F(CoreHandles, DeadHandlesAnswerZeroAndReachNoProcedure) {
  // The probe that stays up serves twice: its handle is the base of the wrong-generation case
  // below, and at the end its echo of 7 shows that the zeros before came from dead handles and not
  // from a message that gets no answer at all.
  const HWND alive = Probe();
  const HWND destroyed = Probe();
  ASSERT_TRUE(WinDestroyWindow(destroyed));
  const HWND dismissed = LoadProbeDialog();
  ASSERT_NE(dismissed, NULLHANDLE);
  ASSERT_TRUE(WinDismissDlg(dismissed, DID_OK));

  const struct {
    const char* name;
    HWND hwnd;
  } cases[] = {
      {"null handle", NULLHANDLE},
      {"the desktop", HWND_DESKTOP},
      {"never issued", 0x7FFF0000u | 0xFFF0u},
      {"a live slot with a generation it never had", alive + 0x00100000u},
      {"a destroyed window", destroyed},
      {"a dismissed dialog", dismissed},
  };
  ULONG msg = WM_USER + 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh number for each case, WM_USER + 11 to WM_USER + 16, so that CountToAnyone cannot be
    // misled by what an earlier case logged.
    ++msg;
    EXPECT_EQ(LONGFROMMR(WinSendMsg(c.hwnd, msg, MPFROMLONG(7), MPFROMLONG(8))), 0u);
    // A live probe would answer 7 here, so a zero means that no procedure ran. The send above
    // proves less by its result, which is why the log is searched for its number as well.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(c.hwnd, kEcho, MPFROMLONG(7), nullptr)), 0u);
    WinPostMsg(c.hwnd, msg, MPFROMLONG(7), nullptr);
    driver_->Pump();
    EXPECT_EQ(CountToAnyone(msg), 0) << "a procedure ran";
  }
  EXPECT_EQ(Count(dismissed, kEcho), 0);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(alive, kEcho, MPFROMLONG(7), nullptr)), 7u);
}

TEST_F(CoreHandles, ReusedSlotGetsNewGenerationSoOldHandlesStayDead) {
  std::vector<HWND> old;
  std::set<HWND> issued;
  std::set<ULONG> slots;
  for (int i = 0; i < 500; ++i) {
    const HWND h = Probe();
    ASSERT_NE(h, NULLHANDLE);
    EXPECT_TRUE(issued.insert(h).second) << "handle " << h << " issued twice";
    // The low 16 bits of a handle are its slot and the bits above are its generation, so
    // 0x00030005 would be slot 5. Counting the distinct slots against the 500 handles shows
    // whether slots came round again.
    slots.insert(h & 0xFFFFu);
    ASSERT_TRUE(WinDestroyWindow(h));
    old.push_back(h);
  }
  // Without reuse the rest of the test would prove nothing.
  ASSERT_LT(slots.size(), old.size()) << "no slot was ever reused";

  const HWND live = Probe();
  // Creating and destroying the windows has filled the log; it has to be empty here for the later
  // check that the old handles reached nobody.
  Rec().log.clear();
  for (HWND h : old) {
    EXPECT_FALSE(WinIsWindow(hab_, h));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(h, kEcho, MPFROMLONG(5), nullptr)), 0u);
    EXPECT_FALSE(WinPostMsg(h, kEcho, MPFROMLONG(5), nullptr));
  }
  EXPECT_TRUE(Rec().log.empty());
  EXPECT_EQ(LONGFROMMR(WinSendMsg(live, kEcho, MPFROMLONG(5), nullptr)), 5u);
  EXPECT_EQ(pm::core::LiveWindowCount(), 1u);
}

// A freed slot rests until 64 slots are free, oldest freed first, so that a
// handle kept after its window went is not at once reissued with only its
// generation changed.
TEST_F(CoreHandles, FreedSlotRestsUntilSixtyFourAreFree) {
  const auto slotOf = [](HWND h) { return h & 0xFFFFu; };
  const struct {
    const char* name;
    int freed;        // windows destroyed, in creation order
    int reusedSlots;  // of the next 70 windows, how many take a freed slot
  } cases[] = {
      {"one freed", 1, 0},
      {"sixty-four freed", 64, 0},
      {"sixty-five freed", 65, 1},
      {"a hundred freed", 100, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a table in which nothing was freed before, or the slots left by the last
    // case would add to its count. The probe class is registered again after the reset, before a
    // window is made.
    pm::core::ResetWindowSystem();
    WinRegisterClass(hab_, kProbeClass, ProbeWndProc, 0, 0);
    std::vector<HWND> gone;
    for (int i = 0; i < c.freed; ++i) gone.push_back(Probe());
    for (HWND h : gone) ASSERT_TRUE(WinDestroyWindow(h));

    std::vector<ULONG> reused;
    std::set<ULONG> freedSlots;
    for (HWND h : gone) freedSlots.insert(slotOf(h));
    // The new windows stay alive, so nothing is freed during this loop. With 100 free slots the
    // first 36 windows take the oldest ones and leave 64 resting; the other 34 get slots that were
    // not among the freed. With 65 it is one window and then 69.
    for (int i = 0; i < 70; ++i) {
      const HWND h = Probe();
      ASSERT_NE(h, NULLHANDLE);
      if (freedSlots.count(slotOf(h))) reused.push_back(slotOf(h));
    }
    ASSERT_EQ(static_cast<int>(reused.size()), c.reusedSlots);
    // The slots come back in the order their windows went.
    for (std::size_t i = 0; i < reused.size(); ++i) EXPECT_EQ(reused[i], slotOf(gone[i])) << i;
  }
}

// A window's word QWL_USER: null at creation, what the program put there
// until the window goes (its WM_DESTROY still reads it), and gone with the
// handle: a dead handle or another index sets nothing and reads null.
TEST_F(CoreHandles, WindowWordHoldsThePointerUntilTheWindowGoes) {
  int a = 0, b = 0;
  const HWND one = Probe();
  const HWND two = Probe();
  EXPECT_EQ(WinQueryWindowPtr(one, QWL_USER), nullptr);
  EXPECT_TRUE(WinSetWindowPtr(one, QWL_USER, &a));
  EXPECT_TRUE(WinSetWindowPtr(two, QWL_USER, &b));
  EXPECT_EQ(WinQueryWindowPtr(one, QWL_USER), &a);
  EXPECT_EQ(WinQueryWindowPtr(two, QWL_USER), &b) << "each window has its own";
  EXPECT_FALSE(WinSetWindowPtr(one, 4, &b));
  EXPECT_EQ(WinQueryWindowPtr(one, 4), nullptr);
  EXPECT_EQ(WinQueryWindowPtr(one, QWL_USER), &a);
  EXPECT_FALSE(WinSetWindowPtr(NULLHANDLE, QWL_USER, &a));
  EXPECT_EQ(WinQueryWindowPtr(HWND_DESKTOP, QWL_USER), nullptr);

  PVOID atDestroy = nullptr;
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (hwnd == one && msg == WM_DESTROY) atDestroy = WinQueryWindowPtr(hwnd, QWL_USER);
    return std::nullopt;
  };
  ASSERT_TRUE(WinDestroyWindow(one));
  Rec().hook = nullptr;
  EXPECT_EQ(atDestroy, &a);
  EXPECT_EQ(WinQueryWindowPtr(one, QWL_USER), nullptr);
  EXPECT_FALSE(WinSetWindowPtr(one, QWL_USER, &b));

  // A slot issued again starts with an empty word.
  for (int i = 0; i < 200; ++i) {
    const HWND h = Probe();
    ASSERT_NE(h, NULLHANDLE);
    EXPECT_EQ(WinQueryWindowPtr(h, QWL_USER), nullptr);
    WinSetWindowPtr(h, QWL_USER, &a);
    ASSERT_TRUE(WinDestroyWindow(h));
  }
}

TEST_F(CoreHandles, RectangleIsKnownAlreadyDuringCreate) {
  const HWND top = WinCreateWindow(HWND_DESKTOP, kProbeClass, "", 0, 30, 40, 120, 90, NULLHANDLE, NULLHANDLE,
                                   0, nullptr, nullptr);
  const HWND child =
      WinCreateWindow(top, kProbeClass, "", WS_VISIBLE, 5, 6, 33, 22, top, NULLHANDLE, 3, nullptr, nullptr);
  const struct {
    const char* name;
    HWND hwnd;
    RECTL want;
  } cases[] = {
      {"top-level window", top, {0, 0, 120, 90}},
      {"child window", child, {0, 0, 33, 22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The entry has to be there before operator[] is used below, which would otherwise add an
    // empty rectangle for the handle.
    ASSERT_EQ(Rec().createRects.count(c.hwnd), 1u);
    EXPECT_EQ(Str(Rec().createRects[c.hwnd]), Str(c.want));
  }

  // A standard window's client: in WM_CREATE already the size it has after.
  HWND client = NULLHANDLE;
  StdWindow(FCF_TITLEBAR | FCF_SIZEBORDER, &client);
  ASSERT_EQ(Rec().createRects.count(client), 1u);
  RECTL after{};
  ASSERT_TRUE(WinQueryWindowRect(client, &after));
  EXPECT_EQ(after.xLeft, 0);
  EXPECT_EQ(after.yBottom, 0);
  EXPECT_GT(after.xRight, 0);
  EXPECT_GT(after.yTop, 0);
  EXPECT_EQ(Str(Rec().createRects[client]), Str(after));
}

TEST_F(CoreHandles, WindowFromIdFindsDirectChildrenOnly) {
  const HWND parent = Probe();
  const HWND child = Probe(parent, 0, 5);
  const HWND grandchild = Probe(child, 0, 6);
  HWND client = NULLHANDLE;
  const HWND frame = StdWindow(FCF_TITLEBAR, &client);
  const HWND gone = Probe();
  // This child carries the id that is asked for later, so the destroyed parent is refused for
  // being dead and not for lack of a match.
  Probe(gone, 0, 5);
  ASSERT_TRUE(WinDestroyWindow(gone));

  const struct {
    const char* name;
    HWND parent;
    ULONG id;
    HWND want;
  } cases[] = {
      {"child", parent, 5, child},
      {"grandchild, from its parent", child, 6, grandchild},
      {"grandchild, from its grandparent", parent, 6, NULLHANDLE},
      {"unknown id", parent, 99, NULLHANDLE},
      {"a frame's client", frame, FID_CLIENT, client},
      {"a destroyed parent", gone, 5, NULLHANDLE},
      {"null parent", NULLHANDLE, 5, NULLHANDLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WinWindowFromID(c.parent, c.id), c.want);
  }
}

// ================================================================ messages

}  // namespace
