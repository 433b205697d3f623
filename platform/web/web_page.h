// SPDX-License-Identifier: MIT
// The page's terms: what the driver tells the page of a window or a menu
// item, and what the page's inputs mean to the core. The core's kinds, style
// bits, scroll commands and key codes are decoded here, on this side, so the
// page speaks of title bars, buttons and key names and needs no table of
// the message API.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/pmwin.h"

namespace pm::web {

// A window as the page builds it.
struct PageWindow {
  // "frame", "dialog" (both top level), "painted", "button", "checkbox",
  // "text", "group", "scrollbar".
  const char* kind = "";
  bool topLevel = false;
  // The parts of a top-level window's border.
  bool titleBar = false;
  bool closeButton = false;
  bool minimiseButton = false;
  bool maximiseButton = false;
  bool sizeBorder = false;
  bool dialogBorder = false;  // a plain border where there is no title bar
  // The shell chose its first size, which the page takes as CSS pixels.
  bool shellSized = false;
  bool disabled = false;
  // A text's place in its rectangle: "left", "center", "right" and "top",
  // "center", "bottom".
  const char* align = "left";
  const char* verticalAlign = "top";
};

PageWindow DescribeWindow(const WindowView& view);

// A modal dialog whose only tab stop is one push button (the About box) is
// a message the user can only acknowledge: the page makes it an alert, whose
// text is read as it opens. `controls`: the dialog's windows.
bool IsAlert(const std::vector<WindowView>& controls);

// A text as the page shows it: UTF-8 without the "~" that marks the
// mnemonic, and where the mnemonic's letter stands in it, in the UTF-16
// units a page's string counts (-1: none). Only the first "~" marks one; one
// with no letter after it stays in the text.
struct PageText {
  std::string text;
  int mnemonic = -1;
};

PageText SplitMnemonic(std::string_view utf8);

// Whether the page underlines a window's mnemonic: a button's, a check
// box's and a group box's; a static text and a title show a "~" as it is.
bool ShowsMnemonic(WindowKind kind);

// A menu item as the page shows it: its row's text (UTF-8) with its
// mnemonic, its key column ("F3", or ""), and what a screen reader calls
// it, as on the desktop.
struct PageMenuItem {
  std::string text, key, name;
  int mnemonic = -1;
  bool separator = false;
  bool submenu = false;
  bool disabled = false;
};

PageMenuItem DescribeMenuItem(const MENUITEMDEF& item);

// What the page reports.
enum class InputKind { Unknown, Menu, Key, Click, Scroll, Resize, Scale, Close, Focus };

InputKind InputKindNamed(std::string_view name);

// The scroll command the page names ("lineLeft", "lineRight", "pageLeft",
// "pageRight", "track", "position", "end"); 0 for any other name.
USHORT ScrollCommandNamed(std::string_view name);

// A key as the core takes it.
struct CoreKey {
  USHORT vk = 0;
  USHORT ch = 0;
  USHORT flags = 0;  // KC_SHIFT, KC_CTRL, KC_ALT, KC_KEYUP
};

// A key as the browser names it (KeyboardEvent's key and code), with its
// modifiers; nothing when the program takes it neither as a key of its own
// nor as a character.
struct PageKey {
  std::string_view key;
  std::string_view code;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool up = false;
};

std::optional<CoreKey> KeyFromPage(const PageKey& key);

// The browser's names of the keys the program takes as keys of its own, one
// a line: the page keeps them from the browser.
std::string ProgramKeyNames();

}  // namespace pm::web
