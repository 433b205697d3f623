// SPDX-License-Identifier: MIT
#include "shared/readout.h"

#include "model/scales.h"

void SetWindowDouble(double value, HWND window) {
  char buffer[20];
  FormatReadout(value, buffer);
  WinSetWindowText(window, buffer);
}
