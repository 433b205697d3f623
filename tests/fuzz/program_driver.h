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
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "anim/dorvananim.h"
#include "mainwnd/mainwnd.h"
#include "mainwnd/startup.h"
#include "model/scales.h"
#include "parms/parmbars.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "resources/ids.h"
#include "shared/appstate.h"
#include "tests/support/program_state.h"

namespace vibrelo::fuzz {

// The bytes of an input, read from the front; past the end a read gives 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }
  std::uint8_t U8() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Little endian. Every read is a statement of its own: the operands of one
  // expression are read in an order each compiler picks.
  std::uint16_t U16() {
    const unsigned lo = U8();
    const unsigned hi = U8();
    return static_cast<std::uint16_t>(lo | (hi << 8));
  }
  std::uint32_t U32() {
    const std::uint32_t lo = U16();
    const std::uint32_t hi = U16();
    return lo | (hi << 16);
  }
  std::uint64_t U64() {
    const std::uint64_t lo = U32();
    const std::uint64_t hi = U32();
    return lo | (hi << 32);
  }
  // An index below n (n > 0).
  std::size_t Below(std::size_t n) { return n ? U16() % n : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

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

  void WindowCreated(HWND hwnd) override { seen.push_back(hwnd); }
  void SurfacePainted(HWND hwnd, const RECTL& rect) override;
  void ModalStateChanged(HWND dialog, bool modal) override {
    if (modal)
      modalStack.push_back(dialog);
    else
      modalStack.erase(std::remove(modalStack.begin(), modalStack.end(), dialog), modalStack.end());
  }

  std::vector<HWND> seen;  // every handle ever issued in this run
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
    bytes_ = Bytes(data, size);
    steps_ = 0;
    started_ = false;
    bigResizes_ = 0;
    plan_.clear();
    heardScroll_ = NULLHANDLE;
    waitsSinceSurvey_ = 0;
    resetSeen_ = false;
    lastTime_ = 0.0;
    ResetProgramState();
    auto driver = std::make_unique<ProbeDriver>(*this);
    driver_ = driver.get();
    driver_->onIdle = [this](pm::HeadlessDriver&) { return Idle(); };
    pm::core::SetDriver(std::move(driver));
    detail::current = this;

    const int rc = AppMain();

    // What the last action did, as far as it outlives the windows.
    describe_ = [] { return std::string("end of the run"); };
    CheckParams("paramsX", appState.paramsX);
    CheckParams("paramsY", appState.paramsY);
    CheckTime();
    if (rc != 0) Fail("the program ended with " + std::to_string(rc));
    if (pm::core::LiveWindowCount() != 0)
      Fail("windows outlive the run: " + std::to_string(pm::core::LiveWindowCount()));
    if (pm::core::ActiveTimerCount() != 0) Fail("timers outlive the run");
    detail::current = nullptr;
    driver_ = nullptr;
    pm::core::SetDriver(nullptr);
    ResetProgramState();
    return steps_;
  }

  // ---- what the probes report
  void Fail(const std::string& what) {
    opt_.fail("step " + std::to_string(steps_) + " (" + describe_() + "): " + what);
  }

  void AnimMessage(ULONG msg, double before, double after) {
    const bool resets = msg == SAM_RESET || msg == SAM_SETXTERMS || msg == SAM_SETYTERMS;
    if (resets) resetSeen_ = true;
    if (!resets && after < before) Fail("message " + std::to_string(msg) + " turned the animation time back");
  }

  void Painted(HWND hwnd, const RECTL& r) {
    pm::WindowView v;
    if (!pm::core::QueryWindow(hwnd, &v) || !v.surface) {
      Fail("a paint ended on a window without a surface");
      return;
    }
    if (r.xLeft < 0 || r.yBottom < 0 || r.xLeft >= r.xRight || r.yBottom >= r.yTop ||
        r.xRight > v.surface->cx || r.yTop > v.surface->cy)
      Fail("a paint reported " + Rect(r) + " outside its " + std::to_string(v.surface->cx) + "x" +
           std::to_string(v.surface->cy) + " surface");
  }

 private:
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
      if (IsLiveParmsDialog(heardScroll_)) CheckReadouts(heardScroll_);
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

  // ---------------------------------------------------------------- windows

  struct Windows {
    HWND frame = NULLHANDLE;
    std::vector<HWND> tops, buttons, checkBoxes, bars, anims, parmsDialogs;
    std::size_t count = 0;
  };

