// SPDX-License-Identifier: MIT
// What a screen reader learns of the core's windows: roles for the widgets
// that Qt cannot place by their class, and names for the controls that show
// no words of their own, taken from the layout of the window around them.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/accessible.h"
#include "platform/pmwin.h"

class QWidget;

namespace pm::qt {

// Gives painted windows the role of a picture, top-level windows the role
// of a frame or a dialog, and the items of their menus the names their rows
// read as. Installed once per process; later calls do nothing.
void InstallAccessibleFactory();

// Sets the accessible names and descriptions of the windows in `texts`, as
// the core gives them (platform/core/accessible.h), and the names of a main
// window's menu items, as core::MenuItemName gives them.
void UpdateAccessibleTexts(const std::vector<core::AccessibleText>& texts,
                           const std::function<QWidget*(HWND)>& widgetFor);

}  // namespace pm::qt
