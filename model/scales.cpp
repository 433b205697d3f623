// SPDX-License-Identifier: MIT
#include "model/scales.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

inline constexpr double kPositionsPerScale = 100.0;

}  // namespace

double ValueFromPosition(USHORT p, double scale) {
  // Divide first, then multiply: the other groupings differ in the last
  // bits for many positions.
  const double q = p / kPositionsPerScale;
  return q * scale;
}

USHORT PositionFromValue(double v, double scale) {
  // Extended precision keeps the product within a hair of the position a
  // value was read from; rounding to nearest then absorbs that hair, where
  // truncation would drop many values one position lower on every pass.
  const long double k = static_cast<long double>(kPositionsPerScale) / static_cast<long double>(scale);
  long double t = k * static_cast<long double>(v);

  // Converting a floating value that does not fit the integer type is
  // undefined, so a value that is not a number or infinite goes to 0 and
  // any other is held within the 32-bit range first.
  if (!std::isfinite(t)) {
    t = 0.0L;
  }
  constexpr long double kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr long double kHighest = std::numeric_limits<std::int32_t>::max();
  if (t < kLowest) {
    t = kLowest;
  } else if (t > kHighest) {
    t = kHighest;
  }
  const auto position = static_cast<std::int32_t>(std::llround(t));
  return static_cast<USHORT>(static_cast<std::uint32_t>(position) & 0xFFFFu);
}

namespace {

// "%.4f" of `v` with a decimal point, into `text`; returns its length.
std::size_t FixedFour(double v, char (&text)[320]) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  // to_chars always writes a point, and gives printf's "%.4f" digits, signs,
  // "inf" and "nan".
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 4);
  return static_cast<std::size_t>(r.ptr - text);
#else
  // A standard library without to_chars for doubles (the browser build's):
  // printf's digits, with the locale's decimal point, of whatever length,
  // put back to a point.
  const int n = std::snprintf(text, sizeof text, "%.4f", v);
  std::size_t length = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof text - 1);
  const std::lconv* lc = std::localeconv();
  const std::string_view point = lc && lc->decimal_point ? lc->decimal_point : ".";
  if (point != "." && !point.empty()) {
    const std::string_view written(text, length);
    if (const std::size_t at = written.find(point); at != std::string_view::npos) {
      text[at] = '.';
      std::memmove(text + at + 1, text + at + point.size(), length - at - point.size());
      length -= point.size() - 1;
    }
  }
  return length;
#endif
}

}  // namespace

void FormatReadout(double v, char (&buffer)[20]) {
  // The C library's printf takes its decimal point from the locale, which
  // the toolkit sets from the user's environment; the read-out always has a
  // point. The largest double has 309 digits before the point.
  char text[320];
  const std::size_t length = FixedFour(v, text);
  constexpr std::size_t kWidth = 7;
  const std::size_t pad = length < kWidth ? kWidth - length : 0;
  const std::size_t kept = std::min(length, sizeof buffer - 1 - pad);
  std::memset(buffer, ' ', pad);
  std::memcpy(buffer + pad, text, kept);
  buffer[pad + kept] = '\0';
}
