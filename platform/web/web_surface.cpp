// SPDX-License-Identifier: MIT
#include "platform/web/web_surface.h"

namespace pm::web {

void SurfaceToRgba(const std::uint32_t* from, std::uint32_t* to, std::size_t n) {
  // Little-endian: the word 0xAABBGGRR is the bytes R, G, B, A.
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t v = from[i];
    to[i] = 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
  }
}

}  // namespace pm::web
