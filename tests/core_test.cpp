// The platform core on the headless driver: handles, sending and posting,
// painting, timers, dialogs, controls, accelerator keys, drawing and text.
// Every test acts as the program and as the user would, through the message
// API and the core's Input* entry points, and looks at what the window
// procedures heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "platform/pmwin.h"

namespace {

// ------------------------------------------------------------ recording

constexpr PCSZ kProbeClass = "CoreProbe";
constexpr PCSZ kLazyClass = "CoreLazy";
constexpr ULONG kEcho = WM_USER + 99;  // a probe answers it with its first parameter

// One entry per message heard by a recording procedure, in the order the procedures were entered.
// The parameters are kept as plain numbers so that tests can split them with Lo and Hi.
// LazyWndProc does not count itself, so its entries carry the depth of whoever sent the message, 0
// from the loop.
struct Msg {
  HWND hwnd;
  ULONG msg;
  ULONG mp1;
  ULONG mp2;
  int depth;  // 1 from the loop or the test, 2 when sent from inside a procedure
};

// Lo and Hi take a packed parameter apart: 0x0003002A gives 42 and 3. Signed values need a cast to
// SHORT on top, since 0xFFCE comes out as 65486 and stands for -50.
USHORT Lo(ULONG v) {
  return static_cast<USHORT>(v & 0xFFFFu);
}
USHORT Hi(ULONG v) {
  return static_cast<USHORT>(v >> 16);
}

// Lets a test take over one message of one window; nullopt leaves it to the
// probe's own handling.
using Hook = std::function<std::optional<MRESULT>(HWND, ULONG, MPARAM, MPARAM)>;

// What the window procedures leave for the tests. The procedures are plain functions with no
// object of their own, so this is shared through Rec(); the fixture puts a fresh one in place
// before and after each test.
struct Recorder {
  std::vector<Msg> log;
  std::map<HWND, RECTL> createRects;  // what WinQueryWindowRect said in WM_CREATE
  Hook hook;
  // Raised and lowered by Depth. The recorder must not be replaced while a procedure is running,
  // or the procedure's way out would take the new count from 0 to -1.
  int depth = 0;
  HWND dialog = NULLHANDLE;  // the last dialog that heard WM_INITDLG
  std::map<USHORT, HWND> itemsAtInit;
  PVOID initParams = nullptr;
};

Recorder& Rec() {
  static Recorder r;
  return r;
}

// Counts a procedure as running for as long as the object lives, whichever return it leaves by.
// Copying is ruled out because a copy would lower the count without having raised it.
struct Depth {
  Depth() { ++Rec().depth; }
  ~Depth() { --Rec().depth; }
  Depth(const Depth&) = delete;
  Depth& operator=(const Depth&) = delete;
};

void Log(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Rec().log.push_back(Msg{hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2), Rec().depth});
}

// nullopt means that the procedure should go on by itself; a returned result, zero included, is
// final. The test for an empty hook matters because calling an empty std::function throws.
std::optional<MRESULT> Hooked(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!Rec().hook) return std::nullopt;
  return Rec().hook(hwnd, msg, mp1, mp2);
}

