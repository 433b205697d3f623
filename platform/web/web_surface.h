// SPDX-License-Identifier: MIT
// A surface's words as a canvas takes them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pm::web {

// Converts surface words (0x??RRGGBB, whatever the top byte holds) into the
// canvas's byte order R, G, B, A with full alpha, stored as little-endian
// words (WebAssembly's order).
void SurfaceToRgba(const std::uint32_t* from, std::uint32_t* to, std::size_t n);

}  // namespace pm::web
