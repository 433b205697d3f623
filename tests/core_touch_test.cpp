// SPDX-License-Identifier: MIT
// A finger on a scroll bar: a tap scrolls a line or a page when the finger
// lifts, a finger resting on the groove repeats nothing, one resting on an
// arrow steps on, and a touch the host takes back for a scroll of the page
// leaves the bar as it found it. A mouse keeps acting at the press.
#include <utility>
#include <vector>

#include "tests/core_fixture.h"

namespace {

using namespace core_test;
using pm::core::BarPart;
using pm::core::PointerKind;
using pm::core::PointerPhase;

using Reported = std::vector<std::pair<USHORT, SHORT>>;

class CoreTouchBar : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    top_ = Probe(HWND_DESKTOP, WS_VISIBLE);
    bar_ = WinCreateWindow(top_, WC_SCROLLBAR, nullptr, WS_VISIBLE | SBS_HORZ, 0, 0, 100, 10, top_,
                           NULLHANDLE, 5, nullptr, nullptr);
    WinSendMsg(bar_, SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
    Rec().log.clear();
  }

  // A pointer's report as the page makes it; the thumb covers a ninth of
  // its travel, as the headless driver's does.
  void Finger(BarPart part, PointerPhase phase, double at, PointerKind kind = PointerKind::Touch) {
    pm::core::InputBarPointer(bar_, part, phase, at, 0.1 / 0.9, kind);
    pm::core::PumpReady();
  }

  // The owner's scroll reports since the last look: command and position.
  Reported Reports() {
    Reported out;
    for (const Msg& m : Messages(top_, WM_HSCROLL))
      out.emplace_back(Hi(m.mp2), static_cast<SHORT>(Lo(m.mp2)));
    Rec().log.clear();
    return out;
  }

  HWND top_ = NULLHANDLE, bar_ = NULLHANDLE;
};

// Nothing moves while the finger is down (it may yet turn out to be a
// swipe); at the lift, one line or one page toward the finger, and the end.
TEST_F(CoreTouchBar, ATapScrollsOnceWhenTheFingerLifts) {
  const struct {
    const char* where;
    BarPart part;
    double at;
    Reported atLift;
  } cases[] = {
      {"the right arrow", BarPart::LineRight, 0.0, {{SB_LINERIGHT, 50}, {SB_ENDSCROLL, 50}}},
      {"the left arrow", BarPart::LineLeft, 0.0, {{SB_LINELEFT, 50}, {SB_ENDSCROLL, 50}}},
      {"the groove right of the thumb", BarPart::Groove, 0.9, {{SB_PAGERIGHT, 50}, {SB_ENDSCROLL, 50}}},
      {"the groove left of the thumb", BarPart::Groove, 0.2, {{SB_PAGELEFT, 50}, {SB_ENDSCROLL, 50}}},
      {"the groove under the thumb: nothing", BarPart::Groove, 0.55, {}},
      {"the thumb, not dragged: nothing", BarPart::Thumb, 0.5, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    Finger(c.part, PointerPhase::Press, c.at);
    EXPECT_TRUE(Reports().empty()) << "nothing at the press";
    driver_->AdvanceTime(100);
    Finger(c.part, PointerPhase::Release, c.at);
    EXPECT_EQ(Reports(), c.atLift);
    EXPECT_EQ(pm::core::ActiveTimerCount(), 0u);
  }
}

// A finger resting on the groove does not page on by itself (a swipe moved
// the mass from 1.0 to 3.0 so); one resting on an arrow steps on as a held
// stepper does, and its lift adds no line of its own.
TEST_F(CoreTouchBar, ARestingFingerRepeatsOnAnArrowOnly) {
  Finger(BarPart::Groove, PointerPhase::Press, 0.9);
  driver_->AdvanceTime(2000);
  EXPECT_TRUE(Reports().empty()) << "the groove repeats nothing under a finger";
  Finger(BarPart::Groove, PointerPhase::Release, 0.9);
  EXPECT_EQ(Reports(), (Reported{{SB_PAGERIGHT, 50}, {SB_ENDSCROLL, 50}}));

  Finger(BarPart::LineRight, PointerPhase::Press, 0.0);
  driver_->AdvanceTime(399);
  EXPECT_TRUE(Reports().empty());
  driver_->AdvanceTime(51);
  EXPECT_EQ(Reports(), (Reported{{SB_LINERIGHT, 50}, {SB_LINERIGHT, 50}}));
  Finger(BarPart::LineRight, PointerPhase::Release, 0.0);
  EXPECT_EQ(Reports(), (Reported{{SB_ENDSCROLL, 50}}));
  EXPECT_EQ(pm::core::ActiveTimerCount(), 0u);
}

// The host took the touch for a scroll of the page: what the finger had not
// done yet is never done, and a thumb it had dragged goes back; no timer is
// left behind. A mouse's press had scrolled already: its scroll is ended.
TEST_F(CoreTouchBar, ACancelledTouchLeavesTheBarAsItWas) {
  const struct {
    const char* what;
    BarPart part;
    PointerKind kind;
    std::vector<double> path;  // the press, then each move
    Reported beforeCancel, atCancel;
  } cases[] = {
      {"a swipe from the groove", BarPart::Groove, PointerKind::Touch, {0.9, 0.91}, {}, {}},
      {"a swipe from an arrow", BarPart::LineRight, PointerKind::Touch, {0.0}, {}, {}},
      {"a thumb dragged, then taken back",
       BarPart::Thumb,
       PointerKind::Touch,
       {0.5, 0.7},
       {{SB_SLIDERTRACK, 70}},
       {{SB_SLIDERPOSITION, 50}, {SB_ENDSCROLL, 50}}},
      {"a thumb the finger had not moved", BarPart::Thumb, PointerKind::Touch, {0.5, 0.501}, {}, {}},
      {"a mouse's press on the groove",
       BarPart::Groove,
       PointerKind::Mouse,
       {0.9},
       {{SB_PAGERIGHT, 50}},
       {{SB_ENDSCROLL, 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Finger(c.part, PointerPhase::Press, c.path[0], c.kind);
    for (std::size_t i = 1; i < c.path.size(); ++i) Finger(c.part, PointerPhase::Drag, c.path[i], c.kind);
    EXPECT_EQ(Reports(), c.beforeCancel);
    Finger(c.part, PointerPhase::Cancel, c.path.back(), c.kind);
    EXPECT_EQ(Reports(), c.atCancel);
    driver_->AdvanceTime(1000);
    EXPECT_TRUE(Reports().empty()) << "nothing after the cancel";
    EXPECT_EQ(pm::core::ActiveTimerCount(), 0u);
    // A release that follows changes nothing either: the press is over.
    Finger(c.part, PointerPhase::Release, c.path.back(), c.kind);
    EXPECT_TRUE(Reports().empty());
  }
}

// A dragged thumb follows the finger as it follows the mouse, and is set
// where the finger lifts.
TEST_F(CoreTouchBar, AThumbDraggedByAFingerIsSetWhereItLifts) {
  Finger(BarPart::Thumb, PointerPhase::Press, 0.5);
  Finger(BarPart::Thumb, PointerPhase::Drag, 0.8);
  EXPECT_EQ(Reports(), (Reported{{SB_SLIDERTRACK, 80}}));
  Finger(BarPart::Thumb, PointerPhase::Release, 0.8);
  EXPECT_EQ(Reports(), (Reported{{SB_SLIDERPOSITION, 80}, {SB_ENDSCROLL, 80}}));
}

}  // namespace
