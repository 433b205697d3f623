// SPDX-License-Identifier: MIT
// The one contract between the core and a driver: what the core hands out
// once per wait, decoded (parts of a border, texts with their mnemonic,
// alignment, menu rows, places y down, the dirty part of a surface), and the
// gestures it takes in (keys by name, a pointer on a bar's parts, the wheel).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/core_fixture.h"

namespace {

using namespace core_test;

class CoreChanges : public CoreFixture {
 protected:
  // Every batch handed over from now on.
  std::vector<pm::Changes>& Watch() {
    batches_.clear();
    driver_->onChanges = [this](const pm::Changes& c) { batches_.push_back(c); };
    return batches_;
  }
  void TearDown() override {
    driver_->onChanges = nullptr;
    CoreFixture::TearDown();
  }

  // The change of `hwnd` in the one batch the flush hands over, or null.
  const pm::WindowChange* ChangeIn(HWND hwnd) {
    for (const pm::Changes& b : batches_)
      for (const pm::WindowChange& c : b.windows)
        if (c.hwnd == hwnd) return &c;
    return nullptr;
  }

  std::vector<pm::Changes> batches_;
};

// ------------------------------------------------------------------ windows

TEST_F(CoreChanges, FrameFlagsBecomeTheBordersParts) {
  const struct {
    const char* what;
    ULONG flags, style;
    bool titleBar, close, minimise, maximise, sizeBorder, dialogBorder, shellSized;
  } cases[] = {
      {"main window",
       FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_SIZEBORDER | FCF_SHELLPOSITION, 0,
       true, true, true, true, true, false, true},
      {"title and close box only", FCF_TITLEBAR | FCF_SYSMENU, 0, true, true, false, false, false, false,
       false},
      {"buttons without a title bar show none", FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON, 0, false, false,
       false, false, false, false, false},
      {"a dialog border without a title", 0, FS_DLGBORDER, false, false, false, false, false, true, false},
      {"a title bar draws its own border", FCF_TITLEBAR, FS_DLGBORDER, true, false, false, false, false,
       false, false},
      {"bare frame", FCF_SIZEBORDER, 0, false, false, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Watch();
    ULONG flags = c.flags;
    const HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, c.style, &flags, nullptr, "Probe", 0, 0, kMainId, nullptr);
    pm::core::FlushChanges();
    const pm::WindowChange* ch = ChangeIn(frame);
    ASSERT_NE(ch, nullptr);
    EXPECT_TRUE(ch->created);
    EXPECT_TRUE(ch->topLevel);
    EXPECT_EQ(ch->kind, pm::WindowKind::Frame);
    EXPECT_EQ(ch->frame.titleBar, c.titleBar);
    EXPECT_EQ(ch->frame.closeButton, c.close);
    EXPECT_EQ(ch->frame.minimiseButton, c.minimise);
    EXPECT_EQ(ch->frame.maximiseButton, c.maximise);
    EXPECT_EQ(ch->frame.sizeBorder, c.sizeBorder);
    EXPECT_EQ(ch->frame.dialogBorder, c.dialogBorder);
    EXPECT_EQ(ch->frame.shellSized, c.shellSized);
    WinDestroyWindow(frame);
  }
}

TEST_F(CoreChanges, TextsComeWithTheirMnemonicAlignmentAndState) {
  using pm::Align;
  const HWND top = Probe();
  const struct {
    const char* what;
    PCSZ cls;
    PCSZ text;
    ULONG style;
    const char* shown;
    int mnemonic;
    Align across, down;
    bool disabled;
  } cases[] = {
      {"button", WC_BUTTON, "~Apply", BS_PUSHBUTTON, "Apply", 0, Align::Start, Align::Start, false},
      {"mnemonic inside", WC_BUTTON, "E~xit", BS_PUSHBUTTON | WS_DISABLED, "Exit", 1, Align::Start,
       Align::Start, true},
      {"check box", WC_BUTTON, "~Sync", BS_AUTOCHECKBOX, "Sync", 0, Align::Start, Align::Start, false},
      {"group box", WC_STATIC, "X ~Axis", SS_GROUPBOX, "X Axis", 2, Align::Start, Align::Start, false},
      {"a label shows its text as it stands", WC_STATIC, "a~b", SS_TEXT | DT_RIGHT | DT_VCENTER, "a~b", -1,
       Align::End, Align::Center, false},
      {"centred at the bottom", WC_STATIC, "x", SS_TEXT | DT_CENTER | DT_BOTTOM, "x", -1, Align::Center,
       Align::End, false},
      {"a symbol of several bytes", WC_BUTTON, "\u25BA", BS_PUSHBUTTON, "\xe2\x96\xba", -1, Align::Start,
       Align::Start, false},
      {"a marker at the end marks nothing", WC_BUTTON, "OK~", BS_PUSHBUTTON, "OK~", -1, Align::Start,
       Align::Start, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Watch();
    const HWND w =
        WinCreateWindow(top, c.cls, c.text, c.style, 0, 0, 10, 10, top, NULLHANDLE, 1, nullptr, nullptr);
    pm::core::FlushChanges();
    const pm::WindowChange* ch = ChangeIn(w);
    ASSERT_NE(ch, nullptr);
    EXPECT_TRUE(ch->textChanged);
    EXPECT_EQ(ch->text.text, c.shown);
    EXPECT_EQ(ch->text.mnemonic, c.mnemonic);
    EXPECT_EQ(ch->align, c.across);
    EXPECT_EQ(ch->verticalAlign, c.down);
    EXPECT_EQ(ch->disabled, c.disabled);
    EXPECT_EQ(ch->parent, top);
    EXPECT_FALSE(ch->topLevel);
    WinDestroyWindow(w);
  }
}

TEST_F(CoreChanges, AMenuComesAsRowsWithTheirKeysAndSpokenNames) {
  static constexpr MENUITEMDEF kDrop[] = {
      {"~Parameters...\tF5", MIS_TEXT, 0, 11, nullptr, 0},
      {nullptr, MIS_SEPARATOR, 0, 0, nullptr, 0},
      {"E~xit\tF3", MIS_TEXT, MIA_DISABLED, 12, nullptr, 0},
  };
  static constexpr MENUITEMDEF kBar[] = {
      {"~File", MIS_SUBMENU, 0, 10, kDrop, std::size(kDrop)},
      {"~Help", MIS_TEXT, 0, 13, nullptr, 0},
  };
  static constexpr MENUDEF kMenu[] = {{kMainId, kBar, std::size(kBar)}};
  static constexpr RESOURCETABLE kTable{kMenu, std::size(kMenu), nullptr, 0, nullptr, 0};
  pm::core::SetResourcesForTests(&kTable);
  Watch();
  ULONG flags = FCF_TITLEBAR | FCF_MENU;
  const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Probe", 0, 0, kMainId, nullptr);
  pm::core::FlushChanges();
  const pm::WindowChange* ch = ChangeIn(frame);
  ASSERT_NE(ch, nullptr);
  ASSERT_EQ(ch->menu.size(), 5u);
  const auto& m = ch->menu;
  EXPECT_EQ(m[0].level, 0);
  EXPECT_TRUE(m[0].submenu);
  EXPECT_EQ(m[0].text.text, "File");
  EXPECT_EQ(m[0].name, "File");
  EXPECT_EQ(m[1].level, 1);
  EXPECT_EQ(m[1].text.text, "Parameters...");
  EXPECT_EQ(m[1].text.mnemonic, 0);
  EXPECT_EQ(m[1].key, "F5");
  EXPECT_EQ(m[1].name, "Parameters... F5");
  EXPECT_EQ(m[1].id, 11);
  EXPECT_TRUE(m[2].separator);
  EXPECT_EQ(m[3].text.text, "Exit");
  EXPECT_EQ(m[3].text.mnemonic, 1);
  EXPECT_TRUE(m[3].disabled);
  EXPECT_EQ(m[4].level, 0) << "back on the bar after the drop-down";
  EXPECT_EQ(m[4].text.text, "Help");
  EXPECT_TRUE(m[4].key.empty());
  WinDestroyWindow(frame);
  pm::core::SetResourcesForTests(&kResources);
}

// One batch per wait holds each window once, as the driver last saw it; what
// changed and changed back, or came and went in between, costs nothing.
TEST_F(CoreChanges, ABatchHoldsEachWindowOnceAndOnlyWhatChanged) {
  const HWND top = Probe();
  const HWND child = Probe(top);
  const HWND label =
      WinCreateWindow(top, WC_STATIC, "a", SS_TEXT, 0, 0, 10, 10, top, NULLHANDLE, 2, nullptr, nullptr);
  auto& batches = Watch();
  pm::core::FlushChanges();
  ASSERT_EQ(batches.size(), 1u);
  std::vector<HWND> order;
  for (const pm::WindowChange& c : batches[0].windows) order.push_back(c.hwnd);
  EXPECT_EQ(order, (std::vector<HWND>{top, child, label})) << "parents before children";

  Watch();
  pm::core::FlushChanges();
  EXPECT_TRUE(batches.empty()) << "nothing changed";

  for (const char* t : {"b", "c", "d"}) WinSetWindowText(label, t);
  WinSetWindowText(child, "");  // as it was
  pm::core::FlushChanges();
  ASSERT_EQ(batches.size(), 1u);
  ASSERT_EQ(batches[0].windows.size(), 1u);
  EXPECT_EQ(batches[0].windows[0].hwnd, label);
  EXPECT_EQ(batches[0].windows[0].text.text, "d");
  EXPECT_FALSE(batches[0].windows[0].placeChanged);

  Watch();
  WinSetWindowText(label, "e");
  WinSetWindowText(label, "d");
  const HWND passing = Probe(top);
  WinDestroyWindow(passing);
  pm::core::FlushChanges();
  EXPECT_TRUE(batches.empty()) << "a text set back, a window that came and went";

  // Children go before their parents; nothing of them is handed on again.
  Watch();
  WinDestroyWindow(top);
  pm::core::FlushChanges();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0].destroyed, (std::vector<HWND>{child, label, top}));
  EXPECT_TRUE(batches[0].windows.empty());
}

