// SPDX-License-Identifier: MIT
// The session profile and what the program keeps in it: a new start in the
// same place (a page loaded again in its tab) shows the parameters, the open
// dialogs and the animation as the user left them; an entry that is not
// whole or not in range is ignored, and the program starts as new.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include "anim/dorvananim.h"
#include "model/scales.h"
#include "parms/parmsdlg.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "platform/pmwin.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "shared/session.h"
#include "tests/support/program_fixture.h"

namespace {

using Entries = std::map<std::string, std::string>;

// ------------------------------------------------------------ the profile

class ProfileTest : public ::testing::Test {
 protected:
  // The reset comes before the install, so the driver each test gets is in place when its body
  // starts and holds no entry from an earlier test.
  void SetUp() override {
    ResetProgramState();
    driver = &pm::HeadlessDriver::Install();
  }
  void TearDown() override { ResetProgramState(); }

  // The length comes from the string, so zeros inside it are written too. An empty string passes a
  // pointer with size 0, which stores an empty entry; deleting takes a null pointer instead.
  static BOOL Write(PCSZ app, PCSZ key, const std::string& bytes) {
    return PrfWriteProfileData(HINI_SESSIONPROFILE, app, key, bytes.data(), static_cast<ULONG>(bytes.size()));
  }
  // The entry, or "-" when the query fails.
  static std::string Query(PCSZ app, PCSZ key, ULONG room = 64) {
    // The size goes in as the room and comes back as the number of bytes copied. A small room
    // therefore lets a test ask for an entry that does not fit.
    std::string buffer(room, '\0');
    ULONG size = room;
    if (!PrfQueryProfileData(HINI_SESSIONPROFILE, app, key, buffer.data(), &size)) {
      // Every failing query made through this helper also checks that the size was set to 0, so a
      // caller that ignores the result finds no bytes to read.
      EXPECT_EQ(size, 0u) << "a failed query copies nothing";
      return "-";
    }
    // Cutting by the returned size rather than at the first zero keeps entries with zeros inside
    // them whole, and gives "" for an empty entry, distinct from the "-" of a failure.
    return buffer.substr(0, size);
  }

