// SPDX-License-Identifier: MIT
// Dialogs: dialog units, loading, the focus, the default dialog procedure,
// modal boxes and dismissed dialogs.
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

// Loads, lays out, operates and dismisses the probe dialog, modeless through LoadProbeDialog and
// modal through WinDlgBox. The recorder keeps the latest dialog's handle, the sizes at creation
// and a message log, and its hook lets a test answer a message itself. Input is queued first and
// takes effect when the loop runs; for a modal box, whose call does not return until it is
// dismissed, the test acts from the driver's onIdle. Live window counts taken before and after
// show whether a dialog's windows are gone.
TEST_F(CoreDialogs, DialogUnitsConvertByTheFont) {
  // Horizontal units are quarters of the average character width, vertical ones eighths of the
  // character height. With an 8 x 16 font, x 4 gives 8 and width 92 gives 184, so the right edge
  // is 192; y 6 gives 12 and height 69 gives 138, so the top is 150. With 6 x 12, 3 units are 4.5
  // pixels and become 4.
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
  for (const auto& c : cases) {
    SCOPED_TRACE(Str(c.want));
    EXPECT_EQ(Str(pm::core::DialogUnitsToPixels(c.x, c.y, c.cx, c.cy, c.font)), Str(c.want));
  }
}

TEST_F(CoreDialogs, ItemsExistAtTheirFinalSizeBeforeInitDlg) {
  const struct {
    pm::FontMetrics font;
    // With the 6 x 12 font the width is 92 * 6 / 4 = 138 and the height 69 * 12 / 8 = 103.5, cut
    // to 103.
    LONG cx, cy;  // of the 92 x 69 custom item
  } cases[] = {{{8, 16}, 184, 138}, {{6, 12}, 138, 103}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.font.avgCharWidth) + "x" + std::to_string(c.font.charHeight));
    // A fresh recorder per case, so that the log positions and creation sizes read below belong to
    // this dialog and not to the last one.
    Rec() = Recorder{};
    // Must come before the load, which converts the template's units with the font in force at
    // that moment.
    driver_->font = c.font;
    int params = 0;
    const HWND dlg = LoadProbeDialog(NULLHANDLE, &params);
    ASSERT_NE(dlg, NULLHANDLE);
    EXPECT_EQ(Rec().dialog, dlg);
    // The address of a local serves as the creation parameter; it must reach WM_INITDLG as the
    // same pointer.
    EXPECT_EQ(Rec().initParams, &params);
    for (const DLGITEMDEF& it : kProbeItems) {
      EXPECT_NE(Rec().itemsAtInit[it.id], NULLHANDLE) << "item " << it.id << " missing in WM_INITDLG";
      EXPECT_EQ(Rec().itemsAtInit[it.id], WinWindowFromID(dlg, it.id));
    }

    const HWND custom = WinWindowFromID(dlg, kIdCustom);
    const int created = FirstIndex(custom, WM_CREATE);
    ASSERT_GE(created, 0);
    // Compares positions in the message log: the item has had its WM_CREATE before the dialog
    // procedure is asked to initialise.
    EXPECT_LT(created, FirstIndex(dlg, WM_INITDLG));
    // The size seen during WM_CREATE is in the item's own coordinates and starts at 0, 0. The
    // view's rectangle, checked next, is in the dialog's and so includes the item's position.
    EXPECT_EQ(Str(Rec().createRects[custom]), Str(RECTL{0, 0, c.cx, c.cy}));
    pm::WindowView view;
    ASSERT_TRUE(pm::core::QueryWindow(custom, &view));
    EXPECT_EQ(Str(view.rect), Str(pm::core::DialogUnitsToPixels(4, 6, 92, 69, c.font)));
    EXPECT_TRUE(WinIsWindowVisible(dlg)) << "a modeless dialog comes up shown";
    WinDismissDlg(dlg, DID_OK);
  }
}

// Every window of a dialog, in its parent's pixels.
std::vector<std::string> DialogLayout(HWND dlg) {
  std::vector<std::string> out;
  pm::WindowView v;
  if (pm::core::QueryWindow(dlg, &v)) out.push_back(Str(v.rect));
  for (const HWND item : pm::core::Children(dlg))
    if (pm::core::QueryWindow(item, &v)) out.push_back(std::to_string(v.id) + " " + Str(v.rect));
  return out;
}

