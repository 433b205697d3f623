// SPDX-License-Identifier: MIT
// The page's terms: the names of the page's inputs and of a bar's parts.
#include <gtest/gtest.h>

#include <utility>

#include "platform/web/web_page.h"

namespace {

// Checks two name lookups against tables: one turns a string into an input kind and answers
// Unknown for a name it does not have, the other returns whether the name is a bar part and writes
// the part through a pointer only on success.
TEST(WebPageInputs, NamesBecomeKindsAndBarParts) {
  using pm::web::InputKind;
  // The last three rows are misses: case counts, so "key" gives Key but "Key" gives Unknown, as
  // does an empty name.
  const std::pair<const char*, InputKind> kinds[] = {
      {"menu", InputKind::Menu},     {"key", InputKind::Key},        {"click", InputKind::Click},
      {"press", InputKind::Press},   {"drag", InputKind::Drag},      {"release", InputKind::Release},
      {"cancel", InputKind::Cancel}, {"wheel", InputKind::Wheel},    {"resize", InputKind::Resize},
      {"close", InputKind::Close},   {"focus", InputKind::Focus},    {"scale", InputKind::Scale},
      {"Key", InputKind::Unknown},   {"scroll", InputKind::Unknown}, {"", InputKind::Unknown},
  };
  for (const auto& [name, kind] : kinds) EXPECT_EQ(pm::web::InputKindNamed(name), kind) << name;

  using pm::core::BarPart;
  const std::pair<const char*, BarPart> parts[] = {
      {"lineLeft", BarPart::LineLeft},
      {"lineRight", BarPart::LineRight},
      {"groove", BarPart::Groove},
      {"thumb", BarPart::Thumb},
  };
  for (const auto& [name, part] : parts) {
    BarPart got = BarPart::Groove;
    EXPECT_TRUE(pm::web::BarPartNamed(name, &got)) << name;
    EXPECT_EQ(got, part) << name;
  }
  for (const char* name : {"", "lineleft", "pageLeft", "Thumb"}) {
    // Starts at a part that no near match here resembles, so a lookup that ignored case and wrote
    // LineLeft for "lineleft" would show.
    BarPart got = BarPart::LineRight;
    EXPECT_FALSE(pm::web::BarPartNamed(name, &got)) << name;
    EXPECT_EQ(got, BarPart::LineRight) << name << ": left as it was";
  }
}

}  // namespace
