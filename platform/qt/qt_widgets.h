// SPDX-License-Identifier: MIT
// The Qt widgets that mirror the core's windows, one file each, and the
// small helpers they share with the driver.
#pragma once

#include "platform/qt/qt_checkbox.h"
#include "platform/qt/qt_helpers.h"
#include "platform/qt/qt_painted.h"
#include "platform/qt/qt_pushbutton.h"
#include "platform/qt/qt_scrollbar.h"
#include "platform/qt/qt_toplevel.h"
