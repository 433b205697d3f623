// SPDX-License-Identifier: MIT
// The words a screen reader speaks for the texts of the program's resources.
#include <gtest/gtest.h>

#include "platform/core/accessible.h"

namespace {

// A menu item is named by what its row shows, in that order: its text, then
// the key beside it; the mnemonic marker is no part of it.
TEST(CoreAccessible, MenuItemsAreNamedByWhatTheirRowsShow) {
  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"E~xit\tF3", "Exit F3"},
      {"A~bout", "About"},
      {"~File", "File"},
      {"F5=~Animate", "F5=Animate"},
      {"Save\t\tCtrl+S ", "Save Ctrl+S"},
      {"  ~Open  file\t", "Open file"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pm::core::MenuItemName(c.text), c.name) << c.text;
}

}  // namespace