TEST_F(CoreChanges, PlacesAndPaintsAreHandedYDown) {
  const HWND top = Probe();
  WinSetWindowPos(top, NULLHANDLE, 0, 0, 100, 80, SWP_SIZE);
  const HWND child =
      WinCreateWindow(top, kProbeClass, "", WS_VISIBLE, 10, 20, 30, 5, top, NULLHANDLE, 1, nullptr, nullptr);
  Watch();
  pm::core::FlushChanges();
  const pm::WindowChange* ch = ChangeIn(child);
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->place, (pm::Place{10, 80 - 25, 30, 5})) << "from the parent's top edge";

  // Two paints in one wait: one part, the box round both, rows from the
  // top; the surface is the window's own.
  std::vector<RECTL> boxes = {{2, 1, 5, 3}, {8, 0, 12, 2}};
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
    if (hwnd != child || msg != WM_PAINT || boxes.empty()) return std::nullopt;
    const RECTL r = boxes.front();
    boxes.erase(boxes.begin());
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    const POINTL from{r.xLeft, r.yBottom}, to{r.xRight - 1, r.yTop - 1};
    GpiMove(hps, &from);
    GpiBox(hps, DRO_FILL, &to, 0, 0);
    WinEndPaint(hps);
    return MRFROMLONG(0);
  };
  pm::core::FlushChanges();
  auto& batches = Watch();
  WinSendMsg(child, WM_PAINT, nullptr, nullptr);
  WinSendMsg(child, WM_PAINT, nullptr, nullptr);
  Rec().hook = nullptr;
  pm::core::FlushChanges();
  ASSERT_EQ(batches.size(), 1u);
  const pm::WindowChange* painted = ChangeIn(child);
  ASSERT_NE(painted, nullptr);
  EXPECT_TRUE(painted->painted);
  EXPECT_EQ(painted->surfaceCx, 30);
  EXPECT_EQ(painted->surfaceCy, 5);
  pm::WindowView v;
  ASSERT_TRUE(pm::core::QueryWindow(child, &v));
  EXPECT_EQ(painted->surface, v.surface);
  // x 2 to 12, y 0 to 3 from the bottom: rows 2 to 5 from the top.
  EXPECT_EQ(painted->dirty, (pm::Place{2, 2, 10, 3}));

  // A surface that lost its pixels is handed on as none: the driver shows
  // the background there.
  Watch();
  pm::core::SetSurfaceLimitForTests(10);
  WinSetWindowPos(child, NULLHANDLE, 0, 0, 31, 5, SWP_SIZE);
  pm::core::PumpReady();
  bool none = false;
  for (const pm::Changes& b : batches)
    for (const pm::WindowChange& c : b.windows)
      if (c.hwnd == child && c.painted) none = c.surface == nullptr;
  EXPECT_TRUE(none);
}

