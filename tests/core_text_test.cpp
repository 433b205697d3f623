// SPDX-License-Identifier: MIT
// Texts: UTF-8 kept as it is, a broken byte shown as U+FFFD, and the
// mnemonic's index counted in code points.
#include "platform/core/core_internal.h"
#include "tests/core_fixture.h"

namespace {

using namespace core_test;

TEST_F(CoreText, Utf8KeptAndBrokenBytesReplaced) {
  const struct {
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"\u25BA", "\u25BA"},        // ►, the glyph buttons' faces
      {"|\u25BA", "|\u25BA"},      //
      {"E~xit\tF3", "E~xit\tF3"},  // a tab stays a tab
      {"Schwingungsdauer: \u00DC", "Schwingungsdauer: \u00DC"},
      {"\u0641\u062A\u0631\u0629", "\u0641\u062A\u0631\u0629"},  // Arabic
      {"\U0001F600", "\U0001F600"},                              // outside the BMP
      {"\x10", "\x10"},                                          // a control byte is a character
      {"a\xFE"
       "b",
       "a\uFFFD"
       "b"},                                   // no UTF-8 byte
      {"\xC3", "\uFFFD"},                      // cut short
      {"\xC0\xAF", "\uFFFD\uFFFD"},            // overlong '/'
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in));
    EXPECT_EQ(pm::core::ValidUtf8(c.in), c.out);
  }
}

TEST_F(CoreText, MnemonicIndexCountsCodePoints) {
  const struct {
    std::string_view text;
    std::string_view shown;
    int mnemonic;
  } cases[] = {
      {"~File", "File", 0},
      {"E~xit", "Exit", 1},
      {"\u00DC~ber", "\u00DCber", 1},                                // Ü is two bytes
      {"~\u0424\u0430\u0439\u043B", "\u0424\u0430\u0439\u043B", 0},  // ~Файл
      {"\u0424\u0430~\u0439\u043B", "\u0424\u0430\u0439\u043B", 2},
      {"\u6587\u4EF6(~F)", "\u6587\u4EF6(F)", 3},  // 文件(~F): three bytes each
      {"OK~", "OK~", -1},                          // a marker at the end marks nothing
      {"none", "none", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    const pm::ShownText t = pm::core::MnemonicText(c.text);
    EXPECT_EQ(t.text, c.shown);
    EXPECT_EQ(t.mnemonic, c.mnemonic);
  }
}

}  // namespace