// A new scale factor lays an open dialog out as one loaded at that scale:
// the frame and every item, and a painted item hears of its new size once
// and draws again on a surface of that size. A dismissed dialog and a
// frame are left alone.
TEST_F(CoreDialogs, ANewScaleLaysOpenDialogsOutAsIfLoadedAtIt) {
  HWND client = NULLHANDLE;
  const HWND frame = StdWindow(FCF_TITLEBAR | FCF_SIZEBORDER, &client);
  // Gives the frame a known size, so that the check after the scale change can tell that it was
  // not laid out again.
  WinSetWindowPos(frame, NULLHANDLE, 0, 0, 300, 200, SWP_SIZE);
  const struct {
    pm::FontMetrics from, to;
  } cases[] = {
      {{8, 16}, {16, 32}},  // twice the scale
      {{24, 48}, {8, 16}},  // from three times back to one
      {{8, 16}, {13, 27}},  // a scale between whole ones
      {{8, 16}, {8, 16}},   // a scale that measures the font the same
  };
  for (const auto& c : cases) {
    const std::string where = std::to_string(c.from.avgCharWidth) + "x" + std::to_string(c.from.charHeight) +
                              " to " + std::to_string(c.to.avgCharWidth) + "x" +
                              std::to_string(c.to.charHeight);
    SCOPED_TRACE(where);
    // The expected layout is taken from a dialog really loaded at the target font, not computed
    // here. It is dismissed before the font goes back to the starting one.
    driver_->font = c.to;
    const HWND fresh = LoadProbeDialog();
    const std::vector<std::string> want = DialogLayout(fresh);
    WinDismissDlg(fresh, DID_OK);

    driver_->font = c.from;
    const HWND open = LoadProbeDialog();
    // Dismissed, but kept while its item's timer runs.
    const HWND gone = LoadProbeDialog();
    const HWND goneCustom = WinWindowFromID(gone, kIdCustom);
    // Without a running timer the dismissed dialog would be reclaimed, and there would be none for
    // the scale change to pass over.
    WinStartTimer(hab_, goneCustom, 1, 1000);
    WinDismissDlg(gone, DID_OK);
    driver_->Pump();
    const HWND custom = WinWindowFromID(open, kIdCustom);
    // The size at the old scale. Its origin is 0, 0, so xRight and yTop are the width and height.
    const RECTL before = Rec().createRects[custom];
    // Loading may have logged messages of its own; from here on the counts belong to the scale
    // change alone.
    Rec().log.clear();

    driver_->ChangeScale(c.to, 1280, 1024);
    EXPECT_EQ(DialogLayout(open), want);
    // The sum over the two windows must equal the total over all recorded ones, so a WM_SIZE to
    // the frame, the dismissed dialog or its item would show up as a difference.
    EXPECT_EQ(CountToAnyone(WM_SIZE), Count(open, WM_SIZE) + Count(custom, WM_SIZE))
        << "the open dialog and its painted item, and no other window, hear of a size";
    RECTL now{};
    WinQueryWindowRect(custom, &now);
    pm::WindowView v;
    ASSERT_TRUE(pm::core::QueryWindow(custom, &v));
    EXPECT_EQ(v.surface->cx, now.xRight);
    EXPECT_EQ(v.surface->cy, now.yTop);
    // Equal only when the font measures the same before and after, as in the last case, and then
    // nobody may hear of a size. From 8 x 16 to 16 x 32 the item goes from 184 x 138 to 368 x 276.
    if (now.xRight == before.xRight && now.yTop == before.yTop) {
      EXPECT_EQ(CountToAnyone(WM_SIZE), 0);
    } else {
      EXPECT_EQ(Count(open, WM_SIZE), 1);
      const std::vector<Msg> sizes = Messages(custom, WM_SIZE);
      ASSERT_EQ(sizes.size(), 1u);
      // WM_SIZE carries the old size in mp1 and the new one in mp2, width in the low half and
      // height in the high half.
      EXPECT_EQ(sizes[0].mp1, static_cast<ULONG>(LONGFROMMP(MPFROM2SHORT(before.xRight, before.yTop))));
      EXPECT_EQ(sizes[0].mp2, static_cast<ULONG>(LONGFROMMP(MPFROM2SHORT(now.xRight, now.yTop))));
      EXPECT_EQ(Count(custom, WM_PAINT), 1) << "drawn again at its new size";
    }
    RECTL frameRect{};
    WinQueryWindowRect(frame, &frameRect);
    EXPECT_EQ(Str(frameRect), Str(RECTL{0, 0, 300, 200})) << "the window manager sizes a frame";
    ASSERT_NE(pm::core::QueryWindow(gone, &v), false) << "kept for its timer";
    // The timer had to run up to here, since the check above needs the dismissed dialog to exist
    // still.
    WinStopTimer(hab_, goneCustom, 1);
    WinDismissDlg(open, DID_OK);
    driver_->Pump();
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
    // Returning nullopt leaves the message to the probe's own procedure. Returning TRUE from
    // WM_INITDLG says that the focus has been set, so the loader must not move it to the first tab
    // stop.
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
  // Both helpers look up Rec().dialog when they are called. The table below is built before any
  // box exists, so a handle fetched there would be of no use.
  auto item = [](USHORT id) { return WinWindowFromID(Rec().dialog, id); };
  auto key = [](USHORT vk, USHORT ch = 0, USHORT fl = 0) {
    pm::core::InputVirtualKey(Rec().dialog, vk, ch, fl);
  };
  // The focus starts on the scroll bar, the first tab stop, and cases that need it elsewhere move
  // it first. Enter presses the focused push button if there is one, and otherwise the default
  // button.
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
    // Cleared so that a box that fails to load cannot be mistaken for the one of the case before.
    Rec().dialog = NULLHANDLE;
    driver_->starved = false;
    int idle = 0;
    // The first idle moment comes when the box is up and its queue is empty, which is when the
    // user acts. At the second the callback gives up, so a box that was not dismissed ends the run
    // with starved set instead of hanging the test.
    driver_->onIdle = [&](pm::HeadlessDriver&) {
      if (idle++ > 0) return false;  // nothing more: the run ends
      c.act();
      return true;
    };
    const std::size_t before = pm::core::LiveWindowCount();
    const ULONG result = WinDlgBox(HWND_DESKTOP, owner, ProbeDlgProc, 0, kDlgProbe, nullptr);
    driver_->onIdle = nullptr;
    EXPECT_EQ(result, c.want);
    EXPECT_FALSE(driver_->starved) << "the box never came down";
    EXPECT_FALSE(WinIsWindow(hab_, Rec().dialog));
    // Checked with no loop run in between: a modal box's windows are already destroyed when
    // WinDlgBox returns.
    EXPECT_EQ(pm::core::LiveWindowCount(), before);
    RunLoop();  // whatever a failed case left behind
  }
}

