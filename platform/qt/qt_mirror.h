// SPDX-License-Identifier: MIT
// How a core window looks as a Qt widget: the widget made for it, its text,
// its control state and a main window's menu bar.
#pragma once

#include <QWidget>

#include "platform/core/core.h"
#include "platform/pmwin.h"
#include "platform/qt/qt_widgets.h"

namespace pm::qt {

// A main window or dialog, transient for `ownerWindow` (or nullptr).
QWidget* CreateTopLevelWidget(const WindowView& view, QWidget* ownerWindow);
// A control or painted window in `parent`; `frame` is the main window whose
// client it is, or NULLHANDLE.
QWidget* CreateChildWidget(const WindowView& view, QWidget* parent, HWND frame);
// The window's text as the widget shows it: title, label or face.
void ApplyText(QWidget* w, const WindowView& view);
// A control's check mark, scroll position and range, or default look.
void ApplyState(QWidget* w, const WindowView& view);
// Gives a main window its menu bar once the core knows the menu.
void EnsureMenu(TopLevelWidget* top, const WindowView& view);

}  // namespace pm::qt
