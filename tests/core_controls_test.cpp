// SPDX-License-Identifier: MIT
// The built-in controls: push buttons, check boxes and scroll bars.
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

// Sends clicks, scrolls and keys to push buttons, check boxes and scroll bars and checks what
// their owner hears. The fixture makes a visible probe window, top_, which is both parent and
// owner of the controls Child creates, so their notifications end up in the recorder's log under
// top_. A test clears that log, acts through driver_ or the pm::core input calls, and then reads
// the log back, along with the control's own state. The focus mark test needs no window and checks
// the computed pixels alone.
class CoreControlsWindow : public CoreControls {
 protected:
  void SetUp() override {
    CoreControls::SetUp();
    top_ = Probe(HWND_DESKTOP, WS_VISIBLE);
  }
  HWND Child(PCSZ cls, PCSZ text, ULONG style, USHORT id) {
    return WinCreateWindow(top_, cls, text, WS_VISIBLE | style, 0, 0, 60, 12, top_, NULLHANDLE, id, nullptr,
                           nullptr);
  }
  void SetBar(HWND bar, SHORT pos, SHORT first, SHORT last) {
    // The casts keep the 16-bit pattern, so -50 travels as 0xFFCE and turns back into -50 when the
    // reader casts to SHORT.
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(static_cast<USHORT>(pos)),
               MPFROM2SHORT(static_cast<USHORT>(first), static_cast<USHORT>(last)));
  }
  static SHORT Pos(HWND bar) {
    // The reply carries the position as an unsigned half. Without the cast a position of -1 would
    // read as 65535.
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr)));
  }
  HWND top_ = NULLHANDLE;
};

TEST_F(CoreControlsWindow, PushButtonClickPostsACommandToItsOwner) {
  const HWND button = Child(WC_BUTTON, "~Go", BS_PUSHBUTTON, 21);
  RunLoop();
  Rec().log.clear();
  // This call only queues the click. The two checks that follow rely on nothing having run yet: no
  // command in the log and one entry waiting.
  pm::core::InputButtonClicked(button);
  EXPECT_EQ(Count(top_, WM_COMMAND), 0) << "the command should come through the queue";
  EXPECT_EQ(pm::core::QueuedMessageCount(), 1u);
  driver_->Pump();
  // This second click needs no Pump of its own, because the driver's Click also runs the queue;
  // the log then holds two commands.
  driver_->Click(button);
  const auto cmds = Messages(top_, WM_COMMAND);
  ASSERT_EQ(cmds.size(), 2u);
  for (const Msg& m : cmds) {
    EXPECT_EQ(Lo(m.mp1), 21u);
    EXPECT_EQ(Lo(m.mp2), CMDSRC_PUSHBUTTON);
  }
}

TEST_F(CoreControlsWindow, CheckBoxClicksNotifyTheOwner) {
  const struct {
    const char* name;
    ULONG style;
    // The check state after the first and the second click: {1, 0} is on and then off again, {0,
    // 0} never changes.
    ULONG checkedAfter[2];
  } cases[] = {
      {"auto check box toggles itself", BS_AUTOCHECKBOX, {1, 0}},
      {"plain check box leaves it to the owner", BS_CHECKBOX, {0, 0}},
  };
  // The box of the first case still exists when the second is made, so they get different ids, 41
  // and 42.
  USHORT id = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().log.clear();
    const HWND box = Child(WC_BUTTON, "~Sync", c.style, ++id);
    for (int click = 0; click < 2; ++click) {
      driver_->Click(box);
      EXPECT_EQ(LONGFROMMR(WinSendMsg(box, BM_QUERYCHECK, nullptr, nullptr)), c.checkedAfter[click]);
    }
    // Both styles notify alike, once for each of the two clicks, whether or not the box changed
    // its own state.
    const auto notes = Messages(top_, WM_CONTROL);
    ASSERT_EQ(notes.size(), 2u);
    for (const Msg& m : notes) {
      EXPECT_EQ(Lo(m.mp1), id);
      EXPECT_EQ(Hi(m.mp1), BN_CLICKED);
      EXPECT_EQ(m.mp2, box);
    }
    EXPECT_EQ(Count(top_, WM_COMMAND), 0);
  }
}