TEST_F(CoreDialogs, TabMovesTheFocusAmongTabStops) {
  const HWND dlg = LoadProbeDialog(Probe());
  ASSERT_NE(dlg, NULLHANDLE);
  // Yields 0 when no window has the focus or it cannot be queried, so a lost focus fails the
  // comparison with an item id.
  auto focusId = [] {
    pm::WindowView v;
    return pm::core::QueryWindow(WinQueryFocus(HWND_DESKTOP), &v) ? v.id : USHORT{0};
  };
  ASSERT_EQ(focusId(), kIdBar);
  // The steps build on one another. Five Tabs go once round and wrap from the check box to the
  // scroll bar; Shift+Tab then wraps the other way. Back-tab comes with Shift set as well and must
  // still move back by one item only.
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
  for (const auto& s : steps) {
    driver_->PressKey(dlg, s.vk, s.flags);
    EXPECT_EQ(focusId(), s.want);
  }
  // Moving the focus must not dismiss the dialog.
  EXPECT_TRUE(WinIsWindowVisible(dlg));
}

TEST_F(CoreDialogs, AltMnemonicPressesACheckBoxAndAnUnknownLetterNothing) {
  const HWND dlg = LoadProbeDialog(Probe());
  const HWND remember = WinWindowFromID(dlg, kIdRemember);
  driver_->TypeChar(dlg, 'r', KC_ALT);
  // The mnemonic acts as a click: the box toggles to 1 and, as the next check shows, sends the
  // dialog one WM_CONTROL.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(remember, BM_QUERYCHECK, nullptr, nullptr)), 1u);
  const auto notes = Messages(dlg, WM_CONTROL);
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(Lo(notes[0].mp1), kIdRemember);
  EXPECT_EQ(Hi(notes[0].mp1), BN_CLICKED);

  driver_->TypeChar(dlg, 'z', KC_ALT);
  // The log has not been cleared since the load, so this covers both letters: neither the check
  // box's mnemonic nor the unknown one gives a command.
  EXPECT_EQ(Count(dlg, WM_COMMAND), 0);
  EXPECT_TRUE(WinIsWindowVisible(dlg));
}

