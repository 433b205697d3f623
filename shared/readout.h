// SPDX-License-Identifier: MIT
// A read-out: a window whose text shows one value in the read-out form. The
// parameters dialog shows its eight values so, the animation its time.
#pragma once

#include <string>

#include "platform/pmwin.h"

// The read-out form of `value` with the language's decimal sign (" 2,5000").
std::string ReadoutText(double value);
// Sets the text of `window` to it.
void SetWindowDouble(double value, HWND window);

// The read-out form of `value` without its leading spaces, then `unit`
// (English, translated here) after a space when there is one: "2.5000
// seconds".
std::string SpokenDouble(double value, const char* unit);
// Gives `window` that text as its value for a screen reader.
void SetAccessibleDouble(double value, const char* unit, HWND window);
