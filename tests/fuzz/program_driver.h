// SPDX-License-Identifier: MIT
// Runs the whole program on the headless driver over one input of bytes:
// the bytes decode into a sequence of steps (the user's actions and raw
// messages to any window handle), and after every step the program's
// invariants are checked. Shared by the libFuzzer target and by the test
// that replays the committed corpus and the regressions.
//
// Decoding: every step starts with an opcode byte whose value modulo the
// number of step kinds picks the kind; its arguments follow. A read past the
// end gives 0, and the run ends (with a WM_QUIT, as a user's last action)
// once every byte is used. Any byte string is therefore a valid input, and
// a mutation of one byte changes one step.
//
// The steps are taken where a user acts: while the program's loop waits for
// events (the headless driver's onIdle). A step is one or more actions (a
// drag is a series of scroll actions, a stretch of time a series of timer
// periods); each action is followed by the loop delivering everything it
// caused, and the invariants are checked at the next wait, when nothing is
// left to deliver.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "anim/dorvananim.h"
#include "mainwnd/mainwnd.h"
#include "mainwnd/startup.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "shared/session.h"
#include "tests/fuzz/bytes.h"
#include "tests/fuzz/invariants.h"
#include "tests/fuzz/names.h"
#include "tests/fuzz/picks.h"
#include "tests/fuzz/survey.h"
#include "tests/support/program_state.h"

namespace vibrelo::fuzz {

// What a broken invariant reports: the step and what broke.
using FailureHandler = std::function<void(const std::string&)>;

struct Options {
  FailureHandler fail;          // required
  std::size_t maxSteps = 1024;  // bounds the time of one input
  bool trace = false;           // prints every step to standard error
};

class ProgramRun;

namespace detail {

// The run in progress: the probe procedure is a plain function pointer.
inline ProgramRun* current = nullptr;

MRESULT ProbeAnimProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace detail

// The headless driver, listening to what the core tells every driver.
class ProbeDriver : public pm::HeadlessDriver {
 public:
  explicit ProbeDriver(ProgramRun& run) : run_(run) {}

  void Apply(const pm::Changes& changes) override;

  std::vector<HWND> seen;  // every handle ever handed to the driver in this run
  std::vector<HWND> modalStack;

 private:
  ProgramRun& run_;
};

class ProgramRun {
 public:
  explicit ProgramRun(Options options) : opt_(std::move(options)) {}

  // Starts the program fresh, runs the input's steps and ends the program.
  // Returns the number of steps taken.
  std::size_t Run(const std::uint8_t* data, std::size_t size) {
    Start(data, size);
    const int rc = AppMain();
    CheckEnd(rc);
    Finish();
    return steps_;
  }

  // ---- what the probes report
  void Fail(const std::string& what) {
    opt_.fail("step " + std::to_string(steps_) + " (" + describe_() + "): " + what);
  }
  void Fail(const Faults& faults) {
    for (const std::string& f : faults) Fail(f);
  }

  void AnimMessage(ULONG msg, double before, double after) { Fail(clock_.Heard(msg, before, after)); }
  void Painted(HWND hwnd, const RECTL& r) { Fail(PaintFaults(hwnd, r)); }

 private:
  // ---------------------------------------------------------------- the run

  void Start(const std::uint8_t* data, std::size_t size) {
    bytes_ = Bytes(data, size);
    steps_ = 0;
    started_ = false;
    bigResizes_ = 0;
    plan_.clear();
    heardScroll_ = NULLHANDLE;
    waitsSinceSurvey_ = 0;
    clock_.Restart();
    ResetProgramState();
    auto driver = std::make_unique<ProbeDriver>(*this);
    driver_ = driver.get();
    driver_->onIdle = [this](pm::HeadlessDriver&) { return Idle(); };
    pm::core::SetDriver(std::move(driver));
    detail::current = this;
  }

  // What the last action did, as far as it outlives the windows.
  void CheckEnd(int rc) {
    describe_ = [] { return std::string("end of the run"); };
    CheckParams();
    Fail(clock_.Look(dorvanAnimState.animTime));
    if (rc != 0) Fail("the program ended with " + std::to_string(rc));
    if (pm::core::LiveWindowCount() != 0)
      Fail("windows outlive the run: " + std::to_string(pm::core::LiveWindowCount()));
    if (pm::core::ActiveTimerCount() != 0) Fail("timers outlive the run");
  }

