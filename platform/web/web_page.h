// SPDX-License-Identifier: MIT
// The page's terms: what the page's inputs are called.
#pragma once

#include <string_view>

#include "platform/core/core.h"
#include "platform/pmwin.h"

namespace pm::web {

// What the page reports.
enum class InputKind { Unknown, Menu, Key, Click, Scroll, Resize, Scale, Close, Focus };

InputKind InputKindNamed(std::string_view name);

// The scroll command the page names ("lineLeft", "lineRight", "pageLeft",
// "pageRight", "track", "position", "end"); 0 for any other name.
USHORT ScrollCommandNamed(std::string_view name);

}  // namespace pm::web
