// SPDX-License-Identifier: MIT
// What the core works out for every driver: a window's place with y
// downward, a frame's client, and whose accessible names changed.
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

class CoreViews : public CoreFixture {};

TEST_F(CoreViews, PlacementCountsFromTheParentsTopEdge) {
  const HWND top = WinCreateWindow(HWND_DESKTOP, kProbeClass, "", 0, 10, 20, 50, 40, NULLHANDLE, NULLHANDLE,
                                   0, nullptr, nullptr);
  const struct {
    const char* what;
    HWND parent;
    LONG x, y, cx, cy;
    pm::core::Placement want;
  } cases[] = {
      // The headless screen is 1024 pixels high.
      {"top-level", HWND_DESKTOP, 10, 20, 50, 40, {10, 1024 - 60, 50, 40}},
      {"child", top, 5, 6, 20, 10, {5, 40 - 16, 20, 10}},
      {"child at the top", top, 0, 30, 50, 10, {0, 0, 50, 10}},
      {"empty child", top, 3, 0, 0, 0, {3, 40, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND w = WinCreateWindow(c.parent, kProbeClass, "", 0, c.x, c.y, c.cx, c.cy, NULLHANDLE, NULLHANDLE,
                                   0, nullptr, nullptr);
    pm::core::Placement p{-1, -1, -1, -1};
    ASSERT_TRUE(pm::core::QueryPlacement(w, &p));
    EXPECT_EQ(p.x, c.want.x);
    EXPECT_EQ(p.y, c.want.y);
    EXPECT_EQ(p.cx, c.want.cx);
    EXPECT_EQ(p.cy, c.want.cy);
  }
  // The parent's new height moves its children.
  WinSetWindowPos(top, NULLHANDLE, 0, 0, 50, 100, SWP_SIZE);
  pm::core::Placement p{};
  ASSERT_TRUE(pm::core::QueryPlacement(pm::core::Children(top).front(), &p));
  EXPECT_EQ(p.y, 100 - 16);
  EXPECT_FALSE(pm::core::QueryPlacement(NULLHANDLE, &p));
}

TEST_F(CoreViews, AFramesClientIsKnownAsSuchFromItsCreation) {
  std::optional<bool> whileCreated;
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (msg == WM_CREATE && !whileCreated) whileCreated = pm::core::IsFrameClient(hwnd);
    return std::nullopt;
  };
  HWND client = NULLHANDLE;
  const HWND frame = StdWindow(FCF_TITLEBAR, &client);
  Rec().hook = nullptr;
  ASSERT_TRUE(whileCreated.has_value());
  EXPECT_TRUE(*whileCreated) << "the client before the frame knows it";
  EXPECT_TRUE(pm::core::IsFrameClient(client));
  EXPECT_FALSE(pm::core::IsFrameClient(frame));
  EXPECT_FALSE(pm::core::IsFrameClient(Probe(frame)));
  EXPECT_FALSE(pm::core::IsFrameClient(Probe(client)));
  EXPECT_FALSE(pm::core::IsFrameClient(Probe()));
  EXPECT_FALSE(pm::core::IsFrameClient(NULLHANDLE));
  EXPECT_EQ(pm::core::TopLevelOf(Probe(client)), frame);
}

// How often each top-level window's own entry appears among the texts.
int EntriesOf(const std::vector<pm::core::AccessibleText>& texts, HWND hwnd) {
  return static_cast<int>(std::count_if(
      texts.begin(), texts.end(), [hwnd](const pm::core::AccessibleText& t) { return t.hwnd == hwnd; }));
}

TEST_F(CoreViews, ChangedNamesAreListedOncePerLookForEachWindowThatChanged) {
  const HWND a = LoadProbeDialog();
  const HWND b = LoadProbeDialog();
  auto texts = pm::core::TakeChangedAccessibleTexts();
  EXPECT_EQ(EntriesOf(texts, a), 1) << "a new dialog";
  EXPECT_EQ(EntriesOf(texts, b), 1);
  EXPECT_EQ(EntriesOf(texts, WinWindowFromID(a, kIdBar)), 1) << "and its items";
  EXPECT_TRUE(pm::core::TakeChangedAccessibleTexts().empty()) << "nothing changed since";

  // Many texts rewritten in one dialog: its names once, the other's not.
  for (int i = 0; i < 5; ++i)
    WinSetWindowText(WinWindowFromID(a, kIdLabel), ("Label " + std::to_string(i)).c_str());
  texts = pm::core::TakeChangedAccessibleTexts();
  EXPECT_EQ(EntriesOf(texts, a), 1);
  EXPECT_EQ(EntriesOf(texts, b), 0);

  // A place counts as a change; a window that went is not listed.
  WinSetWindowPos(WinWindowFromID(b, kIdBar), NULLHANDLE, 8, 80, 90, 8, SWP_MOVE);
  WinSetWindowText(WinWindowFromID(a, kIdLabel), "Gone");
  WinDestroyWindow(a);
  texts = pm::core::TakeChangedAccessibleTexts();
  EXPECT_EQ(EntriesOf(texts, a), 0);
  EXPECT_EQ(EntriesOf(texts, b), 1);
}

}  // namespace