  void Finish() {
    detail::current = nullptr;
    driver_ = nullptr;
    pm::core::SetDriver(nullptr);
    ResetProgramState();
  }

  // ---------------------------------------------------------------- the loop

  // The program's loop found nothing to do: this is where the user acts.
  bool Idle() {
    if (!started_) {
      started_ = true;
      // Every animation control of this run reports to the probe, which
      // passes each message on to the control's own procedure unchanged.
      WinRegisterClass(appState.hab, kAnimClass, detail::ProbeAnimProc, 0, 0);
    }
    // Everything the last action caused has been delivered.
    CheckAll();
    if (heardScroll_ != NULLHANDLE) {
      if (IsLiveParmsDialog(heardScroll_)) Fail(ReadoutFaults(heardScroll_));
      heardScroll_ = NULLHANDLE;
    }
    // Modal loops nest when raw messages open the About box inside one;
    // past a few levels the user closes the innermost first.
    if (driver_->modalStack.size() >= 8) {
      Describe([] { return std::string("close the innermost modal dialog"); });
      driver_->Close(driver_->modalStack.back());
      return true;
    }
    if (plan_.empty()) {
      if (bytes_.Empty() || steps_ >= opt_.maxSteps) {
        Describe([] { return std::string("end of the input"); });
        WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
        return true;
      }
      ++steps_;
      Step();
    }
    if (!plan_.empty()) {
      const std::function<void()> action = std::move(plan_.front());
      plan_.pop_front();
      action();
    }
    return true;
  }

  // Takes an action once the loop has delivered what the ones before caused.
  void Then(std::function<void()> action) { plan_.push_back(std::move(action)); }

  // Steps describe themselves before they act, so that a trace shows the
  // step that opened a modal dialog before the steps taken inside it. The
  // words are put together only for a trace or a report.
  void Describe(std::function<std::string()> what) {
    if (opt_.trace) {
      const std::string text = what();
      std::fprintf(stderr, "step %zu: %s\n", steps_, text.c_str());
      describe_ = [text] { return text; };
    } else {
      describe_ = std::move(what);
    }
  }

  // ---------------------------------------------------------------- steps

  enum Kind {
    kMenu,
    kKey,
    kChar,
    kButton,
    kCheckBox,
    kScroll,
    kDrag,
    kTicks,
    kResize,
    kClose,
    kFocus,
    kSend,
    kPost,
    kKinds
  };

  // One step: its kind from the next byte, its arguments from the ones
  // after, its windows as the wait before it found them.
  void Step() {
    const Windows& w = survey_;
    const int kind = bytes_.U8() % kKinds;
    switch (kind) {
      case kMenu:
        return MenuStep(w);
      case kKey:
        return KeyStep(w);
      case kChar:
        return CharStep(w);
      case kButton:
      case kCheckBox:
        return ClickStep(w);
      case kScroll:
        return ScrollStep(w);
      case kDrag:
        return DragStep(w);
      case kTicks:
        return TicksStep();
      case kResize:
        return ResizeStep(w);
      case kClose:
        return CloseStep(w);
      case kFocus:
        return FocusStep();
      case kSend:
      case kPost:
        return RawMessageStep(kind == kPost);
      default:
        return;
    }
  }

  Picks Pick() { return Picks(bytes_, driver_->seen); }

  // A command of the main window's menu, now and then one it does not have
  // or to another window.
  void MenuStep(const Windows& w) {
    static constexpr USHORT kIds[] = {IDM_PARMS, IDM_ANIMATE, IDM_ABOUT, IDM_EXIT, IDM_FILE, 0};
    const HWND frame = bytes_.U8() < 240 ? w.frame : Pick().Handle();
    const std::uint8_t which = bytes_.U8();
    const USHORT id = which < 250 ? kIds[which % std::size(kIds)] : bytes_.U16();
    Then([=, this] {
      Describe([=] { return "menu " + std::to_string(id) + " on " + Hex(frame); });
      driver_->ChooseMenu(frame, id);
    });
  }