// A well-behaved window: paints by the book, echoes kEcho, remembers its
// rectangle at creation, and passes the rest to the default procedure.
MRESULT ProbeWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The order counts: the depth first so that the entry has it, then the log, then the hook. A
  // message that a test takes over is therefore still in the log, but the switch below does not
  // see it, so a hooked WM_PAINT has to call WinBeginPaint itself.
  Depth depth;
  Log(hwnd, msg, mp1, mp2);
  if (auto r = Hooked(hwnd, msg, mp1, mp2)) return *r;
  switch (msg) {
    case WM_CREATE: {
      // Filled with -1 so that a query that writes nothing is recorded as such and not mistaken
      // for an empty rectangle.
      RECTL rc{-1, -1, -1, -1};
      WinQueryWindowRect(hwnd, &rc);
      Rec().createRects[hwnd] = rc;
      return nullptr;
    }
    case WM_PAINT: {
      // Nothing is drawn, but the pair is still needed: WinBeginPaint validates the window, and
      // without that it would be asked to paint again and again.
      HPS hps = WinBeginPaint(hwnd, 0, nullptr);
      WinEndPaint(hps);
      return nullptr;
    }
    case kEcho:
      return mp1;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// A window that leaves everything, painting too, to the default procedure.
MRESULT LazyWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Log(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ------------------------------------------------------------ resources

constexpr USHORT kMainId = 1;
constexpr USHORT kCmdMenu = 7;
constexpr USHORT kCmdF3 = 100;
constexpr USHORT kCmdF5 = 101;
constexpr USHORT kCmdShiftF4 = 102;

constexpr MENUITEMDEF kMenuItems[] = {{"~Go", MIS_TEXT, 0, kCmdMenu, nullptr, 0}};
// The menu and the accelerator table share kMainId, the id that StdWindow passes to
// WinCreateStdWindow; the frame flags then decide which of the two a window gets.
constexpr MENUDEF kMenus[] = {{kMainId, kMenuItems, std::size(kMenuItems)}};
// F4 is listed with Shift alone and F3 and F5 with no modifier, so the tests can ask for one
// modifier too many as well as one too few.
constexpr ACCELDEF kAccels[] = {
    {AF_VIRTUALKEY, VK_F3, kCmdF3},
    {AF_VIRTUALKEY, VK_F5, kCmdF5},
    {AF_VIRTUALKEY | AF_SHIFT, VK_F4, kCmdShiftF4},
};
constexpr ACCELTABLEDEF kAccelTables[] = {{kMainId, kAccels, std::size(kAccels)}};

constexpr USHORT kDlgProbe = 600;
constexpr USHORT kIdLabel = 10;
constexpr USHORT kIdCustom = 11;
constexpr USHORT kIdBar = 12;
constexpr USHORT kIdApply = 13;
constexpr USHORT kIdRemember = 14;
constexpr USHORT kIdHidden = 15;
constexpr USHORT kIdDisabled = 16;

// The style of a button that takes part in everything: shown, a tab stop, a push button. The
// hidden item leaves out WS_VISIBLE and the disabled one adds WS_DISABLED to it.
constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// Tab stops in order: the bar, Apply, OK, Cancel, Remember; the hidden and
// the disabled button never take the focus.
constexpr DLGITEMDEF kProbeItems[] = {
    {WC_STATIC, "Label", kIdLabel, 4, 100, 60, 8, WS_VISIBLE | SS_TEXT},
    {kProbeClass, "", kIdCustom, 4, 6, 92, 69, WS_VISIBLE},
    {WC_SCROLLBAR, nullptr, kIdBar, 4, 88, 90, 8, WS_VISIBLE | WS_TABSTOP | SBS_HORZ},
    {WC_BUTTON, "~Apply", kIdApply, 100, 6, 40, 12, kPush},
    {WC_BUTTON, "~OK", DID_OK, 100, 20, 40, 12, kPush | BS_DEFAULT},
    {WC_BUTTON, "~Cancel", DID_CANCEL, 100, 34, 40, 12, kPush},
    {WC_BUTTON, "~Remember", kIdRemember, 100, 48, 46, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX},
    {WC_BUTTON, "Hidden", kIdHidden, 100, 60, 40, 12, WS_TABSTOP | BS_PUSHBUTTON},
    {WC_BUTTON, "Disabled", kIdDisabled, 100, 74, 40, 12, kPush | WS_DISABLED},
};
constexpr std::size_t kProbeWindows = 1 + std::size(kProbeItems);  // the dialog and its items

constexpr DLGTEMPLATEDEF kDialogs[] = {
    {kDlgProbe, "Probe", 10, 10, 150, 110, WS_VISIBLE | FS_DLGBORDER, 0, kProbeItems, std::size(kProbeItems)},
};

constexpr RESOURCETABLE kResources{kMenus,   std::size(kMenus),  kAccelTables, std::size(kAccelTables),
                                   kDialogs, std::size(kDialogs)};

// Like the probe, but for a dialog. At WM_INITDLG it notes the handle, the creation parameter and
// the items found by id before the hook is asked, so that a test that answers the message itself
// still gets them. An item that does not exist yet is noted as NULLHANDLE.
MRESULT ProbeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Depth depth;
  Log(hwnd, msg, mp1, mp2);
  if (msg == WM_INITDLG) {
    Recorder& r = Rec();
    r.dialog = hwnd;
    r.initParams = mp2;
    r.itemsAtInit.clear();
    for (const DLGITEMDEF& it : kProbeItems) r.itemsAtInit[it.id] = WinWindowFromID(hwnd, it.id);
  }
  if (auto r = Hooked(hwnd, msg, mp1, mp2)) return *r;
  if (msg == kEcho) return mp1;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// ------------------------------------------------------------ looking at the log

std::vector<Msg> Messages(HWND hwnd, ULONG msg) {
  std::vector<Msg> out;
  for (const Msg& m : Rec().log)
    if (m.hwnd == hwnd && m.msg == msg) out.push_back(m);
  return out;
}

int Count(HWND hwnd, ULONG msg) {
  return static_cast<int>(Messages(hwnd, msg).size());
}

int CountToAnyone(ULONG msg) {
  int n = 0;
  // The comparison adds 1 for a match and 0 otherwise, whatever window heard the message, which is
  // what a test needs to show that nobody did.
  for (const Msg& m : Rec().log) n += m.msg == msg;
  return n;
}

// Index of the first such message in the log, -1 if none.
int FirstIndex(HWND hwnd, ULONG msg) {
  for (std::size_t i = 0; i < Rec().log.size(); ++i)
    if (Rec().log[i].hwnd == hwnd && Rec().log[i].msg == msg) return static_cast<int>(i);
  return -1;
}

// Key-down WM_CHARs for a virtual key.
std::vector<Msg> KeyDowns(HWND hwnd, USHORT vk) {
  // The flags are in the low word of the first parameter and the virtual key in the high word of
  // the second. Releases and plain characters are left out, so one press of a key counts once.
  std::vector<Msg> out;
  for (const Msg& m : Messages(hwnd, WM_CHAR))
    if (!(Lo(m.mp1) & KC_KEYUP) && (Lo(m.mp1) & KC_VIRTUALKEY) && Hi(m.mp2) == vk) out.push_back(m);
  return out;
}

std::string Str(const RECTL& r) {
  return "(" + std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + "," + std::to_string(r.xRight) +
         "," + std::to_string(r.yTop) + ")";
}

// ------------------------------------------------------------ fixture

class CoreFixture : public ::testing::Test {
 protected:
  // The windows of earlier tests go first, then the driver and the program's anchor are set up.
  // The recorder is new before the classes are registered, whose procedures write to it, and
  // registration needs the hab_ that WinInitialize returned.
  void SetUp() override {
    pm::core::ResetWindowSystem();
    driver_ = &pm::HeadlessDriver::Install();
    hab_ = WinInitialize(0);
    pm::core::SetResourcesForTests(&kResources);
    Rec() = Recorder{};
    WinRegisterClass(hab_, kProbeClass, ProbeWndProc, 0, 0);
    WinRegisterClass(hab_, kLazyClass, LazyWndProc, 0, 0);
  }

  void TearDown() override {
    // Hooks hold references to the test's locals; the windows' last
    // messages (WM_DESTROY) must not reach them.
    Rec().hook = nullptr;
    // The windows go while their resources are still installed. The recorder is emptied last,
    // since the procedures log the messages that the reset causes.
    pm::core::ResetWindowSystem();
    pm::core::SetResourcesForTests(nullptr);
    Rec() = Recorder{};
  }

  // Without a style the window is hidden, so it gets no paint that could disturb a test's counts.
  // Parent and owner are separate arguments: a child made with a parent alone has no owner.
  HWND Probe(HWND parent = HWND_DESKTOP, ULONG style = 0, USHORT id = 0, HWND owner = NULLHANDLE) {
    return WinCreateWindow(parent, kProbeClass, "", style, 0, 0, 50, 40, owner, NULLHANDLE, id, nullptr,
                           nullptr);
  }

  // The flags are passed by address, hence the local copy. The client is of the probe class, so
  // what the frame hands on ends up in the log, and its handle comes back through client.
  HWND StdWindow(ULONG flags, HWND* client) {
    ULONG f = flags;
    return WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &f, kProbeClass, "Probe", 0, 0, kMainId, client);
  }

  HWND LoadProbeDialog(HWND owner = NULLHANDLE, PVOID params = nullptr) {
    return WinLoadDlg(HWND_DESKTOP, owner, ProbeDlgProc, 0, kDlgProbe, params);
  }

  // The program's own loop, until it ends (the headless driver ends a run
  // that has nothing left to do) or `limit` messages were dispatched, so
  // that a fault that keeps the loop busy fails instead of hanging.
  int RunLoop(int limit = 100) {
    // The result is the number of messages dispatched, without the WM_QUIT that may have ended the
    // loop. A result equal to the limit means the loop was stopped by it, so a test for an endless
    // loop asks for less.
    QMSG q{};
    int n = 0;
    while (n < limit && WinGetMsg(hab_, &q, NULLHANDLE, 0, 0)) {
      WinDispatchMsg(hab_, &q);
      ++n;
    }
    return n;
  }

  // Not owned here: the core holds the driver. A test that installs another one has to point this
  // at it.
  pm::HeadlessDriver* driver_ = nullptr;
  HAB hab_ = 0;
};

// The classes add nothing to the fixture; they give each group its own suite name, so that one can
// be run by a filter such as CorePaint.*
class CoreHandles : public CoreFixture {};
class CoreMessages : public CoreFixture {};
class CorePaint : public CoreFixture {};
class CoreTimers : public CoreFixture {};
class CoreDialogs : public CoreFixture {};
class CoreControls : public CoreFixture {};
class CoreAccelerators : public CoreFixture {};
class CoreGpi : public CoreFixture {};
class CoreText : public CoreFixture {};

// ================================================================ handles

TEST_F(CoreHandles, DeadHandlesAnswerZeroAndReachNoProcedure) {
  const HWND alive = Probe();
  const HWND destroyed = Probe();
  ASSERT_TRUE(WinDestroyWindow(destroyed));
  // Dismissing is a second way to die: unlike WinDestroyWindow it may leave the dialog's windows
  // in the table for a while, yet sends to the handle have to fail from then on.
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
    ++msg;
    EXPECT_EQ(LONGFROMMR(WinSendMsg(c.hwnd, msg, MPFROMLONG(7), MPFROMLONG(8))), 0u);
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
    // The mask keeps the slot and drops the generation in the upper half. Since each window is
    // destroyed before the next is made, 500 windows need far fewer slots than 500 if slots are
    // reused.
    slots.insert(h & 0xFFFFu);
    ASSERT_TRUE(WinDestroyWindow(h));
    old.push_back(h);
  }
  // Without reuse the rest of the test would prove nothing.
  ASSERT_LT(slots.size(), old.size()) << "no slot was ever reused";

  const HWND live = Probe();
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

TEST_F(CoreHandles, RectangleIsKnownAlreadyDuringCreate) {
  // The rectangle asked for later is in the window's own coordinates: created at (30, 40) with 120
  // by 90, it is (0,0,120,90), whatever the position.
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
    ASSERT_EQ(Rec().createRects.count(c.hwnd), 1u);
    EXPECT_EQ(Str(Rec().createRects[c.hwnd]), Str(c.want));
  }

  // A standard window's client: in WM_CREATE already the size it has after.
  HWND client = NULLHANDLE;
  StdWindow(FCF_TITLEBAR | FCF_SIZEBORDER, &client);
  ASSERT_EQ(Rec().createRects.count(client), 1u);
  RECTL after{};
  // The client's size depends on the frame, so it is compared with the value found afterwards and
  // not with fixed numbers. It must not be empty either, as two empty rectangles would agree too.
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
  // A child with id 5 under the window that is about to go: a lookup that still searched the dead
  // parent could come back with its handle.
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

TEST_F(CoreMessages, SendRunsTheTargetAtOnceAndPostWaitsForTheLoopInOrder) {
  const HWND a = Probe();
  const HWND b = Probe();
  ULONG reply = 0;
  // Taking over WM_USER + 1 for a alone makes one send contain the rest: three posts, which wait,
  // and one send, which runs b at once and brings back 42. The hook's own answer, 43, is the
  // result of the outer send.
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
    WinPostMsg(c.toWindow ? w : NULLHANDLE, WM_QUIT, nullptr, nullptr);
    WinPostMsg(w, WM_USER + 2, nullptr, nullptr);

    QMSG q{};
    int dispatched = 0;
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
    // True after a run that ended because nothing was left to do. It is cleared for each case, or
    // the value of the one before would decide the check.
    driver_->starved = false;
    HWND target = NULLHANDLE, hearer = NULLHANDLE;
    if (c.standardWindow) {
      target = StdWindow(FCF_TITLEBAR | FCF_SYSMENU, &hearer);
    } else {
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
  // A client that wants to stay open answers WM_CLOSE itself. The default procedure, which would
  // end the run, is then not called, and the loop goes on until the driver finds nothing more to
  // do.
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
    // Adding 1000 makes the answer different from the command id: 42 comes back as 1042, which the
    // frame can have from its client alone.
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
  EXPECT_EQ(view.menu, &kMenus[0]);
}

// ================================================================ paint

TEST_F(CorePaint, OneInvalidationBurstGivesOnePaint) {
  const HWND w = Probe(HWND_DESKTOP, WS_VISIBLE);
  const HWND other = Probe(HWND_DESKTOP, WS_VISIBLE);
  // Uses up the paint that a newly shown window gets, so the cases below start with nothing
  // pending.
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
         // Rounds 0, 2 and 4 invalidate the whole window and rounds 1 and 3 the small part; the
         // five merge into one pending paint and so into one WM_PAINT.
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
    // The child has WS_VISIBLE itself but does not show while its parent is hidden, so its paint
    // has to wait for the parent as well.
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
  // A window that stays invalid is offered WM_PAINT over and over, which would use up the limit of
  // 50. Ending below it shows that the default procedure validates the window.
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
    // The first paint alone invalidates again, which makes two in total; doing so in each paint
    // would keep the loop busy up to its limit. It comes after WinBeginPaint, whose validation
    // would otherwise wipe it out.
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
  // Refers to the window's own surface, not a copy, so size and storage can be read again after
  // each resize without a new query.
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
    // Capacities are in pixels. The large surface has 8,000,000; 2001 by 2000 needs 4,002,000,
    // more than half, so the storage stays. 640 by 480 needs 307,200 and lets it go. One pixel
    // wider needs 307,680, which no longer fits, so it is allocated anew, again to the exact size.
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
  // Paints far beyond the surface as well as inside it. The same calls run on the empty surface,
  // where nothing may be written, and on the 300 by 200 one, where the first lines leave red in
  // the bottom row.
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
    // In the second case 2000 by 1000 makes 2,000,000 pixels against a limit of 1,000,000, and the
    // later 300 by 200 makes 60,000, which fits. In the first case the limit is out of the way, so
    // the size alone has to be refused.
    pm::core::SetSurfaceLimitForTests(c.limit);
    // Two counts that have to part: drawn goes up when the client has painted, paintsEnded when
    // the driver was handed a surface. On the empty surface the first grows and the second does
    // not.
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
class TokenDriver : public pm::HeadlessDriver {
 public:
  void StartTimer(std::uint64_t token, ULONG ms) override {
    tokens.push_back(token);
    HeadlessDriver::StartTimer(token, ms);
  }
  std::vector<std::uint64_t> tokens;
};

TEST_F(CoreTimers, TimerTicksOncePerPeriod) {
  const struct {
    ULONG ms;
    int ticksPerSecond;
  } cases[] = {{50, 20}, {100, 10}, {30, 33}, {1000, 1}, {1500, 0}};
  std::vector<HWND> windows;
  for (const auto& c : cases) {
    windows.push_back(Probe());
    EXPECT_NE(WinStartTimer(hab_, windows.back(), 1, c.ms), 0u);
  }
  // One second for the five timers together. 30 ms goes 33 times into 1000 with 10 ms left over,
  // 1000 ms ticks exactly at the end and counts, and 1500 ms has not come round yet.
  driver_->AdvanceTime(1000);
  for (std::size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].ms) + " ms");
    const auto ticks = Messages(windows[i], WM_TIMER);
    EXPECT_EQ(static_cast<int>(ticks.size()), cases[i].ticksPerSecond);
    for (const Msg& t : ticks) EXPECT_EQ(Lo(t.mp1), 1u);
  }
}

