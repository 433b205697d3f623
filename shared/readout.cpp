// SPDX-License-Identifier: MIT
#include "shared/readout.h"

#include "model/scales.h"
#include "shared/texts.h"

std::string ReadoutText(double value) {
  char buffer[20];
  FormatReadout(value, buffer);
  std::string text(buffer);
  // The language's decimal sign, from the catalogue, never from the C
  // library's locale: English keeps its point whatever LC_NUMERIC says.
  // TRANSLATORS: the decimal sign of numbers, as in 2.5000 (German and
  // French: ","; Arabic: "٫"). Only this one sign.
  const std::string_view sign = PmTextIn("decimal sign", ".");
  if (const auto point = text.find('.'); point != std::string::npos && sign != ".")
    text.replace(point, 1, sign);
  return text;
}

void SetWindowDouble(double value, HWND window) {
  WinSetWindowText(window, ReadoutText(value).c_str());
}

std::string SpokenDouble(double value, const char* unit) {
  std::string text = ReadoutText(value);
  text.erase(0, text.find_first_not_of(' '));
  // TRANSLATORS: a value and its unit for a screen reader: %1 is the number
  // ("2.5000"), %2 the unit ("seconds").
  if (unit && *unit) text = Fill(PmText("%1 %2"), {text, PmText(unit)});
  return text;
}

void SetAccessibleDouble(double value, const char* unit, HWND window) {
  // The temporary string lives until the call returns, so its pointer is valid throughout.
  WinSetAccessibleValue(window, SpokenDouble(value, unit).c_str());
}
