// SPDX-License-Identifier: MIT
// A dialog's layout for the accessible names of controls that show no words
// of their own, shared by the core's tests of the rule and the drivers'
// tests of what they make of it. Its painted views are of the class
// kNamedViewClass, which each test registers with a procedure of its own.
#pragma once

#include "platform/pmwin.h"

namespace named_layout {

inline constexpr PCSZ kNamedViewClass = "NamedView";
inline constexpr SHORT kNamedCx = 520, kNamedCy = 164;  // in dialog units

enum : USHORT {
  kIdXGroup = 400,
  kIdXPeriodLabel,
  kIdXPeriodBar,
  kIdXPeriodValue,
  kIdXMassBar,
  kIdXMassLabel,
  kIdXMassValue,
  kIdYGroup,
  kIdYPeriodBar,
  kIdYPeriodLabel,
  kIdYPeriodValue,
  kIdCopyLabel,
  kIdCopyDown,
  kIdCopyUp,
  kIdPlayButton,
  kIdStepButton,
  kIdStopButton,
  kIdOddButton,
  kIdWordButton,
  kIdWeightGroup,
  kIdWeightView,
  kIdTimeLabel,
  kIdTimeValue,
  kIdLoneBar,
  kIdSync,
  kIdInnerGroup,
  kIdInnerBar,
  kIdFarLabel,
  kIdNearLabel,
  kIdFarRowBar,
  kIdOutsideLabel,
  kIdGroupOnlyBar,
  kIdNamedView,
};
inline constexpr ULONG kLabelStyle = WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER;
inline constexpr ULONG kValueStyle = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP;
inline constexpr ULONG kButtonStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
inline constexpr ULONG kBarStyle = WS_VISIBLE | SBS_HORZ;
inline constexpr ULONG kGroupStyle = WS_VISIBLE | SS_GROUPBOX;

// Two axis groups with a bar and a read-out per row, some labels after
// their controls in the template; symbol buttons; a painted view in a group;
// and the corner cases: nested groups, two labels on one row, a label
// outside the group of the bar beside it, a bar with nothing around it.
inline constexpr DLGITEMDEF kNamedItems[] = {
    {WC_STATIC, "X Axis", kIdXGroup, 4, 105, 206, 56, kGroupStyle},
    {WC_STATIC, "Period:", kIdXPeriodLabel, 6, 143, 50, 8, kLabelStyle},
    {WC_SCROLLBAR, nullptr, kIdXPeriodBar, 59, 142, 92, 9, kBarStyle},
    {WC_STATIC, " 2.5000", kIdXPeriodValue, 154, 143, 35, 8, kValueStyle},
    {WC_SCROLLBAR, nullptr, kIdXMassBar, 59, 132, 92, 9, kBarStyle},
    {WC_STATIC, "~Mass:", kIdXMassLabel, 11, 132, 45, 8, kLabelStyle},
    {WC_STATIC, " 1.0000", kIdXMassValue, 154, 132, 40, 8, kValueStyle},
    {WC_STATIC, "Y Axis", kIdYGroup, 5, 31, 206, 56, kGroupStyle},
    {WC_SCROLLBAR, nullptr, kIdYPeriodBar, 59, 67, 92, 9, kBarStyle},
    {WC_STATIC, "Period:", kIdYPeriodLabel, 10, 67, 46, 8, kLabelStyle},
    {WC_STATIC, " 2.5000", kIdYPeriodValue, 154, 68, 35, 8, kValueStyle},
    {WC_STATIC, "Copy:", kIdCopyLabel, 138, 90, 28, 8, kLabelStyle},
    {WC_BUTTON, "\u2193", kIdCopyDown, 169, 88, 16, 13, kButtonStyle},
    {WC_BUTTON, "\u2191", kIdCopyUp, 189, 88, 16, 13, kButtonStyle},
    {WC_BUTTON, "\u25BA", kIdPlayButton, 54, 6, 17, 13, kButtonStyle},
    {WC_BUTTON, "|\u25BA", kIdStepButton, 77, 6, 17, 13, kButtonStyle},
    {WC_BUTTON, "\u25A0", kIdStopButton, 33, 6, 17, 13, kButtonStyle},
    {WC_BUTTON, "*", kIdOddButton, 10, 6, 17, 13, kButtonStyle},
    {WC_BUTTON, "~Cancel", kIdWordButton, 102, 6, 44, 13, kButtonStyle},
    {WC_STATIC, "Weight", kIdWeightGroup, 229, 48, 98, 81, kGroupStyle},
    {kNamedViewClass, kNamedViewClass, kIdWeightView, 232, 51, 92, 69, WS_VISIBLE},
    {WC_STATIC, "Current Time:", kIdTimeLabel, 209, 35, 62, 8, kLabelStyle},
    {WC_STATIC, " 0.0000", kIdTimeValue, 275, 35, 40, 8, kValueStyle},
    {WC_SCROLLBAR, nullptr, kIdLoneBar, 240, 10, 92, 9, kBarStyle},
    {WC_BUTTON, "Sync X & Y", kIdSync, 38, 90, 56, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP},
    // Within the X group, a smaller group of its own.
    {WC_STATIC, "Fine", kIdInnerGroup, 8, 108, 150, 20, kGroupStyle},
    {WC_SCROLLBAR, nullptr, kIdInnerBar, 59, 112, 92, 9, kBarStyle},
    // One row right of the groups: the nearer of two labels names the bar.
    {WC_STATIC, "Far:", kIdFarLabel, 340, 140, 30, 8, kLabelStyle},
    {WC_STATIC, "Near:", kIdNearLabel, 372, 140, 30, 8, kLabelStyle},
    {WC_SCROLLBAR, nullptr, kIdFarRowBar, 405, 139, 92, 9, kBarStyle},
    // A label outside the group box of the bar on its row.
    {WC_STATIC, "Outside:", kIdOutsideLabel, 340, 60, 40, 8, kLabelStyle},
    {WC_STATIC, "Inside", 0, 385, 50, 120, 30, kGroupStyle},
    {WC_SCROLLBAR, nullptr, kIdGroupOnlyBar, 400, 60, 92, 9, kBarStyle},
    // A painted control that names itself, with a description after a tab.
    {kNamedViewClass, "Trace\t Both axes over time ", kIdNamedView, 400, 10, 60, 20, WS_VISIBLE},
};

}  // namespace named_layout