// A translated check box's mnemonic is a letter of its own alphabet, which
// the user types in either case; the letter is decoded from its bytes.
TEST_F(CoreDialogs, AltMnemonicOfAnyAlphabetInEitherCase) {
  // In the third case the marker follows a letter that takes more than one byte, so the mnemonic
  // is the plain b after it, typed here as a capital.
  const struct {
    const char* text;
    const char* typed;
  } cases[] = {
      {"~\u0417\u0430\u043f\u043e\u043c\u043d\u0438\u0442\u044c", "\u0437"},  // ~Запомнить, з
      {"~\u0437\u0430\u043f\u043e\u043c\u043d\u0438\u0442\u044c", "\u0417"},  // and З
      {"\u00DC~bernehmen", "B"},
      {"~\u00DCbernehmen", "\u00FC"},                 // ü for Ü
      {"~\u039C\u03BD\u03AE\u03BC\u03B7", "\u03BC"},  // ~Μνήμη, μ
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const HWND dlg = LoadProbeDialog(Probe());
    const HWND remember = WinWindowFromID(dlg, kIdRemember);
    // Replaces the template's text after loading, so the mnemonic has to be found from the current
    // text.
    WinSetWindowText(remember, c.text);
    // A letter that matches nothing is tried first. Had any Alt key pressed the box, it would be
    // checked already and the test would fail here.
    pm::core::KeyGesture other;
    other.text = "\u0444";  // ф: no mnemonic
    other.alt = true;
    driver_->PressNamedKey(dlg, other);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(remember, BM_QUERYCHECK, nullptr, nullptr)), 0u);
    pm::core::KeyGesture key;
    key.text = c.typed;
    key.alt = true;
    driver_->PressNamedKey(dlg, key);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(remember, BM_QUERYCHECK, nullptr, nullptr)), 1u);
    WinDestroyWindow(dlg);
  }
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
  // Lets the messages from creating the windows run, so that what is counted later comes from the
  // input below.
  RunLoop();
  Rec().log.clear();

  bool boxUpWhenEarlierMessageRan = false;
  // Notes whether the box was already visible when the message posted before it opened arrived,
  // which shows that the box's own loop delivered it.
  Rec().hook = [&](HWND h, ULONG m, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (h == client && m == WM_USER + 5)
      boxUpWhenEarlierMessageRan = Rec().dialog != NULLHANDLE && WinIsWindowVisible(Rec().dialog);
    return std::nullopt;
  };
  WinPostMsg(client, WM_USER + 5, nullptr, nullptr);

  // One input of each kind for the main window: a push button, a check box, a function key, a
  // character, a close request, a menu choice and a scroll.
  const auto everyInput = [&] {
    pm::core::InputButtonClicked(button);
    pm::core::InputButtonClicked(check);
    pm::core::InputVirtualKey(frame, VK_F3, 0, 0);
    pm::core::InputVirtualKey(frame, 0, 'x', 0);
    pm::core::InputCloseRequest(frame);
    pm::core::InputMenuCommand(frame, kCmdMenu);
    pm::core::InputScroll(bar, SB_LINERIGHT, 0);
  };
  everyInput();  // typed ahead, before the box opens
  int idle = 0;
  driver_->onIdle = [&](pm::HeadlessDriver&) {
    if (idle++ > 0) return false;
    everyInput();  // while it runs
    // Queued behind the second round of input, so that the box is still up when the loop gets to
    // that input.
    pm::core::InputButtonClicked(WinWindowFromID(Rec().dialog, DID_OK));
    return true;
  };
  driver_->starved = false;
  const std::size_t before = pm::core::LiveWindowCount();
  const ULONG result = WinDlgBox(HWND_DESKTOP, client, ProbeDlgProc, 0, kDlgProbe, nullptr);
  driver_->onIdle = nullptr;

  EXPECT_EQ(result, DID_OK);
  EXPECT_FALSE(driver_->starved);
  EXPECT_TRUE(boxUpWhenEarlierMessageRan) << "the box's loop did not deliver what was waiting";
  // The two clicks, the keys, the close request, the menu choice and the scroll would show up at
  // the client as these messages, whether they came before the box opened or during its run.
  for (ULONG m : {WM_COMMAND, WM_CHAR, WM_CLOSE, WM_HSCROLL, WM_CONTROL})
    EXPECT_EQ(Count(client, m), 0) << "message " << m;
  // The check box toggles itself when clicked, so its state shows that the click was dropped and
  // not just left unreported.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(check, BM_QUERYCHECK, nullptr, nullptr)), 0u);
  // Both F3 and "x", each twice, reached the box and went no further.
  EXPECT_EQ(Count(Rec().dialog, WM_CHAR), 4);
  EXPECT_EQ(Count(Rec().dialog, WM_COMMAND), 1);  // its own OK, no accelerator
  // The input for the disabled windows is gone for good; none of it waits to be delivered now that
  // the box is down.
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
    // kProbeWindows counts the dialog together with its items.
    EXPECT_EQ(pm::core::LiveWindowCount(), base + kProbeWindows);
    // A click is handled inside the loop, while the sent command calls the dialog procedure
    // directly with no loop running. The dialog must be dead at once either way.
    if (c.inTheLoop)
      driver_->Click(ok);
    else
      WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_OTHER, FALSE));

    Rec().log.clear();
    // The send yields 0 instead of the 9 passed in, and the log shows that the procedure was not
    // called.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(dlg, kEcho, MPFROMLONG(9), nullptr)), 0u);
    EXPECT_EQ(Count(dlg, kEcho), 0);
    EXPECT_FALSE(WinIsWindowVisible(dlg));

    // WM_NULL asks nothing of the owner. It gives the loop a message to dispatch, after which
    // dismissed dialogs are reclaimed.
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
  // The timer belongs to an item, not to the dialog itself, and still keeps the whole dialog
  // alive.
  ASSERT_NE(WinStartTimer(hab_, custom, 1, 50), 0u);
  WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), nullptr);

  // At a period of 50 this covers four due times. A dispatched message would normally let the
  // dialog be reclaimed, so its windows must outlast the ticks.
  driver_->AdvanceTime(200);  // ticks are dispatched messages
  EXPECT_EQ(pm::core::LiveWindowCount(), base + kProbeWindows);
  EXPECT_TRUE(WinIsWindow(hab_, custom));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(dlg, kEcho, MPFROMLONG(9), nullptr)), 0u) << "dismissed is dead for sends";

  ASSERT_TRUE(WinStopTimer(hab_, custom, 1));
  // Stopping the timer does not reclaim the dialog by itself; the loop still has to dispatch
  // another message.
  WinPostMsg(owner, WM_NULL, nullptr, nullptr);
  driver_->Pump();
  EXPECT_EQ(pm::core::LiveWindowCount(), base);
  EXPECT_FALSE(WinIsWindow(hab_, custom));
}

