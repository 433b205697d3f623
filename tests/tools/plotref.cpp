// SPDX-License-Identifier: MIT
// Renders the main window's plot for a client of the given size on the
// headless driver and writes its pixels as a binary PPM: the picture the
// real window must show. Usage:
//   vibrelo_plotref WIDTH HEIGHT OUT.ppm [--x P,M,D,F] [--y P,M,D,F] [--scale S]
// where P, M, D and F are the scroll positions (0 to 100) of an axis's
// period, mass, damping and phase, read as the parameters dialog reads them,
// or "-" for a value left at its default; S is the screen's scale (device
// pixels per CSS pixel, 1 unless given), which sets how wide lines are.
//   vibrelo_plotref --templates
// prints the program's dialog templates as JSON instead: for each its id,
// title, rectangle and items (id, class, text in UTF-8, rectangle), every
// rectangle in dialog units, lower-left corner, y up; so that tests of the
// real windows place the pointer from the program's own layout.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "mainwnd/startup.h"
#include "model/oscillator.h"
#include "model/scales.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "resources/resources.h"
#include "shared/appstate.h"
#include "tests/support/headless_start.h"

namespace {

// A JSON string: UTF-8 as it is, quotes, backslashes and control
// characters escaped.
std::string Json(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string Rect(SHORT x, SHORT y, SHORT cx, SHORT cy) {
  return "\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) + ", \"cx\": " + std::to_string(cx) +
         ", \"cy\": " + std::to_string(cy);
}

void PrintTemplates() {
  const RESOURCETABLE& resources = ProgramResources();
  std::string out = "{\"templates\": [";
  for (std::size_t d = 0; d < resources.dialogCount; ++d) {
    const DLGTEMPLATEDEF& t = resources.dialogs[d];
    out += d ? ",\n  " : "\n  ";
    out += "{\"id\": " + std::to_string(t.id) +
           ", \"title\": " + Json(pm::core::ValidUtf8(t.title ? t.title : "")) + ", " +
           Rect(t.x, t.y, t.cx, t.cy) + ", \"items\": [";
    for (std::size_t i = 0; i < t.count; ++i) {
      const DLGITEMDEF& item = t.items[i];
      out += i ? ",\n    " : "\n    ";
      out += "{\"id\": " + std::to_string(item.id) + ", \"class\": " + Json(item.windowClass) +
             ", \"text\": " + Json(pm::core::ValidUtf8(item.text ? item.text : "")) + ", " +
             Rect(item.x, item.y, item.cx, item.cy) + "}";
    }
    out += "]}";
  }
  out += "\n]}\n";
  std::fputs(out.c_str(), stdout);
}

// Four fields, each a position or "-" for a value whose bar did not move,
// which keeps its default exactly (a mass of 1.0, between positions 33 and 34).
bool ReadPositions(const char* text, AxisParams& axis) {
  using Field = double AxisParams::*;
  const Field fields[] = {&AxisParams::period, &AxisParams::mass, &AxisParams::damping, &AxisParams::phase};
  const double scales[] = {kPeriodScale, kMassScale, kDampingScale, kPhaseScale};
  const std::string all(text);
  std::size_t at = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::size_t comma = all.find(',', at);
    if ((comma == std::string::npos) != (i == 3)) return false;
    const std::string field = all.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    at = comma + 1;
    if (field == "-") continue;
    if (field.empty() || field.size() > 3 || field.find_first_not_of("0123456789") != std::string::npos)
      return false;
    const unsigned p = static_cast<unsigned>(std::stoul(field));
    if (p > kLastPosition) return false;
    axis.*fields[i] = ValueFromPosition(static_cast<USHORT>(p), scales[i]);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--templates") == 0) {
    PrintTemplates();
    return 0;
  }
  // The positions given change the four edited values of the defaults.
  AxisParams x = kDefaultParams;
  AxisParams y = kDefaultParams;
  double scale = 1.0;
  bool ok = argc >= 4 && (argc - 4) % 2 == 0;
  for (int i = 4; ok && i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--x") == 0) {
      ok = ReadPositions(argv[i + 1], x);
    } else if (std::strcmp(argv[i], "--y") == 0) {
      ok = ReadPositions(argv[i + 1], y);
    } else if (std::strcmp(argv[i], "--scale") == 0) {
      char* end = nullptr;
      scale = std::strtod(argv[i + 1], &end);
      ok = end != argv[i + 1] && *end == '\0' && scale > 0.0 && scale <= 16.0;
    } else {
      ok = false;
    }
  }
  if (!ok) {
    std::fprintf(stderr,
                 "usage: %s WIDTH HEIGHT OUT.ppm [--x P,M,D,F] [--y P,M,D,F] [--scale S]\n"
                 "       %s --templates\n",
                 argv[0], argv[0]);
    return 2;
  }
  const long cx = std::strtol(argv[1], nullptr, 10), cy = std::strtol(argv[2], nullptr, 10);
  if (cx <= 0 || cy <= 0 || cx > 16384 || cy > 16384) {
    std::fprintf(stderr, "%s: size out of range\n", argv[0]);
    return 2;
  }
  const HeadlessProgram program = StartHeadlessProgram();
  const AppHandles app = program.app;
  const EndsHeadlessProgram ends{app};
  // A screen of another scale, as a browser reports one.
  program.driver->screenScale = scale;
  pm::core::InputScaleChanged();
  // Before the first paint: the client's model derives the terms at once.
  SetClientAxes(x, y);
  pm::core::InputResized(app.frame, static_cast<LONG>(cx), static_cast<LONG>(cy));
  pm::core::PumpReady();
  pm::WindowView v;
  if (!pm::core::QueryWindow(app.client, &v) || !v.surface) return 1;
  // The picture holds colours only; a word that is not opaque would show as
  // a hole where a compositor reads the top byte, so none is let through.
  for (std::uint32_t px : v.surface->pixels)
    if ((px >> 24) != 0xFF) {
      std::fprintf(stderr, "%s: the plot has a pixel that is not opaque: %08X\n", argv[0], px);
      return 1;
    }
  std::FILE* f = std::fopen(argv[3], "wb");
  if (!f) return 1;
  std::fprintf(f, "P6\n%ld %ld\n255\n", cx, cy);
  for (std::uint32_t px : v.surface->pixels) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(px >> 16), static_cast<unsigned char>(px >> 8),
                                  static_cast<unsigned char>(px)};
    std::fwrite(rgb, 1, 3, f);
  }
  std::fclose(f);
  return 0;
}