TEST_F(CoreTimers, TicksCoalescePerWindowAndIdWhileTheLoopIsBusy) {
  auto owned = std::make_unique<TokenDriver>();
  TokenDriver& d = *owned;
  // The core takes over the driver, so a reference is kept to read the tokens, and the fixture's
  // pointer is moved to the new driver.
  pm::core::SetDriver(std::move(owned));
  driver_ = &d;
  const HWND a = Probe();
  const HWND b = Probe();
  WinStartTimer(hab_, a, 1, 50);
  WinStartTimer(hab_, a, 2, 50);
  WinStartTimer(hab_, b, 1, 50);
  ASSERT_EQ(d.tokens.size(), 3u);

  // Fifteen ticks, five for each timer, arrive while no loop takes them. Three messages come out,
  // one for each pair of window and id.
  for (int period = 0; period < 5; ++period)
    for (std::uint64_t t : d.tokens) pm::core::InputTimerFired(t);
  pm::core::PumpReady();
  std::multiset<ULONG> idsOfA;
  for (const Msg& m : Messages(a, WM_TIMER)) idsOfA.insert(Lo(m.mp1));
  EXPECT_EQ(idsOfA, (std::multiset<ULONG>{1, 2}));
  EXPECT_EQ(Count(b, WM_TIMER), 1);

  // A stopped timer's waiting tick is not delivered.
  Rec().log.clear();
  // The tokens are in starting order: 0 is timer 1 of a, 1 is timer 2 of a, 2 is timer 1 of b.
  // Both timers of a have a tick waiting when the second is stopped.
  pm::core::InputTimerFired(d.tokens[0]);
  pm::core::InputTimerFired(d.tokens[1]);
  ASSERT_TRUE(WinStopTimer(hab_, a, 2));
  pm::core::PumpReady();
  const auto ticks = Messages(a, WM_TIMER);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(Lo(ticks[0].mp1), 1u);

  // A restart counts the new period from now: a tick that was waiting goes.
  Rec().log.clear();
  pm::core::InputTimerFired(d.tokens[2]);
  WinStartTimer(hab_, b, 1, 50);
  pm::core::PumpReady();
  EXPECT_EQ(Count(b, WM_TIMER), 0);
}

TEST_F(CoreTimers, RestartReplacesTheTimerWithANewPeriod) {
  const HWND w = Probe();
  WinStartTimer(hab_, w, 1, 50);
  driver_->AdvanceTime(30);
  WinStartTimer(hab_, w, 1, 100);  // from t = 30: ticks at 130, 230, ...
  // Starting the same id on the same window again replaces the timer, in the core's table as well
  // as in the driver; two would mean that the old one still runs.
  EXPECT_EQ(pm::core::ActiveTimerCount(), 1u);
  EXPECT_EQ(driver_->RunningTimers(), 1u);

  driver_->AdvanceTime(70);  // t = 100: the old period would have ticked twice
  EXPECT_EQ(Count(w, WM_TIMER), 0);
  driver_->AdvanceTime(30);  // t = 130
  EXPECT_EQ(Count(w, WM_TIMER), 1);
  driver_->AdvanceTime(100);  // t = 230
  EXPECT_EQ(Count(w, WM_TIMER), 2);
}

TEST_F(CoreTimers, StoppingTwiceIsHarmless) {
  const HWND w = Probe();
  WinStartTimer(hab_, w, 1, 50);
  WinStartTimer(hab_, w, 2, 50);
  EXPECT_TRUE(WinStopTimer(hab_, w, 1));
  EXPECT_FALSE(WinStopTimer(hab_, w, 1));
  EXPECT_FALSE(WinStopTimer(hab_, w, 3));
  // Timer 2 is running, but for w: the id alone does not find it, the window has to match too.
  EXPECT_FALSE(WinStopTimer(hab_, NULLHANDLE, 2));
  EXPECT_FALSE(pm::core::HasActiveTimer(w, 1));
  EXPECT_TRUE(pm::core::HasActiveTimer(w, 2));
  EXPECT_EQ(driver_->RunningTimers(), 1u);

  driver_->AdvanceTime(100);
  std::vector<ULONG> ids;
  for (const Msg& m : Messages(w, WM_TIMER)) ids.push_back(Lo(m.mp1));
  EXPECT_EQ(ids, (std::vector<ULONG>{2, 2}));
}

TEST_F(CoreTimers, DestroyingAWindowStopsItsTimersAndItsChildrens) {
  const HWND parent = Probe();
  const HWND child = Probe(parent, 0, 1, parent);
  const HWND other = Probe();
  WinStartTimer(hab_, parent, 1, 50);
  WinStartTimer(hab_, child, 1, 50);
  WinStartTimer(hab_, other, 1, 50);
  ASSERT_TRUE(WinDestroyWindow(parent));

  EXPECT_EQ(pm::core::ActiveTimerCount(), 1u);
  EXPECT_EQ(driver_->RunningTimers(), 1u);
  EXPECT_EQ(WinStartTimer(hab_, parent, 1, 50), 0u) << "a timer for a destroyed window";
  EXPECT_EQ(pm::core::ActiveTimerCount(), 1u);
  // 200 ms holds four periods of 50; the four ticks of the window that is left show that time did
  // pass for the two that stay silent.
  driver_->AdvanceTime(200);
  EXPECT_EQ(Count(parent, WM_TIMER), 0);
  EXPECT_EQ(Count(child, WM_TIMER), 0);
  EXPECT_EQ(Count(other, WM_TIMER), 4);
}

