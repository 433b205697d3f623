// SPDX-License-Identifier: MIT
// The page's terms: the names of the page's inputs.
#include <gtest/gtest.h>

#include <utility>

#include "platform/web/web_page.h"

namespace {

TEST(WebPageInputs, NamesBecomeKindsAndScrollCommands) {
  using pm::web::InputKind;
  const std::pair<const char*, InputKind> kinds[] = {
      {"menu", InputKind::Menu},     {"key", InputKind::Key},       {"click", InputKind::Click},
      {"scroll", InputKind::Scroll}, {"resize", InputKind::Resize}, {"close", InputKind::Close},
      {"focus", InputKind::Focus},   {"scale", InputKind::Scale},   {"Key", InputKind::Unknown},
      {"", InputKind::Unknown},
  };
  for (const auto& [name, kind] : kinds) EXPECT_EQ(pm::web::InputKindNamed(name), kind) << name;

  const std::pair<const char*, USHORT> commands[] = {
      {"lineLeft", SB_LINELEFT}, {"lineRight", SB_LINERIGHT},
      {"pageLeft", SB_PAGELEFT}, {"pageRight", SB_PAGERIGHT},
      {"track", SB_SLIDERTRACK}, {"position", SB_SLIDERPOSITION},
      {"end", SB_ENDSCROLL},     {"", 0},
      {"lineleft", 0},
  };
  for (const auto& [name, command] : commands) EXPECT_EQ(pm::web::ScrollCommandNamed(name), command) << name;
}

}  // namespace