  void Walk(HWND hwnd, Windows& w) {
    pm::WindowView v;
    if (!pm::core::QueryWindow(hwnd, &v)) return;
    ++w.count;
    if (v.surface) CheckSurface(v);
    switch (v.kind) {
      case pm::WindowKind::PushButton:
        w.buttons.push_back(hwnd);
        break;
      case pm::WindowKind::CheckBox:
        w.checkBoxes.push_back(hwnd);
        break;
      case pm::WindowKind::ScrollBar:
        w.bars.push_back(hwnd);
        break;
      case pm::WindowKind::Dialog:
        if (v.id == IDD_PARMS && !v.dismissed) w.parmsDialogs.push_back(hwnd);
        break;
      case pm::WindowKind::Painted:
        if (v.className == kAnimClass) w.anims.push_back(hwnd);
        break;
      default:
        break;
    }
    for (HWND k : pm::core::Children(hwnd)) Walk(k, w);
  }

  Windows Survey() {
    Windows w;
    w.tops = pm::core::TopLevelWindows();
    for (HWND t : w.tops) Walk(t, w);
    pm::WindowView v;
    if (pm::core::QueryWindow(appState.hwndClient, &v)) w.frame = v.parent;
    return w;
  }

  // Any handle: mostly one the program issued (live or not), else one it
  // never issued.
  HWND PickHandle() {
    const std::uint8_t how = bytes_.U8();
    const auto& seen = driver_->seen;
    if (how < 208 && !seen.empty()) return seen[bytes_.Below(seen.size())];
    switch (how % 6) {
      case 0:
        return NULLHANDLE;
      case 1:
        return HWND_DESKTOP;
      case 2: {  // a slot in use with a generation it never had
        if (seen.empty()) return bytes_.U32();
        const HWND h = seen[bytes_.Below(seen.size())];
        return h ^ (0x10000u << (bytes_.U8() % 16));
      }
      default:
        return bytes_.U32();
    }
  }

