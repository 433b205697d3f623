// SPDX-License-Identifier: MIT
#include "shared/texts.h"

// Builds the result in one pass over the text, so a "%1" inside an inserted value is not replaced
// again.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> values) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
      if (next >= '1' && next <= '9') {
        const auto index = static_cast<std::size_t>(next - '1');
        // With two values, "%3" adds nothing, yet its digit is still skipped.
        if (index < values.size()) out.append(*(values.begin() + index));
        ++i;
        continue;
      }
    }
    // A "%" at the end, or before another character as in "%0", is kept.
    out.push_back(text[i]);
  }
  return out;
}
