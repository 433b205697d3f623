// SPDX-License-Identifier: MIT
// Drawing calls as text, one way for every test that reads the drawing
// trace: "SetColor(10)", "Move(0,240)", "Line(640,240)", "Box(36,27)",
// "Erase"; and the first difference between two sequences of them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/pmwin.h"

namespace gpi_calls {

using pm::core::GpiCall;
using Trace = std::vector<GpiCall>;

inline std::string Color(LONG c) {
  return "SetColor(" + std::to_string(c) + ")";
}
inline std::string Move(LONG x, LONG y) {
  return "Move(" + std::to_string(x) + "," + std::to_string(y) + ")";
}
inline std::string Line(LONG x, LONG y) {
  return "Line(" + std::to_string(x) + "," + std::to_string(y) + ")";
}
inline std::string Box(LONG x, LONG y) {
  return "Box(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

inline std::string Str(const GpiCall& c) {
  switch (c.op) {
    case GpiCall::Erase:
      return "Erase";
    case GpiCall::SetColor:
      return Color(c.a);
    case GpiCall::Move:
      return Move(c.a, c.b);
    case GpiCall::Line:
      return Line(c.a, c.b);
    case GpiCall::Box:
      return Box(c.a, c.b);
  }
  return "?";
}

inline std::vector<std::string> Strs(const Trace& t) {
  std::vector<std::string> out;
  out.reserve(t.size());
  for (const GpiCall& c : t) out.push_back(Str(c));
  return out;
}

// The whole sequence on one line, for short traces.
inline std::string Describe(const Trace& t) {
  std::string s;
  for (const GpiCall& c : t) s += Str(c) + "; ";
  return s;
}

// Empty when equal; else the first difference with a little context, so a
// failure in a sequence of thousands of calls stays readable.
inline std::string Diff(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  const std::size_t n = std::min(actual.size(), expected.size());
  std::size_t i = 0;
  while (i < n && actual[i] == expected[i]) ++i;
  if (i == n && actual.size() == expected.size()) return "";
  std::string s = "first difference at call " + std::to_string(i) + " of " + std::to_string(actual.size()) +
                  " (expected " + std::to_string(expected.size()) + ")\n  actual:  ";
  for (std::size_t k = i; k < std::min(actual.size(), i + 6); ++k) s += actual[k] + " ";
  s += "\n  expected: ";
  for (std::size_t k = i; k < std::min(expected.size(), i + 6); ++k) s += expected[k] + " ";
  return s;
}

}  // namespace gpi_calls
