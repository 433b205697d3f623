// SPDX-License-Identifier: MIT
#include "platform/web/web_session.h"

#include <string_view>
#include <utility>

#include "platform/pmwin.h"

namespace pm::web {

namespace {

// Turns an entry's bytes into hexadecimal for storage and parses stored lines back, skipping a
// malformed line and keeping the rest. Digits are lowercase only, as SessionHex writes them; "A"
// to "F" give -1 and so reject their line.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string SessionHex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // Unsigned first: a negative char would shift to a negative index. 0xE9 gives 14 and 9, "e9".
    const auto b = static_cast<unsigned char>(c);
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 15]);
  }
  return hex;
}

std::map<std::string, std::string> ReadSessionLines(const std::string& lines) {
  std::map<std::string, std::string> entries;
  std::size_t at = 0;
  while (at < lines.size()) {
    std::size_t end = lines.find('\n', at);
    if (end == std::string::npos) end = lines.size();
    const std::string_view line(lines.data() + at, end - at);
    at = end + 1;
    const std::size_t tab = line.find('\t');
    // A name can't be empty, but bytes can: "name", tab and nothing more is an entry of zero
    // bytes.
    if (tab == std::string_view::npos || tab == 0) continue;
    const std::string_view name = line.substr(0, tab), hex = line.substr(tab + 1);
    // The longest name: an application's, the slash and a key's.
    if (name.size() > 2 * PRF_MAXNAME + 1 || hex.size() % 2 != 0 || hex.size() > 2 * PRF_MAXDATA) continue;
    std::string bytes;
    bool good = true;
    for (std::size_t i = 0; good && i < hex.size(); i += 2) {
      const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
      good = hi >= 0 && lo >= 0;
      bytes.push_back(static_cast<char>(hi * 16 + lo));
    }
    // Of two lines with the same name, the later good one wins.
    if (good) entries[std::string(name)] = std::move(bytes);
  }
  return entries;
}

}  // namespace pm::web
