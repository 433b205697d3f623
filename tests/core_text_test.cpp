// SPDX-License-Identifier: MIT
// Texts: code page 437 to UTF-8.
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

TEST_F(CoreText, Cp437GlyphsAndPlainText) {
  const struct {
    // A view built from a literal ends at its first zero byte, so no row written this way can test
    // byte 0.
    std::string_view cp437;
    std::string_view utf8;
  } cases[] = {
      {"\x10", "\u25BA"},          // ►
      {"\x11", "\u25C4"},          // ◄
      {"\xFE", "\u25A0"},          // ■
      {"\x18", "\u2191"},          // ↑
      {"\x19", "\u2193"},          // ↓
      {"|\x10", "|\u25BA"},        //
      {"E~xit\tF3", "E~xit\tF3"},  // a tab stays a tab
      {"Sync X & Y: 0.5 ~!", "Sync X & Y: 0.5 ~!"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // Tells failing rows apart, since EXPECT_EQ lets the loop go on.
    SCOPED_TRACE(std::string(c.utf8));
    EXPECT_EQ(pm::core::Cp437ToUtf8(c.cp437), c.utf8);
  }
}

}  // namespace
