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

// What a new size moves in a window, the driver is told to place, once each,
// with the window itself when the program placed it; never a size the
// driver reported itself.
TEST_F(CoreViews, ANewSizeHasTheDriverPlaceWhatItMoved) {
  enum class Act { SetPos, UserResize };
  const struct {
    const char* what;
    Act act;
    LONG cx, cy;
    ULONG flags;
    bool childrenMove, clientMoves;
  } cases[] = {
      {"a new height moves every child and the client", Act::SetPos, 50, 90, SWP_SIZE, true, true},
      {"a new width moves no child but sizes the client", Act::SetPos, 70, 40, SWP_SIZE, false, true},
      {"the same size moves nothing", Act::SetPos, 50, 40, SWP_SIZE, false, false},
      {"a move alone moves nothing in it", Act::SetPos, 50, 90, SWP_MOVE, false, false},
      {"the user's new height", Act::UserResize, 50, 90, 0, true, true},
      {"the user's new width", Act::UserResize, 70, 40, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND client = NULLHANDLE;
    const HWND frame = StdWindow(FCF_TITLEBAR, &client);
    WinSetWindowPos(frame, NULLHANDLE, 0, 0, 50, 40, SWP_SIZE);
    const HWND beside =
        WinCreateWindow(frame, kProbeClass, "", 0, 2, 30, 10, 5, NULLHANDLE, NULLHANDLE, 0, nullptr, nullptr);
    const HWND inClient = WinCreateWindow(client, kProbeClass, "", 0, 4, 10, 20, 8, NULLHANDLE, NULLHANDLE, 0,
                                          nullptr, nullptr);
    const HWND deeper = Probe(inClient);
    pm::core::FlushChanges();
    driver_->placed.clear();
    if (c.act == Act::SetPos)
      WinSetWindowPos(frame, NULLHANDLE, 5, 5, c.cx, c.cy, c.flags);
    else
      driver_->Resize(frame, c.cx, c.cy);
    pm::core::FlushChanges();
    const auto times = [&](HWND h) { return std::count(driver_->placed.begin(), driver_->placed.end(), h); };
    // The program's new place is handed on; the size the user gave is the
    // driver's own already.
    const bool programMoved = c.act == Act::SetPos && ((c.flags & SWP_MOVE) || c.clientMoves);
    EXPECT_EQ(times(frame), programMoved ? 1 : 0);
    EXPECT_EQ(times(client), c.clientMoves ? 1 : 0);
    EXPECT_EQ(times(beside), c.childrenMove ? 1 : 0);
    EXPECT_EQ(times(inClient), c.childrenMove ? 1 : 0);
    EXPECT_EQ(times(deeper), 0) << "its parent kept its size";
    // Where the driver is told to place them, they hang from the new lower edge.
    pm::core::Placement p{};
    ASSERT_TRUE(pm::core::QueryPlacement(inClient, &p));
    EXPECT_EQ(p.y, (c.flags & SWP_MOVE ? 40 : c.cy) - 18);
    WinDestroyWindow(frame);
  }
}

// A program that lays its window out as it hears of the new size has each
// window placed once, where it ends up.
TEST_F(CoreViews, AWindowMovedWhileItsParentIsSizedIsPlacedOnce) {
  const HWND top = Probe();
  const HWND child = Probe(top);
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (hwnd == top && msg == WM_SIZE) WinSetWindowPos(child, NULLHANDLE, 0, 0, 50, 60, SWP_SIZE);
    return std::nullopt;
  };
  pm::core::FlushChanges();
  driver_->placed.clear();
  WinSetWindowPos(top, NULLHANDLE, 0, 0, 50, 100, SWP_SIZE);
  Rec().hook = nullptr;
  pm::core::FlushChanges();
  EXPECT_EQ(driver_->placed, (std::vector<HWND>{top, child}));
}

// A new scale lays an open dialog out anew: the driver places every window
// in it again, also one that kept its device pixels, which may stand for
// other pixels of the driver's now.
TEST_F(CoreViews, ANewScaleHasTheDriverPlaceEveryWindowOfADialog) {
  const HWND dlg = LoadProbeDialog();
  const HWND inItem = Probe(WinWindowFromID(dlg, kIdCustom));
  HWND client = NULLHANDLE;
  StdWindow(FCF_TITLEBAR, &client);
  pm::core::FlushChanges();
  for (const pm::FontMetrics font : {pm::FontMetrics{16, 32}, pm::FontMetrics{16, 32}}) {
    driver_->placed.clear();
    driver_->ChangeScale(font, 1280, 1024);
    std::vector<HWND> want = pm::core::Children(dlg);
    want.push_back(inItem);
    for (const HWND h : want)
      EXPECT_EQ(std::count(driver_->placed.begin(), driver_->placed.end(), h), 1) << h;
    EXPECT_EQ(std::count(driver_->placed.begin(), driver_->placed.end(), dlg), 1) << "and the dialog";
    EXPECT_EQ(std::count(driver_->placed.begin(), driver_->placed.end(), client), 0)
        << "a frame is left alone";
  }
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

class CoreHandOver : public CoreFixture {
 protected:
  // The texts of the hand-over that the loop makes before it waits, or none.
  std::vector<pm::core::AccessibleText> HandedOver() {
    std::vector<pm::core::AccessibleText> texts;
    driver_->onTextsHandedOver = [&](const std::vector<pm::core::AccessibleText>& t) {
      EXPECT_TRUE(texts.empty()) << "one hand-over per wait";
      texts = t;
    };
    pm::core::FlushAccessibleTexts();
    driver_->onTextsHandedOver = nullptr;
    return texts;
  }
};

TEST_F(CoreHandOver, ChangedNamesAreListedOncePerLookForEachWindowThatChanged) {
  const HWND a = LoadProbeDialog();
  const HWND b = LoadProbeDialog();
  auto texts = HandedOver();
  EXPECT_EQ(EntriesOf(texts, a), 1) << "a new dialog";
  EXPECT_EQ(EntriesOf(texts, b), 1);
  EXPECT_EQ(EntriesOf(texts, WinWindowFromID(a, kIdBar)), 1) << "and its items";
  EXPECT_TRUE(HandedOver().empty()) << "nothing changed since";

  // Many texts rewritten in one dialog: the window whose name changed once
  // (a picture, named by its text), nothing of the other dialog; a text set
  // back to what the driver holds is no change.
  const HWND picture = WinWindowFromID(a, kIdCustom);
  for (int i = 0; i < 5; ++i) WinSetWindowText(picture, ("Label " + std::to_string(i)).c_str());
  texts = HandedOver();
  EXPECT_EQ(EntriesOf(texts, picture), 1);
  EXPECT_EQ(EntriesOf(texts, a), 0) << "the dialog's own name stands";
  for (const HWND h : pm::core::Children(b)) EXPECT_EQ(EntriesOf(texts, h), 0) << h;
  WinSetWindowText(picture, "Label 5");
  WinSetWindowText(picture, "Label 4");
  EXPECT_TRUE(HandedOver().empty());

  // A window that went is not listed.
  WinSetWindowText(picture, "Gone");
  WinSetWindowText(WinWindowFromID(b, kIdCustom), "Renamed");
  WinDestroyWindow(a);
  texts = HandedOver();
  EXPECT_EQ(EntriesOf(texts, picture), 0);
  EXPECT_EQ(EntriesOf(texts, WinWindowFromID(b, kIdCustom)), 1);
}

}  // namespace