  // Points at the driver installed last by SetUp and does not own it. A test that installs another
  // or sets none must not use this pointer afterwards.
  pm::HeadlessDriver* driver = nullptr;
};

TEST_F(ProfileTest, AnEntryIsKeptReplacedAndDeleted) {
  // The explicit length of 4 is needed: without it the string would end at the zero and hold only
  // "a".
  const std::string bytes("a\0b\xff", 4);  // any byte, a zero among them
  ASSERT_TRUE(Write("App", "Key", bytes));
  EXPECT_EQ(Query("App", "Key"), bytes);
  EXPECT_EQ(driver->SessionEntries().at("App/Key"), bytes) << "the driver holds it by one name";
  ASSERT_TRUE(Write("App", "Key", "two"));
  EXPECT_EQ(Query("App", "Key"), "two");
  ASSERT_TRUE(Write("App", "Empty", ""));
  EXPECT_EQ(Query("App", "Empty"), "") << "an empty entry is an entry";
  // Null data with a key deletes that one entry. The queries after it show that "Key" is gone
  // while the empty entry beside it stays.
  ASSERT_TRUE(PrfWriteProfileData(HINI_SESSIONPROFILE, "App", "Key", nullptr, 0));
  EXPECT_EQ(Query("App", "Key"), "-");
  EXPECT_EQ(Query("App", "Empty"), "");
}

TEST_F(ProfileTest, ANullKeyDeletesEveryEntryOfItsApplicationAlone) {
  ASSERT_TRUE(Write("App", "One", "1"));
  ASSERT_TRUE(Write("App", "Two", "2"));
  // Entries are held as "App/One" and "Apple/One", so a deletion that compared only the start
  // "App" would take this one as well. The match has to reach through the slash.
  ASSERT_TRUE(Write("Apple", "One", "3"));  // a longer name with the same start
  ASSERT_TRUE(Write("Other", "One", "4"));
  // A null key means deletion only when the data is null too; with data the call is refused and
  // not taken for a request to delete.
  EXPECT_FALSE(PrfWriteProfileData(HINI_SESSIONPROFILE, "App", nullptr, "x", 1)) << "data without a key";
  ASSERT_TRUE(PrfWriteProfileData(HINI_SESSIONPROFILE, "App", nullptr, nullptr, 0));
  EXPECT_EQ(Query("App", "One"), "-");
  EXPECT_EQ(Query("App", "Two"), "-");
  EXPECT_EQ(Query("Apple", "One"), "3");
  EXPECT_EQ(Query("Other", "One"), "4");
}

TEST_F(ProfileTest, CallsOutOfBoundsAreRefusedAndChangeNothing) {
  // The limits are inclusive: a name of PRF_MAXNAME characters and an entry of PRF_MAXDATA bytes
  // are accepted, and one more of either is refused.
  const std::string longest(PRF_MAXNAME, 'k'), tooLong(PRF_MAXNAME + 1, 'k');
  const std::string full(PRF_MAXDATA, 'd'), over(PRF_MAXDATA + 1, 'd');
  ASSERT_TRUE(Write(longest.c_str(), longest.c_str(), full)) << "the bounds themselves are in";
  EXPECT_EQ(Query(longest.c_str(), longest.c_str(), PRF_MAXDATA), full);
  const struct {
    const char* what;
    // The calls are stored and run only in the loop below. Those that use the long strings capture
    // them by reference, so the strings must outlive the table.
    std::function<BOOL()> call;
  } refused[] = {
      {"another profile", [] { return PrfWriteProfileData(0, "App", "Key", "x", 1); }},
      {"no application", [] { return PrfWriteProfileData(HINI_SESSIONPROFILE, nullptr, "Key", "x", 1); }},
      {"an empty application", [] { return Write("", "Key", "x"); }},
      {"an empty key", [] { return Write("App", "", "x"); }},
      {"a slash in the application", [] { return Write("A/pp", "Key", "x"); }},
      {"a slash in the key", [] { return Write("App", "K/ey", "x"); }},
      {"a space", [] { return Write("App", "K ey", "x"); }},
      {"a control character", [] { return Write("App", "K\tey", "x"); }},
      {"a byte past ASCII", [] { return Write("App", "K\xc3\xa9y", "x"); }},
      {"a name too long", [&] { return Write("App", tooLong.c_str(), "x"); }},
      {"an entry too long", [&] { return Write("App", "Key", over); }},
  };
  for (const auto& r : refused) EXPECT_FALSE(r.call()) << r.what;
  // The count is still one because only the entry at the limits was written; a refused call that
  // stored something under a shortened or altered name would raise it.
  EXPECT_EQ(driver->SessionEntries().size(), 1u) << "nothing but the first entry was kept";
  EXPECT_FALSE(PrfQueryProfileData(0, longest.c_str(), longest.c_str(), nullptr, nullptr)) << "no size";
}

TEST_F(ProfileTest, AQueryFailsWhereTheEntryDoesNotFitOrIsNot) {
  ASSERT_TRUE(Write("App", "Key", "12345"));
  // Five bytes fit a room of five, so the profile needs no space for a closing zero. With room for
  // four the query fails as a whole and does not hand back a cut entry.
  EXPECT_EQ(Query("App", "Key", 5), "12345") << "exactly its room";
  EXPECT_EQ(Query("App", "Key", 4), "-") << "one byte short";
  EXPECT_EQ(Query("App", "Missing"), "-");
  EXPECT_EQ(Query("Missing", "Key"), "-");
  // Starts at a value other than 0, so the check below proves that the refused query cleared it.
  ULONG size = 8;
  EXPECT_FALSE(PrfQueryProfileData(0, "App", "Key", nullptr, &size)) << "another profile";
  EXPECT_EQ(size, 0u);
}

TEST_F(ProfileTest, EntriesLiveAsLongAsTheirDriverThroughTheRunsEnd) {
  ASSERT_TRUE(Write("App", "Key", "kept"));
  // Ending the window system must not drop the entries, because they belong to the driver. Only
  // replacing the driver, as the next step does, loses them.
  WinTerminate(1);
  EXPECT_EQ(Query("App", "Key"), "kept") << "the driver that holds it lives on";
  pm::HeadlessDriver::Install();
  EXPECT_EQ(Query("App", "Key"), "-") << "a new driver starts with none: a desktop run starts as new";
  // With no driver there is nowhere to keep an entry, so the write reports failure, and the query
  // fails with size 0 like any other.
  pm::core::SetDriver(nullptr);
  EXPECT_FALSE(Write("App", "Key", "x")) << "no window system";
  EXPECT_EQ(Query("App", "Key"), "-");
}

// ------------------------------------------------- the program's session

class SessionTest : public ProgramFixture {
 protected:
  // The page loaded again in its tab: the run is dropped without an end,
  // and a new one starts on a driver that holds what the old one kept.
  void Reload(Entries kept) {
    // AppEnd is left out on purpose: it empties the session entries, and a reload has to find
    // them. The entries go into the new driver before AppStart, since that is where the program
    // picks them up, and the pump comes last so that the tests look at a program that has handled
    // its waiting messages.
    ResetProgramState();
    driver = &pm::HeadlessDriver::Install();
    for (const auto& [name, bytes] : kept) driver->SetSessionEntry(name, &bytes);
    app = AppStart();
    frame = app.frame;
    client = app.client;
    driver->Pump();
  }
  // A copy: the driver that holds them goes.
  void Reload() { Reload(Entries(driver->SessionEntries())); }