  // A key the program knows, now and then any other, with modifiers.
  void KeyStep(const Windows& w) {
    static constexpr USHORT kKeys[] = {
        VK_F3,    VK_F5, VK_F6,   VK_ESC,    VK_ENTER,    VK_NEWLINE, VK_TAB, VK_BACKTAB,   VK_SPACE, VK_LEFT,
        VK_RIGHT, VK_UP, VK_DOWN, VK_PAGEUP, VK_PAGEDOWN, VK_HOME,    VK_END, VK_BACKSPACE, VK_F1,    VK_F10};
    const HWND top = Pick().Top(w.tops);
    const std::uint8_t which = bytes_.U8();
    const USHORT vk = which < 240 ? kKeys[which % std::size(kKeys)] : bytes_.U8();
    const USHORT mods = Pick().Modifiers();
    Then([=, this] {
      Describe(
          [=] { return "key " + std::to_string(vk) + " mods " + std::to_string(mods) + " on " + Hex(top); });
      driver_->PressKey(top, vk, mods);
    });
  }

  void CharStep(const Windows& w) {
    const HWND top = Pick().Top(w.tops);
    const char ch = static_cast<char>(bytes_.U8());
    const USHORT mods = Pick().Modifiers();
    Then([=, this] {
      Describe([=] {
        return "char " + std::to_string(static_cast<unsigned char>(ch)) + " mods " + std::to_string(mods) +
               " on " + Hex(top);
      });
      driver_->TypeChar(top, ch, mods);
    });
  }

  // A click on a push button or a check box, or on any handle when there
  // are none.
  void ClickStep(const Windows& w) {
    std::vector<HWND> all = w.buttons;
    all.insert(all.end(), w.checkBoxes.begin(), w.checkBoxes.end());
    const HWND b = Pick().From(bytes_.U8() % 2 ? all : w.checkBoxes.empty() ? all : w.checkBoxes);
    Then([=, this] {
      Describe([=] { return "click " + Hex(b) + " (" + ItemName(b) + ")"; });
      driver_->Click(b);
    });
  }

  // One action on a bar: a scroll command, now and then one no bar knows.
  void ScrollStep(const Windows& w) {
    const HWND bar = Pick().From(w.bars);
    const std::uint8_t which = bytes_.U8();
    const USHORT cmd = which < 248 ? static_cast<USHORT>(which % 8) : bytes_.U16();
    const SHORT pos = Pick().Position();
    Then([=, this] { UserScroll(bar, cmd, pos); });
  }

  // A drag of a bar's slider: a few tracked positions, the last one set,
  // then the end.
  void DragStep(const Windows& w) {
    const HWND bar = Pick().From(w.bars);
    const int tracks = 1 + bytes_.U8() % 8;
    SHORT pos = 0;
    for (int i = 0; i < tracks; ++i) {
      pos = Pick().Position();
      Then([=, this] { UserScroll(bar, SB_SLIDERTRACK, pos); });
    }
    Then([=, this] { UserScroll(bar, SB_SLIDERPOSITION, pos); });
    Then([=, this] { UserScroll(bar, SB_ENDSCROLL, pos); });
  }

  // Up to a second of time, in periods of the animation's timer at most, so
  // that the loop takes each tick before the next one falls due.
  void TicksStep() {
    std::uint64_t ms = bytes_.U16() % 1001;
    do {
      const std::uint64_t part = std::min<std::uint64_t>(ms, ANIM_TIMER_MS);
      ms -= part;
      Then([=, this] {
        Describe([=] { return "time " + std::to_string(part) + " ms"; });
        driver_->AdvanceTime(part);
      });
    } while (ms > 0);
  }

  void ResizeStep(const Windows& w) {
    const HWND top = bytes_.U8() < 224 ? w.frame : Pick().Top(w.tops);
    // Large sizes cost a large surface and a long paint: one resize in
    // 64 at most, a few per input. The byte values that mutations favour
    // (0, 1, 0x7F, 0x80, 0xFF) all pick a small size.
    const bool big = bytes_.U8() % 64 == 37 && bigResizes_ < 4;
    LONG cx = bytes_.U16() % (big ? 8193 : 1024);
    LONG cy = bytes_.U16() % (big ? 8193 : 1024);
    if (big) ++bigResizes_;
    Then([=, this] {
      Describe([=] { return "resize " + Hex(top) + " to " + std::to_string(cx) + "x" + std::to_string(cy); });
      driver_->Resize(top, cx, cy);
    });
  }

