// SPDX-License-Identifier: MIT
// The page's terms for what it reports: the kinds of its inputs and the
// parts of a scroll bar a pointer presses.
#pragma once

#include <string_view>

#include "platform/core/core.h"

namespace pm::web {

// What the page reports.
enum class InputKind {
  Unknown,
  Menu,
  Key,
  Click,
  Press,
  Drag,
  Release,
  Cancel,
  Wheel,
  Resize,
  Scale,
  Close,
  Focus
};

InputKind InputKindNamed(std::string_view name);

// "lineLeft", "lineRight", "groove", "thumb"; false for any other name.
bool BarPartNamed(std::string_view name, core::BarPart* part);

}  // namespace pm::web
