// Renders the main window's plot for a client of the given size on the
// headless driver and writes its pixels as a binary PPM: the picture the
// real window must show. Usage: vibrelo_plotref WIDTH HEIGHT OUT.ppm
#include <cstdio>
#include <cstdlib>

#include "mainwnd/appstate.h"
#include "mainwnd/mainwnd.h"
#include "platform/core/core.h"
#include "platform/headless/headless_driver.h"
#include "resources/ids.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT OUT.ppm\n", argv[0]);
    return 2;
  }
  const long cx = std::strtol(argv[1], nullptr, 10), cy = std::strtol(argv[2], nullptr, 10);
  if (cx <= 0 || cy <= 0 || cx > 16384 || cy > 16384) {
    std::fprintf(stderr, "%s: size out of range\n", argv[0]);
    return 2;
  }
  pm::HeadlessDriver::Install();
  SetDefaultParams(appState.paramsX);
  SetDefaultParams(appState.paramsY);
  appState.hab = WinInitialize(0);
  WinRegisterClass(appState.hab, kClientClass, DorvanWndProc, CS_SIZEREDRAW, 0);
  ULONG flags = kMainFrameFlags;
  HWND client = NULLHANDLE;
  const HWND frame =
      WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kClientClass, kTitle, 0, 0, ID_MAINWND, &client);
  pm::core::InputResized(frame, static_cast<LONG>(cx), static_cast<LONG>(cy));
  pm::core::PumpReady();
  pm::WindowView v;
  if (!pm::core::QueryWindow(client, &v) || !v.surface) return 1;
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
