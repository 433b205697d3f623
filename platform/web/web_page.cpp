// SPDX-License-Identifier: MIT
#include "platform/web/web_page.h"

#include <utility>

namespace pm::web {

InputKind InputKindNamed(std::string_view name) {
  constexpr std::pair<std::string_view, InputKind> kinds[] = {
      {"menu", InputKind::Menu},     {"key", InputKind::Key},       {"click", InputKind::Click},
      {"scroll", InputKind::Scroll}, {"resize", InputKind::Resize}, {"close", InputKind::Close},
      {"focus", InputKind::Focus},   {"scale", InputKind::Scale},
  };
  for (const auto& [n, kind] : kinds)
    if (name == n) return kind;
  return InputKind::Unknown;
}

USHORT ScrollCommandNamed(std::string_view name) {
  constexpr std::pair<std::string_view, USHORT> commands[] = {
      {"lineLeft", SB_LINELEFT},   {"lineRight", SB_LINERIGHT}, {"pageLeft", SB_PAGELEFT},
      {"pageRight", SB_PAGERIGHT}, {"track", SB_SLIDERTRACK},   {"position", SB_SLIDERPOSITION},
      {"end", SB_ENDSCROLL},
  };
  for (const auto& [n, command] : commands)
    if (name == n) return command;
  return 0;
}

}  // namespace pm::web