TEST_F(CoreControlsWindow, UserScrollOnlyReportsAndTheBarStaysPut) {
  const HWND bar = Child(WC_SCROLLBAR, "", SBS_HORZ, 24);
  SetBar(bar, 5, -50, 50);
  // Only the two slider commands carry a position here; the others are expected to report 0.
  const struct {
    USHORT cmd;
    SHORT pos;
  } cases[] = {
      {SB_LINELEFT, 0},     {SB_LINERIGHT, 0},        {SB_PAGELEFT, 0},  {SB_PAGERIGHT, 0},
      {SB_SLIDERTRACK, 37}, {SB_SLIDERPOSITION, -20}, {SB_ENDSCROLL, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.cmd));
    Rec().log.clear();
    driver_->Scroll(bar, c.cmd, c.pos);
    const auto reports = Messages(top_, WM_HSCROLL);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(Lo(reports[0].mp1), 24u);
    // The position is the low half of mp2 and the command the high half. -20 arrives as 0xFFEC,
    // hence the cast before comparing.
    EXPECT_EQ(static_cast<SHORT>(Lo(reports[0].mp2)), c.pos);
    EXPECT_EQ(Hi(reports[0].mp2), c.cmd);
    // Even after tracking to 37 the bar still says 5: moving it is the owner's job, done with
    // SBM_SETSCROLLBAR.
    EXPECT_EQ(Pos(bar), 5);
  }
}

TEST_F(CoreControlsWindow, SetScrollBarClampsThePositionIntoTheRange) {
  const HWND bar = Child(WC_SCROLLBAR, "", SBS_HORZ, 24);
  // The limits are inclusive and compared as signed values. For 0 to 100, 200 becomes 100 and -1
  // becomes 0; taken as unsigned, -1 would be 65535 and end up at 100 instead.
  const struct {
    const char* name;
    SHORT first, last, pos, want;
  } cases[] = {
      {"below", 0, 100, -5, 0},
      {"inside", 0, 100, 50, 50},
      {"at the upper end", 0, 100, 100, 100},
      {"above", 0, 100, 200, 100},
      {"0xFFFF is -1, below", 0, 100, -1, 0},
      {"negative range, inside", -100, -10, -50, -50},
      {"negative range, above", -100, -10, 0, -10},
      {"negative range, most negative", -100, -10, SHRT_MIN, -100},
      {"whole 16-bit range", SHRT_MIN, SHRT_MAX, SHRT_MAX, SHRT_MAX},
  };
  // One bar serves for the whole table, so a case also shows that the previous range and position
  // are fully replaced.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetBar(bar, c.pos, c.first, c.last);
    EXPECT_EQ(Pos(bar), c.want);
    // The range comes back packed, first in the low half and last in the high half, and is not
    // altered by the clamping.
    const ULONG range = LONGFROMMR(WinSendMsg(bar, SBM_QUERYRANGE, nullptr, nullptr));
    EXPECT_EQ(static_cast<SHORT>(Lo(range)), c.first);
    EXPECT_EQ(static_cast<SHORT>(Hi(range)), c.last);
  }
}