// ================================================================ dialogs

TEST_F(CoreDialogs, DialogUnitsConvertByTheFont) {
  const struct {
    pm::FontMetrics font;
    SHORT x, y, cx, cy;
    RECTL want;
  } cases[] = {
      {{8, 16}, 0, 0, 92, 69, {0, 0, 184, 138}},
      {{8, 16}, 4, 6, 92, 69, {8, 12, 192, 150}},
      {{8, 16}, 1, 1, 1, 1, {2, 2, 4, 4}},
      {{8, 16}, -3, -5, 7, 9, {-6, -10, 8, 8}},
      {{8, 16}, 0, 0, 0, 0, {0, 0, 0, 0}},
      // Fractions of a pixel are cut off.
      {{6, 12}, 0, 0, 3, 3, {0, 0, 4, 4}},
  };
  // A unit is a quarter of the average character width across and an eighth of the character
  // height up. With 8 x 16 that is 2 pixels each way: (4, 6) with 92 by 69 starts at (8, 12) and
  // ends at (8 + 184, 12 + 138) = (192, 150). With 6 x 12 the 3 units are 4.5 pixels, cut to 4.
  for (const auto& c : cases) {
    SCOPED_TRACE(Str(c.want));
    EXPECT_EQ(Str(pm::core::DialogUnitsToPixels(c.x, c.y, c.cx, c.cy, c.font)), Str(c.want));
  }
}

TEST_F(CoreDialogs, ItemsExistAtTheirFinalSizeBeforeInitDlg) {
  const struct {
    pm::FontMetrics font;
    LONG cx, cy;  // of the 92 x 69 custom item
  } cases[] = {{{8, 16}, 184, 138}, {{6, 12}, 138, 103}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.font.avgCharWidth) + "x" + std::to_string(c.font.charHeight));
    Rec() = Recorder{};
    // Set before the load, since the units are turned into pixels when the dialog is made. The
    // same item is 92 * 8 / 4 = 184 pixels wide in one font and 92 * 6 / 4 = 138 in the other, and
    // 69 * 12 / 8 = 103.5 becomes 103 high.
    driver_->font = c.font;
    int params = 0;
    const HWND dlg = LoadProbeDialog(NULLHANDLE, &params);
    ASSERT_NE(dlg, NULLHANDLE);
    EXPECT_EQ(Rec().dialog, dlg);
    EXPECT_EQ(Rec().initParams, &params);
    for (const DLGITEMDEF& it : kProbeItems) {
      EXPECT_NE(Rec().itemsAtInit[it.id], NULLHANDLE) << "item " << it.id << " missing in WM_INITDLG";
      EXPECT_EQ(Rec().itemsAtInit[it.id], WinWindowFromID(dlg, it.id));
    }

    const HWND custom = WinWindowFromID(dlg, kIdCustom);
    const int created = FirstIndex(custom, WM_CREATE);
    ASSERT_GE(created, 0);
    EXPECT_LT(created, FirstIndex(dlg, WM_INITDLG));
    EXPECT_EQ(Str(Rec().createRects[custom]), Str(RECTL{0, 0, c.cx, c.cy}));
    pm::WindowView view;
    ASSERT_TRUE(pm::core::QueryWindow(custom, &view));
    // The view's rectangle is placed in the dialog, (8,12,192,150) with the 8 x 16 font, while the
    // one noted at WM_CREATE starts at (0,0).
    EXPECT_EQ(Str(view.rect), Str(pm::core::DialogUnitsToPixels(4, 6, 92, 69, c.font)));
    EXPECT_TRUE(WinIsWindowVisible(dlg)) << "a modeless dialog comes up shown";
    WinDismissDlg(dlg, DID_OK);
  }
}

TEST_F(CoreDialogs, InitDlgDecidesWhereTheFocusStarts) {
  const struct {
    const char* name;
    bool procSetsFocus;
    USHORT want;
  } cases[] = {
      {"FALSE: the first tab stop", false, kIdBar},
      {"TRUE: where the procedure put it", true, DID_CANCEL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In the first case the hook passes, and the default answer, FALSE, lets the core put the
    // focus on the first tab stop. In the second it sets the focus itself and answers TRUE, which
    // tells the core to leave it there.
    Rec().hook = [&](HWND h, ULONG m, MPARAM, MPARAM) -> std::optional<MRESULT> {
      if (m != WM_INITDLG || !c.procSetsFocus) return std::nullopt;
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(h, DID_CANCEL));
      return MRFROMLONG(TRUE);
    };
    const HWND dlg = LoadProbeDialog();
    ASSERT_NE(dlg, NULLHANDLE);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, c.want));
    WinDismissDlg(dlg, DID_OK);
  }
}

// What the default dialog procedure makes of the user's actions, as the
// result of a modal run.
TEST_F(CoreDialogs, DefaultDialogProcedureDismissesWithTheRightResult) {
  // These look up the dialog when they are called, not when the table is built, because no box
  // exists until WinDlgBox runs.
  auto item = [](USHORT id) { return WinWindowFromID(Rec().dialog, id); };
  auto key = [](USHORT vk, USHORT ch = 0, USHORT fl = 0) { pm::core::InputKey(Rec().dialog, vk, ch, fl); };
  const struct {
    const char* name;
    std::function<void()> act;
    ULONG want;
  } cases[] = {
      {"a command", [] { WinPostMsg(Rec().dialog, WM_COMMAND, MPFROMSHORT(kIdApply), nullptr); }, kIdApply},
      {"the window manager's close", [] { pm::core::InputCloseRequest(Rec().dialog); }, DID_CANCEL},
      {"Esc", [&] { key(VK_ESC); }, DID_CANCEL},
      {"Enter on the scroll bar: the default button", [&] { key(VK_ENTER); }, DID_OK},
      {"Newline on the scroll bar: the default button", [&] { key(VK_NEWLINE); }, DID_OK},
      {"Enter on the check box: the default button",
       [&] {
         pm::core::InputFocus(item(kIdRemember));
         key(VK_ENTER);
       },
       DID_OK},
      {"Enter on Apply: Apply",
       [&] {
         pm::core::InputFocus(item(kIdApply));
         key(VK_ENTER);
       },
       kIdApply},
      {"Enter on Cancel: Cancel",
       [&] {
         pm::core::InputFocus(item(DID_CANCEL));
         key(VK_ENTER);
       },
       DID_CANCEL},
      {"Alt+a", [&] { key(0, 'a', KC_ALT); }, kIdApply},
      {"Alt+C", [&] { key(0, 'C', KC_ALT); }, DID_CANCEL},
      {"Alt+o with the focus on Apply",
       [&] {
         pm::core::InputFocus(item(kIdApply));
         key(0, 'o', KC_ALT);
       },
       DID_OK},
      {"a click on OK", [&] { pm::core::InputButtonClicked(item(DID_OK)); }, DID_OK},
  };
  const HWND owner = Probe(HWND_DESKTOP, WS_VISIBLE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().log.clear();
    Rec().dialog = NULLHANDLE;
    driver_->starved = false;
    int idle = 0;
    // Called when the box's loop has nothing to do, which is where a user would act. The first
    // call performs the case and lets the loop go on; the next one ends the run, so a box that
    // fails to come down is reported through starved and does not hang the test.
    driver_->onIdle = [&](pm::HeadlessDriver&) {
      if (idle++ > 0) return false;  // nothing more: the run ends
      c.act();
      return true;
    };
    const std::size_t before = pm::core::LiveWindowCount();
    // Returns when the box is dismissed, with the id it was dismissed with. By then its windows
    // have to be gone, so the live count is back where it was.
    const ULONG result = WinDlgBox(HWND_DESKTOP, owner, ProbeDlgProc, 0, kDlgProbe, nullptr);
    driver_->onIdle = nullptr;
    EXPECT_EQ(result, c.want);
    EXPECT_FALSE(driver_->starved) << "the box never came down";
    EXPECT_FALSE(WinIsWindow(hab_, Rec().dialog));
    EXPECT_EQ(pm::core::LiveWindowCount(), before);
    RunLoop();  // whatever a failed case left behind
  }
}

