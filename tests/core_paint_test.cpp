// SPDX-License-Identifier: MIT
// Invalidation, WM_PAINT and the surfaces of painted windows.
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

TEST_F(CorePaint, OneInvalidationBurstGivesOnePaint) {
  const HWND w = Probe(HWND_DESKTOP, WS_VISIBLE);
  const HWND other = Probe(HWND_DESKTOP, WS_VISIBLE);
  RunLoop();
  EXPECT_EQ(Count(w, WM_PAINT), 1) << "first showing";

  const RECTL part{1, 1, 5, 5};
  const struct {
    const char* name;
    std::function<void()> invalidate;
  } cases[] = {
      {"one invalidation", [&] { WinInvalidateRect(w, nullptr, FALSE); }},
      {"two invalidations",
       [&] {
         WinInvalidateRect(w, nullptr, FALSE);
         WinInvalidateRect(w, &part, FALSE);
       }},
      {"many, children included",
       [&] {
         for (int i = 0; i < 5; ++i) WinInvalidateRect(w, i % 2 ? &part : nullptr, TRUE);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().log.clear();
    c.invalidate();
    EXPECT_EQ(Count(w, WM_PAINT), 0) << "painted before the loop ran";
    RunLoop();
    EXPECT_EQ(Count(w, WM_PAINT), 1);
    EXPECT_EQ(Count(other, WM_PAINT), 0);
  }
}

TEST_F(CorePaint, HiddenWindowIsPaintedOnlyOnceShown) {
  const struct {
    const char* name;
    bool childOfHiddenParent;
  } cases[] = {{"hidden window", false}, {"visible child of a hidden parent", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().log.clear();
    HWND shown = Probe();  // hidden
    HWND painted = shown;
    if (c.childOfHiddenParent) painted = Probe(shown, WS_VISIBLE, 1, shown);
    WinInvalidateRect(painted, nullptr, FALSE);
    RunLoop();
    EXPECT_EQ(Count(painted, WM_PAINT), 0);

    WinShowWindow(shown, TRUE);
    RunLoop();
    EXPECT_EQ(Count(painted, WM_PAINT), 1);
  }
}

TEST_F(CorePaint, WindowLeavingPaintToTheDefaultIsNotAskedAgain) {
  const HWND w = WinCreateWindow(HWND_DESKTOP, kLazyClass, "", WS_VISIBLE, 0, 0, 20, 20, NULLHANDLE,
                                 NULLHANDLE, 0, nullptr, nullptr);
  ASSERT_NE(w, NULLHANDLE);
  EXPECT_LT(RunLoop(50), 50);
  EXPECT_EQ(Count(w, WM_PAINT), 1);

  WinInvalidateRect(w, nullptr, FALSE);
  EXPECT_LT(RunLoop(50), 50);
  EXPECT_EQ(Count(w, WM_PAINT), 2);
}

// Something that changes while the window paints, after WinBeginPaint
// validated it, is painted by a later WM_PAINT.
TEST_F(CorePaint, InvalidationDuringPaintGivesAnotherPaint) {
  const HWND w = Probe(HWND_DESKTOP, WS_VISIBLE);
  int paints = 0;
  Rec().hook = [&](HWND h, ULONG m, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (h != w || m != WM_PAINT) return std::nullopt;
    HPS hps = WinBeginPaint(h, 0, nullptr);
    WinEndPaint(hps);
    if (++paints == 1) WinInvalidateRect(h, nullptr, FALSE);  // something changed meanwhile
    return MRFROMLONG(0);
  };
  RunLoop();
  EXPECT_EQ(paints, 2) << "the invalidation made during the paint was lost";
}

// A window's surface gives its memory back when the window shrinks to less
// than half of it, and keeps it through smaller steps; whatever it keeps,
// it has the window's size and holds nothing but the fill.
TEST_F(CorePaint, SurfaceStorageFollowsItsWindowDown) {
  const HWND w = Probe(HWND_DESKTOP, WS_VISIBLE);
  RunLoop();
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(w, &v));
  const pm::Surface& s = *v.surface;
  ASSERT_FALSE(s.pixels.empty());
  const std::uint32_t fill = s.pixels.front();
  const struct {
    const char* name;
    LONG cx, cy;
    bool keeps;  // the storage it had
  } steps[] = {
      {"large", 4000, 2000, false},
      {"a few pixels smaller", 3990, 1995, true},
      {"back to large", 4000, 2000, true},
      {"just over half", 2001, 2000, true},
      {"the usual size", 640, 480, false},
      {"one pixel wider", 641, 480, false},
      {"nothing", 0, 0, false},
      {"small again", 50, 40, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const std::size_t before = s.pixels.capacity();
    driver_->Resize(w, step.cx, step.cy);
    const std::size_t n = static_cast<std::size_t>(step.cx) * static_cast<std::size_t>(step.cy);
    ASSERT_EQ(s.cx, step.cx);
    ASSERT_EQ(s.cy, step.cy);
    ASSERT_EQ(s.pixels.size(), n);
    if (step.keeps)
      EXPECT_EQ(s.pixels.capacity(), before);
    else
      EXPECT_LE(s.pixels.capacity(), n) << "storage beyond the new size was kept";
    EXPECT_LE(s.pixels.capacity() / 2, n);
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), fill), static_cast<std::ptrdiff_t>(n));
  }
}

