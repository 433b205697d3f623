// SPDX-License-Identifier: MIT
// The user's actions as drivers report them: each is queued as it came and
// routed when the loop takes it, so that it meets the windows as they are
// then. Which window still takes the user's input, a modal box's block among
// it, is decided here alone.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>

#include "platform/core/core_internal.h"

namespace pm::core {

bool Blocked(HWND hwnd) {
  const HWND modal = S().modalDialog;
  return modal && Get(modal) && !IsAncestor(modal, hwnd);
}

namespace {

// A window still takes the user's input when it lives, no modal box
// disables it and its dialog has not been dismissed.
bool TakesInput(HWND hwnd) {
  if (!Get(hwnd) || Blocked(hwnd)) return false;
  const Window* top = Get(TopLevelOf(hwnd));
  return top && !top->dismissed;
}

// Keys go to the window that has the focus when the key is taken, as on any
// desktop, so that keys typed ahead reach the dialog they opened; without a
// focus that takes them, to the window the key came to.
HWND KeyTarget(HWND topLevel) {
  const HWND focus = S().focus;
  if (TakesInput(focus)) return focus;
  Window* top = Get(topLevel);
  if (!top || !TakesInput(topLevel)) return NULLHANDLE;
  return top->client ? top->client : topLevel;
}

}  // namespace

// Turns a report of the user's into the message for its window, as things
// stand now; false when no window takes it any more.
bool RouteInput(QMSG& m) {
  switch (m.msg) {
    case WM_CHAR:
      m.hwnd = KeyTarget(m.hwnd);
      if (m.hwnd == NULLHANDLE) return false;
      // A key pressed here, not the release of the key that opened it.
      if (!(SHORT1FROMMP(m.mp1) & KC_KEYUP)) ShowFocusCues(TopLevelOf(m.hwnd));
      TranslateAccel(m);
      return true;
    case BM_CLICK: {
      Window* b = Get(m.hwnd);
      if (!b || !TakesInput(m.hwnd)) return false;
      // A push button's command goes straight to its owner, in the order the
      // user acted; a check box toggles when the message is dispatched.
      if (b->kind == pm::WindowKind::PushButton) {
        const ULONG time = m.time;
        m = ButtonCommand(*b);
        m.time = time;
      }
      return true;
    }
    case WM_HSCROLL: {
      Window* bar = Get(m.hwnd);
      if (!bar || !TakesInput(m.hwnd)) return false;
      m.hwnd = bar->owner;
      return true;
    }
    default:  // menu commands and close requests
      return TakesInput(m.hwnd);
  }
}

static void QueueInput(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  State& s = S();
  s.queue.push_back(Queued{QMSG{hwnd, msg, mp1, mp2, ++s.clock, POINTL{0, 0}}, true});
}

void InputMenuCommand(HWND frame, USHORT id) {
  if (!Get(frame)) return;
  QueueInput(frame, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, FALSE));
}

namespace {

// The keys the program takes by name, as the browsers name them; F1 to F12
// follow.
constexpr std::pair<std::string_view, USHORT> kKeys[] = {
    {"Backspace", VK_BACKSPACE}, {"Tab", VK_TAB},    {"Enter", VK_NEWLINE},
    {"Escape", VK_ESC},          {" ", VK_SPACE},    {"PageUp", VK_PAGEUP},
    {"PageDown", VK_PAGEDOWN},   {"End", VK_END},    {"Home", VK_HOME},
    {"ArrowLeft", VK_LEFT},      {"ArrowUp", VK_UP}, {"ArrowRight", VK_RIGHT},
    {"ArrowDown", VK_DOWN},
};
constexpr std::string_view kFunctionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                              "F7", "F8", "F9", "F10", "F11", "F12"};

USHORT VirtualKeyNamed(const KeyGesture& k) {
  for (std::size_t i = 0; i < std::size(kFunctionKeys); ++i)
    if (k.name == kFunctionKeys[i]) return static_cast<USHORT>(VK_F1 + i);
  if (k.name == "Tab" && k.shift) return VK_BACKTAB;
  if (k.name == "Enter" && k.keypad) return VK_ENTER;
  for (const auto& [name, vk] : kKeys)
    if (k.name == name) return vk;
  return 0;
}

