// SPDX-License-Identifier: MIT
#include "platform/web/web_page.h"

#include <utility>

namespace pm::web {

// Matches the words the page puts in an input against small tables, exactly and case included, and
// gives the enum values that WebDriver::TakeInputs switches on. A kind outside the table becomes
// Unknown, which TakeInputs takes from the queue and ignores.
InputKind InputKindNamed(std::string_view name) {
  constexpr std::pair<std::string_view, InputKind> kinds[] = {
      {"menu", InputKind::Menu},     {"key", InputKind::Key},     {"click", InputKind::Click},
      {"press", InputKind::Press},   {"drag", InputKind::Drag},   {"release", InputKind::Release},
      {"cancel", InputKind::Cancel}, {"wheel", InputKind::Wheel}, {"resize", InputKind::Resize},
      {"scale", InputKind::Scale},   {"close", InputKind::Close}, {"focus", InputKind::Focus},
  };
  for (const auto& [n, kind] : kinds)
    if (name == n) return kind;
  return InputKind::Unknown;
}

// On false *part stays unwritten, so the caller must test the result before it reads the part.
bool BarPartNamed(std::string_view name, core::BarPart* part) {
  using core::BarPart;
  constexpr std::pair<std::string_view, BarPart> parts[] = {
      {"lineLeft", BarPart::LineLeft},
      {"lineRight", BarPart::LineRight},
      {"groove", BarPart::Groove},
      {"thumb", BarPart::Thumb},
  };
  for (const auto& [n, p] : parts) {
    if (name != n) continue;
    *part = p;
    return true;
  }
  return false;
}

}  // namespace pm::web