TEST_F(CoreDialogs, TabMovesTheFocusAmongTabStops) {
  const HWND dlg = LoadProbeDialog(Probe());
  ASSERT_NE(dlg, NULLHANDLE);
  auto focusId = [] {
    pm::WindowView v;
    return pm::core::QueryWindow(WinQueryFocus(HWND_DESKTOP), &v) ? v.id : USHORT{0};
  };
  ASSERT_EQ(focusId(), kIdBar);
  const struct {
    USHORT vk;
    USHORT flags;
    USHORT want;
  } steps[] = {
      {VK_TAB, 0, kIdApply},
      {VK_TAB, 0, DID_OK},
      {VK_TAB, 0, DID_CANCEL},
      {VK_TAB, 0, kIdRemember},
      {VK_TAB, 0, kIdBar},
      {VK_TAB, KC_SHIFT, kIdRemember},
      {VK_BACKTAB, KC_SHIFT, DID_CANCEL},
  };
  // The first five steps go once round, from the bar to Remember and back to the bar, leaving out
  // the hidden and the disabled button. Then Shift+Tab and Back Tab each go one step back.
  for (const auto& s : steps) {
    driver_->PressKey(dlg, s.vk, s.flags);
    EXPECT_EQ(focusId(), s.want);
  }
  EXPECT_TRUE(WinIsWindowVisible(dlg));
}

TEST_F(CoreDialogs, AltMnemonicPressesACheckBoxAndAnUnknownLetterNothing) {
  const HWND dlg = LoadProbeDialog(Probe());
  const HWND remember = WinWindowFromID(dlg, kIdRemember);
  // The letter matches the ~R of Remember. A mnemonic on a check box toggles it and tells the
  // dialog by WM_CONTROL, with the id in the low and the notification in the high word; no command
  // follows, so the dialog stays up.
  driver_->TypeChar(dlg, 'r', KC_ALT);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(remember, BM_QUERYCHECK, nullptr, nullptr)), 1u);
  const auto notes = Messages(dlg, WM_CONTROL);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(Lo(notes[0].mp1), kIdRemember);
  EXPECT_EQ(Hi(notes[0].mp1), BN_CLICKED);

  driver_->TypeChar(dlg, 'z', KC_ALT);
  EXPECT_EQ(Count(dlg, WM_COMMAND), 0);
  EXPECT_TRUE(WinIsWindowVisible(dlg));
}

// The user's input is routed when the loop takes it: what was typed or
// clicked for the main window before the box opened meets the box, as does
// what comes while it runs. Keys go to the box's focus window and stay in
// the box; commands, close requests, clicks and scrolls meant for the
// windows it disables are dropped.
TEST_F(CoreDialogs, ModalBoxRunsItsOwnLoopAndShutsOutOtherWindows) {
  HWND client = NULLHANDLE;
  const HWND frame = StdWindow(FCF_TITLEBAR | FCF_MENU | FCF_ACCELTABLE, &client);
  const HWND button = WinCreateWindow(client, WC_BUTTON, "~Go", WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 40, 20,
                                      client, NULLHANDLE, 31, nullptr, nullptr);
  const HWND check = WinCreateWindow(client, WC_BUTTON, "~Tick", WS_VISIBLE | BS_AUTOCHECKBOX, 50, 0, 40, 20,
                                     client, NULLHANDLE, 33, nullptr, nullptr);
  const HWND bar = WinCreateWindow(client, WC_SCROLLBAR, "", WS_VISIBLE | SBS_HORZ, 0, 30, 100, 10, client,
                                   NULLHANDLE, 32, nullptr, nullptr);
  RunLoop();
  Rec().log.clear();

  bool boxUpWhenEarlierMessageRan = false;
  // Watches without taking over: it notes whether the box was already visible when the message
  // posted before the call arrived.
  Rec().hook = [&](HWND h, ULONG m, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (h == client && m == WM_USER + 5)
      boxUpWhenEarlierMessageRan = Rec().dialog != NULLHANDLE && WinIsWindowVisible(Rec().dialog);
    return std::nullopt;
  };
  WinPostMsg(client, WM_USER + 5, nullptr, nullptr);

  // Seven inputs aimed at the main window: two clicks, two keys, a close, a menu choice and a
  // scroll. Run twice, they bring the box four WM_CHARs, and the client must hear nothing of them.
  const auto everyInput = [&] {
    pm::core::InputButtonClicked(button);
    pm::core::InputButtonClicked(check);
    pm::core::InputKey(frame, VK_F3, 0, 0);
    pm::core::InputKey(frame, 0, 'x', 0);
    pm::core::InputCloseRequest(frame);
    pm::core::InputMenuCommand(frame, kCmdMenu);
    pm::core::InputScroll(bar, SB_LINERIGHT, 0);
  };
  everyInput();  // typed ahead, before the box opens
  int idle = 0;
  driver_->onIdle = [&](pm::HeadlessDriver&) {
    if (idle++ > 0) return false;
    everyInput();  // while it runs
    // Comes last, so that the box is still up when the inputs before it are taken from the queue,
    // and brings the run to its end.
    pm::core::InputButtonClicked(WinWindowFromID(Rec().dialog, DID_OK));
    return true;
  };
  driver_->starved = false;
  const std::size_t before = pm::core::LiveWindowCount();
  // The owner passed is the client, yet the frame around it is shut out as well, its menu and
  // close request included.
  const ULONG result = WinDlgBox(HWND_DESKTOP, client, ProbeDlgProc, 0, kDlgProbe, nullptr);
  driver_->onIdle = nullptr;

  EXPECT_EQ(result, DID_OK);
  EXPECT_FALSE(driver_->starved);
  EXPECT_TRUE(boxUpWhenEarlierMessageRan) << "the box's loop did not deliver what was waiting";
  // WM_CONTROL is the sharper test for the check box: two clicks that got through would leave it
  // unchecked again, but the client would have heard of both.
  for (ULONG m : {WM_COMMAND, WM_CHAR, WM_CLOSE, WM_HSCROLL, WM_CONTROL})
    EXPECT_EQ(Count(client, m), 0) << "message " << m;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(check, BM_QUERYCHECK, nullptr, nullptr)), 0u);
  // Both F3 and "x", each twice, reached the box and went no further.
  EXPECT_EQ(Count(Rec().dialog, WM_CHAR), 4);
  EXPECT_EQ(Count(Rec().dialog, WM_COMMAND), 1);  // its own OK, no accelerator
  EXPECT_EQ(pm::core::QueuedMessageCount(), 0u);
  EXPECT_FALSE(WinIsWindow(hab_, Rec().dialog));
  EXPECT_EQ(pm::core::LiveWindowCount(), before);

  driver_->ChooseMenu(frame, kCmdMenu);
  EXPECT_EQ(Count(client, WM_COMMAND), 1) << "the main window should take input again";
}

TEST_F(CoreDialogs, DismissedModelessDialogIsDeadAtOnceAndReclaimedAfterTheNextMessage) {
  const struct {
    const char* name;
    bool inTheLoop;
  } cases[] = {{"dismissed by a sent command", false}, {"dismissed by a click in the loop", true}};
  const HWND owner = Probe();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t base = pm::core::LiveWindowCount();
    const HWND dlg = LoadProbeDialog(owner);
    ASSERT_NE(dlg, NULLHANDLE);
    const HWND ok = WinWindowFromID(dlg, DID_OK);
    EXPECT_EQ(pm::core::LiveWindowCount(), base + kProbeWindows);
    if (c.inTheLoop)
      driver_->Click(ok);
    else
      WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_OTHER, FALSE));

    Rec().log.clear();
    // Dead for messages from the moment of dismissal, while the windows themselves may still be in
    // the table; the count comes back further down.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(dlg, kEcho, MPFROMLONG(9), nullptr)), 0u);
    EXPECT_EQ(Count(dlg, kEcho), 0);
    EXPECT_FALSE(WinIsWindowVisible(dlg));

    // A message that does nothing but pass through the loop, since dismissed dialogs are cleared
    // away after a dispatched message.
    WinPostMsg(owner, WM_NULL, nullptr, nullptr);
    driver_->Pump();
    EXPECT_EQ(pm::core::LiveWindowCount(), base);
    EXPECT_FALSE(WinIsWindow(hab_, ok));
  }
}

TEST_F(CoreDialogs, RunningTimerKeepsADismissedDialogUntilItStops) {
  const HWND owner = Probe();
  const std::size_t base = pm::core::LiveWindowCount();
  const HWND dlg = LoadProbeDialog(owner);
  const HWND custom = WinWindowFromID(dlg, kIdCustom);
  // The timer belongs to an item, not to the dialog, and is enough to hold back the whole dialog
  // with its ten windows.
  ASSERT_NE(WinStartTimer(hab_, custom, 1, 50), 0u);
  WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), nullptr);

  driver_->AdvanceTime(200);  // ticks are dispatched messages
  EXPECT_EQ(pm::core::LiveWindowCount(), base + kProbeWindows);
  EXPECT_TRUE(WinIsWindow(hab_, custom));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(dlg, kEcho, MPFROMLONG(9), nullptr)), 0u) << "dismissed is dead for sends";

  ASSERT_TRUE(WinStopTimer(hab_, custom, 1));
  WinPostMsg(owner, WM_NULL, nullptr, nullptr);
  driver_->Pump();
  EXPECT_EQ(pm::core::LiveWindowCount(), base);
  EXPECT_FALSE(WinIsWindow(hab_, custom));
}