// A surface for which there is no memory is 0 x 0: the window keeps its
// size and gets its paints, every drawing on it is clipped away, nothing is
// handed to the driver, and the next size that fits is painted again. Sizes
// beyond the address space fail so on any machine; smaller ones are made to
// fail by the test's limit, as the allocator's failure would.
TEST_F(CorePaint, SurfaceWithoutMemoryIsEmptyAndDrawingOnItIsHarmless) {
  HWND client = NULLHANDLE;
  const HWND frame = StdWindow(FCF_TITLEBAR | FCF_SIZEBORDER, &client);
  int drawn = 0;
  Rec().hook = [&](HWND h, ULONG m, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (h != client || m != WM_PAINT) return std::nullopt;
    HPS hps = WinBeginPaint(h, 0, nullptr);
    GpiErase(hps);
    GpiSetColor(hps, CLR_RED);
    const POINTL points[] = {{0, 0}, {10, 1}, {11, 2}, {5000, 3000}, {-7, 9000}, {3, 3}};
    for (const POINTL& p : points) GpiLine(hps, &p);
    GpiBox(hps, DRO_FILL, &points[3], 0, 0);
    GpiBox(hps, DRO_OUTLINE, &points[4], 0, 0);
    WinEndPaint(hps);
    ++drawn;
    return MRFROMLONG(0);
  };
  RunLoop();
  ASSERT_EQ(drawn, 1);

  // More pixels than the address space holds, with room left for the window's
  // place on the screen.
  const LONG kHuge = std::numeric_limits<LONG>::max() - 4096;
  const struct {
    const char* name;
    std::size_t limit;
    LONG cx, cy;
  } cases[] = {
      {"beyond the address space", std::numeric_limits<std::size_t>::max(), kHuge, kHuge},
      {"beyond the memory at hand", 1000 * 1000, 2000, 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pm::core::SetSurfaceLimitForTests(c.limit);
    const int paints = driver_->paintsEnded, before = drawn;
    driver_->Resize(frame, c.cx, c.cy);
    RunLoop();
    RECTL r{};
    WinQueryWindowRect(client, &r);
    EXPECT_EQ(r.xRight, c.cx);
    EXPECT_EQ(r.yTop, c.cy);
    pm::WindowView v;
    ASSERT_TRUE(pm::core::QueryWindow(client, &v));
    EXPECT_EQ(v.surface->cx, 0);
    EXPECT_EQ(v.surface->cy, 0);
    EXPECT_EQ(v.surface->pixels.capacity(), 0u);
    EXPECT_EQ(drawn, before + 1) << "the window was not asked to paint its new size";
    EXPECT_EQ(driver_->paintsEnded, paints) << "an empty surface was handed on as painted";

    // A size that fits is a whole, painted surface again.
    driver_->Resize(frame, 300, 200);
    RunLoop();
    ASSERT_TRUE(pm::core::QueryWindow(client, &v));
    EXPECT_EQ(v.surface->cx, 300);
    EXPECT_EQ(v.surface->cy, 200);
    EXPECT_EQ(v.surface->pixels.size(), 300u * 200u);
    EXPECT_EQ(v.surface->At(1, 0), pm::core::ColorToRgb(CLR_RED, 0));  // the first line's start
    EXPECT_EQ(driver_->paintsEnded, paints + 1);
  }

  // A window created too large for memory is made all the same.
  pm::core::SetSurfaceLimitForTests(100);
  const HWND big = WinCreateWindow(HWND_DESKTOP, kProbeClass, "", WS_VISIBLE, 0, 0, 20, 20, NULLHANDLE,
                                   NULLHANDLE, 0, nullptr, nullptr);
  ASSERT_NE(big, NULLHANDLE);
  RunLoop();
  EXPECT_EQ(Count(big, WM_PAINT), 1);
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(big, &v));
  EXPECT_EQ(v.surface->cx, 0);
  EXPECT_TRUE(v.surface->pixels.empty());
}

// ================================================================ timers

// Knows the core's timer tokens, so that a test can let several periods pass
// while the loop is busy elsewhere.

}  // namespace