  // Moves a bar as the user does, by line steps to the right.
  void StepRight(USHORT bar, int steps) {
    // One line step is one position, a hundredth of the bar's scale. Three steps on the period bar
    // go from 50 to 53, which is 2.65 on its scale of 5.
    for (int i = 0; i < steps; ++i)
      driver->Scroll(WinWindowFromID(appState.hwndParmsDlg, bar), SB_LINERIGHT, 0);
  }

  // A dialog can be closed in two ways that count alike here: no handle at all, or a handle whose
  // window is hidden, as a dismissed dialog leaves it.
  static bool Open(HWND dialog) { return dialog != NULLHANDLE && WinIsWindowVisible(dialog); }

  // The position is the low 16 bits of the reply, hence the narrowing.
  SHORT BarPosition(USHORT bar) {
    return static_cast<SHORT>(SHORT1FROMMR(
        WinSendMsg(WinWindowFromID(appState.hwndParmsDlg, bar), SBM_QUERYPOS, nullptr, nullptr)));
  }

  bool Synced() {
    return LONGFROMMR(WinSendMsg(WinWindowFromID(appState.hwndParmsDlg, IDC_PARM_SYNC), BM_QUERYCHECK,
                                 nullptr, nullptr)) != 0;
  }

  // The buffer starts zeroed, so the result is an empty string if no text is copied.
  std::string TimeShown() {
    char text[32] = {};
    WinQueryWindowText(WinWindowFromID(appState.hwndAnimDlg, IDC_ANIM_TIME), sizeof text, text);
    return text;
  }