// A dialog is loaded whole or not at all: with room in the handle table for
// all but one of its windows, none is made.
TEST_F(CoreDialogs, ADialogThatDoesNotFitTheHandleTableIsNotLoaded) {
  const HWND owner = Probe();
  std::vector<HWND> filler;
  for (;;) {
    // Static controls write nothing to the log, where probes would leave entries for more than
    // sixty thousand windows. The loop ends when the table has no handle left to give.
    const HWND h = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 1, 1, NULLHANDLE, NULLHANDLE, 0,
                                   nullptr, nullptr);
    if (!h) break;
    filler.push_back(h);
  }
  ASSERT_GT(filler.size(), 60000u);
  // Frees nine places, one fewer than the ten a dialog needs. The load must fail and give back
  // whatever it took, so the live count is compared too.
  for (std::size_t i = 0; i + 1 < kProbeWindows; ++i) {
    WinDestroyWindow(filler.back());
    filler.pop_back();
  }
  const std::size_t before = pm::core::LiveWindowCount();
  EXPECT_EQ(LoadProbeDialog(owner), NULLHANDLE);
  EXPECT_EQ(pm::core::LiveWindowCount(), before);

  WinDestroyWindow(filler.back());
  filler.pop_back();
  const HWND dlg = LoadProbeDialog(owner);
  ASSERT_NE(dlg, NULLHANDLE);
  for (const DLGITEMDEF& it : kProbeItems) EXPECT_NE(WinWindowFromID(dlg, it.id), NULLHANDLE) << it.id;
}

TEST_F(CoreDialogs, ThousandLoadAndDismissCyclesLeaveNothingBehind) {
  constexpr USHORT kCmdOpen = 50;
  const HWND owner = Probe(HWND_DESKTOP, WS_VISIBLE);
  // The dialog is opened from inside the owner's WM_COMMAND, as a program does it, so loading
  // happens while a message is being dispatched.
  Rec().hook = [&](HWND h, ULONG m, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (h != owner || m != WM_COMMAND || SHORT1FROMMP(mp1) != kCmdOpen) return std::nullopt;
    WinLoadDlg(HWND_DESKTOP, owner, ProbeDlgProc, 0, kDlgProbe, nullptr);
    return MRFROMLONG(0);
  };
  RunLoop();
  const std::size_t base = pm::core::LiveWindowCount();
  for (int i = 0; i < 1000; ++i) {
    Rec().log.clear();
    Rec().dialog = NULLHANDLE;
    WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(kCmdOpen), nullptr);
    driver_->Pump();
    ASSERT_TRUE(WinIsWindowVisible(Rec().dialog)) << "cycle " << i;
    driver_->Click(WinWindowFromID(Rec().dialog, DID_OK));
    // Checked in each round, not at the end, so a leak is reported with the cycle it began in.
    // Click runs the loop too, and that message is what lets the dialog go.
    ASSERT_EQ(pm::core::LiveWindowCount(), base) << "cycle " << i;
  }
  EXPECT_EQ(pm::core::TopLevelWindows().size(), 1u);
  EXPECT_EQ(pm::core::QueuedMessageCount(), 0u);
}

// ================================================================ controls

class CoreControlsWindow : public CoreControls {
 protected:
  void SetUp() override {
    // The fixture comes first, because top_ is a probe and its class is registered there.
    CoreControls::SetUp();
    top_ = Probe(HWND_DESKTOP, WS_VISIBLE);
  }
  HWND Child(PCSZ cls, PCSZ text, ULONG style, USHORT id) {
    // top_ is parent and owner alike; commands and notifications go to the owner, so they end up
    // in the probe's log.
    return WinCreateWindow(top_, cls, text, WS_VISIBLE | style, 0, 0, 60, 12, top_, NULLHANDLE, id, nullptr,
                           nullptr);
  }
  // Positions may be negative and travel as 16-bit words, so -50 goes out as 0xFFCE; Pos casts
  // back to SHORT to undo this.
  void SetBar(HWND bar, SHORT pos, SHORT first, SHORT last) {
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(static_cast<USHORT>(pos)),
               MPFROM2SHORT(static_cast<USHORT>(first), static_cast<USHORT>(last)));
  }
  static SHORT Pos(HWND bar) {
    return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, nullptr, nullptr)));
  }
  HWND top_ = NULLHANDLE;
};

TEST_F(CoreControlsWindow, PushButtonClickPostsACommandToItsOwner) {
  const HWND button = Child(WC_BUTTON, "~Go", BS_PUSHBUTTON, 21);
  RunLoop();
  Rec().log.clear();
  // The bare input, without a run of the loop, shows the command waiting in the queue. Click
  // further down covers the input and the loop in one.
  pm::core::InputButtonClicked(button);
  EXPECT_EQ(Count(top_, WM_COMMAND), 0) << "the command should come through the queue";
  EXPECT_EQ(pm::core::QueuedMessageCount(), 1u);
  driver_->Pump();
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
    // The state after the first and the second click: the auto box goes to 1 and back to 0, the
    // plain one stays at 0 until its owner sets it.
    ULONG checkedAfter[2];
  } cases[] = {
      {"auto check box toggles itself", BS_AUTOCHECKBOX, {1, 0}},
      {"plain check box leaves it to the owner", BS_CHECKBOX, {0, 0}},
  };
  USHORT id = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().log.clear();
    const HWND box = Child(WC_BUTTON, "~Sync", c.style, ++id);
    for (int click = 0; click < 2; ++click) {
      driver_->Click(box);
      EXPECT_EQ(LONGFROMMR(WinSendMsg(box, BM_QUERYCHECK, nullptr, nullptr)), c.checkedAfter[click]);
    }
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
    EXPECT_EQ(static_cast<SHORT>(Lo(reports[0].mp2)), c.pos);
    EXPECT_EQ(Hi(reports[0].mp2), c.cmd);
    EXPECT_EQ(Pos(bar), 5);
  }
}

TEST_F(CoreControlsWindow, SetScrollBarClampsThePositionIntoTheRange) {
  const HWND bar = Child(WC_SCROLLBAR, "", SBS_HORZ, 24);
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
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The value is read as signed before it is put into the range: -5 counts as below 0, not as
    // 65531, and becomes 0, while 0 in the range -100 to -10 becomes -10.
    SetBar(bar, c.pos, c.first, c.last);
    EXPECT_EQ(Pos(bar), c.want);
    const ULONG range = LONGFROMMR(WinSendMsg(bar, SBM_QUERYRANGE, nullptr, nullptr));
    EXPECT_EQ(static_cast<SHORT>(Lo(range)), c.first);
    EXPECT_EQ(static_cast<SHORT>(Hi(range)), c.last);
  }
}

TEST_F(CoreControlsWindow, FocusedBarReportsKeysAsScrollCommands) {
  const HWND bar = Child(WC_SCROLLBAR, "", SBS_HORZ | WS_TABSTOP, 24);
  SetBar(bar, 5, -50, 50);
  WinSetFocus(HWND_DESKTOP, bar);
  const struct {
    const char* name;
    USHORT vk;
    USHORT cmd;
    std::optional<SHORT> pos;
  } cases[] = {
      {"Left", VK_LEFT, SB_LINELEFT, {}},        {"Right", VK_RIGHT, SB_LINERIGHT, {}},
      {"Page Up", VK_PAGEUP, SB_PAGELEFT, {}},   {"Page Down", VK_PAGEDOWN, SB_PAGERIGHT, {}},
      {"Home", VK_HOME, SB_SLIDERPOSITION, -50}, {"End", VK_END, SB_SLIDERPOSITION, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().log.clear();
    // The key is pressed for top_ but goes to the bar, which has the focus. The press gives the
    // scroll command, the release SB_ENDSCROLL, so two reports come from one key.
    driver_->PressKey(top_, c.vk);
    const auto reports = Messages(top_, WM_HSCROLL);
    ASSERT_EQ(reports.size(), 2u) << "one for the press, one for the release";
    EXPECT_EQ(Lo(reports[0].mp1), 24u);
    EXPECT_EQ(Hi(reports[0].mp2), c.cmd);
    // Home and End carry a position, the two ends of the range -50 to 50; for the other keys no
    // position is checked.
    if (c.pos) {
      EXPECT_EQ(static_cast<SHORT>(Lo(reports[0].mp2)), *c.pos);
    }
    EXPECT_EQ(Lo(reports[1].mp1), 24u);
    EXPECT_EQ(Hi(reports[1].mp2), SB_ENDSCROLL);
    EXPECT_EQ(Pos(bar), 5);
  }
}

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

  driver_->PressKey(plain, VK_F3);
  EXPECT_EQ(Count(plainClient, WM_COMMAND), 0);
  EXPECT_EQ(KeyDowns(plainClient, VK_F3).size(), 1u);

  // The focus is on a button two levels inside the frame. The frame's table still translates the
  // key, and the command goes to the client.
  WinSetFocus(HWND_DESKTOP, button);
  driver_->PressKey(frame, VK_F3);
  const auto cmds = Messages(client, WM_COMMAND);
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_EQ(Lo(cmds[0].mp1), kCmdF3);
  EXPECT_EQ(Count(client, WM_COMMAND), 1);
}

