// SPDX-License-Identifier: MIT
#include "platform/qt/qt_helpers.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/core.h"

namespace pm::qt {

namespace {

// Shared by all InputScope objects: each adds one while it lives, so nested reports count up and
// zero means none is running. It is a plain int without a lock, so scopes belong on one thread.
int g_inputDepth = 0;

// The neutral names of Qt's keys that the core takes by name; the others
// are known by the character they type.
std::string_view KeyNameOf(int key) {
  static constexpr std::string_view kFunctionKeys[] = {"F1", "F2", "F3", "F4",  "F5",  "F6",
                                                       "F7", "F8", "F9", "F10", "F11", "F12"};
  // Relies on Qt numbering F1 to F12 consecutively: Key_F3 - Key_F1 is 2, which picks "F3".
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return kFunctionKeys[key - Qt::Key_F1];
  switch (key) {
    case Qt::Key_Backspace:
      return "Backspace";
    case Qt::Key_Tab:
    case Qt::Key_Backtab:  // Shift+Tab, which the core tells from Tab
      return "Tab";
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return "Enter";
    case Qt::Key_Escape:
      return "Escape";
    case Qt::Key_Space:
      return " ";
    case Qt::Key_PageUp:
      return "PageUp";
    case Qt::Key_PageDown:
      return "PageDown";
    case Qt::Key_End:
      return "End";
    case Qt::Key_Home:
      return "Home";
    case Qt::Key_Left:
      return "ArrowLeft";
    case Qt::Key_Up:
      return "ArrowUp";
    case Qt::Key_Right:
      return "ArrowRight";
    case Qt::Key_Down:
      return "ArrowDown";
    default:
      // An empty name is no failure: ReportKey still passes on the typed text.
      return {};
  }
}

}  // namespace

// The search starts at the widget itself and also climbs from a window to its parent widget; a
// null widget gives NULLHANDLE.
HWND HwndOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kHwndProperty);
    if (v.isValid()) return static_cast<HWND>(v.toUInt());
  }
  return NULLHANDLE;
}

InputScope::InputScope() {
  ++g_inputDepth;
}

InputScope::~InputScope() {
  --g_inputDepth;
}

int InputScope::Depth() {
  return g_inputDepth;
}

// A literal '&' is doubled so that Qt shows it, and the marker goes in before that: "R&D" with
// mnemonic 2 becomes "R&&&D". An index outside the text adds no marker.
QString MnemonicText(const ShownText& text) {
  const QString t = QString::fromStdString(text.text);
  QString out;
  // The index counts code points; QString counts UTF-16 units.
  int point = 0;
  for (qsizetype i = 0; i < t.size(); ++i, ++point) {
    if (point == text.mnemonic) out += QLatin1Char('&');
    if (t[i] == QLatin1Char('&')) out += QLatin1Char('&');
    out += t[i];
    // Takes the low surrogate along with its high one, so that the pair advances `point` only
    // once.
    if (t[i].isHighSurrogate() && i + 1 < t.size()) out += t[++i];
  }
  return out;
}

bool ReportKey(HWND topLevel, const QKeyEvent& event, bool released) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  const std::string text = event.text().toStdString();
  core::KeyGesture key;
  key.name = KeyNameOf(event.key());
  key.text = text;
  key.keypad = mods & Qt::KeypadModifier;
  key.shift = mods & Qt::ShiftModifier;
  key.ctrl = mods & Qt::ControlModifier;
  key.alt = mods & Qt::AltModifier;
  key.up = released;
  // Lives until InputKey has returned, so Depth() is above zero throughout the call.
  InputScope scope;
  return core::InputKey(topLevel, key);
}

qreal DeviceScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal scale = screen ? screen->devicePixelRatio() : 1.0;
  return scale > 0 ? scale : 1.0;
}

// The small term absorbs division error: 33 / 1.1 comes out just below 30 and would otherwise
// floor to 29.
int FloorLogical(LONG device, qreal scale) {
  return static_cast<int>(std::floor(static_cast<qreal>(device) / scale + 1e-9));
}

int CeilLogical(LONG device, qreal scale) {
  return static_cast<int>(std::ceil(static_cast<qreal>(device) / scale - 1e-9));
}

LONG DevicePixels(int logical, qreal scale) {
  return static_cast<LONG>(std::lround(logical * scale));
}

int RoundLogical(LONG device, qreal scale) {
  return static_cast<int>(std::lround(static_cast<qreal>(device) / scale));
}

// Rounds the edges, not the width: at scale 1.5, 10 to 20 gives x 6 and width 14 - 6 = 8. Rounding
// up the length 10 alone gives 7, which would stop short of the right edge. Reversed edges are
// clamped to size 0.
QRect CoveringLogicalRect(LONG left, LONG top, LONG right, LONG bottom, qreal scale) {
  const int x0 = FloorLogical(left, scale), y0 = FloorLogical(top, scale);
  return QRect(x0, y0, std::max(CeilLogical(right, scale) - x0, 0),
               std::max(CeilLogical(bottom, scale) - y0, 0));
}

bool IsEnterKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace pm::qt