// The user acts faster than the loop: a click on OK and more clicks after it
// wait in the queue together. Once OK has dismissed the dialog (kept alive
// by its running timer), the rest finds a dialog that takes no input.
TEST_F(CoreDialogs, DismissedDialogTakesNoInputTypedAhead) {
  const HWND owner = Probe(HWND_DESKTOP, WS_VISIBLE);
  const HWND dlg = LoadProbeDialog(owner);
  ASSERT_NE(dlg, NULLHANDLE);
  const HWND custom = WinWindowFromID(dlg, kIdCustom);
  const HWND remember = WinWindowFromID(dlg, kIdRemember);
  const HWND bar = WinWindowFromID(dlg, kIdBar);
  ASSERT_NE(WinStartTimer(hab_, custom, 1, 50), 0u);
  driver_->Pump();
  // Drops what loading and the first Pump logged, so that the counts below belong to the queued
  // input.
  Rec().log.clear();

  // OK must be first in the queue. The later inputs are accepted while the dialog is still in use,
  // and meet a dismissed one only when their turn comes.
  pm::core::InputButtonClicked(WinWindowFromID(dlg, DID_OK));
  pm::core::InputButtonClicked(remember);
  pm::core::InputButtonClicked(WinWindowFromID(dlg, kIdApply));
  pm::core::InputScroll(bar, SB_LINERIGHT, 0);
  pm::core::InputCloseRequest(dlg);
  pm::core::PumpReady();

  // If the windows were gone, the missing messages below would prove nothing about how a dismissed
  // dialog treats input.
  ASSERT_TRUE(WinIsWindow(hab_, remember)) << "the running timer should keep the dialog's windows";
  pm::WindowView view;
  ASSERT_TRUE(pm::core::QueryWindow(dlg, &view));
  EXPECT_TRUE(view.dismissed);
  ASSERT_TRUE(pm::core::QueryWindow(remember, &view));
  EXPECT_FALSE(view.checked) << "a click on a dismissed dialog's check box";
  EXPECT_EQ(Count(dlg, WM_COMMAND), 1) << "only OK's command";
  // The dropped input must not turn up elsewhere either: no click message to the check box, and no
  // command passed on to the owner.
  for (const auto& [hwnd, msg] : std::vector<std::pair<HWND, ULONG>>{
           {dlg, WM_CONTROL}, {dlg, WM_HSCROLL}, {dlg, WM_CLOSE}, {remember, BM_CLICK}, {owner, WM_COMMAND}})
    EXPECT_EQ(Count(hwnd, msg), 0) << "message " << msg;
  EXPECT_EQ(pm::core::QueuedMessageCount(), 0u);
  WinStopTimer(hab_, custom, 1);
}