// ================================================================ drawing

using Pixels = std::set<std::pair<LONG, LONG>>;

// A memory presentation space on a surface of its own. `guardRows` spare
// rows lie after the surface's last row (below y = 0), where a drawing that
// escaped the clipping would land.
class Canvas {
 public:
  // 8 by 8 with 2 guard rows makes 64 + 16 = 80 words; the surface is told of the first 64 alone
  // through cx and cy. The presentation space is made last, when the pixels are in place, and
  // keeps working on surface_ by address, which is why a Canvas cannot be copied.
  Canvas(LONG cx, LONG cy, std::uint32_t background = 0xFFFFFF, std::uint32_t fill = 0xFFFFFF,
         LONG guardRows = 0)
      : guard_(static_cast<std::size_t>(guardRows * cx)) {
    surface_.cx = cx;
    surface_.cy = cy;
    surface_.pixels.assign(static_cast<std::size_t>(cx * cy) + guard_, fill);
    hps_ = pm::core::CreateMemoryPS(&surface_, background);
  }
  ~Canvas() { pm::core::DestroyMemoryPS(hps_); }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HPS hps() const { return hps_; }
  const pm::Surface& surface() const { return surface_; }

  void Move(LONG x, LONG y) {
    const POINTL p{x, y};
    GpiMove(hps_, &p);
  }
  void Line(LONG x, LONG y) {
    const POINTL p{x, y};
    GpiLine(hps_, &p);
  }
  void Fill(LONG x, LONG y) {
    const POINTL p{x, y};
    GpiBox(hps_, DRO_FILL, &p, 0, 0);
  }

  // Reads through At, so y counts from 0 at the bottom as in the drawing calls. The colour must
  // match exactly, top byte included.
  Pixels PixelsOf(std::uint32_t rgb) const {
    Pixels out;
    for (LONG y = 0; y < surface_.cy; ++y)
      for (LONG x = 0; x < surface_.cx; ++x)
        if (surface_.At(x, y) == rgb) out.insert({x, y});
    return out;
  }
  bool GuardUntouched(std::uint32_t fill) const {
    for (std::size_t i = surface_.pixels.size() - guard_; i < surface_.pixels.size(); ++i)
      if (surface_.pixels[i] != fill) return false;
    return true;
  }

 private:
  pm::Surface surface_;
  std::size_t guard_;
  HPS hps_ = 0;
};

// The set is sorted by x and then y, so two equal sets give the same text whatever the order of
// drawing.
std::string Str(const Pixels& p) {
  std::string s;
  for (const auto& [x, y] : p) s += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
  return s;
}

// Both corners belong to it: Rect(1, 3, 5, 3) is five pixels. The corners have to be given lower
// left first; otherwise the set is empty.
Pixels Rect(LONG x0, LONG y0, LONG x1, LONG y1) {
  Pixels p;
  for (LONG y = y0; y <= y1; ++y)
    for (LONG x = x0; x <= x1; ++x) p.insert({x, y});
  return p;
}

constexpr std::uint32_t kRed = 0xFFFF0000;  // opaque, as every drawn word

TEST_F(CoreGpi, LinesIncludeBothEndsAndHitTheExpectedPixels) {
  const struct {
    const char* name;
    POINTL a, b;
    Pixels want;
  } cases[] = {
      {"a point", {2, 2}, {2, 2}, {{2, 2}}},
      {"horizontal", {1, 3}, {5, 3}, Rect(1, 3, 5, 3)},
      {"vertical", {4, 5}, {4, 1}, Rect(4, 1, 4, 5)},
      {"diagonal", {0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {"anti-diagonal", {0, 3}, {3, 0}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {"shallow", {0, 0}, {3, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"shallow, falling", {0, 6}, {6, 4}, {{0, 6}, {1, 6}, {2, 5}, {3, 5}, {4, 5}, {5, 4}, {6, 4}}},
      {"steep", {1, 0}, {2, 3}, {{1, 0}, {1, 1}, {2, 2}, {2, 3}}},
  };
  for (const auto& c : cases) {
    // Drawn both ways, since the pixels must not depend on the direction. From (0,0) to (3,1) the
    // exact heights at x = 1 and 2 are 1/3 and 2/3, which round to 0 and 1.
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? ", drawn backwards" : ""));
      Canvas canvas(8, 8);
      GpiSetColor(canvas.hps(), CLR_RED);
      const POINTL from = reversed ? c.b : c.a, to = reversed ? c.a : c.b;
      canvas.Move(from.x, from.y);
      canvas.Line(to.x, to.y);
      EXPECT_EQ(Str(canvas.PixelsOf(kRed)), Str(c.want));
    }
  }

  // A line starts where the last one ended.
  Canvas canvas(8, 8);
  GpiSetColor(canvas.hps(), CLR_RED);
  canvas.Move(0, 0);
  canvas.Line(3, 0);
  canvas.Line(3, 3);
  Pixels want = Rect(0, 0, 3, 0);
  for (const auto& p : Rect(3, 0, 3, 3)) want.insert(p);
  EXPECT_EQ(Str(canvas.PixelsOf(kRed)), Str(want));
}

// The curves draw one column to the right at a time, on a path of their own:
// it must set the pixels of the exact rounding, from k = 0 at the start:
// x = x0 + floor((2k + |dy|) / (2|dy|)) for k = 0 .. |dy| rows.
TEST_F(CoreGpi, OneColumnStepsSetThePixelsOfTheExactRounding) {
  constexpr LONG kSize = 12;
  for (LONG dy = -(kSize - 1); dy <= kSize - 1; ++dy) {
    // The line is tried at the left edge and with its end in the last column, 11; with dy from -11
    // to 11 it also reaches from edge to edge in height.
    for (LONG x0 : {LONG{0}, kSize - 2}) {
      const LONG y0 = dy < 0 ? kSize - 1 : 0;
      SCOPED_TRACE("dy " + std::to_string(dy) + " from x " + std::to_string(x0));
      Pixels want;
      if (dy == 0) {
        want = {{x0, y0}, {x0 + 1, y0}};
      } else {
        const LONG n = dy < 0 ? -dy : dy;
        // For four rows up, x - x0 is (2k + 4) / 8 in whole numbers: 0, 0, 1, 1, 1 for k = 0 to 4.
        // The halfway row, k = 2, goes to the right-hand column, also when the line runs down.
        for (LONG k = 0; k <= n; ++k) want.insert({x0 + (2 * k + n) / (2 * n), y0 + (dy < 0 ? -k : k)});
      }
      Canvas canvas(kSize, kSize, 0xFFFFFF, 0xFFFFFF, 1);
      GpiSetColor(canvas.hps(), CLR_RED);
      canvas.Move(x0, y0);
      canvas.Line(x0 + 1, y0 + dy);
      EXPECT_EQ(Str(canvas.PixelsOf(kRed)), Str(want));
      EXPECT_TRUE(canvas.GuardUntouched(0xFFFFFF));
    }
  }
}

TEST_F(CoreGpi, LinesFarOutsideAreClippedToTheSurface) {
  constexpr std::uint32_t kFill = 0xFFFFFF;
  const struct {
    const char* name;
    POINTL a, b;
    Pixels want;
  } cases[] = {
      {"whole 32-bit diagonal",
       {INT_MIN, INT_MIN},
       {INT_MAX, INT_MAX},
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}}},
      {"horizontal, far both ways", {-2000000000, 3}, {2000000000, 3}, Rect(0, 3, 7, 3)},
      {"vertical, far both ways", {6, 2000000000}, {6, -2000000000}, Rect(6, 0, 6, 7)},
      {"cutting a corner", {-10, 20}, {20, -10}, {{3, 7}, {4, 6}, {5, 5}, {6, 4}, {7, 3}}},
      {"through both corners",
       {-20, 27},
       {27, -20},
       {{0, 7}, {1, 6}, {2, 5}, {3, 4}, {4, 3}, {5, 2}, {6, 1}, {7, 0}}},
      {"left of the surface", {-100, 50}, {-1, 60}, {}},
      {"below the surface", {0, -50}, {7, -1}, {}},
      {"right of the surface", {8, -3}, {2000000000, 5}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(8, 8, kFill, kFill, 2);
    GpiSetColor(canvas.hps(), CLR_RED);
    // From INT_MIN to INT_MAX is 4294967295 steps, more than 32 bits with a sign can hold, so the
    // differences need wider arithmetic. Clipping must also leave the remaining pixels where the
    // unclipped line has them: in the corner case x + y stays 10, giving (3,7) to (7,3).
    canvas.Move(c.a.x, c.a.y);
    canvas.Line(c.b.x, c.b.y);
    EXPECT_EQ(Str(canvas.PixelsOf(kRed)), Str(c.want));
    EXPECT_TRUE(canvas.GuardUntouched(kFill)) << "drew below the surface";
  }

  // Nearly vertical across four billion rows: one pixel in each of the
  // eight rows, at x = 2.5 + a hair, so column 3 (row 0 may round to 2).
  Canvas canvas(8, 8, kFill, kFill, 2);
  GpiSetColor(canvas.hps(), CLR_RED);
  canvas.Move(0, -2000000000);
  canvas.Line(5, 2000000000);
  const Pixels got = canvas.PixelsOf(kRed);
  EXPECT_EQ(got.size(), 8u) << Str(got);
  for (LONG y = 1; y < 8; ++y) EXPECT_EQ(got.count({3, y}), 1u) << "row " << y;
  // At y = 0 the exact x is 2.5, a tie, so column 2 or 3 is accepted, but not both.
  EXPECT_TRUE(got.count({3, 0}) + got.count({2, 0}) == 1) << Str(got);
  EXPECT_TRUE(canvas.GuardUntouched(kFill));
}

