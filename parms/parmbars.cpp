// SPDX-License-Identifier: MIT
#include "parms/parmbars.h"

#include <algorithm>
#include <cstddef>

#include "shared/readout.h"

namespace {

const AxisParams& RowRecord(const ParamRow& row, const AxisParams& x, const AxisParams& y) {
  return row.yAxis ? y : x;
}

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

// A row's value from where its bar stands.
void ReadRow(HWND dialog, const ParamRow& row, AxisParams& x, AxisParams& y) {
  AxisParams& record = row.yAxis ? y : x;
  record.*row.field = ValueFromPosition(BarPosition(dialog, row), row.scale);
}

}  // namespace

void ReadParamScrollBars(HWND dialog, AxisParams& x, AxisParams& y) {
  for (const ParamRow& row : kParamRows) ReadRow(dialog, row, x, y);
}

void ReadMovedParamScrollBars(HWND dialog, AxisParams& x, AxisParams& y) {
  for (const ParamRow& row : kParamRows) {
    AxisParams& record = row.yAxis ? y : x;
    const USHORT p = BarPosition(dialog, row);
    if (p != PositionFromValue(record.*row.field, row.scale))
      record.*row.field = ValueFromPosition(p, row.scale);
  }
}

void ReadParamScrollBar(HWND dialog, USHORT barId, AxisParams& x, AxisParams& y) {
  for (const ParamRow& row : kParamRows)
    if (row.scrollBarId == barId) ReadRow(dialog, row, x, y);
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
    const double value = RowRecord(row, x, y).*row.field;
    SetWindowDouble(value, WinWindowFromID(dialog, row.readoutId));
    const HWND bar = WinWindowFromID(dialog, row.scrollBarId);
    SetAccessibleDouble(value, row.unit, bar);
    // The number itself, on the bar's scale, with one position as its step.
    WinSetAccessibleRange(bar, value, 0.0, row.scale, ValueFromPosition(1, row.scale));
  }
}
