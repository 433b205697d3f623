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

// Translates text, keys, window handles and lengths between Qt's terms and the core's. Apart from
// this counter, nothing here is kept between calls. InputScope objects raise and lower it, so
// nested reports add up, and the driver's Retire puts off deleting a widget while it is above
// zero. Text goes through FromCp437; TranslateKey takes the virtual key from VirtualKeyOf, then
// adds the character and flags.
int g_inputDepth = 0;

QString FromCp437(std::string_view text) {
  return QString::fromStdString(core::Cp437ToUtf8(text));
}

USHORT VirtualKeyOf(int key) {
  // Relies on both sets of function keys being numbered in sequence: Key_F3 gives VK_F1 + 2.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<USHORT>(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Backspace:
      return VK_BACKSPACE;
    case Qt::Key_Tab:
      return VK_TAB;
    case Qt::Key_Backtab:
      return VK_BACKTAB;
    case Qt::Key_Return:
      return VK_NEWLINE;
    case Qt::Key_Enter:
      return VK_ENTER;  // the keypad's
    case Qt::Key_Escape:
      return VK_ESC;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PAGEUP;
    case Qt::Key_PageDown:
      return VK_PAGEDOWN;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    default:
      return 0;
  }
}

}  // namespace

HWND HwndOf(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    const QVariant v = w->property(kHwndProperty);
    // A property reset to an empty QVariant, as the driver does to a retired widget, counts as no
    // handle, so the search goes on to the parent.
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

QString PlainText(std::string_view cp437) {
  return FromCp437(cp437);
}

QString MnemonicText(std::string_view cp437) {
  QString s = FromCp437(cp437);
  // Literal "&" is doubled first; done second, this would also double the marks made from "~".
  // "~Cut & paste" becomes "&Cut && paste".
  s.replace(QLatin1Char('&'), QLatin1String("&&"));
  s.replace(QLatin1Char('~'), QLatin1Char('&'));
  return s;
}

QString MenuItemText(std::string_view cp437) {
  const std::size_t tab = cp437.find('\t');
  if (tab == std::string_view::npos) return MnemonicText(cp437);
  return MnemonicText(cp437.substr(0, tab)) + QLatin1Char('\t') + FromCp437(cp437.substr(tab + 1));
}

bool TranslateKey(const QKeyEvent& event, bool released, USHORT* vk, USHORT* ch, USHORT* kcFlags) {
  const int key = event.key();
  const Qt::KeyboardModifiers mods = event.modifiers();
  *vk = VirtualKeyOf(key);
  *ch = 0;
  const QString text = event.text();
  // Ctrl+A can arrive as text U+0001, which fails this test; the letter is then rebuilt from the
  // key code below.
  if (text.size() == 1 && text[0].unicode() >= 0x20 && text[0].unicode() < 0x7F) {
    *ch = text[0].unicode();
  } else if ((mods & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z) {
    // Qt gives control characters as text; the message API gives the letter.
    const char base = (mods & Qt::ShiftModifier) ? 'A' : 'a';
    *ch = static_cast<USHORT>(base + (key - Qt::Key_A));
  }
  // On false, *vk and *ch are zero but *kcFlags is left unwritten.
  if (*vk == 0 && *ch == 0) return false;
  USHORT fs = 0;
  if (*vk) fs |= KC_VIRTUALKEY;
  if (*ch) fs |= KC_CHAR;
  if (mods & Qt::ShiftModifier) fs |= KC_SHIFT;
  if (mods & Qt::ControlModifier) fs |= KC_CTRL;
  if (mods & Qt::AltModifier) fs |= KC_ALT;
  if (released) fs |= KC_KEYUP;
  *kcFlags = fs;
  return true;
}

qreal DeviceScale() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal scale = screen ? screen->devicePixelRatio() : 1.0;
  // Zero must not get out, since the logical conversions divide by the scale.
  return scale > 0 ? scale : 1.0;
}

int FloorLogical(LONG device, qreal scale) {
  // The small term keeps a quotient that floating point left just under a whole number from losing
  // a pixel.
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

QRect CoveringLogicalRect(LONG left, LONG top, LONG right, LONG bottom, qreal scale) {
  // The edges are rounded outward, not the width: device 10 to 20 at scale 1.5 becomes 6 to 14, so
  // the width is 8.
  const int x0 = FloorLogical(left, scale), y0 = FloorLogical(top, scale);
  return QRect(x0, y0, std::max(CeilLogical(right, scale) - x0, 0),
               std::max(CeilLogical(bottom, scale) - y0, 0));
}

bool IsEnterKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace pm::qt