// Characters are the printable ASCII ones, the only ones the dialogs take;
// with Ctrl a host may type a control character, which stands for its letter.
USHORT CharacterOf(const KeyGesture& k) {
  // One letter of any alphabet, as its code point, with Alt alone: a
  // mnemonic (Alt+Ф). Without Alt the host keeps it.
  if (k.text.size() > 1) {
    if (!k.alt) return 0;
    const char32_t c = FirstCodePoint(k.text);
    const bool one =
        c >= 0xA0 && c <= 0xFFFF && CodePointIndex(k.text, k.text.size()) == 1 && ValidUtf8(k.text) == k.text;
    return one ? static_cast<USHORT>(c) : 0;
  }
  if (k.text.size() != 1) return 0;
  const auto c = static_cast<unsigned char>(k.text[0]);
  if (c >= 0x20 && c < 0x7F) return c;
  if (k.ctrl && c >= 1 && c <= 26) return static_cast<USHORT>((k.shift ? 'A' : 'a') + c - 1);
  return 0;
}

}  // namespace

bool InputKey(HWND topLevel, const KeyGesture& key) {
  const USHORT vk = VirtualKeyNamed(key), ch = CharacterOf(key);
  if (!vk && !ch) return false;
  USHORT fs = 0;
  if (key.shift) fs |= KC_SHIFT;
  if (key.ctrl) fs |= KC_CTRL;
  if (key.alt) fs |= KC_ALT;
  if (key.up) fs |= KC_KEYUP;
  InputVirtualKey(topLevel, vk, ch, fs);
  return true;
}

std::vector<std::string_view> ProgramKeyNames() {
  std::vector<std::string_view> names;
  for (const auto& [name, vk] : kKeys) names.push_back(name);
  names.insert(names.end(), std::begin(kFunctionKeys), std::end(kFunctionKeys));
  return names;
}

void InputVirtualKey(HWND topLevel, USHORT vk, USHORT ch, USHORT kcFlags) {
  if (!Get(topLevel)) return;
  USHORT fs = kcFlags;
  if (vk) fs |= KC_VIRTUALKEY;
  if (ch) fs |= KC_CHAR;
  QueueInput(topLevel, WM_CHAR, MPFROM2SHORT(fs, 1), MPFROM2SHORT(ch, vk));
}

void InputButtonClicked(HWND button) {
  Window* w = Get(button);
  if (!w || (w->kind != WindowKind::PushButton && w->kind != WindowKind::CheckBox)) return;
  QueueInput(button, BM_CLICK, nullptr, nullptr);
}

void InputScroll(HWND bar, USHORT command, SHORT sliderPos) {
  Window* w = Get(bar);
  if (!w || w->kind != WindowKind::ScrollBar) return;
  // Reported through the queue, in the order the user acted; the owner
  // hears of it when the loop takes it.
  QueueInput(bar, WM_HSCROLL, MPFROM2SHORT(w->id, 0), MPFROM2SHORT(static_cast<USHORT>(sliderPos), command));
}

namespace {

Window* Bar(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && w->kind == WindowKind::ScrollBar ? w : nullptr;
}

SHORT PositionAt(const Window& bar, double at) {
  const double f = std::clamp(at, 0.0, 1.0);
  return static_cast<SHORT>(bar.scrollFirst + std::lround(f * (bar.scrollLast - bar.scrollFirst)));
}

// The command a held part gives now: a line, or a page toward the pointer
// while the thumb has not reached it; 0 once it has.
USHORT HeldCommand(const Window& bar) {
  switch (bar.heldPart) {
    case BarPart::LineLeft:
      return SB_LINELEFT;
    case BarPart::LineRight:
      return SB_LINERIGHT;
    case BarPart::Groove: {
      // Along the travel the thumb covers its left edge's place and its
      // length as drawn.
      const int range = bar.scrollLast - bar.scrollFirst;
      const double left = range > 0 ? static_cast<double>(bar.scrollPos - bar.scrollFirst) / range : 0.0;
      if (bar.heldAt < left) return SB_PAGELEFT;
      if (bar.heldAt >= left + bar.heldThumb) return SB_PAGERIGHT;
      return 0;
    }
    case BarPart::Thumb:
      return 0;
  }
  return 0;
}

}  // namespace

void RepeatHeldBar(Window& bar) {
  if (!bar.held) return;
  if (const USHORT command = HeldCommand(bar)) {
    bar.repeated = true;
    InputScroll(bar.hwnd, command, bar.scrollPos);
  }
}

