#include "model/scales.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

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

void FormatReadout(double v, char (&buffer)[20]) {
  // The C library's printf takes its decimal point from the locale, which
  // the toolkit sets from the user's environment; to_chars always writes a
  // point, and gives printf's "%.4f" digits, signs, "inf" and "nan".
  // The largest double has 309 digits before the point.
  char text[320];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 4);
  const auto length = static_cast<std::size_t>(r.ptr - text);
  constexpr std::size_t kWidth = 7;
  const std::size_t pad = length < kWidth ? kWidth - length : 0;
  const std::size_t kept = std::min(length, sizeof buffer - 1 - pad);
  std::memset(buffer, ' ', pad);
  std::memcpy(buffer + pad, text, kept);
  buffer[pad + kept] = '\0';
}
