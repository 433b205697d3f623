// SPDX-License-Identifier: MIT
// Small helpers the Qt widgets and the driver share: the tie from a widget to
// its window handle, the count of user actions in progress, text and key
// conversion, and device pixels against logical ones.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <string_view>

#include "platform/core/driver.h"
#include "platform/pmwin.h"

class QKeyEvent;

namespace pm::qt {

// Name of the dynamic property that ties a widget to its window handle.
inline constexpr const char* kHwndProperty = "pmHwnd";

// The window handle of `widget` or of its nearest ancestor that mirrors one.
HWND HwndOf(const QWidget* widget);

// Counts the user actions being reported to the core. While one runs, a Qt
// handler is somewhere up the stack, so widgets must not be deleted at once.
class InputScope {
 public:
  InputScope();
  ~InputScope();
  InputScope(const InputScope&) = delete;
  InputScope& operator=(const InputScope&) = delete;
  static int Depth();
};

// Name of the dynamic property that carries what a reader calls a menu
// item ("Exit F3"), as the core names it.
inline constexpr const char* kSpokenNameProperty = "pmSpokenName";

// A text with its mnemonic, in Qt's "&" form.
QString MnemonicText(const ShownText& text);

// Enter on the main keyboard or the keypad.
bool IsEnterKey(int key);

// Reports a key event to the core by its neutral name; false for a key the
// core has no name or character for, which Qt may keep.
bool ReportKey(HWND topLevel, const QKeyEvent& event, bool released);

// Device pixels per logical pixel. The core's pixels are device pixels, so
// that the program draws at the screen's full resolution; Qt places widgets
// in logical pixels.
qreal DeviceScale();
// A length of `device` pixels in logical pixels, rounded down or up.
int FloorLogical(LONG device, qreal scale);
int CeilLogical(LONG device, qreal scale);
// `logical` pixels in device pixels, and back: for any scale of 1 or more,
// RoundLogical(DevicePixels(n)) is n, so a size handed to and fro settles.
LONG DevicePixels(int logical, qreal scale);
int RoundLogical(LONG device, qreal scale);
// The logical rectangle that covers the device rectangle from (left, top) to
// (right, bottom), y growing downward.
QRect CoveringLogicalRect(LONG left, LONG top, LONG right, LONG bottom, qreal scale);

}  // namespace pm::qt