// -------------------------------------------------------------------- focus

TEST_F(CoreChanges, TheCoresFocusMovesAreToldAndTheDriversAreNot) {
  const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
  const HWND a = Probe(top, WS_VISIBLE), b = Probe(top, WS_VISIBLE);
  auto& batches = Watch();
  WinSetFocus(HWND_DESKTOP, a);
  pm::core::FlushChanges();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_TRUE(batches[0].focusChanged);
  EXPECT_EQ(batches[0].focus, a);
  EXPECT_EQ(batches[0].activate, top) << "the window that holds the focus takes the keys";

  Watch();
  pm::core::InputFocus(b);  // the driver's own move
  pm::core::InputFocus(b);  // and its echo
  pm::core::FlushChanges();
  for (const pm::Changes& c : batches) {
    EXPECT_FALSE(c.focusChanged);
    EXPECT_EQ(c.activate, NULLHANDLE);
  }
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b);
}

// A dialog that takes the focus while it is hidden takes the keys as it is
// shown; a modal box whose one tab stop is one button is an alert.
TEST_F(CoreChanges, ADialogShownWithTheFocusTakesTheKeys) {
  auto& batches = Watch();
  const HWND dlg = LoadProbeDialog();
  pm::core::FlushChanges();
  ASSERT_FALSE(batches.empty());
  EXPECT_EQ(batches.back().activate, dlg);
  const pm::WindowChange* ch = ChangeIn(dlg);
  ASSERT_NE(ch, nullptr);
  EXPECT_TRUE(ch->shownChanged);
  EXPECT_TRUE(ch->visible);
  EXPECT_EQ(ch->kind, pm::WindowKind::Dialog);
}

