// SPDX-License-Identifier: MIT
// What a screen reader learns of the core's windows: roles for the widgets
// that Qt cannot place by their class, and names for the controls that show
// no words of their own, taken from the layout of the window around them.
#pragma once

#include <QString>
#include <functional>
#include <string_view>

#include "platform/pmwin.h"

class QWidget;

namespace pm::qt {

// Gives painted windows the role of a picture and top-level windows the role
// of a frame or a dialog. Installed once per process; later calls do nothing.
void InstallAccessibleFactory();

// The text of a label as a screen reader should speak it: without the
// mnemonic marker and without a trailing colon.
QString SpokenLabel(std::string_view cp437);

// The word for a button face made of symbols only (media transport symbols
// and arrows), or an empty string when the face has letters or is unknown.
QString SymbolName(const QString& face);

// Sets the accessible names and descriptions of `topLevel` and every window
// in it. A control's context is the group box that holds it and the label to
// its left on the same row: scroll bars and painted controls are named by
// it, symbol-only buttons carry it before their symbol's word, and read-outs
// (texts with a label to their left) are described by it. A painted window's
// own text, unless it only repeats its class name, names it; the part after
// a tab describes it. A main window's client without a text of its own is
// named after the window.
void UpdateAccessibleTexts(HWND topLevel, const std::function<QWidget*(HWND)>& widgetFor);

}  // namespace pm::qt
