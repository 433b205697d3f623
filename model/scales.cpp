#include "model/scales.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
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
  std::snprintf(buffer, sizeof buffer, "%7.4f", v);
}