// A modal loop's beginning comes with its dialog, before it is shown; its
// end comes first in its batch, before the dialog goes, so that a driver
// lifts the block while it still holds the dialog. A box whose one tab stop
// is one push button is an alert.
TEST_F(CoreChanges, AModalLoopBeginsWithItsDialogAndEndsBeforeItGoes) {
  static constexpr DLGITEMDEF kNoteItems[] = {
      {WC_STATIC, "Done.", 1, 4, 20, 60, 8, WS_VISIBLE | SS_TEXT},
      {WC_BUTTON, "OK", DID_OK, 4, 4, 40, 12, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
  };
  static constexpr DLGTEMPLATEDEF kNote[] = {
      {kDlgProbe, "", 10, 10, 80, 40, WS_VISIBLE | FS_DLGBORDER, 0, kNoteItems, std::size(kNoteItems)},
      {kDlgProbe + 1, "Probe", 10, 10, 150, 110, WS_VISIBLE | FS_DLGBORDER, 0, kProbeItems,
       std::size(kProbeItems)},
  };
  static constexpr RESOURCETABLE kTable{nullptr, 0, nullptr, 0, kNote, std::size(kNote)};
  pm::core::SetResourcesForTests(&kTable);
  for (const bool alert : {true, false}) {
    SCOPED_TRACE(alert ? "a note" : "a dialog of many stops");
    auto& batches = Watch();
    HWND shown = NULLHANDLE;
    driver_->onIdle = [&](pm::HeadlessDriver&) {
      if (shown != NULLHANDLE) return false;
      shown = Rec().dialog;
      WinDismissDlg(shown, DID_OK);
      WinPostMsg(shown, kEcho, nullptr, nullptr);  // the loop's next message
      return true;
    };
    const ULONG rc =
        WinDlgBox(HWND_DESKTOP, NULLHANDLE, ProbeDlgProc, 0, alert ? kDlgProbe : kDlgProbe + 1, nullptr);
    EXPECT_EQ(rc, DID_OK);
    driver_->onIdle = nullptr;
    pm::core::FlushChanges();
    ASSERT_NE(shown, NULLHANDLE);
    ASSERT_GE(batches.size(), 2u);
    const pm::Changes& opened = batches.front();
    ASSERT_EQ(opened.modal.size(), 1u);
    EXPECT_EQ(opened.modal[0].dialog, shown);
    EXPECT_TRUE(opened.modal[0].modal);
    EXPECT_EQ(opened.modal[0].alert, alert);
    const pm::Changes& closed = batches.back();
    ASSERT_EQ(closed.modalEnded.size(), 1u);
    EXPECT_EQ(closed.modalEnded[0].dialog, shown);
    EXPECT_FALSE(closed.modalEnded[0].modal);
    EXPECT_EQ(closed.destroyed.back(), shown);
  }
  pm::core::SetResourcesForTests(&kResources);
}

// --------------------------------------------------------------------- keys

TEST_F(CoreChanges, KeysByNameBecomeTheProgramsKeys) {
  const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
  const struct {
    const char* name;
    const char* text;
    bool keypad, shift, ctrl, alt, up;
    USHORT vk, ch, flags;
  } cases[] = {
      {"F1", "", false, false, false, false, false, VK_F1, 0, 0},
      {"F5", "", false, false, false, false, false, VK_F1 + 4, 0, 0},
      {"F12", "", false, false, false, false, true, VK_F12, 0, KC_KEYUP},
      {"Tab", "\t", false, false, false, false, false, VK_TAB, 0, 0},
      {"Tab", "", false, true, false, false, false, VK_BACKTAB, 0, KC_SHIFT},
      {"Enter", "\r", false, false, false, false, false, VK_NEWLINE, 0, 0},
      {"Enter", "\r", true, false, false, false, false, VK_ENTER, 0, 0},
      {" ", " ", false, false, false, false, false, VK_SPACE, ' ', 0},
      {"Escape", "\x1b", false, false, false, false, false, VK_ESC, 0, 0},
      {"ArrowLeft", "", false, false, true, false, false, VK_LEFT, 0, KC_CTRL},
      {"PageDown", "", false, false, false, false, false, VK_PAGEDOWN, 0, 0},
      {"a", "a", false, false, false, true, false, 0, 'a', KC_ALT},
      {"A", "A", false, true, false, false, false, 0, 'A', KC_SHIFT},
      {"", "\x01", false, false, true, false, false, 0, 'a', KC_CTRL},  // a host's Ctrl+A
      {"", "\x01", false, true, true, false, false, 0, 'A', KC_SHIFT | KC_CTRL},
      {"~", "~", false, true, true, true, true, 0, '~', KC_SHIFT | KC_CTRL | KC_ALT | KC_KEYUP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.text);
    Rec().log.clear();
    EXPECT_TRUE(pm::core::InputKey(top, {c.name, c.text, c.keypad, c.shift, c.ctrl, c.alt, c.up}));
    pm::core::PumpReady();
    const auto keys = Messages(top, WM_CHAR);
    ASSERT_EQ(keys.size(), 1u);
    USHORT flags = c.flags;
    if (c.vk) flags |= KC_VIRTUALKEY;
    if (c.ch) flags |= KC_CHAR;
    EXPECT_EQ(Lo(keys[0].mp1), flags);
    EXPECT_EQ(Lo(keys[0].mp2), c.ch);
    EXPECT_EQ(Hi(keys[0].mp2), c.vk);
  }
  // Modifiers alone, keys the program has no code for, characters past
  // ASCII and control characters without Ctrl: the host keeps them.
  Rec().log.clear();
  for (const char* name :
       {"Shift", "Control", "Alt", "Meta", "F13", "F0", "F01", "F1x", "Insert", "Delete", "", "ab"})
    EXPECT_FALSE(pm::core::InputKey(top, {name, "", false, true, false, true, false})) << name;
  for (const char* text : {"\xc3\xa9", "\x7f", "\x1b", "ab"})
    EXPECT_FALSE(pm::core::InputKey(top, {"", text})) << text;
  pm::core::PumpReady();
  EXPECT_TRUE(Messages(top, WM_CHAR).empty());
}

// The keys a host keeps from its browser are exactly the program's own, each
// one key.
TEST_F(CoreChanges, TheProgramsKeyNamesNameEveryKeyOfItsOwnOnce) {
  const HWND top = Probe(HWND_DESKTOP, WS_VISIBLE);
  std::set<std::string> listed;
  std::set<USHORT> keys;
  for (const std::string_view name : pm::core::ProgramKeyNames()) {
    EXPECT_TRUE(listed.insert(std::string(name)).second) << "listed twice: " << name;
    Rec().log.clear();
    ASSERT_TRUE(pm::core::InputKey(top, {name, ""})) << name;
    pm::core::PumpReady();
    const auto m = Messages(top, WM_CHAR);
    ASSERT_EQ(m.size(), 1u) << name;
    EXPECT_NE(Hi(m[0].mp2), 0) << name;
    keys.insert(Hi(m[0].mp2));
  }
  EXPECT_EQ(keys.size(), listed.size()) << "two names for one key";
  for (int f = 1; f <= 12; ++f) EXPECT_TRUE(listed.count("F" + std::to_string(f))) << "F" << f;
  for (const char* key : {" ", "Tab", "Enter", "Escape", "Backspace", "Home", "End", "ArrowUp"})
    EXPECT_TRUE(listed.count(key)) << key;
}

// ----------------------------------------------------------------- gestures

class CoreBarGestures : public CoreFixture {
 protected:
  void SetUp() override {
    CoreFixture::SetUp();
    top_ = Probe(HWND_DESKTOP, WS_VISIBLE);
    bar_ = WinCreateWindow(top_, WC_SCROLLBAR, nullptr, WS_VISIBLE | SBS_HORZ, 0, 0, 100, 10, top_,
                           NULLHANDLE, kId, nullptr, nullptr);
    SetBar(50);
    Rec().log.clear();
  }

  void SetBar(SHORT pos) { WinSendMsg(bar_, SBM_SETSCROLLBAR, MPFROMSHORT(pos), MPFROM2SHORT(0, 100)); }

  // The owner's scroll reports since the last look: command and position.
  std::vector<std::pair<USHORT, SHORT>> Reports() {
    std::vector<std::pair<USHORT, SHORT>> out;
    for (const Msg& m : Messages(top_, WM_HSCROLL))
      out.emplace_back(Hi(m.mp2), static_cast<SHORT>(Lo(m.mp2)));
    Rec().log.clear();
    return out;
  }

  using Reported = std::vector<std::pair<USHORT, SHORT>>;
  static constexpr USHORT kId = 5;
  HWND top_ = NULLHANDLE, bar_ = NULLHANDLE;
};

using pm::core::BarPart;
using pm::core::PointerPhase;

// A held arrow scrolls a line at once, again after 400 ms, then every 50 ms,
// and ends when it is let go; its repeats are the user's hand, not a tick.
TEST_F(CoreBarGestures, AHeldArrowRepeatsThenEnds) {
  driver_->Pointer(bar_, BarPart::LineRight, PointerPhase::Press, 0.0);
  EXPECT_EQ(Reports(), (Reported{{SB_LINERIGHT, 50}}));
  driver_->AdvanceTime(399);
  EXPECT_TRUE(Reports().empty());
  driver_->AdvanceTime(1);
  EXPECT_EQ(Reports(), (Reported{{SB_LINERIGHT, 50}}));
  driver_->AdvanceTime(100);
  EXPECT_EQ(Reports(), (Reported{{SB_LINERIGHT, 50}, {SB_LINERIGHT, 50}}));
  driver_->Pointer(bar_, BarPart::LineRight, PointerPhase::Release, 0.0);
  EXPECT_EQ(Reports(), (Reported{{SB_ENDSCROLL, 50}}));
  driver_->AdvanceTime(1000);
  EXPECT_TRUE(Reports().empty()) << "no repeat after the release";
  EXPECT_EQ(pm::core::ActiveTimerCount(), 0u);
}

// What a held arrow changes reaches a reader at the pace of the user's own
// changes (after the quiet gap), not at the two seconds of a timer's ticks:
// its repeats are the user's hand.
TEST_F(CoreBarGestures, WhatAHeldArrowChangesIsHeardAsTheUsersChange) {
  Rec().hook = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM mp2) -> std::optional<MRESULT> {
    if (hwnd == top_ && msg == WM_HSCROLL && (LONGFROMMP(mp2) >> 16) == SB_LINERIGHT) {
      const SHORT pos = static_cast<SHORT>(LONGFROMMR(WinSendMsg(bar_, SBM_QUERYPOS, nullptr, nullptr)) + 1);
      WinSendMsg(bar_, SBM_SETPOS, MPFROMSHORT(pos), nullptr);
      WinSetAccessibleValue(bar_, std::to_string(pos).c_str());
    }
    return std::nullopt;
  };
  std::vector<std::pair<std::uint64_t, std::string>> heard;
  driver_->onTextsHandedOver = [&](const std::vector<pm::core::AccessibleText>& texts) {
    for (const auto& t : texts)
      if (t.hwnd == bar_) heard.emplace_back(driver_->Now(), t.value);
  };
  driver_->Pointer(bar_, BarPart::LineRight, PointerPhase::Press, 0.0);
  pm::core::FlushAccessibleTexts();
  driver_->AdvanceTime(400);  // the first repeat
  driver_->AdvanceTime(600);
  pm::core::FlushAccessibleTexts();
  driver_->Pointer(bar_, BarPart::LineRight, PointerPhase::Release, 0.0);
  driver_->onTextsHandedOver = nullptr;
  Rec().hook = nullptr;
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[0].second, "51");
  bool byOneSecond = false;
  for (const auto& [at, value] : heard)
    if (value != "51" && at <= 1000) byOneSecond = true;
  EXPECT_TRUE(byOneSecond) << "the repeats' values wait as a timer's would";
}

