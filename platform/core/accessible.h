// SPDX-License-Identifier: MIT
// What a screen reader learns of the core's windows: the names
// and descriptions of controls that show no words of their own, taken from
// the layout of the window around them; both the desktop and the browser
// driver give them so.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/pmwin.h"

namespace pm::core {

// The number a control stands for (WinSetAccessibleRange); step 0: none.
struct AccessibleRange {
  double value = 0.0, minimum = 0.0, maximum = 0.0, step = 0.0;
  bool present() const { return step > 0.0; }
  bool operator==(const AccessibleRange&) const = default;
};

struct AccessibleText {
  HWND hwnd = NULLHANDLE;
  std::string name;         // empty: the element's own words name it
  std::string description;  // empty: none
  std::string value;        // the value in words; empty: a bar is heard by its position
  AccessibleRange range;    // a bar's number, when the program gave one
  bool live = false;        // a read-out, whose changes are announced; not
                            // one beside a bar, which speaks for itself
  // Words to tell a reader now, unasked, in this hand-over only: a live
  // read-out's new value, a bar moved while it had no focus ("Y Axis
  // Period 2.5500 seconds"), or the new words of a picture in a dialog that
  // the user's action changed ("Stopped at 6.1500 seconds. ..."), which
  // then stand for the time beside it; empty: nothing to tell.
  std::string announcement;
  // A value, number or words heard before and now others: a driver tells its
  // reader the control changed (a slider's value-change event). False for a
  // window's first texts, which are read with the window.
  bool news = false;
};

// A label's text as it is spoken (UTF-8): no mnemonic marker, no trailing
// colon.
std::string SpokenLabel(std::string_view text);

// A menu item's name as it is spoken (UTF-8): its visible text in the order
// it shows, the key shown beside it after a space ("Exit F3"), no mnemonic
// marker. A submenu's item is named by its own text alone, never by the
// texts of its drop-down.
std::string MenuItemName(std::string_view text);

// The word for a button face made of symbols only ("Play", "Down"), or "".
std::string SymbolName(std::string_view utf8Face);

// The texts of `topLevel` and of every window in it. A control's context is
// the group box that holds it and the label to its left on its row ("X Axis
// Period"): scroll bars and painted controls are named by it, symbol-only
// buttons carry it before their symbol's word, and read-outs are described
// by it. A painted window's own text names it, the part after a tab
// describes it; a main window's client without one is named after the
// window. A dialog without a title is known by its first line of text.
// A value text or description the program gave a window
// (WinSetAccessibleValue, WinSetAccessibleDescription) is its value and
// takes the place of the description the layout gives.
std::vector<AccessibleText> AccessibleTexts(HWND topLevel);

}  // namespace pm::core
