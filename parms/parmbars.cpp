// SPDX-License-Identifier: MIT
#include "parms/parmbars.h"

#include <algorithm>
#include <cstddef>

#include "shared/readout.h"

namespace {

const AxisParams& RowRecord(const ParamRow& row, const AxisParams& x, const AxisParams& y) {
  return row.yAxis ? y : x;
}

// The one place a bar is given its position and the scale's range: the bar
// keeps the position within the range itself.
void SetBar(HWND bar, SHORT pos) {
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(static_cast<USHORT>(pos)),
             MPFROM2SHORT(kFirstPosition, kLastPosition));
}

SHORT QueryBar(HWND bar) {
  return static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, MPFROMLONG(0), MPFROMLONG(0))));
}

// The position of a row's bar in the dialog. The dialog keeps its bars
// within the scale; a bar that a stray message gave another range and moved
// outside the scale reads as the nearer end, so no value leaves its scale.
USHORT BarPosition(HWND dialog, const ParamRow& row) {
  return static_cast<USHORT>(std::clamp<SHORT>(QueryBar(WinWindowFromID(dialog, row.scrollBarId)),
                                               static_cast<SHORT>(kFirstPosition),
                                               static_cast<SHORT>(kLastPosition)));
}

// A row's value from where its bar stands.
void ReadRow(HWND dialog, const ParamRow& row, AxisParams& x, AxisParams& y) {
  AxisParams& record = row.yAxis ? y : x;
  record.*row.field = ValueFromPosition(BarPosition(dialog, row), row.scale);
}

}  // namespace

void ParamBars::ReadAll(AxisParams& x, AxisParams& y) const {
  for (const ParamRow& row : kParamRows) ReadRow(dialog_, row, x, y);
}

void ParamBars::ReadMoved(AxisParams& x, AxisParams& y) const {
  for (const ParamRow& row : kParamRows) {
    AxisParams& record = row.yAxis ? y : x;
    const USHORT p = BarPosition(dialog_, row);
    if (p != PositionFromValue(record.*row.field, row.scale))
      record.*row.field = ValueFromPosition(p, row.scale);
  }
}

void ParamBars::ReadOne(USHORT barId, AxisParams& x, AxisParams& y) const {
  for (const ParamRow& row : kParamRows)
    if (row.scrollBarId == barId) ReadRow(dialog_, row, x, y);
}

void ParamBars::SetAll(const AxisParams& x, const AxisParams& y) const {
  std::array<USHORT, kParamRows.size()> positions{};
  for (std::size_t i = 0; i < kParamRows.size(); ++i) {
    const ParamRow& row = kParamRows[i];
    positions[i] = PositionFromValue(RowRecord(row, x, y).*row.field, row.scale);
  }
  for (std::size_t i = 0; i < kParamRows.size(); ++i)
    SetBar(WinWindowFromID(dialog_, kParamRows[i].scrollBarId), static_cast<SHORT>(positions[i]));
}

SHORT ParamBars::Position(USHORT barId) const {
  return QueryBar(WinWindowFromID(dialog_, barId));
}

SHORT ParamBars::Move(USHORT barId, SHORT pos) const {
  const HWND bar = WinWindowFromID(dialog_, barId);
  SetBar(bar, pos);
  return QueryBar(bar);
}

void ParamBars::Show(const AxisParams& x, const AxisParams& y) const {
  for (const ParamRow& row : kParamRows) {
    const double value = RowRecord(row, x, y).*row.field;
    SetWindowDouble(value, WinWindowFromID(dialog_, row.readoutId));
    const HWND bar = WinWindowFromID(dialog_, row.scrollBarId);
    SetAccessibleDouble(value, row.unit, bar);
    // The number itself, on the bar's scale, with one position as its step.
    WinSetAccessibleRange(bar, value, 0.0, row.scale, ValueFromPosition(1, row.scale));
  }
}

USHORT ParamBars::Twin(USHORT barId) {
  for (std::size_t i = 0; i < kParamRows.size(); ++i)
    if (kParamRows[i].scrollBarId == barId) return kParamRows[(i + 4) % kParamRows.size()].scrollBarId;
  return 0;
}
