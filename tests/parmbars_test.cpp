// SPDX-License-Identifier: MIT
// The parameters dialog's eight rows: the table that ties each value to its
// bar and read-out, and the operations that read and set them on a real
// dialog; and the read-out that both dialogs write.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "model/oscillator.h"
#include "model/scales.h"
#include "parms/parmbars.h"
#include "platform/pmwin.h"
#include "resources/ids.h"
#include "shared/readout.h"
#include "tests/support/program_fixture.h"

namespace {

// ------------------------------------------- the rows on a real dialog

class ScalesWindowTest : public PaintedProgramFixture {};

TEST_F(ScalesWindowTest, DefaultsOntoTheBarsAndReadouts) {
  const HWND dlg = OpenParms();
  const AxisParams x = kDefaults, y = kDefaults;
  // Scramble what the opening set, so that only these calls can restore it.
  for (const ParmsRow& r : kParmsRows) {
    WinSendMsg(Item(dlg, r.bar), SBM_SETSCROLLBAR, MPFROMSHORT(77), MPFROM2SHORT(5, 90));
    WinSetWindowText(Item(dlg, r.readout), "Text");
  }
  ParamBars(dlg).SetAll(x, y);
  ParamBars(dlg).Show(x, y);
  ExpectDefaultRows(dlg);
}

// A bar that a stray message moved outside the scale reads as the nearer
// end, so no value ever leaves its scale.
TEST_F(ScalesWindowTest, BarsOutsideTheScaleReadAsItsEnds) {
  const HWND dlg = OpenParms();
  const struct {
    SHORT pos, first, last;
    double q;  // position read, as a fraction of the scale
  } cases[] = {{30000, 0, 30000, 1.0}, {-1, -1, -1, 0.0}, {-32768, -32768, 100, 0.0}, {101, 0, 200, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos);
    for (const ParmsRow& r : kParmsRows)
      WinSendMsg(Item(dlg, r.bar), SBM_SETSCROLLBAR, MPFROMSHORT(static_cast<USHORT>(c.pos)),
                 MPFROM2SHORT(static_cast<USHORT>(c.first), static_cast<USHORT>(c.last)));
    AxisParams x{}, y{};
    ParamBars(dlg).ReadAll(x, y);
    for (const ParmsRow& r : kParmsRows) EXPECT_EQ((r.y ? y : x).*r.field, c.q * r.scale);
  }
}

// Distinct positions per bar catch any two rows mixed up (the Y damping
// bar is 295 and the phase bar 294); only the four edited fields change.
TEST_F(ScalesWindowTest, EachBarBelongsToItsOwnValue) {
  const HWND dlg = OpenParms();
  const SHORT positions[] = {10, 20, 30, 40, 60, 70, 80, 90};
  for (std::size_t i = 0; i < std::size(kParmsRows); ++i)
    WinSendMsg(Item(dlg, kParmsRows[i].bar), SBM_SETSCROLLBAR, MPFROMSHORT(positions[i]),
               MPFROM2SHORT(0, 100));

  AxisParams x{9, 9, 9, 9, 9, 9, 9};
  AxisParams y{9, 9, 9, 9, 9, 9, 9};
  ParamBars(dlg).ReadAll(x, y);
  for (std::size_t i = 0; i < std::size(kParmsRows); ++i) {
    const ParmsRow& r = kParmsRows[i];
    SCOPED_TRACE(r.bar);
    const double q = positions[i] / 100.0;
    EXPECT_EQ((r.y ? y : x).*r.field, q * r.scale);
  }
  for (const AxisParams* p : {&x, &y}) {
    EXPECT_EQ(p->amplitude, 9.0);
    EXPECT_EQ(p->spare, 9.0);
    EXPECT_EQ(p->timeSpan, 9.0);
  }

  ParamBars(dlg).Show(x, y);
  ExpectRows(dlg, {},
             {" 0.5000", " 0.6000", " 2.4000", " 2.5133", " 3.0000", " 2.1000", " 6.4000", " 5.6549"});

  for (const ParmsRow& r : kParmsRows)
    WinSendMsg(Item(dlg, r.bar), SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 0));
  ParamBars(dlg).SetAll(x, y);
  ExpectRows(dlg, {std::begin(positions), std::end(positions)}, {});
}

// Every position of every bar, read and set back, stays where it was.
TEST_F(ScalesWindowTest, EveryPositionReadAndSetComesBack) {
  const HWND dlg = OpenParms();
  for (int p = 0; p <= 100; ++p) {
    SCOPED_TRACE(p);
    for (std::size_t i = 0; i < std::size(kParmsRows); ++i) {
      const auto pos = static_cast<USHORT>((p + 13 * static_cast<int>(i)) % 101);
      WinSendMsg(Item(dlg, kParmsRows[i].bar), SBM_SETSCROLLBAR, MPFROMSHORT(pos), MPFROM2SHORT(0, 100));
    }
    AxisParams x{}, y{};
    ParamBars(dlg).ReadAll(x, y);
    for (const ParmsRow& r : kParmsRows)
      WinSendMsg(Item(dlg, r.bar), SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
    ParamBars(dlg).SetAll(x, y);
    for (std::size_t i = 0; i < std::size(kParmsRows); ++i) {
      const auto pos = static_cast<SHORT>((p + 13 * static_cast<int>(i)) % 101);
      ASSERT_EQ(Pos(Item(dlg, kParmsRows[i].bar)), pos) << kParmsRows[i].bar;
    }
  }
}

TEST_F(ScalesWindowTest, FullScaleAndZero) {
  const HWND dlg = OpenParms();
  AxisParams full{5.0, 1.0, 3.0, 1.0, 8.0, kTwoPi, 10.0};
  AxisParams zero{0.0, 1.0, 0.0, 1.0, 0.0, 0.0, 10.0};
  ParamBars(dlg).SetAll(full, zero);
  ParamBars(dlg).Show(full, zero);
  ExpectRows(dlg, {100, 100, 100, 100, 0, 0, 0, 0},
             {" 5.0000", " 3.0000", " 8.0000", " 6.2832", " 0.0000", " 0.0000", " 0.0000", " 0.0000"});
  AxisParams x{}, y{};
  ParamBars(dlg).ReadAll(x, y);
  EXPECT_EQ(x.period, 5.0);
  EXPECT_EQ(x.mass, 3.0);
  EXPECT_EQ(x.damping, 8.0);
  EXPECT_EQ(x.phase, kTwoPi);
  EXPECT_EQ(y.period, 0.0);
  EXPECT_EQ(y.phase, 0.0);
}

TEST_F(ScalesWindowTest, WindowDoubleWritesTheReadoutForm) {
  const HWND readout = Item(OpenAnim(), IDC_ANIM_TIME);
  struct Case {
    double value;
    const char* text;
  } const cases[] = {{0.05, " 0.0500"},
                     {12.35, "12.3500"},
                     {ValueFromPosition(50, kPhaseScale), " 3.1416"},
                     {10.000000000000007, "10.0000"},
                     {123456.5, "123456.5000"}};
  for (const Case& c : cases) {
    SetWindowDouble(c.value, readout);
    EXPECT_EQ(Text(readout), c.text);
  }
  SetWindowDouble(1.0, NULLHANDLE);  // no window: nothing to write, no harm
}

}  // namespace