  void CloseStep(const Windows& w) {
    const HWND top = Pick().Top(w.tops);
    Then([=, this] {
      Describe([=] { return "close request to " + Hex(top); });
      driver_->Close(top);
    });
  }

  void FocusStep() {
    const HWND h = Pick().Handle();
    Then([=, this] {
      Describe([=] { return "focus " + Hex(h); });
      pm::core::InputFocus(h);
    });
  }

  // Any message with any parameters to any handle, sent or posted.
  void RawMessageStep(bool post) {
    Picks pick = Pick();
    const HWND target = pick.Handle();
    const ULONG msg = pick.Message();
    MPARAM mp1 = pick.Param();
    MPARAM mp2 = pick.Param();
    if (msg == SAM_SETXTERMS || msg == SAM_SETYTERMS) {
      // The control keeps this pointer and reads through it: only the
      // program's own terms, or none.
      static constexpr int kChoices = 3;
      const int c = bytes_.U8() % kChoices;
      const AxesModel* axes = ClientAxes();
      mp1 = c == 0 || !axes ? nullptr : c == 1 ? MPFROMP(&axes->termsX) : MPFROMP(&axes->termsY);
    }
    // A dialog's creation parameter: each dialog reads the opening of a
    // restored run through it, so its own kind of record, or none, made
    // when the message goes (the model may have changed since the pick).
    const bool opening = msg == WM_INITDLG && bytes_.U8() % 2 == 1;
    const std::uint8_t openingPick = msg == WM_INITDLG ? bytes_.U8() : 0;
    if (msg == WM_INITDLG) mp2 = nullptr;
    if (msg == SAM_SETTIME) {
      // The control reads a time through this pointer: one of these, or none.
      static constexpr double kTimes[] = {0.0,
                                          1.25,
                                          2.5e6,
                                          -3.0,
                                          std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity()};
      const std::uint8_t c = bytes_.U8() % (std::size(kTimes) + 1);
      mp1 = c == std::size(kTimes) ? nullptr : MPFROMP(&kTimes[c]);
    }
    Then([=, this] {
      MPARAM second = mp2;
      static ParmsOpening parms{};
      static AnimMoment moment{};
      static constexpr double kTimes[] = {0.0, 3.25, kSessionLongestTime};
      pm::WindowView v;
      if (opening && pm::core::QueryWindow(target, &v) && v.kind == pm::WindowKind::Dialog) {
        const AxesModel* axes = ClientAxes();
        if (v.id == IDD_PARMS && axes) {
          // Its Sync box as it stands: a restored Sync is the dialog's own.
          const bool sync = SHORT1FROMMR(WinSendMsg(WinWindowFromID(target, IDC_PARM_SYNC), BM_QUERYCHECK,
                                                    nullptr, nullptr)) != 0;
          parms = ParmsOpening{axes->x, axes->y, sync};
          second = MPFROMP(&parms);
        } else if (v.id == IDD_ANIMATE) {
          moment = AnimMoment{kTimes[openingPick % std::size(kTimes)], (openingPick & 8) != 0};
          second = MPFROMP(&moment);
        }
      }
      Raw(post, target, msg, mp1, second);
    });
  }

  // ---------------------------------------------------------------- actions

  // The user acts on a bar; when its parameters dialog hears the action, its
  // read-outs must then show the working records.
  void UserScroll(HWND bar, USHORT cmd, SHORT pos) {
    Describe([=] {
      return "scroll " + Hex(bar) + " (" + ItemName(bar) + ") cmd " + std::to_string(cmd) + " pos " +
             std::to_string(pos);
    });
    pm::WindowView v;
    const bool isBar = pm::core::QueryWindow(bar, &v) && v.kind == pm::WindowKind::ScrollBar;
    const HWND dialog = isBar ? v.owner : NULLHANDLE;
    if (isBar && !Blocked(bar) && IsLiveParmsDialog(dialog) && Moves(cmd)) heardScroll_ = dialog;
    driver_->Scroll(bar, cmd, pos);
  }