TEST_F(CoreControlsWindow, FocusedBarReportsKeysAsScrollCommands) {
  const HWND bar = Child(WC_SCROLLBAR, "", SBS_HORZ | WS_TABSTOP, 24);
  SetBar(bar, 5, -50, 50);
  // The keys below are pressed on top_ and reach the bar only because it has the focus.
  WinSetFocus(HWND_DESKTOP, bar);
  const struct {
    const char* name;
    USHORT vk;
    USHORT cmd;
    // Set only for Home and End, which must name an end of the range, -50 or 50; for the other
    // keys the position is not checked.
    std::optional<SHORT> pos;
  } cases[] = {
      {"Left", VK_LEFT, SB_LINELEFT, {}},        {"Right", VK_RIGHT, SB_LINERIGHT, {}},
      {"Page Up", VK_PAGEUP, SB_PAGELEFT, {}},   {"Page Down", VK_PAGEDOWN, SB_PAGERIGHT, {}},
      {"Home", VK_HOME, SB_SLIDERPOSITION, -50}, {"End", VK_END, SB_SLIDERPOSITION, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().log.clear();
    driver_->PressKey(top_, c.vk);
    const auto reports = Messages(top_, WM_HSCROLL);
    ASSERT_EQ(reports.size(), 2u) << "one for the press, one for the release";
    EXPECT_EQ(Lo(reports[0].mp1), 24u);
    EXPECT_EQ(Hi(reports[0].mp2), c.cmd);
    if (c.pos) {
      EXPECT_EQ(static_cast<SHORT>(Lo(reports[0].mp2)), *c.pos);
    }
    EXPECT_EQ(Lo(reports[1].mp1), 24u);
    EXPECT_EQ(Hi(reports[1].mp2), SB_ENDSCROLL);
    EXPECT_EQ(Pos(bar), 5);
  }
}

// The focus mark: steady dots on an outline two pixels inside the thumb,
// every other one, and nothing on a thumb too small to hold an outline.
TEST(FocusMark, DotsEveryOtherPixelOfAnInsetOutline) {
  const struct {
    // The inset takes two pixels from each side. A 16 x 9 thumb leaves an outline of 12 x 5, which
    // has 2 * (12 + 5) - 4 = 30 pixels and so 15 dots. With a side of 6 only two pixels remain,
    // and no dots are expected.
    LONG cx, cy;
    std::size_t dots;  // half the outline's pixels, rounded up
  } cases[] = {{16, 9, 15}, {17, 10, 17}, {7, 7, 4}, {6, 20, 0}, {30, 6, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cx << " x " << c.cy);
    const std::vector<POINTL> dots = pm::core::FocusMarkPixels(c.cx, c.cy);
    EXPECT_EQ(dots.size(), c.dots);
    if (dots.empty()) continue;
    EXPECT_EQ(dots.front().x, 2);
    EXPECT_EQ(dots.front().y, 2);
    // The last column and row of the outline: for a width of 16 the columns run from 2 to 13.
    const LONG right = c.cx - 3, bottom = c.cy - 3;
    for (std::size_t i = 0; i < dots.size(); ++i) {
      const POINTL& p = dots[i];
      const bool onEdge = ((p.x == 2 || p.x == right) && p.y >= 2 && p.y <= bottom) ||
                          ((p.y == 2 || p.y == bottom) && p.x >= 2 && p.x <= right);
      EXPECT_TRUE(onEdge) << "dot " << i << " at " << p.x << ", " << p.y;
      // Compares the dot with those before it. A squared distance of 0 is a repeat and 1 a direct
      // neighbour; a diagonal neighbour gives 2, which is allowed and can occur round a corner.
      for (std::size_t j = 0; j < i; ++j) {
        const LONG dx = dots[j].x - p.x, dy = dots[j].y - p.y;
        EXPECT_FALSE(dx == 0 && dy == 0) << "dot " << i << " twice";
        EXPECT_FALSE(dx * dx + dy * dy == 1) << "dots " << j << " and " << i << " touch";
      }
    }
  }
}

// A window shows where its focus is from the first key typed into it; until
// then it looks as it always did, whichever control holds the focus.
TEST_F(CoreControlsWindow, TheFocusShowsFromTheFirstKeyOn) {
  const HWND a = Child(WC_SCROLLBAR, "", SBS_HORZ | WS_TABSTOP, 31);
  const HWND b = Child(WC_SCROLLBAR, "", SBS_HORZ | WS_TABSTOP, 32);
  const HWND other = Probe(HWND_DESKTOP, WS_VISIBLE);
  auto shows = [](HWND h) {
    pm::WindowView v;
    return pm::core::QueryWindow(h, &v) && v.showsFocus;
  };
  WinSetFocus(HWND_DESKTOP, a);
  EXPECT_FALSE(shows(a)) << "no key yet";
  WinSetFocus(HWND_DESKTOP, other);
  // The mark is switched on per top-level window, so a key typed into this one must not make the
  // bars in top_ show theirs.
  driver_->PressKey(other, VK_F1);  // into another window
  WinSetFocus(HWND_DESKTOP, a);
  EXPECT_FALSE(shows(a));
  // The release of a key pressed elsewhere, as of the key that opened a dialog.
  pm::core::InputVirtualKey(top_, VK_F1, 0, KC_KEYUP);
  pm::core::PumpReady();
  EXPECT_FALSE(shows(a));
  driver_->PressKey(top_, VK_F1);
  EXPECT_TRUE(shows(a));
  EXPECT_FALSE(shows(b));
  // No further key is needed: once top_ has had one, the mark follows the focus from a to b.
  pm::core::InputFocus(b);  // as a driver reports a click
  EXPECT_FALSE(shows(a));
  EXPECT_TRUE(shows(b));
}

}  // namespace
