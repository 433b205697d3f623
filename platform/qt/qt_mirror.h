// SPDX-License-Identifier: MIT
// How a core window looks as a Qt widget: the widget made for it, its text,
// its control state and a main window's menu bar.
#pragma once

#include <QWidget>
#include <vector>

#include "platform/core/driver.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_widgets.h"

namespace pm::qt {

// A main window or dialog, transient for `ownerWindow` (or nullptr).
QWidget* CreateTopLevelWidget(const WindowChange& change, QWidget* ownerWindow);

// A control or painted window in `parent`; `frame` is the main window whose
// client it is, or NULLHANDLE.
QWidget* CreateChildWidget(const WindowChange& change, QWidget* parent, HWND frame);

// The window's text as the widget of a `kind` window shows it: title, label
// or face.
void ApplyText(QWidget* w, WindowKind kind, const ShownText& text);

// A control's check mark, scroll position and range, default look or focus
// mark.
void ApplyState(QWidget* w, const ControlState& state);

// Gives a main window its menu bar, row by row.
void AddMenuBar(TopLevelWidget* top, HWND frame, const std::vector<MenuRow>& rows);

}  // namespace pm::qt
