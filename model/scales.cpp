#include "model/scales.h"

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

inline constexpr double kPositionsPerScale = 100.0;

const AxisParams& RowRecord(const ParamRow& row, const AxisParams& x, const AxisParams& y) {
  return row.yAxis ? y : x;
}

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

namespace {

// The position of a row's bar in the dialog. The dialog keeps its bars
// within the scale; a bar that a stray message moved outside it reads as the
// nearer end, so no value leaves its scale.
USHORT BarPosition(HWND dialog, const ParamRow& row) {
  const HWND bar = WinWindowFromID(dialog, row.scrollBarId);
  const auto answer =
      static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPFROMLONG(0), MPFROMLONG(0))));
  return static_cast<USHORT>(
      std::clamp<SHORT>(answer, static_cast<SHORT>(kFirstPosition), static_cast<SHORT>(kLastPosition)));
}

}  // namespace

void ReadParamScrollBars(HWND dialog, AxisParams& x, AxisParams& y) {
  for (const ParamRow& row : kParamRows) {
    AxisParams& record = row.yAxis ? y : x;
    record.*row.field = ValueFromPosition(BarPosition(dialog, row), row.scale);
  }
}

void ReadMovedParamScrollBars(HWND dialog, AxisParams& x, AxisParams& y) {
  for (const ParamRow& row : kParamRows) {
    AxisParams& record = row.yAxis ? y : x;
    const USHORT p = BarPosition(dialog, row);
    if (p != PositionFromValue(record.*row.field, row.scale))
      record.*row.field = ValueFromPosition(p, row.scale);
  }
}

void SetParamScrollBars(HWND dialog, const AxisParams& x, const AxisParams& y) {
  std::array<USHORT, kParamRows.size()> positions{};
  for (std::size_t i = 0; i < kParamRows.size(); ++i) {
    const ParamRow& row = kParamRows[i];
    positions[i] = PositionFromValue(RowRecord(row, x, y).*row.field, row.scale);
  }
  for (std::size_t i = 0; i < kParamRows.size(); ++i) {
    const HWND bar = WinWindowFromID(dialog, kParamRows[i].scrollBarId);
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(positions[i]), MPFROM2SHORT(kFirstPosition, kLastPosition));
  }
}

void ShowParamValues(HWND dialog, const AxisParams& x, const AxisParams& y) {
  for (const ParamRow& row : kParamRows) {
    SetWindowDouble(RowRecord(row, x, y).*row.field, WinWindowFromID(dialog, row.readoutId));
  }
}

void SetWindowDouble(double value, HWND window) {
  char buffer[20];
  FormatReadout(value, buffer);
  WinSetWindowText(window, buffer);
}