  void Raw(bool post, HWND target, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Describe([=] {
      return std::string(post ? "post " : "send ") + std::to_string(msg) + " to " + Hex(target) + " (" +
             ItemName(target) + ") mp1 " + Hex64(mp1) + " mp2 " + Hex64(mp2);
    });
    // The queue is empty while the loop waits, so a posted scroll action
    // reaches the dialog next, unless something dismisses it first.
    if (msg == WM_HSCROLL && IsLiveParmsDialog(target) && Moves(SHORT2FROMMP(mp2))) heardScroll_ = target;
    if (post)
      WinPostMsg(target, msg, mp1, mp2);
    else
      WinSendMsg(target, msg, mp1, mp2);
  }

  // Whether the innermost modal dialog shuts `hwnd` out.
  bool Blocked(HWND hwnd) const {
    if (driver_->modalStack.empty()) return false;
    const HWND modal = driver_->modalStack.back();
    for (HWND h = hwnd; h != NULLHANDLE && h != HWND_DESKTOP;) {
      if (h == modal) return false;
      pm::WindowView v;
      if (!pm::core::QueryWindow(h, &v)) break;
      h = v.parent;
    }
    pm::WindowView mv;
    return pm::core::QueryWindow(modal, &mv);
  }

  static bool Moves(USHORT cmd) { return cmd >= SB_LINELEFT && cmd <= SB_SLIDERPOSITION; }

  // ---------------------------------------------------------------- invariants

  // The client's model, while there is a client (it goes with the main
  // window).
  void CheckParams() {
    if (const AxesModel* axes = ClientAxes()) {
      Fail(ParamsFaults("paramsX", axes->x));
      Fail(ParamsFaults("paramsY", axes->y));
    }
  }

  void CheckAll() {
    CheckParams();
    // The walk costs a visit of every window: with thousands of them (raw
    // messages can open hundreds of dialogs) it runs at every 64th wait only,
    // and the steps in between pick from what it found last.
    if (pm::core::LiveWindowCount() > 2000 && ++waitsSinceSurvey_ < 64) {
      Fail(TimerFaults(nullptr));
      Fail(clock_.Look(dorvanAnimState.animTime));
      return;
    }
    waitsSinceSurvey_ = 0;
    survey_ = Survey();
    const Windows& w = survey_;
    Fail(w.surfaces);
    if (w.count != pm::core::LiveWindowCount())
      Fail(std::to_string(pm::core::LiveWindowCount()) + " live windows but " + std::to_string(w.count) +
           " reachable from the top-level windows");
    if (w.frame == NULLHANDLE) Fail("the main window's client is gone");
    const std::size_t anims = w.anims.size();
    Fail(TimerFaults(&anims));
    Fail(clock_.Look(dorvanAnimState.animTime));
  }

  Options opt_;
  Bytes bytes_{nullptr, 0};
  ProbeDriver* driver_ = nullptr;
  std::size_t steps_ = 0;
  bool started_ = false;
  std::deque<std::function<void()>> plan_;  // the actions of the step in progress
  HWND heardScroll_ = NULLHANDLE;           // the dialog that hears the last scroll action
  Windows survey_;                          // the program's windows at the last walk
  int waitsSinceSurvey_ = 0;
  int bigResizes_ = 0;
  AnimationClock clock_;
  std::function<std::string()> describe_ = [] { return std::string("start"); };
};

inline void ProbeDriver::Apply(const pm::Changes& changes) {
  pm::HeadlessDriver::Apply(changes);
  for (const pm::WindowChange& c : changes.windows) {
    if (c.created) seen.push_back(c.hwnd);
    // The part painted, back in window pixels (y up).
    if (c.painted && c.surface && c.dirty.cx > 0 && c.dirty.cy > 0)
      run_.Painted(c.hwnd, RECTL{c.dirty.x, c.surfaceCy - c.dirty.y - c.dirty.cy, c.dirty.x + c.dirty.cx,
                                 c.surfaceCy - c.dirty.y});
  }
  for (const pm::ModalChange& m : changes.modalEnded)
    modalStack.erase(std::remove(modalStack.begin(), modalStack.end(), m.dialog), modalStack.end());
  for (const pm::ModalChange& m : changes.modal) modalStack.push_back(m.dialog);
}

inline MRESULT detail::ProbeAnimProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const double before = dorvanAnimState.animTime;
  MRESULT r = DorvanAnimWndProc(hwnd, msg, mp1, mp2);
  if (current) current->AnimMessage(msg, before, dorvanAnimState.animTime);
  return r;
}

}  // namespace vibrelo::fuzz
