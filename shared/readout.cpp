// SPDX-License-Identifier: MIT
#include "shared/readout.h"

#include "model/scales.h"

void SetWindowDouble(double value, HWND window) {
  char buffer[20];
  FormatReadout(value, buffer);
  WinSetWindowText(window, buffer);
}

std::string SpokenDouble(double value, const char* unit) {
  char buffer[20];
  FormatReadout(value, buffer);
  std::string text(buffer);
  // The padding goes: " 9.9500" becomes "9.9500".
  text.erase(0, text.find_first_not_of(' '));
  // A null or empty unit adds no trailing space.
  if (unit && *unit) text.append(" ").append(unit);
  return text;
}

void SetAccessibleDouble(double value, const char* unit, HWND window) {
  // The temporary string lives until the call returns, so its pointer is valid throughout.
  WinSetAccessibleValue(window, SpokenDouble(value, unit).c_str());
}