  // Judged by the timer running on the animation view and not by what the dialog shows, so it also
  // holds for a control that plays while hidden.
  bool Playing() {
    return pm::core::HasActiveTimer(WinWindowFromID(appState.hwndAnimDlg, IDC_ANIM_VIEW), ANIM_TIMER_ID);
  }
};

TEST_F(SessionTest, AReloadBringsBackTheValuesShownAndBothDialogsAsTheyWere) {
  driver->Pump();
  OpenParms();
  StepRight(IDC_PARM_XPERIOD, 3);  // 2.5 to 2.65, unconfirmed
  StepRight(IDC_PARM_YDAMPING, 5);
  driver->Click(WinWindowFromID(appState.hwndParmsDlg, IDC_PARM_SYNC));
  ASSERT_TRUE(Synced());
  OpenAnim();
  driver->Click(WinWindowFromID(appState.hwndAnimDlg, IDC_ANIM_PLAY));
  // Each timer period adds 0.05 to the time shown, so 20 of them make the 1.0000 expected below.
  driver->AdvanceTime(20 * ANIM_TIMER_MS);
  // Copied by value because the reload resets the program's state, and only after the click on the
  // sync box, so whatever that click does to the axes is in the copies.
  const AxisParams x = Axes().x, y = Axes().y;
  const std::string time = TimeShown();
  ASSERT_NEAR(x.period, 2.65, 1e-12);
  ASSERT_EQ(time, " 1.0000");

  Reload();

  // Compared byte by byte: a value that came back merely close, such as one rounded to its four
  // shown decimals, would fail.
  EXPECT_EQ(std::memcmp(&Axes().x, &x, sizeof x), 0) << "the X axis exactly as shown";
  EXPECT_EQ(std::memcmp(&Axes().y, &y, sizeof y), 0);
  ASSERT_TRUE(Open(appState.hwndParmsDlg)) << "the parameters dialog is open again";
  EXPECT_EQ(BarPosition(IDC_PARM_XPERIOD), 53);
  EXPECT_EQ(BarPosition(IDC_PARM_YDAMPING), PositionFromValue(y.damping, kDampingScale));
  EXPECT_TRUE(Synced());
  ASSERT_TRUE(Open(appState.hwndAnimDlg)) << "the animation dialog is open again";
  EXPECT_EQ(TimeShown(), time);
  EXPECT_TRUE(Playing()) << "and plays on";

  // Cancel in the dialog opened again puts back what it first opened with.
  driver->Click(WinWindowFromID(appState.hwndParmsDlg, IDC_PARM_CANCEL));
  // The axes' own entry holds the changed 2.65, so the 2.5 can only come back if the values the
  // dialog first opened with were kept as well and survived the reload.
  EXPECT_EQ(Axes().x.period, 2.5);
  EXPECT_EQ(Axes().y.damping, 0.8);
}

TEST_F(SessionTest, EachWayOfClosingADialogKeepsItClosedAfterAReload) {
  const struct {
    const char* what;
    bool parms;  // else the animation dialog
    // Gets the driver as an argument because each case runs on a new one, which did not exist when
    // the table was built.
    std::function<void(pm::HeadlessDriver&, HWND)> close;
  } cases[] = {
      {"OK", true, [](pm::HeadlessDriver& d, HWND dlg) { d.Click(WinWindowFromID(dlg, IDC_PARM_OK)); }},
      {"Cancel", true,
       [](pm::HeadlessDriver& d, HWND dlg) { d.Click(WinWindowFromID(dlg, IDC_PARM_CANCEL)); }},
      {"Esc", true, [](pm::HeadlessDriver& d, HWND dlg) { d.PressKey(dlg, VK_ESC); }},
      {"its close box", true, [](pm::HeadlessDriver& d, HWND dlg) { d.Close(dlg); }},
      {"the animation's Cancel", false,
       [](pm::HeadlessDriver& d, HWND dlg) { d.Click(WinWindowFromID(dlg, IDC_ANIM_CANCEL)); }},
      // Dismissed by the default processing, its control playing on unseen.
      {"Esc in the animation, playing", false,
       [](pm::HeadlessDriver& d, HWND dlg) {
         d.Click(WinWindowFromID(dlg, IDC_ANIM_PLAY));
         d.PressKey(dlg, VK_ESC);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case from an empty session, so nothing kept by the case before it can open a
    // dialog or change a value.
    Reload(Entries{});
    const HWND dlg = c.parms ? OpenParms() : OpenAnim();
    if (c.parms) StepRight(IDC_PARM_XMASS, 2);
    c.close(*driver, dlg);
    ASSERT_FALSE(WinIsWindowVisible(dlg));
    // Read after the closing, since the ways differ in what they leave: OK keeps the two steps,
    // position 35 or 1.05, while Cancel puts back 1.0. Either must be what the reload shows.
    const double mass = Axes().x.mass;
    Reload();
    EXPECT_FALSE(Open(appState.hwndParmsDlg));
    EXPECT_FALSE(Open(appState.hwndAnimDlg));
    EXPECT_EQ(Axes().x.mass, mass) << "the values the plot shows stay";
  }
}

TEST_F(SessionTest, OnlyTheNewestDialogsClosingCounts) {
  driver->Pump();
  const HWND first = OpenParms();
  const HWND second = OpenParms();
  // Both dialogs share one session entry. Closing the older one must leave it alone, or the reload
  // would forget the dialog still on screen.
  driver->Click(WinWindowFromID(first, IDC_PARM_OK));
  ASSERT_TRUE(WinIsWindowVisible(second));
  Reload();
  EXPECT_TRUE(Open(appState.hwndParmsDlg)) << "the newest is still open";
}

TEST_F(SessionTest, AnEndedRunLeavesNothingForTheNext) {
  driver->Pump();
  OpenParms();
  StepRight(IDC_PARM_XPERIOD, 4);
  OpenAnim();
  // Without this check the test for emptiness after AppEnd would also pass if nothing had ever
  // been kept.
  ASSERT_FALSE(driver->SessionEntries().empty());
  AppEnd(app);
  EXPECT_TRUE(driver->SessionEntries().empty()) << "Exit, then Start again: a new run";
  Reload();
  EXPECT_EQ(Axes().x.period, 2.5);
  EXPECT_FALSE(Open(appState.hwndParmsDlg));
  EXPECT_FALSE(Open(appState.hwndAnimDlg));
}

// Overwrites eight bytes in place and does not grow the string, so the entry must be at least at +
// 8 bytes long.
void PutDouble(std::string& bytes, std::size_t at, double v) {
  std::memcpy(bytes.data() + at, &v, sizeof v);
}

TEST_F(SessionTest, AnEntryNotWholeOrOutOfRangeIsIgnored) {
  driver->Pump();
  OpenParms();
  StepRight(IDC_PARM_XPERIOD, 4);
  OpenAnim();
  driver->Click(WinWindowFromID(appState.hwndAnimDlg, IDC_ANIM_STEP));
  // A copy, because every reload below replaces the driver it came from. It holds a period of 2.7
  // (position 54) and a time of 0.05 from the single step.
  const Entries good = driver->SessionEntries();
  ASSERT_EQ(good.size(), 4u) << "the axes, both dialogs and the animation's time";
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();

  // The axes' entry: a mark, flags, then X period, mass, damping, phase and
  // Y's, at byte 8 on.
  const struct {
    const char* what;
    std::string entry;
    // Damages the entry in place. With eight bytes to a value, X mass is at 16, X damping at 24
    // and Y phase, the eighth value, at 8 + 7 * 8 = 64.
    std::function<void(std::string&)> spoil;
  } cases[] = {
      {"axes cut short", "Vibrelo/Axes", [](std::string& b) { b.pop_back(); }},
      {"axes with a byte more", "Vibrelo/Axes", [](std::string& b) { b.push_back('\0'); }},
      {"axes empty", "Vibrelo/Axes", [](std::string& b) { b.clear(); }},
      {"axes of another mark", "Vibrelo/Axes", [](std::string& b) { b[0] ^= 1; }},
      {"axes with an unknown flag", "Vibrelo/Axes", [](std::string& b) { b[4] = 1; }},
      {"a period past its scale", "Vibrelo/Axes", [](std::string& b) { PutDouble(b, 8, 5.0001); }},
      {"a negative mass", "Vibrelo/Axes", [](std::string& b) { PutDouble(b, 16, -0.01); }},
      {"a damping not a number", "Vibrelo/Axes", [&](std::string& b) { PutDouble(b, 24, nan); }},
      {"an endless Y phase", "Vibrelo/Axes", [&](std::string& b) { PutDouble(b, 64, inf); }},
      {"the parameters dialog's mark", "Vibrelo/ParmsDialog", [](std::string& b) { b[1] ^= 1; }},
      {"its opening past a scale", "Vibrelo/ParmsDialog", [](std::string& b) { PutDouble(b, 40, 9.0); }},
      {"the animation dialog's entry cut", "Vibrelo/AnimDialog", [](std::string& b) { b.resize(4); }},
      {"a time before zero", "Vibrelo/AnimTime", [](std::string& b) { PutDouble(b, 8, -0.05); }},
      {"a time not a number", "Vibrelo/AnimTime", [&](std::string& b) { PutDouble(b, 8, nan); }},
      {"a time beyond a day", "Vibrelo/AnimTime", [](std::string& b) { PutDouble(b, 8, 1e300); }},
      {"a playing flag with another", "Vibrelo/AnimTime", [](std::string& b) { b[4] = 3; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Entries spoilt = good;
    // Guards against a mistyped name: the indexing below would quietly add an empty entry under
    // it, and the real one would stay good.
    ASSERT_EQ(spoilt.count(c.entry), 1u);
    c.spoil(spoilt[c.entry]);
    Reload(spoilt);
    // Each entry is judged by itself, so exactly one of these is true per case and only that part
    // starts as new. Spoilt axes give a period of 2.5, yet both dialogs still open.
    const bool axes = c.entry == "Vibrelo/Axes", parms = c.entry == "Vibrelo/ParmsDialog";
    const bool anim = c.entry == "Vibrelo/AnimDialog", time = c.entry == "Vibrelo/AnimTime";
    EXPECT_EQ(Axes().x.period, axes ? 2.5 : 2.7) << "the axes as new only when their entry is spoilt";
    EXPECT_EQ(Open(appState.hwndParmsDlg), !parms);
    EXPECT_EQ(Open(appState.hwndAnimDlg), !anim);
    // With the animation dialog's entry spoilt there is no open dialog whose time could be read. A
    // spoilt time alone leaves the dialog open at 0.0000.
    if (!anim) {
      EXPECT_EQ(TimeShown(), time ? " 0.0000" : " 0.0500");
    }
  }
  // And the entries as kept, untouched, bring everything back.
  Reload(good);
  EXPECT_NEAR(Axes().x.period, 2.7, 1e-12);
  EXPECT_TRUE(Open(appState.hwndParmsDlg));
  EXPECT_EQ(TimeShown(), " 0.0500");
}

}  // namespace