TEST_F(CoreGpi, FilledBoxCoversTheInclusiveRectangleClipped) {
  const struct {
    const char* name;
    POINTL from, corner;
    Pixels want;
  } cases[] = {
      {"inside", {2, 3}, {5, 6}, Rect(2, 3, 5, 6)},
      {"corner below-left of the start", {5, 6}, {2, 3}, Rect(2, 3, 5, 6)},
      {"a single pixel", {1, 1}, {1, 1}, {{1, 1}}},
      {"corner beyond the upper right", {4, 4}, {100, 100}, Rect(4, 4, 7, 7)},
      {"corner far below-left", {3, 3}, {-50, -2000000000}, Rect(0, 0, 3, 3)},
      {"a row from far to far", {-2000000000, 2}, {2000000000, 2}, Rect(0, 2, 7, 2)},
      {"wholly outside", {10, 10}, {20, 20}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(8, 8, 0xFFFFFF, 0xFFFFFF, 2);
    GpiSetColor(canvas.hps(), CLR_RED);
    canvas.Move(c.from.x, c.from.y);
    // The box runs from the current position to the given corner, both included, whichever of them
    // is lower or further left. It is cut to the surface: from (4,4) to (100,100) leaves 4 to 7
    // each way.
    canvas.Fill(c.corner.x, c.corner.y);
    EXPECT_EQ(Str(canvas.PixelsOf(kRed)), Str(c.want));
    EXPECT_TRUE(canvas.GuardUntouched(0xFFFFFF));
  }
}

TEST_F(CoreGpi, EraseFillsWithTheBackground) {
  constexpr std::uint32_t kBackground = 0x336699;
  Canvas canvas(5, 3, kBackground, 0xABCDEF);
  GpiSetColor(canvas.hps(), CLR_RED);
  canvas.Move(0, 0);
  canvas.Fill(2, 2);
  ASSERT_TRUE(GpiErase(canvas.hps()));
  EXPECT_EQ(canvas.PixelsOf(0xFF336699u).size(), 15u) << "erased to the background, opaque";
}

TEST_F(CoreGpi, DefaultColourTable) {
  constexpr std::uint32_t kBackground = 0x123456;
  constexpr std::uint32_t kFill = 0xABCDEF;  // not the background, so that drawing in it shows
  {
    Canvas canvas(4, 4, kBackground, kFill);
    // No colour is set here, which is how the starting colour is seen. A line from a point to
    // itself sets that one pixel.
    canvas.Move(1, 1);
    canvas.Line(1, 1);
    EXPECT_EQ(canvas.surface().At(1, 1), 0xFF000000u) << "drawing starts in opaque black";
  }
  const struct {
    const char* name;
    LONG color;
    std::uint32_t rgb;
  } cases[] = {
      // The words a host shows as they are: 0xFFRRGGBB, the top byte opaque.
      {"CLR_BLACK", CLR_BLACK, 0xFF000000},
      {"CLR_PALEGRAY", CLR_PALEGRAY, 0xFFCCCCCC},
      {"CLR_DARKRED", CLR_DARKRED, 0xFF800000},
      {"CLR_DARKBLUE", CLR_DARKBLUE, 0xFF000080},
      {"CLR_RED", CLR_RED, 0xFFFF0000},
      {"CLR_BACKGROUND", CLR_BACKGROUND, 0xFF123456},
      {"an index past the table", 99, 0xFF000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(4, 4, kBackground, kFill);
    ASSERT_TRUE(GpiSetColor(canvas.hps(), c.color));
    canvas.Move(1, 1);
    canvas.Line(1, 1);
    canvas.Move(2, 2);
    // The line sets (1,1) and the box (2,2) to (3,3), so both kinds of drawing are checked for the
    // colour; (0,3) lies outside them and has to keep the fill.
    canvas.Fill(3, 3);
    EXPECT_EQ(canvas.surface().At(1, 1), c.rgb);
    EXPECT_EQ(canvas.surface().At(3, 3), c.rgb);
    EXPECT_EQ(canvas.surface().At(0, 3), kFill);
    EXPECT_EQ(pm::core::ColorToRgb(c.color, kBackground), c.rgb);
  }
}

std::string Str(const std::vector<pm::core::GpiCall>& calls) {
  // Indexed by op, so the names must stand in the order of the GpiCall operations.
  static const char* const kNames[] = {"Erase", "SetColor", "Move", "Line", "Box"};
  std::string s;
  for (const auto& c : calls)
    s += std::string(kNames[c.op]) + " " + std::to_string(c.a) + "," + std::to_string(c.b) + "; ";
  return s;
}

TEST_F(CoreGpi, TraceRecordsEveryCallInOrder) {
  using Call = pm::core::GpiCall;
  Canvas canvas(8, 8);
  std::vector<Call> trace;
  // The core writes to this local vector until it is told nullptr, which has to happen before the
  // vector goes. The Line(7, 7) after that is missing from the expected calls, which shows that
  // tracing has stopped.
  pm::core::SetGpiTrace(&trace);
  GpiErase(canvas.hps());
  GpiSetColor(canvas.hps(), CLR_DARKRED);
  canvas.Move(1, 2);
  canvas.Line(-30, 4000);  // clipped away, traced all the same
  canvas.Fill(5, 6);
  GpiSetColor(canvas.hps(), CLR_BLACK);
  canvas.Line(0, 0);
  pm::core::SetGpiTrace(nullptr);
  canvas.Line(7, 7);

  const std::vector<Call> want = {
      {Call::Erase, 0, 0}, {Call::SetColor, CLR_DARKRED, 0}, {Call::Move, 1, 2}, {Call::Line, -30, 4000},
      {Call::Box, 5, 6},   {Call::SetColor, CLR_BLACK, 0},   {Call::Line, 0, 0}};
  EXPECT_EQ(Str(trace), Str(want));
}

// ================================================================ text

TEST_F(CoreText, Cp437GlyphsAndPlainText) {
  const struct {
    std::string_view cp437;
    std::string_view utf8;
  } cases[] = {
      {"\x10", "\u25BA"},          // ►
      {"\x11", "\u25C4"},          // ◄
      {"\xFE", "\u25A0"},          // ■
      {"\x18", "\u2191"},          // ↑
      {"\x19", "\u2193"},          // ↓
      {"|\x10", "|\u25BA"},        //
      {"E~xit\tF3", "E~xit\tF3"},  // a tab stays a tab
      {"Sync X & Y: 0.5 ~!", "Sync X & Y: 0.5 ~!"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.utf8));
    // Codes such as 0x10 and 0x18, control characters in ASCII, have glyphs in code page 437 and
    // become three bytes of UTF-8 each, while ASCII text passes unchanged.
    EXPECT_EQ(pm::core::Cp437ToUtf8(c.cp437), c.utf8);
  }
}

}  // namespace