// The groove pages toward the pointer while the thumb has not reached it.
// With the bar at 50 of 0 to 100 the thumb's left edge stands at 0.5 of its
// travel and covers a ninth of the travel after it.
TEST_F(CoreBarGestures, TheGroovePagesTowardThePointerUntilTheThumbIsThere) {
  const struct {
    const char* where;
    double at;
    USHORT command;  // 0: under the thumb, nothing
  } cases[] = {
      {"left of the thumb", 0.2, SB_PAGELEFT},
      {"just left of it", 0.49, SB_PAGELEFT},
      {"on the thumb", 0.55, 0},
      {"at its right end, a ninth of the travel on", 0.605, 0},
      {"just past it", 0.62, SB_PAGERIGHT},
      {"right of the thumb", 0.9, SB_PAGERIGHT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    driver_->Pointer(bar_, BarPart::Groove, PointerPhase::Press, c.at);
    driver_->Pointer(bar_, BarPart::Groove, PointerPhase::Release, c.at);
    Reported want;
    if (c.command) want.emplace_back(c.command, 50);
    want.emplace_back(SB_ENDSCROLL, 50);
    EXPECT_EQ(Reports(), want);
  }
  // A style that draws the thumb longer has it under more of the groove.
  pm::core::InputBarPointer(bar_, BarPart::Groove, PointerPhase::Press, 0.75, 0.3);
  pm::core::InputBarPointer(bar_, BarPart::Groove, PointerPhase::Release, 0.75, 0.3);
  pm::core::PumpReady();
  EXPECT_EQ(Reports(), (Reported{{SB_ENDSCROLL, 50}}));
  // Held, the pages stop once the owner has moved the thumb under it.
  driver_->Pointer(bar_, BarPart::Groove, PointerPhase::Press, 0.75);
  EXPECT_EQ(Reports(), (Reported{{SB_PAGERIGHT, 50}}));
  SetBar(72);
  driver_->AdvanceTime(400);
  EXPECT_TRUE(Reports().empty()) << "the thumb stands under the pointer";
  driver_->Pointer(bar_, BarPart::Groove, PointerPhase::Drag, 0.95);
  driver_->AdvanceTime(50);
  EXPECT_EQ(Reports(), (Reported{{SB_PAGERIGHT, 72}})) << "the pointer moved on";
  driver_->Pointer(bar_, BarPart::Groove, PointerPhase::Release, 0.95);
  EXPECT_EQ(Reports(), (Reported{{SB_ENDSCROLL, 72}}));
}

TEST_F(CoreBarGestures, ADraggedThumbTracksThenSetsItsPosition) {
  driver_->Pointer(bar_, BarPart::Thumb, PointerPhase::Press, 0.5);
  driver_->Pointer(bar_, BarPart::Thumb, PointerPhase::Drag, 0.501);  // still 50
  EXPECT_TRUE(Reports().empty());
  driver_->Pointer(bar_, BarPart::Thumb, PointerPhase::Drag, 0.7);
  driver_->Pointer(bar_, BarPart::Thumb, PointerPhase::Drag, 1.4);  // past the end
  driver_->Pointer(bar_, BarPart::Thumb, PointerPhase::Drag, 1.2);
  EXPECT_EQ(Reports(), (Reported{{SB_SLIDERTRACK, 70}, {SB_SLIDERTRACK, 100}}));
  driver_->Pointer(bar_, BarPart::Thumb, PointerPhase::Release, 1.2);
  EXPECT_EQ(Reports(), (Reported{{SB_SLIDERPOSITION, 100}, {SB_ENDSCROLL, 100}}));
  // A thumb pressed and let go where it was chooses nothing.
  driver_->Pointer(bar_, BarPart::Thumb, PointerPhase::Press, 0.5);
  driver_->Pointer(bar_, BarPart::Thumb, PointerPhase::Release, 0.5);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CoreBarGestures, TheWheelAndAToolChoosePositionsWithinTheRange) {
  const struct {
    const char* what;
    SHORT from;
    int lines;
    Reported want;
  } cases[] = {
      {"three lines on", 50, 3, {{SB_SLIDERPOSITION, 53}, {SB_ENDSCROLL, 53}}},
      {"three lines back", 50, -3, {{SB_SLIDERPOSITION, 47}, {SB_ENDSCROLL, 47}}},
      {"stops at the end", 99, 3, {{SB_SLIDERPOSITION, 100}, {SB_ENDSCROLL, 100}}},
      {"at its end already: nothing", 0, -3, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetBar(c.from);
    Rec().log.clear();
    driver_->Wheel(bar_, c.lines);
    EXPECT_EQ(Reports(), c.want);
  }
  pm::core::InputBarValue(bar_, 250);
  pm::core::PumpReady();
  EXPECT_EQ(Reports(), (Reported{{SB_SLIDERPOSITION, 100}, {SB_ENDSCROLL, 100}}));
}

}  // namespace
