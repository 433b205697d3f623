// Renders the main window's plot for a client of the given size on the
// headless driver and writes its pixels as a binary PPM: the picture the
// real window must show. Usage:
//   vibrelo_plotref WIDTH HEIGHT OUT.ppm [--x P,M,D,F] [--y P,M,D,F]
// where P, M, D and F are the scroll positions (0 to 100) of an axis's
// period, mass, damping and phase, read as the parameters dialog reads them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mainwnd/startup.h"
#include "model/oscillator.h"
#include "model/scales.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "shared/appstate.h"

namespace {

bool ReadPositions(const char* text, AxisParams& axis) {
  unsigned p[4];
  if (std::sscanf(text, "%u,%u,%u,%u", &p[0], &p[1], &p[2], &p[3]) != 4) return false;
  for (unsigned v : p)
    if (v > kLastPosition) return false;
  axis.period = ValueFromPosition(static_cast<USHORT>(p[0]), kPeriodScale);
  axis.mass = ValueFromPosition(static_cast<USHORT>(p[1]), kMassScale);
  axis.damping = ValueFromPosition(static_cast<USHORT>(p[2]), kDampingScale);
  axis.phase = ValueFromPosition(static_cast<USHORT>(p[3]), kPhaseScale);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The positions given change the four edited values of the defaults.
  AxisParams x = kDefaultParams;
  AxisParams y = kDefaultParams;
  bool ok = argc >= 4 && (argc - 4) % 2 == 0;
  for (int i = 4; ok && i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--x") == 0)
      ok = ReadPositions(argv[i + 1], x);
    else if (std::strcmp(argv[i], "--y") == 0)
      ok = ReadPositions(argv[i + 1], y);
    else
      ok = false;
  }
  if (!ok) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT OUT.ppm [--x P,M,D,F] [--y P,M,D,F]\n", argv[0]);
    return 2;
  }
  const long cx = std::strtol(argv[1], nullptr, 10), cy = std::strtol(argv[2], nullptr, 10);
  if (cx <= 0 || cy <= 0 || cx > 16384 || cy > 16384) {
    std::fprintf(stderr, "%s: size out of range\n", argv[0]);
    return 2;
  }
  pm::HeadlessDriver::Install();
  const AppHandles app = AppStart();
  // Before the first paint, which derives the terms from them.
  appState.paramsX = x;
  appState.paramsY = y;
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