void InputBarPointer(HWND hwnd, BarPart part, PointerPhase phase, double at, double thumb, PointerKind kind) {
  Window* bar = Bar(hwnd);
  if (!bar) return;
  switch (phase) {
    case PointerPhase::Press:
      bar->held = true;
      bar->heldPart = part;
      bar->heldAt = at;
      bar->heldThumb = thumb;
      bar->heldByTouch = kind == PointerKind::Touch;
      bar->repeated = false;
      bar->heldFrom = bar->scrollPos;
      bar->tracked = false;
      bar->trackedPos = bar->scrollPos;
      if (part == BarPart::Thumb) break;
      if (!bar->heldByTouch) {
        RepeatHeldBar(*bar);
        WinStartTimer(1, hwnd, kScrollRepeatTimer, kHoldDelayMs);
      } else if (part != BarPart::Groove) {
        // A finger resting on an arrow steps on, as a held stepper does; a
        // finger resting on the groove is still deciding between a tap
        // and a scroll of the page.
        WinStartTimer(1, hwnd, kScrollRepeatTimer, kHoldDelayMs);
      }
      break;
    case PointerPhase::Drag:
      if (!bar->held) break;
      bar->heldAt = at;
      bar->heldThumb = thumb;
      if (bar->heldPart != BarPart::Thumb) break;
      if (const SHORT pos = PositionAt(*bar, at); pos != bar->trackedPos) {
        bar->tracked = true;
        bar->trackedPos = pos;
        InputScroll(hwnd, SB_SLIDERTRACK, pos);
      }
      break;
    case PointerPhase::Release:
    case PointerPhase::Cancel: {
      if (!bar->held) break;
      const bool cancelled = phase == PointerPhase::Cancel;
      bar->held = false;
      WinStopTimer(1, hwnd, kScrollRepeatTimer);
      if (bar->heldPart == BarPart::Thumb) {
        // A thumb pressed and let go where it was chose nothing; one whose
        // drag the host took back goes home.
        if (!bar->tracked) break;
        const SHORT pos = cancelled ? bar->heldFrom : bar->trackedPos;
        InputScroll(hwnd, SB_SLIDERPOSITION, pos);
        InputScroll(hwnd, SB_ENDSCROLL, pos);
        break;
      }
      // A tap gives its one line or page, toward where the finger lifted.
      if (bar->heldByTouch && !bar->repeated && !cancelled) {
        bar->heldAt = at;
        if (const USHORT command = HeldCommand(*bar)) {
          bar->repeated = true;
          InputScroll(hwnd, command, bar->scrollPos);
        }
      }
      // A finger's press that scrolled nothing has no scroll to end.
      if (bar->heldByTouch && !bar->repeated) break;
      InputScroll(hwnd, SB_ENDSCROLL, bar->scrollPos);
      break;
    }
  }
}

void InputWheel(HWND hwnd, int lines) {
  const Window* bar = Bar(hwnd);
  if (!bar || lines == 0) return;
  const SHORT pos =
      static_cast<SHORT>(std::clamp<int>(bar->scrollPos + lines, bar->scrollFirst, bar->scrollLast));
  if (pos == bar->scrollPos) return;  // at its end already
  InputScroll(hwnd, SB_SLIDERPOSITION, pos);
  InputScroll(hwnd, SB_ENDSCROLL, pos);
}

void InputBarValue(HWND hwnd, SHORT pos) {
  const Window* bar = Bar(hwnd);
  if (!bar) return;
  pos = std::clamp(pos, bar->scrollFirst, bar->scrollLast);
  InputScroll(hwnd, SB_SLIDERPOSITION, pos);
  InputScroll(hwnd, SB_ENDSCROLL, pos);
}

// A size is applied when reported: the frame's client follows at once, and
// the driver hears of what moved in it.
void InputResized(HWND topLevel, LONG cx, LONG cy) {
  Window* w = Get(topLevel);
  if (!w) return;
  ResizeFrame(*w, cx, cy);
  if (Window* again = Get(topLevel)) NoteDriverSized(*again);
}

// Applied when reported, as a new size is. Lines are drawn as wide as the
// new scale asks: where that width changes, every window is painted anew.
void InputScaleChanged() {
  const LONG pen = PenForScale(S().screenScale);
  ScreenNow();
  RelayOutDialogs();
  if (PenForScale(S().screenScale) == pen) return;
  for (const Window& w : S().slots)
    if (w.live) WinInvalidateRect(w.hwnd, nullptr, FALSE);
}

void InputCloseRequest(HWND topLevel) {
  if (!Get(topLevel)) return;
  QueueInput(topLevel, WM_CLOSE, nullptr, nullptr);
}

void InputFocus(HWND hwnd) {
  if (hwnd != NULLHANDLE && !Get(hwnd)) return;
  SetFocusWindow(hwnd, true);
}

}  // namespace pm::core