  HWND PickFrom(const std::vector<HWND>& list) {
    return list.empty() ? PickHandle() : list[bytes_.Below(list.size())];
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

  void Step() {
    const Windows& w = survey_;  // as the wait before this step found them
    const int kind = bytes_.U8() % kKinds;
    switch (kind) {
      case kMenu: {
        static constexpr USHORT kIds[] = {IDM_PARMS, IDM_ANIMATE, IDM_ABOUT, IDM_EXIT, IDM_FILE, 0};
        const HWND frame = bytes_.U8() < 240 ? w.frame : PickHandle();
        const std::uint8_t which = bytes_.U8();
        const USHORT id = which < 250 ? kIds[which % std::size(kIds)] : bytes_.U16();
        Then([=, this] {
          Describe([=] { return "menu " + std::to_string(id) + " on " + Hex(frame); });
          driver_->ChooseMenu(frame, id);
        });
        break;
      }
      case kKey: {
        static constexpr USHORT kKeys[] = {VK_F3,      VK_F5,  VK_F6,        VK_ESC,    VK_ENTER,
                                           VK_NEWLINE, VK_TAB, VK_BACKTAB,   VK_SPACE,  VK_LEFT,
                                           VK_RIGHT,   VK_UP,  VK_DOWN,      VK_PAGEUP, VK_PAGEDOWN,
                                           VK_HOME,    VK_END, VK_BACKSPACE, VK_F1,     VK_F10};
        const HWND top = PickTop(w);
        const std::uint8_t which = bytes_.U8();
        const USHORT vk = which < 240 ? kKeys[which % std::size(kKeys)] : bytes_.U8();
        const USHORT mods = Modifiers(bytes_.U8());
        Then([=, this] {
          Describe([=] {
            return "key " + std::to_string(vk) + " mods " + std::to_string(mods) + " on " + Hex(top);
          });
          driver_->PressKey(top, vk, mods);
        });
        break;
      }
      case kChar: {
        const HWND top = PickTop(w);
        const char ch = static_cast<char>(bytes_.U8());
        const USHORT mods = Modifiers(bytes_.U8());
        Then([=, this] {
          Describe([=] {
            return "char " + std::to_string(static_cast<unsigned char>(ch)) + " mods " +
                   std::to_string(mods) + " on " + Hex(top);
          });
          driver_->TypeChar(top, ch, mods);
        });
        break;
      }
      case kButton:
      case kCheckBox: {
        std::vector<HWND> all = w.buttons;
        all.insert(all.end(), w.checkBoxes.begin(), w.checkBoxes.end());
        const HWND b = PickFrom(bytes_.U8() % 2 ? all : w.checkBoxes.empty() ? all : w.checkBoxes);
        Then([=, this] {
          Describe([=] { return "click " + Hex(b) + " (" + ItemName(b) + ")"; });
          driver_->Click(b);
        });
        break;
      }
      case kScroll: {
        const HWND bar = PickFrom(w.bars);
        const std::uint8_t which = bytes_.U8();
        const USHORT cmd = which < 248 ? static_cast<USHORT>(which % 8) : bytes_.U16();
        const SHORT pos = PickPosition();
        Then([=, this] { UserScroll(bar, cmd, pos); });
        break;
      }
      case kDrag: {
        const HWND bar = PickFrom(w.bars);
        const int tracks = 1 + bytes_.U8() % 8;
        SHORT pos = 0;
        for (int i = 0; i < tracks; ++i) {
          pos = PickPosition();
          Then([=, this] { UserScroll(bar, SB_SLIDERTRACK, pos); });
        }
        Then([=, this] { UserScroll(bar, SB_SLIDERPOSITION, pos); });
        Then([=, this] { UserScroll(bar, SB_ENDSCROLL, pos); });
        break;
      }
      case kTicks: {
        // In periods of the animation's timer at most, so that the loop
        // takes each tick before the next one falls due.
        std::uint64_t ms = bytes_.U16() % 1001;
        do {
          const std::uint64_t part = std::min<std::uint64_t>(ms, ANIM_TIMER_MS);
          ms -= part;
          Then([=, this] {
            Describe([=] { return "time " + std::to_string(part) + " ms"; });
            driver_->AdvanceTime(part);
          });
        } while (ms > 0);
        break;
      }
      case kResize: {
        const HWND top = bytes_.U8() < 224 ? w.frame : PickTop(w);
        // Large sizes cost a large surface and a long paint: one resize in
        // 64 at most, a few per input. The byte values that mutations favour
        // (0, 1, 0x7F, 0x80, 0xFF) all pick a small size.
        const bool big = bytes_.U8() % 64 == 37 && bigResizes_ < 4;
        LONG cx = bytes_.U16() % (big ? 8193 : 1024);
        LONG cy = bytes_.U16() % (big ? 8193 : 1024);
        if (big) ++bigResizes_;
        Then([=, this] {
          Describe(
              [=] { return "resize " + Hex(top) + " to " + std::to_string(cx) + "x" + std::to_string(cy); });
          driver_->Resize(top, cx, cy);
        });
        break;
      }
      case kClose: {
        const HWND top = PickTop(w);
        Then([=, this] {
          Describe([=] { return "close request to " + Hex(top); });
          driver_->Close(top);
        });
        break;
      }
      case kFocus: {
        const HWND h = PickHandle();
        Then([=, this] {
          Describe([=] { return "focus " + Hex(h); });
          pm::core::InputFocus(h);
        });
        break;
      }
      case kSend:
      case kPost:
        RawMessage(kind == kPost);
        break;
      default:
        break;
    }
  }

  HWND PickTop(const Windows& w) {
    if (bytes_.U8() < 240 && !w.tops.empty()) return w.tops[bytes_.Below(w.tops.size())];
    return PickHandle();
  }

  static USHORT Modifiers(std::uint8_t b) {
    USHORT m = 0;
    if (b & 1) m |= KC_SHIFT;
    if (b & 2) m |= KC_CTRL;
    if (b & 4) m |= KC_ALT;
    return m;
  }

  // A slider position: mostly around the scale, sometimes any 16 bits.
  SHORT PickPosition() {
    const std::uint8_t how = bytes_.U8();
    if (how < 200) return static_cast<SHORT>(static_cast<int>(bytes_.U8() % 121) - 10);
    return static_cast<SHORT>(bytes_.U16());
  }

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

  static bool IsLiveParmsDialog(HWND h) {
    pm::WindowView v;
    return pm::core::QueryWindow(h, &v) && v.kind == pm::WindowKind::Dialog && v.id == IDD_PARMS &&
           !v.dismissed;
  }

  static bool Moves(USHORT cmd) { return cmd >= SB_LINELEFT && cmd <= SB_SLIDERPOSITION; }

  // ---------------------------------------------------------------- raw messages

  ULONG PickMessage() {
    static constexpr ULONG kMessages[] = {
        WM_NULL,       WM_CREATE,        WM_DESTROY, WM_SHOW,      WM_SIZE,        WM_SETFOCUS,
        WM_COMMAND,    WM_CONTROL,       WM_PAINT,   WM_TIMER,     WM_CLOSE,       WM_QUIT,
        WM_HSCROLL,    WM_INITDLG,       WM_CHAR,    BM_CLICK,     BM_QUERYCHECK,  BM_SETCHECK,
        BM_SETDEFAULT, SBM_SETSCROLLBAR, SBM_SETPOS, SBM_QUERYPOS, SBM_QUERYRANGE, SAM_SETXTERMS,
        SAM_SETYTERMS, SAM_RESET,        SAM_STOP,   SAM_START,    SAM_STEP,       WM_USER + 6,
        0xFFFF,        0xFFFFFFFFu};
    const std::uint8_t how = bytes_.U8();
    if (how < 224) return kMessages[how % std::size(kMessages)];
    return bytes_.U32();
  }

  // A parameter: an identifier of the program packed as a message carries
  // it, two halves, a handle, or any value at all.
  MPARAM PickParam() {
    static constexpr USHORT kIds[] = {IDM_PARMS,
                                      IDM_EXIT,
                                      IDM_ANIMATE,
                                      IDM_ABOUT,
                                      IDM_FILE,
                                      DID_OK,
                                      DID_CANCEL,
                                      IDC_PARM_OK,
                                      IDC_PARM_CANCEL,
                                      IDC_PARM_COPYXTOY,
                                      IDC_PARM_COPYYTOX,
                                      IDC_PARM_SYNC,
                                      IDC_PARM_XPERIOD,
                                      IDC_PARM_XMASS,
                                      IDC_PARM_XDAMPING,
                                      IDC_PARM_XPHASE,
                                      IDC_PARM_YPERIOD,
                                      IDC_PARM_YMASS,
                                      IDC_PARM_YDAMPING,
                                      IDC_PARM_YPHASE,
                                      IDC_ANIM_REWIND,
                                      IDC_ANIM_STOP,
                                      IDC_ANIM_PLAY,
                                      IDC_ANIM_CANCEL,
                                      IDC_ANIM_STEP,
                                      IDC_ANIM_VIEW,
                                      IDC_ANIM_TIME,
                                      IDC_ABOUT_THANKS,
                                      0,
                                      0xFFFF};
    switch (bytes_.U8() % 8) {
      case 0:
      case 1:
        return MPFROMSHORT(kIds[bytes_.Below(std::size(kIds))]);
      case 2: {
        const USHORT id = kIds[bytes_.Below(std::size(kIds))];
        return MPFROM2SHORT(id, bytes_.U16());
      }
      case 3:
      case 4: {
        const USHORT lo = bytes_.U16();
        return MPFROM2SHORT(lo, bytes_.U16());
      }
      case 5:
        return MPFROMHWND(PickHandle());
      case 6:
        return nullptr;
      default:
        return reinterpret_cast<MPARAM>(static_cast<std::uintptr_t>(bytes_.U64()));
    }
  }

  void RawMessage(bool post) {
    const HWND target = PickHandle();
    const ULONG msg = PickMessage();
    MPARAM mp1 = PickParam();
    MPARAM mp2 = PickParam();
    if (msg == SAM_SETXTERMS || msg == SAM_SETYTERMS) {
      // The control keeps this pointer and reads through it: only the
      // program's own terms, or none.
      static constexpr int kChoices = 3;
      const int c = bytes_.U8() % kChoices;
      mp1 = c == 0 ? nullptr : c == 1 ? MPFROMP(&appState.termsX) : MPFROMP(&appState.termsY);
    }
    Then([=, this] { Raw(post, target, msg, mp1, mp2); });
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

  // ---------------------------------------------------------------- invariants

  void CheckAll() {
    CheckParams("paramsX", appState.paramsX);
    CheckParams("paramsY", appState.paramsY);
    // The walk costs a visit of every window: with thousands of them (raw
    // messages can open hundreds of dialogs) it runs at every 64th wait only,
    // and the steps in between pick from what it found last.
    if (pm::core::LiveWindowCount() > 2000 && ++waitsSinceSurvey_ < 64) {
      CheckTimers(nullptr);
      CheckTime();
      return;
    }
    waitsSinceSurvey_ = 0;
    survey_ = Survey();
    const Windows& w = survey_;
    if (w.count != pm::core::LiveWindowCount())
      Fail(std::to_string(pm::core::LiveWindowCount()) + " live windows but " + std::to_string(w.count) +
           " reachable from the top-level windows");
    if (w.frame == NULLHANDLE) Fail("the main window's client is gone");
    CheckTimers(&w);
    CheckTime();
  }

  // One timer at most per animation control (counted by a fresh walk).
  void CheckTimers(const Windows* w) {
    if (w && pm::core::ActiveTimerCount() > w->anims.size())
      Fail(std::to_string(pm::core::ActiveTimerCount()) + " timers for " + std::to_string(w->anims.size()) +
           " animation controls");
  }

  void CheckTime() {
    const double t = dorvanAnimState.animTime;
    if (!std::isfinite(t)) Fail("the animation time is not finite");
    if (t < lastTime_ && !resetSeen_)
      Fail("the animation time went back from " + std::to_string(lastTime_) + " to " + std::to_string(t) +
           " without a reset or a binding");
    lastTime_ = t;
    resetSeen_ = false;
  }

  void CheckParams(const char* name, const AxisParams& p) {
    const struct {
      const char* field;
      double value, scale;
    } edited[] = {{"period", p.period, kPeriodScale},
                  {"mass", p.mass, kMassScale},
                  {"damping", p.damping, kDampingScale},
                  {"phase", p.phase, kPhaseScale}};
    for (const auto& e : edited)
      if (!(e.value >= 0.0 && e.value <= e.scale))
        Fail(std::string(name) + "." + e.field + " = " + std::to_string(e.value) + " is outside 0.." +
             std::to_string(e.scale));
    if (p.amplitude != kDefaultParams.amplitude || p.spare != kDefaultParams.spare ||
        p.timeSpan != kDefaultParams.timeSpan)
      Fail(std::string(name) + ": a field that nothing edits changed");
  }

  void CheckSurface(const pm::WindowView& v) {
    const LONG cx = v.rect.xRight - v.rect.xLeft, cy = v.rect.yTop - v.rect.yBottom;
    const pm::Surface& s = *v.surface;
    if (s.cx != cx || s.cy != cy ||
        s.pixels.size() != static_cast<std::size_t>(s.cx) * static_cast<std::size_t>(s.cy))
      Fail("window " + Hex(v.hwnd) + " of " + std::to_string(cx) + "x" + std::to_string(cy) + " has a " +
           std::to_string(s.cx) + "x" + std::to_string(s.cy) + " surface of " +
           std::to_string(s.pixels.size()) + " pixels");
  }

  // The dialog that handled a scroll action shows its working records.
  void CheckReadouts(HWND dialog) {
    for (const ParamRow& row : kParamRows) {
      const HWND readout = WinWindowFromID(dialog, row.readoutId);
      pm::WindowView v;
      if (!pm::core::QueryWindow(readout, &v)) continue;
      char want[20];
      FormatReadout((row.yAxis ? appState.editY : appState.editX).*row.field, want);
      if (v.text != want)
        Fail("read-out " + std::to_string(row.readoutId) + " shows '" + std::string(v.text) +
             "', the record '" + want + "'");
    }
  }

  // ---------------------------------------------------------------- names

  static std::string Hex(HWND h) {
    char b[16];
    std::snprintf(b, sizeof b, "%08x", static_cast<unsigned>(h));
    return b;
  }
  static std::string Hex64(MPARAM p) {
    char b[24];
    std::snprintf(b, sizeof b, "%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    return b;
  }
  static std::string Rect(const RECTL& r) {
    return "(" + std::to_string(r.xLeft) + "," + std::to_string(r.yBottom) + ")-(" +
           std::to_string(r.xRight) + "," + std::to_string(r.yTop) + ")";
  }
  static std::string ItemName(HWND h) {
    pm::WindowView v;
    if (!pm::core::QueryWindow(h, &v)) return "not live";
    return "id " + std::to_string(v.id) + (v.dismissed ? ", dismissed" : "");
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
  bool resetSeen_ = false;
  double lastTime_ = 0.0;
  std::function<std::string()> describe_ = [] { return std::string("start"); };
};

inline void ProbeDriver::SurfacePainted(HWND hwnd, const RECTL& rect) {
  pm::HeadlessDriver::SurfacePainted(hwnd, rect);
  run_.Painted(hwnd, rect);
}

inline MRESULT detail::ProbeAnimProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const double before = dorvanAnimState.animTime;
  MRESULT r = DorvanAnimWndProc(hwnd, msg, mp1, mp2);
  if (current) current->AnimMessage(msg, before, dorvanAnimState.animTime);
  return r;
}

}  // namespace vibrelo::fuzz
