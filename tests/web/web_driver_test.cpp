// SPDX-License-Identifier: MIT
// The browser driver's own computations, under node: the words a canvas
// takes. The accessible names it hands the page are the core's, which
// tests/core_accessible_test.cpp checks for every driver.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/web/web_surface.h"

namespace {

TEST(WebSurface, WordsBecomeRgbaBytesWhateverTheTopByte) {
  const struct {
    std::uint32_t word;
    unsigned char rgba[4];
  } cases[] = {
      {0x00FF0000u, {0xFF, 0x00, 0x00, 0xFF}},  // red, top byte clear
      {0xFFFF0000u, {0xFF, 0x00, 0x00, 0xFF}},  // red, opaque top byte
      {0x00123456u, {0x12, 0x34, 0x56, 0xFF}}, {0xFF123456u, {0x12, 0x34, 0x56, 0xFF}},
      {0x7F000080u, {0x00, 0x00, 0x80, 0xFF}},  // any top byte: alpha is full
      {0x00FFFFFFu, {0xFF, 0xFF, 0xFF, 0xFF}}, {0x00000000u, {0x00, 0x00, 0x00, 0xFF}},
  };
  std::vector<std::uint32_t> from, to(std::size(cases) + 1, 0xDEADBEEFu);
  for (const auto& c : cases) from.push_back(c.word);
  pm::web::SurfaceToRgba(from.data(), to.data(), from.size());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    unsigned char bytes[4];
    std::memcpy(bytes, &to[i], 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(bytes[k], cases[i].rgba[k]) << "word " << std::hex << cases[i].word;
  }
  EXPECT_EQ(to.back(), 0xDEADBEEFu) << "nothing past the run is written";
}

}  // namespace