// A dialog is loaded whole or not at all: with room in the handle table for
// all but one of its windows, none is made.
TEST_F(CoreDialogs, ADialogThatDoesNotFitTheHandleTableIsNotLoaded) {
  const HWND owner = Probe();
  std::vector<HWND> filler;
  // Fills the handle table with small hidden windows until creation fails.
  for (;;) {
    const HWND h = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", 0, 0, 0, 1, 1, NULLHANDLE, NULLHANDLE, 0,
                                   nullptr, nullptr);
    if (!h) break;
    filler.push_back(h);
  }
  // Makes sure that the loop ended because the table was full and not because creation failed
  // early for another reason.
  ASSERT_GT(filler.size(), 60000u);
  // Runs kProbeWindows - 1 times, which frees one handle fewer than the dialog needs.
  for (std::size_t i = 0; i + 1 < kProbeWindows; ++i) {
    WinDestroyWindow(filler.back());
    filler.pop_back();
  }
  const std::size_t before = pm::core::LiveWindowCount();
  EXPECT_EQ(LoadProbeDialog(owner), NULLHANDLE);
  // The count is unchanged, so the failed load left none of its windows behind.
  EXPECT_EQ(pm::core::LiveWindowCount(), before);

  // One more free handle makes the room exactly enough, and the same load must now succeed with
  // its items in place.
  WinDestroyWindow(filler.back());
  filler.pop_back();
  const HWND dlg = LoadProbeDialog(owner);
  ASSERT_NE(dlg, NULLHANDLE);
  for (const DLGITEMDEF& it : kProbeItems) EXPECT_NE(WinWindowFromID(dlg, it.id), NULLHANDLE) << it.id;
}

TEST_F(CoreDialogs, ThousandLoadAndDismissCyclesLeaveNothingBehind) {
  constexpr USHORT kCmdOpen = 50;
  const HWND owner = Probe(HWND_DESKTOP, WS_VISIBLE);
  // The dialog is loaded from inside the owner's message handling, as a program does on a menu
  // command. WinLoadDlg returns at once, and the dialog then lives on in the same loop.
  Rec().hook = [&](HWND h, ULONG m, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
    if (h != owner || m != WM_COMMAND || SHORT1FROMMP(mp1) != kCmdOpen) return std::nullopt;
    WinLoadDlg(HWND_DESKTOP, owner, ProbeDlgProc, 0, kDlgProbe, nullptr);
    return MRFROMLONG(0);
  };
  RunLoop();
  // Taken after the loop has settled and with the owner already counted, so it is the number to
  // which each cycle must return.
  const std::size_t base = pm::core::LiveWindowCount();
  for (int i = 0; i < 1000; ++i) {
    Rec().log.clear();
    // Without this, a cycle whose load failed would go on with the handle of the dialog before it.
    Rec().dialog = NULLHANDLE;
    WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(kCmdOpen), nullptr);
    driver_->Pump();
    ASSERT_TRUE(WinIsWindowVisible(Rec().dialog)) << "cycle " << i;
    driver_->Click(WinWindowFromID(Rec().dialog, DID_OK));
    // No extra message is posted here: the click is dispatched by the loop, which reclaims the
    // dialog as well. Checking in each cycle stops the test at the first window left over.
    ASSERT_EQ(pm::core::LiveWindowCount(), base) << "cycle " << i;
  }
  // The one top-level window left is the owner.
  EXPECT_EQ(pm::core::TopLevelWindows().size(), 1u);
  EXPECT_EQ(pm::core::QueuedMessageCount(), 0u);
}

// ================================================================ controls

}  // namespace
